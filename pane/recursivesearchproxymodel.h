#pragma once

#include <QSortFilterProxyModel>

// The views' model while a recursive search shows its results; it never filters.
class RecursiveSearchProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit RecursiveSearchProxyModel(QObject *parent = nullptr);
};
