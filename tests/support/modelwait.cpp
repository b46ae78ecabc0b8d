/*
 * Waits for a QFileSystemModel, which fills its folders in the background, by comparing its row
 * count with a directory listing made through the same filter.
 */
#include "support/modelwait.h"

#include <QDir>
#include <QFileSystemModel>
#include <QTest>

bool wait_for_folder_loaded(QFileSystemModel *model, const QString &path, int timeout_ms)
{
    const QModelIndex folder = model->index(path);
    if (!folder.isValid())
        return false;
    if (model->canFetchMore(folder))
        model->fetchMore(folder);
    // Counted once, before the wait, so the folder's contents must not change meanwhile.
    const auto expected = QDir(path).entryList(model->filter()).size();
    return QTest::qWaitFor([&] {
        const QModelIndex current = model->index(path);
        return current.isValid() && model->rowCount(current) == expected;
    }, timeout_ms);
}
