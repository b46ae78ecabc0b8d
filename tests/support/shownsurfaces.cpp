/*
 * Shows the program's windows, dialogs and menus one after another and hands each to a callback
 * while it is up. Calls that block until their dialog closes go through visit_while_open, whose
 * timer runs inside the dialog's own event loop. The paste at the end does not block, so a
 * HeldCopy stops it halfway while its progress dialog is looked at. The surfaces share the files
 * made at the start, so each must be closed without acting for the next to find them.
 */
#include "support/shownsurfaces.h"

#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/propertiesdialog.h"
#include "support/fixturefiles.h"
#include "support/heldcopy.h"
#include "support/modelwait.h"
#include "views/dropprompt.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationprogressdialog.h"
#include "views/fileoperationrunner.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileSystemModel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Runs open(), which shows a modal dialog or a popup and returns when it
// closes, and visits what it showed once it is up; then closes it unanswered.
void visit_while_open(const QString &name, bool popup, const std::function<void()> &open, const SurfaceVisit &visit,
                      QStringList &visited)
{
    // The timer has to run before open() is called, because open() does not return until something
    // closes what it shows. Its ticks arrive through the nested event loop.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *top = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (!top || !top->isVisible())
            return;
        // Stopped before the visit: a callback that processes events would otherwise let another
        // tick visit the same surface again.
        poll.stop();
        visit(name, top);
        visited.append(name);
        // Rejecting a dialog counts as declining it, so nothing is deleted, dropped or saved by
        // the visit. A popup menu is no QDialog and is simply closed.
        if (auto *dialog = qobject_cast<QDialog *>(top))
            dialog->reject();
        else
            top->close();
    });
    poll.start();
    open();
}

} // namespace

QStringList surface_names()
{
    // These must stay the same strings, in the same order, as those visit_surfaces appends, since
    // a caller can compare the two lists.
    return {QStringLiteral("main window"), QStringLiteral("settings dialog"), QStringLiteral("context menu"),
            QStringLiteral("message box"), QStringLiteral("drop prompt"),     QStringLiteral("properties"),
            QStringLiteral("about box"),   QStringLiteral("progress dialog")};
}

QStringList visit_surfaces(Vantrel *window, const QString &work, const SurfaceVisit &visit)
{
    QStringList visited;
    const QString left = work + QStringLiteral("/left");
    const QString right = work + QStringLiteral("/right");
    // big.bin gets 20 << 20 bytes, which is 20 MiB. With chunks of 8 MiB the hold comes after the
    // first one, with 12 MiB still to copy.
    if (!make_dir(left) || !make_file(left + QStringLiteral("/a.txt"), 10) || !make_file(left + QStringLiteral("/b.txt"))
        || !make_dir(left + QStringLiteral("/sub")) || !make_dir(right) || !write_incompressible_file(left + QStringLiteral("/big.bin"), 20 << 20))
        return visited;

    if (!window->is_dual())
        window->toggle_dual_view();
    window->pane_left->navigate(left);
    window->right_pane()->navigate(right);
    window->show();
    window->activateWindow();
    // A window that never becomes active or a folder that does not load ends the run with an empty
    // list, before any surface is visited.
    if (!QTest::qWaitForWindowActive(window) || !wait_for_folder_loaded(window->model, left)
        || !wait_for_folder_loaded(window->model, right))
        return visited;
    ExplorerPane *pane = window->pane_left;
    window->set_active_pane(pane);
    QAbstractItemView *view = pane->active_view();
    view->setFocus();
    const QString a = left + QStringLiteral("/a.txt");
    // The view shows the proxy model, so the index of the file-system model has to be mapped
    // before the view can use it.
    const QModelIndex a_index = pane->proxy_model->mapFromFileSystem(window->model->index(a));
    view->setCurrentIndex(a_index);
    QCoreApplication::processEvents();

    // The main window blocks nothing, so it is visited directly, without the timer.
    visit(QStringLiteral("main window"), window);
    visited.append(QStringLiteral("main window"));

    visit_while_open(QStringLiteral("settings dialog"), false, [&] { window->settings_act->trigger(); }, visit, visited);
    // The click point is the middle of a.txt's item, which makes this the menu of a file and not
    // of the empty space.
    visit_while_open(QStringLiteral("context menu"), true,
                     [&] { pane->open_context_menu(view->visualRect(a_index).center()); }, visit, visited);
    // The question is about a.txt, the current item. Declining it matters, because the drop
    // prompt, the properties and the paste below still use that file.
    visit_while_open(QStringLiteral("message box"), false, [&] { pane->delete_selection(); }, visit, visited);
    visit_while_open(QStringLiteral("drop prompt"), false,
                     [&] {
                         ask_drop_choice(view, {a, left + QStringLiteral("/b.txt")}, right,
                                         Qt::MoveAction | Qt::CopyAction);
                     },
                     visit, visited);
    visit_while_open(QStringLiteral("properties"), false,
                     [&] {
                         PropertiesDialog dialog(a, pane);
                         dialog.exec();
                     },
                     visit, visited);
    visit_while_open(QStringLiteral("about box"), false, [&] { window->about_act->trigger(); }, visit, visited);

    // The progress dialog of a paste into the other pane's folder, held in its large file.
    {
        // Set up before the paste starts, so that the worker cannot get past big.bin before the
        // hook is there.
        HeldCopy held(QStringLiteral("big.bin"));
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(left + QStringLiteral("/big.bin"))});
        QApplication::clipboard()->setMimeData(data);
        window->right_pane()->paste_selection();
        FileOperationProgressDialog *dialog = nullptr;
        if (QTest::qWaitFor([&] {
                dialog = window->findChild<FileOperationProgressDialog *>();
                // Reaching the hold is not enough: the dialog must also be visible and have its
                // counts filled in, or the visit would see it half ready.
                return held.reached() && dialog && dialog->isVisible() && !dialog->counts_text().isEmpty();
            }, 20000)) {
            visit(QStringLiteral("progress dialog"), dialog);
            visited.append(QStringLiteral("progress dialog"));
        }
        // Cancelled before the release. The other way round, the worker could go on and finish
        // copying big.bin first.
        for (FileOperationRunner *runner : window->findChildren<FileOperationRunner *>())
            runner->cancel();
        held.release();
        // Waits until no operation is active, so that the hook is taken away with no worker left
        // inside it. On a timeout the extra name makes the list differ from surface_names(), which
        // shows the failure to a caller that compares them.
        if (!QTest::qWaitFor([] { return !FileOperationRunner::any_active(); }, 20000))
            visited.append(QStringLiteral("a paste that never ended"));
    }
    return visited;
}
