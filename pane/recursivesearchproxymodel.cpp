#include "pane/recursivesearchproxymodel.h"

RecursiveSearchProxyModel::RecursiveSearchProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}
