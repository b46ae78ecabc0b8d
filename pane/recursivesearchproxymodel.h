#pragma once

#include <QSortFilterProxyModel>

class SearchResultsModel;

// The views' model while a recursive search shows its results; it never filters.
// Over a SearchResultsModel it sorts as the folder views do (see
// SearchResultsModel::compare_rows); over another model, by the cells' texts.
class RecursiveSearchProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit RecursiveSearchProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    // Folders before files in every sort order.
    void setFoldersFirst(bool first);

protected:
    // Every row passes; spares a match of the empty filter for each row that arrives.
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const override;

private:
    const SearchResultsModel *results = nullptr;
    bool folders_first = false;
};
