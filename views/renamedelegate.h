#pragma once

#include <QStyledItemDelegate>

// The item delegate of a pane's tree and views.
class RenameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
};
