// A pane's file commands: copy, paste, move to the Trash, new folder, rename, and
// the selection that follows a paste or a new folder.
#include "pane/explorerpane.h"

#include "fs/fileops.h"
#include "fs/freename.h"
#include "fs/localurl.h"
#include "fs/trash.h"
#include "fs/visibletext.h"
#include "views/dropdecision.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationrunner.h"
#include "views/filetableview.h"
#include "views/shownselection.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// How long after a paste or a new folder its items are selected or edited, so
// that the views have taken them in.
constexpr int settle_ms = 200;

// A modal box with one OK button; its text may hold file names, which are
// shown as typed, never read as markup.
void show_box(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The markers other file managers put beside the URLs of a cut.
const QString gnome_copied_files = QStringLiteral("x-special/gnome-copied-files");
const QString kde_cut_selection = QStringLiteral("application/x-kde-cutselection");

bool marked_as_cut(const QMimeData *data)
{
    if (data->data(kde_cut_selection).trimmed() == "1")
        return true;
    const QByteArray copied = data->data(gnome_copied_files);
    return copied == "cut" || copied.startsWith("cut\n");
}

// Whether every item of the operation arrived or had gone before its turn:
// nothing of a cut is left to paste again.
bool all_handled(const QList<FileOperationRunner::Outcome> &outcomes, qsizetype count)
{
    if (outcomes.size() != count)
        return false;
    return std::all_of(outcomes.begin(), outcomes.end(),
                       [](const FileOperationRunner::Outcome &outcome) { return outcome.arrived || outcome.skipped; });
}

// Empties the clipboard once a cut has been moved, unless it holds something else by now.
void clear_cut(const QList<QUrl> &urls)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    if (data && marked_as_cut(data) && data->urls() == urls)
        clipboard->clear();
}

} // namespace

QStringList ExplorerPane::selected_paths() const
{
    QStringList paths;
    for (const QModelIndex &index : shown_selected_items(active_view())) {
        const QString path = get_path_from_index(index);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void ExplorerPane::trigger_rename()
{
    QAbstractItemView *view = active_view();
    QModelIndex index = view->currentIndex();
    if (!index.isValid())
        return;
    if (view->model() == proxy_model && !QFileInfo(current_path).isWritable()) {
        show_box(QMessageBox::Warning, tr("Rename Failed"),
                 tr("You don't have permission to rename items in this folder."), this);
        return;
    }
    // A row's name is what is renamed, whichever of its cells is current.
    if (view == table)
        index = index.siblingAtColumn(0);
    // Only a selected item of the folder shown: the current item may be one left
    // behind by navigation, or the folder shown itself.
    if (!shown_selected_items(view).contains(index))
        return;
    view->edit(index);
}

void ExplorerPane::copy_selection()
{
    QList<QUrl> urls;
    for (const QString &path : selected_paths())
        urls.append(QUrl::fromLocalFile(path));
    if (urls.isEmpty())
        return;
    auto *data = new QMimeData();
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
}

void ExplorerPane::cut_selection()
{
    QList<QUrl> urls;
    QByteArray copied = "cut";
    for (const QString &path : selected_paths()) {
        urls.append(QUrl::fromLocalFile(path));
        copied += '\n' + urls.constLast().toEncoded();
    }
    if (urls.isEmpty())
        return;
    auto *data = new QMimeData();
    data->setUrls(urls);
    data->setData(gnome_copied_files, copied);
    data->setData(kde_cut_selection, "1");
    QGuiApplication::clipboard()->setMimeData(data);
}

void ExplorerPane::paste_selection()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasUrls())
        return;
    const QString destination = current_path;
    if (!QFileInfo(destination).isWritable()) {
        show_box(QMessageBox::Warning, tr("Paste Error"),
                 tr("Permission denied for this folder."), this);
        return;
    }

    // A cut, made here or in another file manager, moves its items.
    const bool cut = marked_as_cut(data);
    const QList<QUrl> urls = data->urls();
    FileOperation operation;
    operation.kind = cut ? FileOperation::Kind::Move : FileOperation::Kind::Copy;
    operation.destination = destination;
    operation.names = FreeNameRule::Paste;
    operation.skip_missing = true;
    operation.progress_title = cut ? tr("Moving") : tr("Pasting");
    operation.error_title = tr("Error");
    operation.error_text = [cut](const QString &source, const FsResult &result) {
        return (cut ? tr("Failed to move %1:\n%2") : tr("Failed to paste %1:\n%2"))
            .arg(visible_text(QFileInfo(source).fileName()), result.message());
    };
    for (const QUrl &url : urls) {
        // Cleaned, so that a folder named with a trailing separator still has its name.
        const QString path = local_file_path(url);
        // A cut item that already lies here stays as it is, rather than be renamed.
        if (cut && parent_folder(path) == QDir::cleanPath(destination))
            continue;
        if (!path.isEmpty() && QFileInfo::exists(path))
            operation.sources.append(path);
    }
    if (operation.sources.isEmpty())
        return;
    const qsizetype count = operation.sources.size();

    FileOperationRunner *runner = FileOperationRunner::start(std::move(operation), this);
    connect(runner, &FileOperationRunner::finished, this, [this, runner, cut, urls, count](const QStringList &arrived) {
        if (cut && all_handled(runner->outcomes(), count))
            clear_cut(urls);
        if (!arrived.isEmpty())
            QTimer::singleShot(settle_ms, this, [this, arrived] { select_files(arrived); });
    });
}

