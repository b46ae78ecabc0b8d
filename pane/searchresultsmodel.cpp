/*
 * Holds found paths as table rows that come into being in two steps: prepare_matches() builds them
 * aside in `prepared`, and show_prepared() appends them to `rows` under one insert notification.
 * Each row names its kind by a position in kind_list, so entries there are only ever appended
 * until clear() empties rows, prepared rows and kinds together. Cell texts are made on request; a
 * size or date not read yet is fetched by read_details() on the first display or comparison that
 * needs it, then kept in the row. After a rename or removal, item_moved() rebuilds or erases the
 * rows concerned.
 */
#include "pane/searchresultsmodel.h"

#include "fs/entryinfo.h"
#include "fs/itemtext.h"
#include "fs/visibletext.h"
#include "views/namecompare.h"

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTextDocument>

#include <limits>

namespace {

constexpr int column_count = 4;

// Kept untranslated here and only marked for translation; headerData() translates them at each
// call. The context must stay the class name, because that is where the class's tr() looks them
// up.
const char *const header_labels[column_count] = {
    QT_TRANSLATE_NOOP("SearchResultsModel", "Name"), QT_TRANSLATE_NOOP("SearchResultsModel", "Size"),
    QT_TRANSLATE_NOOP("SearchResultsModel", "Kind"), QT_TRANSLATE_NOOP("SearchResultsModel", "Date Modified")};

// A tooltip that looks like markup is read as markup: such a path is escaped into
// markup that shows it as it is.
QString tooltip_text(const QString &path)
{
    const QString shown = visible_text(path);
    if (!Qt::mightBeRichText(shown))
        return shown;
    // A name containing "<b>" is shown with those characters instead of turning bold, and
    // white-space:pre keeps runs of spaces as they are.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(shown.toHtmlEscaped());
}

} // namespace

SearchResultsModel::SearchResultsModel(QFileSystemModel *files_model, QObject *parent)
    : QAbstractTableModel(parent)
    , files_model(files_model)
{
}

qsizetype SearchResultsModel::prepare_matches(const QStringList &paths, qsizetype from, qsizetype count,
                                              QDeadlineTimer deadline)
{
    return prepare_rows(from, count, deadline, [&](qsizetype i) {
        const QString &path = paths.at(i);
        return make_row(path, read_entry_info(path));
    });
}

qsizetype SearchResultsModel::prepare_matches(const QStringList &paths, const QList<EntryInfo> &infos,
                                              qsizetype from, qsizetype count, QDeadlineTimer deadline)
{
    return prepare_rows(from, count, deadline, [&](qsizetype i) { return make_row(paths.at(i), infos.at(i)); });
}

// The shared loop of both prepare_matches() overloads; make gets the index into the caller's list,
// not the number of rows made. As the deadline is looked at only after 32, 64, … rows, a deadline
// that has already passed still lets 32 of 100 rows be made. The caller continues from `from` plus
// the returned count.
template<typename MakeRow>
qsizetype SearchResultsModel::prepare_rows(qsizetype from, qsizetype count, QDeadlineTimer deadline,
                                           MakeRow make)
{
    // The clock is read every few rows only.
    constexpr qsizetype rows_between_checks = 32;
    qsizetype made = 0;
    while (made < count) {
        prepared.push_back(make(from + made));
        ++made;
        if (made % rows_between_checks == 0 && deadline.hasExpired())
            break;
    }
    return made;
}

void SearchResultsModel::show_prepared()
{
    // An insertion of no rows would announce a last row before the first, which beginInsertRows()
    // does not allow.
    if (prepared.empty())
        return;
    // With 5 rows shown and 3 prepared, rows 5 to 7 are announced. New rows go to the end only, so
    // the numbers of the rows already shown do not change.
    const int first = int(rows.size());
    beginInsertRows(QModelIndex(), first, first + int(prepared.size()) - 1);
    rows.insert(rows.end(), std::make_move_iterator(prepared.begin()), std::make_move_iterator(prepared.end()));
    prepared.clear();
    endInsertRows();
}

