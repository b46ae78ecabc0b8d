#include "pane/searchresultsmodel.h"

#include "fs/itemtext.h"
#include "fs/visibletext.h"

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>

#include <limits>

namespace {

constexpr int column_count = 4;

const char *const header_labels[column_count] = {"Name", "Size", "Kind", "Date Modified"};

qint64 cell_key(int row, int column)
{
    return qint64(row) * column_count + column;
}

} // namespace

SearchResultsModel::SearchResultsModel(QFileSystemModel *files_model, QObject *parent)
    : QAbstractTableModel(parent)
    , files_model(files_model)
{
}

void SearchResultsModel::add_matches(const QStringList &paths, qsizetype from, qsizetype count)
{
    if (count <= 0)
        return;
    std::vector<Row> added;
    added.reserve(size_t(count));
    for (qsizetype i = from; i < from + count; ++i)
        added.push_back(make_row(paths.at(i)));
    const int first = int(rows.size());
    beginInsertRows(QModelIndex(), first, first + int(count) - 1);
    rows.insert(rows.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    endInsertRows();
}

void SearchResultsModel::clear()
{
    beginResetModel();
    rows.clear();
    rows.shrink_to_fit();
    edited.clear();
    endResetModel();
}

SearchResultsModel::Row SearchResultsModel::make_row(const QString &path)
{
    const QFileInfo info(path);
    Row row;
    row.path = path;
    const QString name = info.fileName();
    row.name = visible_text(name);
    const bool folder = info.isDir();
    row.size = folder ? -1 : info.size();
    const QDateTime modified = info.lastModified();
    row.modified_valid = modified.isValid();
    row.modified_ms = row.modified_valid ? modified.toMSecsSinceEpoch() : 0;
    const QString kind = visible_text(search_kind_text(name, folder));
    auto known = kinds.constFind(kind);
    row.kind = known != kinds.constEnd() ? known.value() : kinds.insert(kind, kind).value();
    row.icon = icon_for(info);
    return row;
}

QIcon SearchResultsModel::icon_for(const QFileInfo &info)
{
    QAbstractFileIconProvider *provider = files_model ? files_model->iconProvider() : nullptr;
    if (!provider)
        return QIcon();
    const bool folder = info.isDir();
    const QString suffix = info.suffix();
    // A folder with an extension may be a package that has an icon of its own.
    if (folder && !suffix.isEmpty())
        return provider->icon(info);
    QString key = folder ? QStringLiteral("/") : QLatin1Char('.') + suffix.toLower();
    if (info.isSymLink())
        key += QLatin1Char('@');
    auto known = icons.constFind(key);
    if (known != icons.constEnd())
        return known.value();
    return icons.insert(key, provider->icon(info)).value();
}

QString SearchResultsModel::cell_text(const Row &row, int column) const
{
    switch (column) {
    case 0:
        return row.name;
    case 1:
        return row.size < 0 ? QString() : search_size_text(row.size);
    case 2:
        return row.kind;
    default:
        return row.modified_valid
            ? QDateTime::fromMSecsSinceEpoch(row.modified_ms).toString(QStringLiteral("MM/dd/yy h:mm AP"))
            : QString();
    }
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int SearchResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : column_count;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Row &row = rows[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (!edited.isEmpty()) {
            auto typed = edited.constFind(cell_key(index.row(), column));
            if (typed != edited.constEnd())
                return typed.value();
        }
        return cell_text(row, column);
    }
    case Qt::DecorationRole:
        return column == 0 ? QVariant(row.icon) : QVariant();
    case Qt::UserRole:
        return column == 0 ? QVariant(row.path) : QVariant();
    case SortKeyRole:
        if (column == 1)
            return row.size;
        if (column == 3)
            return row.modified_valid ? row.modified_ms : std::numeric_limits<qint64>::min();
        return data(index, Qt::DisplayRole);
    default:
        return QVariant();
    }
}

bool SearchResultsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    edited.insert(cell_key(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < column_count)
        return QString::fromLatin1(header_labels[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    // What a standard item model's items have.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
        | Qt::ItemIsDropEnabled;
}
