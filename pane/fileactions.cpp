// A pane's file commands: copy, paste, move to the Trash, new folder, rename, and
// the selection that follows a paste or a new folder.
#include "pane/explorerpane.h"

#include "fs/fileops.h"
#include "fs/freename.h"
#include "fs/localurl.h"
#include "fs/visibletext.h"
#include "views/cutmarks.h"
#include "views/dropdecision.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationrunner.h"
#include "views/filetableview.h"
#include "views/shownselection.h"
#include "views/undostack.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QSet>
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

// The clipboard's data of a cut of `urls`, with the markers other file managers read.
QMimeData *cut_data(const QList<QUrl> &urls)
{
    QByteArray copied = "cut";
    for (const QUrl &url : urls)
        copied += '\n' + url.toEncoded();
    auto *data = new QMimeData();
    data->setUrls(urls);
    data->setData(gnome_copied_files, copied);
    data->setData(kde_cut_selection, "1");
    return data;
}

// Once a cut was pasted, the clipboard keeps only what did not arrive, unless
// it holds something else by now.
void keep_unmoved_cut(const QList<QUrl> &urls, const QList<FileOperationRunner::Outcome> &outcomes,
                      const QStringList &already_there)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    if (!data || !marked_as_cut(data) || data->urls() != urls)
        return;
    QSet<QString> arrived(already_there.begin(), already_there.end());
    for (const FileOperationRunner::Outcome &outcome : outcomes) {
        if (outcome.arrived)
            arrived.insert(outcome.source);
    }
    QList<QUrl> left;
    for (const QUrl &url : urls) {
        if (!arrived.contains(local_file_path(url)))
            left.append(url);
    }
    if (left.isEmpty())
        clipboard->clear();
    else if (left.size() != urls.size())
        clipboard->setMimeData(cut_data(left));
}

// Items of a cut that were gone when their turn came: nothing moved them, so
// the user is told rather than left to think they arrived.
QString not_found_text(const QList<FileOperationRunner::Outcome> &outcomes)
{
    constexpr qsizetype shown = 10;
    QStringList lines;
    qsizetype missing = 0;
    for (const FileOperationRunner::Outcome &outcome : outcomes) {
        if (!outcome.skipped)
            continue;
        if (++missing <= shown)
            lines.append(visible_text(outcome.source));
    }
    if (missing == 0)
        return QString();
    if (missing > shown)
        lines.append(ExplorerPane::tr("… and %1 more").arg(missing - shown));
    return ExplorerPane::tr("These items were not found, so they were not moved:\n%1").arg(lines.join(QLatin1Char('\n')));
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
    if (!index.isValid()) {
        report_if_nothing_selected({});
        return;
    }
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
    if (!shown_selected_items(view).contains(index)) {
        report_if_nothing_selected({});
        return;
    }
    view->edit(index);
}

void ExplorerPane::copy_selection()
{
    const QStringList paths = selected_paths();
    if (report_if_nothing_selected(paths))
        return;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    auto *data = new QMimeData();
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
}

void ExplorerPane::cut_selection()
{
    QList<QUrl> urls;
    const QStringList paths = selected_paths();
    if (report_if_nothing_selected(paths))
        return;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    if (urls.isEmpty())
        return;
    QGuiApplication::clipboard()->setMimeData(cut_data(urls));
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
    QStringList already_there;
    for (const QUrl &url : urls) {
        // Cleaned, so that a folder named with a trailing separator still has its name.
        const QString path = local_file_path(url);
        // A cut item that already lies here stays as it is, rather than be renamed.
        if (cut && lies_in(path, destination)) {
            already_there.append(path);
            continue;
        }
        // A cut item that is gone is passed over by the runner and then named.
        if (!path.isEmpty() && (cut || QFileInfo::exists(path)))
            operation.sources.append(path);
    }
    if (operation.sources.isEmpty())
        return;

    // From here the user's selection is what the paste must find unchanged: the
    // cursor no longer waits for the folder's first item.
    cursor_pending = false;
    const SelectionMark mark = selection_mark();
    FileOperationRunner *runner = FileOperationRunner::start(std::move(operation), this);
    UndoStack::record_when_finished(runner, cut ? UndoKind::Move : UndoKind::Copy, this);
    connect(runner, &FileOperationRunner::finished, this,
            [this, runner, cut, urls, already_there, mark](const QStringList &arrived) {
                if (cut) {
                    const QList<FileOperationRunner::Outcome> outcomes = runner->outcomes();
                    keep_unmoved_cut(urls, outcomes, already_there);
                    follow_moves_of(runner);
                    const QString missing = not_found_text(outcomes);
                    if (!missing.isEmpty())
                        show_box(QMessageBox::Warning, tr("Paste Error"), missing, this);
                }
                if (!arrived.isEmpty())
                    QTimer::singleShot(settle_ms, this, [this, arrived, mark] { select_arrived(mark, arrived); });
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
    // The first of them is the current item too, so that F2, the menu key and the
    // arrows go on from what is highlighted.
    selection_model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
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
    UndoItem made;
    made.now = path;
    if (stamp_path(path, made.left) == 0)
        UndoStack::record(this, {UndoKind::NewFolder, {made}});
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
    // The new folder is current and selected, also when its name is kept.
    make_current_and_selected(view, index);
    view->edit(index);
}

void ExplorerPane::delete_selection()
{
    const QStringList paths = selected_paths();
    if (report_if_nothing_selected(paths))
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
    // In the background like any long operation, with progress and Cancel; the
    // items that failed are told in one box at the end.
    FileOperation operation;
    operation.kind = FileOperation::Kind::Trash;
    operation.sources = paths;
    operation.one_box = true;
    operation.progress_title = tr("Moving to Trash");
    FileOperationRunner *runner = FileOperationRunner::start(std::move(operation), this);
    UndoStack::record_when_finished(runner, UndoKind::Trash, this);
    connect(runner, &FileOperationRunner::finished, this, [this, runner] {
        constexpr qsizetype shown = 10;
        QStringList failures;
        qsizetype failed = 0;
        for (const FileOperationRunner::Outcome &outcome : runner->outcomes()) {
            if (outcome.result.ok() || (outcome.result.cancelled() && outcome.result.failures().isEmpty()))
                continue;
            if (++failed <= shown)
                failures.append(tr("Could not move %1 to Trash.\n%2")
                                    .arg(visible_text(outcome.source), visible_text(outcome.result.message())));
        }
        if (failed > shown)
            failures.append(tr("… and %1 more").arg(failed - shown));
        if (!failures.isEmpty())
            show_box(QMessageBox::Warning, tr("Delete Failed"), failures.join(QStringLiteral("\n\n")), this);
        // Search results drop the rows of what went.
        QList<std::pair<QString, QString>> gone;
        for (const FileOperationRunner::Outcome &outcome : runner->outcomes()) {
            if (outcome.result.ok())
                gone.append({outcome.source, QString()});
        }
        if (!gone.isEmpty())
            follow_moved_items(gone);
    });
}
