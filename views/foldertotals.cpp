/*
 * Keeps texts by folder path and shows them in place of an item's own text: a change to them emits
 * changed(), on which the delegate has its view repaint, and painting looks each row's path up
 * again.
 */
#include "views/foldertotals.h"

#include <QAbstractItemView>
#include <QFileSystemModel>

void FolderTotals::set(const QString &path, const QString &text)
{
    texts.insert(path, text);
    emit changed();
}

void FolderTotals::clear()
{
    if (texts.isEmpty())
        return;
    texts.clear();
    emit changed();
}

FolderSizeDelegate::FolderSizeDelegate(FolderTotals *totals, QObject *parent)
    : CutFadeDelegate(parent)
    , totals(totals)
{
    connect(totals, &FolderTotals::changed, this, [this] {
        if (auto *view = qobject_cast<QAbstractItemView *>(this->parent()))
            view->viewport()->update();
    });
}

void FolderSizeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    CutFadeDelegate::initStyleOption(option, index);
    // With no totals held, cells are painted without reading their row's path.
    if (totals->empty())
        return;
    const QString text = totals->text_for(index.siblingAtColumn(0).data(QFileSystemModel::FilePathRole).toString());
    if (!text.isEmpty())
        option->text = text;
}
