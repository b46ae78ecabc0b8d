/*
 * Prepares a two-pane window for tests and hands it over only when both folders have loaded; on
 * each failure return the unique_ptr destroys the window.
 */
#include "support/dualwindow.h"

#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/modelwait.h"

#include <memory>

Vantrel *open_dual_window(const QString &left_folder, const QString &right_folder)
{
    auto window = std::make_unique<Vantrel>();
    window->toggle_dual_view();
    if (!window->is_dual())
        return nullptr;
    window->pane_left->navigate(left_folder);
    window->right_pane()->navigate(right_folder);
    if (!wait_for_folder_loaded(window->model, left_folder) || !wait_for_folder_loaded(window->model, right_folder))
        return nullptr;
    // Ownership passes to the caller, who must delete the window.
    return window.release();
}