qsizetype SearchResultsModel::prepared_count() const
{
    return qsizetype(prepared.size());
}

void SearchResultsModel::drop_prepared()
{
    // Swapping with an empty vector gives the memory back, whereas the clear() in show_prepared()
    // keeps it for the next batch.
    std::vector<Row>().swap(prepared);
}

void SearchResultsModel::add_matches(const QStringList &paths, qsizetype from, qsizetype count)
{
    prepare_matches(paths, from, count);
    show_prepared();
}

void SearchResultsModel::clear()
{
    beginResetModel();
    std::deque<Row>().swap(rows);
    // Prepared rows hold kind numbers too, so they have to go before the kind tables are emptied.
    drop_prepared();
    // A package folder's kind is one row's own: without the rows, nothing holds it.
    kinds.clear();
    // Emptied together with kinds: a key left there would hand out a number that kind_list no
    // longer has.
    kind_list.clear();
    endResetModel();
}

SearchResultsModel::Row SearchResultsModel::make_row(const QString &path, const EntryInfo &info)
{
    // Without a slash lastIndexOf() gives -1, so the whole path is the name. kind_of() gets this
    // raw name, and only the stored one is made visible.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    Row row;
    row.path = path;
    row.name = visible_text(name);
    row.kind = kind_of(path, name, info);
    // The -1 marks a folder for is_folder(), sorting and the empty size cell, whether or not the
    // details have been read.
    row.size = info.is_folder ? -1 : info.size;
    row.modified_ms = info.exists ? info.modified_ms : no_date;
    row.details = info.details;
    return row;
}

void SearchResultsModel::read_details(const Row &row)
{
    if (row.details)
        return;
    // Runs at most once per row, even within a sort that compares the row many times, because
    // details is set at the end. A file row whose path has since become a folder gets size 0, not
    // -1, so is_folder() keeps its answer and folders-first sorting stays consistent.
    const EntryInfo info = read_entry_info(row.path);
    // What the row is stays as the walk found it; only the figures are new.
    if (row.size >= 0)
        row.size = info.is_folder ? 0 : info.size;
    row.modified_ms = info.exists ? info.modified_ms : no_date;
    row.details = true;
}

int SearchResultsModel::kind_of(const QString &path, const QString &name, const EntryInfo &info)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    QAbstractFileIconProvider *provider = files_model ? files_model->iconProvider() : nullptr;
    // A folder with an extension may be a package that has an icon of its own.
    if (info.is_folder && !suffix.isEmpty()) {
        // Not entered in kinds, so each such folder gets its own entry and its own icon lookup.
        // Rebuilding the row in item_moved() appends another one, and the former stays in the list
        // until clear().
        kind_list.append({tr("Folder"), provider ? provider->icon(QFileInfo(path)) : QIcon()});
        return int(kind_list.size() - 1);
    }
    // The key is an optional "@" for a link, one character for the sort of item, then the suffix
    // in its own case: "a.txt" gives ".txt", "README" gives ".", a link to a folder without a
    // suffix gives "@/". The first item met with a key supplies the text and icon for the later
    // ones.
    const QChar type = info.is_folder ? QLatin1Char('/') : info.exists ? QLatin1Char('.') : QLatin1Char('?');
    const QString key = (info.is_link ? QStringLiteral("@") : QString()) + type + suffix;
    auto known = kinds.constFind(key);
    if (known != kinds.constEnd())
        return known.value();
    Kind kind;
    kind.text = visible_text(search_kind_text(name, info.is_folder));
    if (provider)
        kind.icon = provider->icon(QFileInfo(path));
    kind_list.append(kind);
    return kinds.insert(key, int(kind_list.size() - 1)).value();
}

QString SearchResultsModel::cell_text(const Row &row, int column) const
{
    // Only the size and date columns need the details, so showing names and kinds never reads a
    // file's information.
    if (column == 1 || column == 3)
        read_details(row);
    switch (column) {
    case 0:
        return row.name;
    case 1:
        return row.size < 0 ? QString() : search_size_text(row.size);
    case 2:
        return kind_list.at(row.kind).text;
    default:
        if (row.modified_ms == no_date)
            return QString();
        return QDateTime::fromMSecsSinceEpoch(row.modified_ms).toString(QStringLiteral("MM/dd/yy h:mm AP"));
    }
}

