#pragma once

#include <QAbstractTableModel>
#include <QDeadlineTimer>
#include <QHash>
#include <QIcon>
#include <QStringList>

#include <deque>
#include <limits>
#include <vector>

class QFileSystemModel;
struct EntryInfo;

// The rows of a recursive search: Name, Size, Kind and Date Modified of each match,
// the full path in the user role of the name and, made visible, as the tooltip of
// every cell, in the order the matches were added.
//
// A row keeps the file's information as it was when the row was added (its size
// and time as they were when first shown or sorted by, where the walk left them
// for later), and makes its texts when they are shown, so that a hundred
// thousand rows stay small. The
// icon comes from the file-system model's icon provider, asked once per kind of
// item (folder, or file of one extension). A name edited in place is renamed on
// disk by the views' delegate, which then gives the row its new path.
class SearchResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Icons come from files_model's icon provider.
    explicit SearchResultsModel(QFileSystemModel *files_model, QObject *parent = nullptr);

    // Makes rows for up to count of paths from paths[from] on, reading each file's
    // information now, and keeps them until show_prepared(); stops early once the
    // deadline has passed. Returns how many it made, at least one when count is not 0.
    qsizetype prepare_matches(const QStringList &paths, qsizetype from, qsizetype count,
                              QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // The same with each path's information read already (infos[i] for paths[i]).
    qsizetype prepare_matches(const QStringList &paths, const QList<EntryInfo> &infos, qsizetype from,
                              qsizetype count, QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // Adds the rows made so far, in one insertion: every insertion repaints the views.
    void show_prepared();
    qsizetype prepared_count() const;
    // Forgets the rows made but not shown.
    void drop_prepared();
    // Makes rows for count paths from paths[from] on and shows them.
    void add_matches(const QStringList &paths, qsizetype from, qsizetype count);
    // Removes every row; the header stays.
    void clear();
    // The item at `from` now lies at `to`: its row, and the rows of items below
    // it, take the new path and the file's information anew; an empty `to`
    // removes them (the item went to the Trash).
    void item_moved(const QString &from, const QString &to);
    // Negative, zero or positive as row left comes before, with or after row right
    // in ascending order of column, as the folder views sort: sizes by bytes (folders
    // first), dates by time, names and kinds as shown, without regard to case and
    // with digit runs by value; ties by name.
    int compare_rows(int left, int right, int column) const;
    bool is_folder(int row) const { return rows[size_t(row)].size < 0; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // What rows of one kind share: the kind text and, where the platform gives
    // one icon per kind, the icon.
    struct Kind
    {
        QString text;
        QIcon icon;
    };

    // A search keeps a hundred thousand of these: the kind is a number in the
    // table of kinds, and the date's text is made each time it is shown.
    struct Row
    {
        QString path;
        QString name; // as shown: control characters escaped
        // Read when first shown or sorted by, unless the walk read them already.
        mutable qint64 size = 0; // -1 for a folder
        mutable qint64 modified_ms = no_date;
        int kind = 0; // in kind_list
        mutable bool details = true;
    };
    static constexpr qint64 no_date = std::numeric_limits<qint64>::min();

    Row make_row(const QString &path, const EntryInfo &info);
    // Makes rows from(i) for i from `from` on, up to count or the deadline.
    template<typename MakeRow>
    qsizetype prepare_rows(qsizetype from, qsizetype count, QDeadlineTimer deadline, MakeRow make);
    int kind_of(const QString &path, const QString &name, const EntryInfo &info);
    QString cell_text(const Row &row, int column) const;
    // Reads the row's size and time where the walk left them for later.
    static void read_details(const Row &row);
    // The name or kind as shown.
    const QString &shown_text(int row, int column) const;

    QFileSystemModel *files_model;
    std::deque<Row> rows; // never moved as it grows
    std::vector<Row> prepared;
    // By whether a folder or a file, a link or not, and the extension: the number
    // of the kind in kind_list.
    QHash<QString, int> kinds;
    QList<Kind> kind_list;
};
