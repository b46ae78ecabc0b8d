#include "views/renamedelegate.h"

#include "fs/filename.h"
#include "fs/rename.h"
#include "settings/colourcontrast.h"
#include "settings/uithemesource.h"
#include "views/explorerproxymodel.h"
#include "views/undostack.h"

#include <QApplication>
#include <QCache>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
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

struct TintKey
{
    qint64 icon;
    int width;
    int height;
    QRgb colour;
    qreal ratio;

    bool operator==(const TintKey &other) const
    {
        return icon == other.icon && width == other.width && height == other.height && colour == other.colour
            && ratio == other.ratio;
    }
};

size_t qHash(const TintKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.icon, key.width, key.height, key.colour, key.ratio);
}

// A folder icon in a colour: the icon rendered at `size`, every pixel keeping its
// alpha and taking the colour. Made once per icon, size and colour, so painting a
// full view does not render and tint every folder again; a new theme colour is a
// new key, so a theme change shows at the next repaint.
QIcon tinted_icon(const QIcon &icon, QSize size, const QColor &colour)
{
    // Painting happens on the GUI thread only.
    static QCache<TintKey, QIcon> cache(512);
    const TintKey key{icon.cacheKey(), size.width(), size.height(), colour.rgba(), qApp->devicePixelRatio()};
    if (const QIcon *made = cache.object(key))
        return *made;

    QPixmap tinted = icon.pixmap(size);
    if (tinted.isNull())
        return QIcon();
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), tinted.size()), colour);
    painter.end();
    auto *made = new QIcon(tinted);
    cache.insert(key, made);
    return *made;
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

void RenameDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *proxy = qobject_cast<const ExplorerProxyModel *>(model);
    const QFileSystemModel *files = proxy ? proxy->fileSystemModel() : nullptr;
    const auto *line = qobject_cast<const QLineEdit *>(editor);
    if (!line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // A search result keeps its full path with its name.
    const QString path = files ? files->filePath(proxy->mapToFileSystem(index))
                               : index.siblingAtColumn(0).data(Qt::UserRole).toString();
    if (path.isEmpty())
        return;
    const QString new_name = line->text();
    UndoItem item;
    item.has_was = stamp_path(path, item.was) == 0;
    const RenameResult result = rename_item(path, new_name);
    if (result.ok()) {
        if (new_name != QFileInfo(path).fileName()) {
            const QString renamed_path = QFileInfo(path).path() + QLatin1Char('/') + new_name;
            item.now = renamed_path;
            item.before = path;
            if (stamp_path(renamed_path, item.left) == 0)
                UndoStack::record(editor, {UndoKind::Rename, {item}});
            // The file-system model sees the new name by itself; a result row is told.
            if (!files)
                model->setData(index.siblingAtColumn(0), renamed_path, Qt::UserRole);
            emit renamed(path, renamed_path);
        }
        return;
    }
    // The box waits until the view has closed the editor: shown from here, its
    // own event loop would run while the view is still committing.
    const QString text = result.message(path, new_name);
    QTimer::singleShot(0, this, [this, text] {
        QMessageBox box(QMessageBox::Warning, tr("Rename Failed"), text, QMessageBox::Ok,
                        qobject_cast<QWidget *>(parent()));
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
}

QSize RenameDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!qobject_cast<const QListView *>(option.widget))
        return CutFadeDelegate::sizeHint(option, index);
    if (option.font != measured_font || option.decorationSize != measured_icon
        || int(option.decorationPosition) != measured_position) {
        measured.clear();
        measured_font = option.font;
        measured_icon = option.decorationSize;
        measured_position = int(option.decorationPosition);
    }
    const QString name = index.data(Qt::DisplayRole).toString();
    const auto known = measured.constFind(name);
    if (known != measured.cend())
        return known.value();
    const QSize size = CutFadeDelegate::sizeHint(option, index);
    // Names of folders long left are not kept for ever.
    if (measured.size() >= 500000)
        measured.clear();
    measured.insert(name, size);
    return size;
}

void RenameDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!is_folder(index))
        return;
    const UiThemeSource *source = theme_source(this);
    if (!source || option->icon.isNull())
        return;
    // On a selected row the selection colour is the background: there the icon
    // takes the selected text's colour, or it would vanish into the row.
    const QString selection = source->current_ui_colors().selection;
    const QColor colour(option->state.testFlag(QStyle::State_Selected) ? selected_text_colour(selection) : selection);

    QSize size = option->decorationSize;
    if (size.width() <= 0)
        size = QSize(64, 64);
    const QIcon tinted = tinted_icon(option->icon, size, colour);
    if (!tinted.isNull())
        option->icon = tinted;
}