// Any column but 0 is taken as the kind. The reference points into rows or kind_list, so it must
// not be held across a change to either.
const QString &SearchResultsModel::shown_text(int row, int column) const
{
    const Row &r = rows[size_t(row)];
    return column == 0 ? r.name : kind_list.at(r.kind).text;
}

int SearchResultsModel::compare_rows(int left, int right, int column) const
{
    const Row &l = rows[size_t(left)];
    const Row &r = rows[size_t(right)];
    // For the name column this stays 0, and the name comparison at the end decides. In the size
    // column a folder's -1 comes before an empty file's 0, and two folders tie and go by name.
    int result = 0;
    if (column == 1 || column == 3) {
        read_details(l);
        read_details(r);
        // A row without a date has the smallest one.
        const qint64 a = column == 1 ? l.size : l.modified_ms;
        const qint64 b = column == 1 ? r.size : r.modified_ms;
        result = a < b ? -1 : (a > b ? 1 : 0);
    } else if (column == 2) {
        result = compare_names(shown_text(left, 2), shown_text(right, 2));
    }
    return result != 0 ? result : compare_names(shown_text(left, 0), shown_text(right, 0));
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
        return cell_text(row, column);
    case Qt::EditRole:
        // The editor starts from the name as it is on disk, not its escaped form.
        return column == 0 ? QVariant(row.path.mid(row.path.lastIndexOf(QLatin1Char('/')) + 1))
                           : QVariant(cell_text(row, column));
    case Qt::DecorationRole:
        return column == 0 ? QVariant(kind_list.at(row.kind).icon) : QVariant();
    case Qt::UserRole:
        return column == 0 ? QVariant(row.path) : QVariant();
    case Qt::ToolTipRole:
        // Rows from many folders look alike; the tooltip tells where each one lives.
        return tooltip_text(row.path);
    default:
        return QVariant();
    }
}

// Refuses an empty path, which item_moved() would take as an order to remove the rows. The
// dataChanged signal is sent by item_moved().
bool SearchResultsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only a new path, once the item has been renamed on disk: a text typed over
    // a row would show a name that no file has.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || role != Qt::UserRole || index.column() != 0 || value.toString().isEmpty())
        return false;
    item_moved(rows[size_t(index.row())].path, value.toString());
    return true;
}

void SearchResultsModel::item_moved(const QString &from, const QString &to)
{
    if (from.isEmpty() || from == to)
        return;
    // The closing slash keeps siblings out: for "/a/b" the row "/a/b/x" is affected, but "/a/bc"
    // is not.
    const QString below = from.endsWith(QLatin1Char('/')) ? from : from + QLatin1Char('/');
    const auto affected = [&](const Row &row) { return row.path == from || row.path.startsWith(below); };
    if (to.isEmpty()) {
        // From the end, so that the rows still to look at keep their numbers.
        for (int last = int(rows.size()) - 1; last >= 0; --last) {
            if (!affected(rows[size_t(last)]))
                continue;
            // Neighbouring affected rows go in one removal. If rows 2, 3 and 6 of 8 are affected,
            // row 6 is removed first, then 2 to 3 together; setting last to first makes the loop
            // go on with row 1.
            int first = last;
            while (first > 0 && affected(rows[size_t(first - 1)]))
                --first;
            beginRemoveRows(QModelIndex(), first, last);
            rows.erase(rows.begin() + first, rows.begin() + last + 1);
            endRemoveRows();
            last = first;
        }
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!affected(rows[i]))
            continue;
        const QString path = to + rows[i].path.mid(from.size());
        rows[i] = make_row(path, read_entry_info(path));
        // Covers all columns, as the rebuilt row may differ in name, kind, size and date alike.
        emit dataChanged(index(int(i), 0), index(int(i), column_count - 1));
    }
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < column_count)
        return tr(header_labels[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    // What a standard item model's items have; only the name can be edited, which
    // renames the item.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}