void ExplorerPane::select_files(const QStringList &paths)
{
    QAbstractItemView *view = active_view();
    QItemSelectionModel *selection_model = view->selectionModel();
    selection_model->clearSelection();
    // Search results hold no items of the folder model to select.
    if (view->model() != proxy_model)
        return;

    QItemSelection selection;
    QModelIndex first;
    for (const QString &path : paths) {
        const QModelIndex source_index = model->index(path);
        if (!source_index.isValid())
            continue;
        const QModelIndex index = proxy_model->mapFromFileSystem(source_index);
        // The user may have gone to another folder since the paste began.
        if (!index.isValid() || index.parent() != view->rootIndex())
            continue;
        selection.select(index, index);
        if (!first.isValid())
            first = index;
    }
    if (!first.isValid())
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select;
    if (view == table)
        flags |= QItemSelectionModel::Rows;
    selection_model->select(selection, flags);
    view->scrollTo(first);
}

void ExplorerPane::create_new_folder()
{
    const QString path = free_path(current_path, tr("New Folder"), FreeNameRule::NewFolder);
    const FsResult result = create_folder(path);
    if (!result.ok()) {
        show_box(QMessageBox::Critical, tr("Error"),
                 tr("Could not create folder:\n%1").arg(result.message()), this);
        return;
    }
    QTimer::singleShot(settle_ms, this, [this, path] { select_and_edit_file(path); });
}

void ExplorerPane::select_and_edit_file(const QString &path)
{
    QAbstractItemView *view = active_view();
    view->selectionModel()->clearSelection();
    if (view->model() != proxy_model)
        return;
    const QModelIndex source_index = model->index(path);
    const QModelIndex index = proxy_model->mapFromFileSystem(source_index);
    if (!source_index.isValid() || !index.isValid() || index.parent() != view->rootIndex())
        return;
    view->scrollTo(index);
    view->edit(index);
}

void ExplorerPane::delete_selection()
{
    const QStringList paths = selected_paths();
    if (paths.isEmpty())
        return;
    const QString question =
        paths.size() > 1
            ? tr("Are you sure you want to move %n item(s) to the Trash?", nullptr, int(paths.size()))
            : tr("Are you sure you want to move '%1' to the Trash?")
                  .arg(visible_text(QFileInfo(paths.first()).fileName()));
    QMessageBox box(QMessageBox::Question, tr("Confirm Delete"), question,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    if (box.exec() != QMessageBox::Yes)
        return;
    for (const QString &path : paths) {
        const FsResult trashed = move_to_trash(path);
        if (!trashed.ok())
            show_box(QMessageBox::Warning, tr("Delete Failed"),
                     tr("Could not move %1 to Trash.\n%2")
                         .arg(visible_text(path), visible_text(trashed.message())),
                     this);
    }
}
