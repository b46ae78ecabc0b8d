// A pane's table header, inner splitter and folder under its group of the store.
#include "pane/explorerpane.h"

#include "settings/settingskeys.h"
#include "views/filetableview.h"

#include <QHeaderView>
#include <QSettings>
#include <QSplitter>

void ExplorerPane::save_state(QSettings *settings, const QString &group, bool is_dual) const
{
    // The splitter is written under one key in either mode; is_dual matters only when restoring.
    Q_UNUSED(is_dual);
    settings->beginGroup(group);
    settings->setValue(SettingsKeys::table_header, table->horizontalHeader()->saveState());
    settings->setValue(SettingsKeys::internal_splitter, splitter->saveState());
    settings->setValue(SettingsKeys::current_path, current_path);
    settings->endGroup();
}

bool ExplorerPane::restore_state(QSettings *settings, const QString &group, bool is_dual)
{
    namespace K = SettingsKeys;
    settings->beginGroup(group);
    const QByteArray header = settings->value(K::table_header).toByteArray();
    if (!header.isEmpty())
        table->horizontalHeader()->restoreState(header);

    // The per-mode key and then the plain splitter key are read only while nothing has been found,
    // so what save_state() wrote wins. With is_dual true and only K::splitter stored, the first
    // two reads come back empty and the third supplies the state.
    QByteArray inner = settings->value(K::internal_splitter).toByteArray();
    if (inner.isEmpty())
        inner = settings->value(is_dual ? K::splitter_dual : K::splitter_single).toByteArray();
    if (inner.isEmpty())
        inner = settings->value(K::splitter).toByteArray();
    if (!inner.isEmpty())
        splitter->restoreState(inner);
    else
        splitter->setSizes({250, 750});

    // Read before endGroup(), since the keys are relative to the group. With no stored path the
    // result is false too, as when navigate() refuses.
    const QString path = settings->value(K::current_path).toString();
    // A path the pane cannot show (gone, hidden) leaves the pane to the caller's fallback.
    const bool navigated = !path.isEmpty() && navigate(path);
    settings->endGroup();
    return navigated;
}
