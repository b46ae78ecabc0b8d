// Whether a pane shows hidden entries: its views and its tree alike.
#include "pane/explorerpane.h"

#include "views/explorerproxymodel.h"

void ExplorerPane::set_show_hidden(bool show)
{
    proxy_model->setShowHidden(show);
    tree_proxy->setShowHidden(show);
}

bool ExplorerPane::shows_hidden() const
{
    return proxy_model->show_hidden;
}
