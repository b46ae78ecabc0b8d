#include "views/renamedelegate.h"

#include "fs/filename.h"
#include "settings/uithemesource.h"
#include "views/explorerproxymodel.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace {

// Only items of the file-system model are folders; search results never are.
bool is_folder(const QModelIndex &index)
{
    const auto *proxy = qobject_cast<const ExplorerProxyModel *>(index.model());
    const QFileSystemModel *files = proxy ? proxy->fileSystemModel() : nullptr;
    return files && files->isDir(proxy->mapToFileSystem(index));
}

// The window's theme: the active window when it is the main window (a dialog of
// the window is not), otherwise the first window up the delegate's parents.
const UiThemeSource *theme_source(const QObject *delegate)
{
    if (const auto *active = dynamic_cast<const UiThemeSource *>(QApplication::activeWindow()))
        return active;
    return UiThemeSource::find(delegate->parent());
}

} // namespace

int rename_selection_length(const QString &name, bool is_folder)
{
    if (is_folder || name.startsWith(QLatin1Char('.')))
        return int(name.size());
    const NameParts parts = split_name(name);
    return parts.extension.isEmpty() ? int(name.size()) : int(parts.base.size());
}

void RenameDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return;
    const int length = rename_selection_length(line->text(), is_folder(index));
    // The view selects the whole text once it has opened the editor; this comes after.
    QTimer::singleShot(0, line, [line, length] { line->setSelection(0, length); });
}

void RenameDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!is_folder(index))
        return;
    const UiThemeSource *source = theme_source(this);
    if (!source || option->icon.isNull())
        return;
    const QColor colour(source->current_ui_colors().selection);

    QSize size = option->decorationSize;
    if (size.width() <= 0)
        size = QSize(64, 64);
    QPixmap tinted = option->icon.pixmap(size);
    if (tinted.isNull())
        return;
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), tinted.size()), colour);
    painter.end();
    option->icon = QIcon(tinted);
}
