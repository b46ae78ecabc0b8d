#pragma once

#include <QSortFilterProxyModel>

// The views' model while a recursive search shows its results; it never filters.
// It sorts as the folder views do: names and kinds without regard to case and with
// digit runs by value, sizes by bytes and dates by time, ties by name. The source's
// SearchResultsModel::SortKeyRole gives what each column sorts by.
class RecursiveSearchProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit RecursiveSearchProxyModel(QObject *parent = nullptr);

protected:
    // Every row passes; spares a match of the empty filter for each row that arrives.
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const override;
};
