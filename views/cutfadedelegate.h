#pragma once

#include <QStyledItemDelegate>

// Draws the items that the clipboard holds as cut faded, as file managers do,
// and repaints its view when the clipboard changes.
class CutFadeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CutFadeDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Whether the item at `index` (a file-system item or a search result) is cut.
    static bool is_cut(const QModelIndex &index);
};
