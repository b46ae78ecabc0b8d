/*
 * Looks up each item's path in CutMarks while painting and draws a match with the stock painting
 * at 45 percent opacity.
 */
#include "views/cutfadedelegate.h"

#include "views/cutmarks.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QPainter>

CutFadeDelegate::CutFadeDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    // The repaint works only when the delegate's parent is the view itself; with another parent
    // the signal does nothing.
    connect(&CutMarks::instance(), &CutMarks::changed, this, [this] {
        if (auto *view = qobject_cast<QAbstractItemView *>(this->parent()))
            view->viewport()->update();
    });
}

bool CutFadeDelegate::is_cut(const QModelIndex &index)
{
    const CutMarks &marks = CutMarks::instance();
    if (!marks.any() || !index.isValid())
        return false;
    // Column 0 holds the path, so the cells of a row fade together.
    QString path = index.siblingAtColumn(0).data(QFileSystemModel::FilePathRole).toString();
    if (path.isEmpty()) // a search result keeps its path with its name
        path = index.siblingAtColumn(0).data(Qt::UserRole).toString();
    return !path.isEmpty() && marks.is_cut(path);
}

void CutFadeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!is_cut(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Restored afterwards, since the view paints further items with the same painter.
    painter->save();
    painter->setOpacity(0.45);
    QStyledItemDelegate::paint(painter, option, index);
    painter->restore();
}
