#pragma once

#include "views/cutfadedelegate.h"

#include <QHash>
#include <QObject>
#include <QString>

// What the Detailed view's Size column shows for folders whose contents were
// counted on request, by path, until the pane leaves or refreshes the folder.
class FolderTotals : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void set(const QString &path, const QString &text);
    void clear();
    // Empty for a folder not counted.
    QString text_for(const QString &path) const { return texts.value(path); }
    bool empty() const { return texts.isEmpty(); }

signals:
    void changed();

private:
    QHash<QString, QString> texts;
};

// The Size column's delegate: a counted folder's total in place of its empty size.
class FolderSizeDelegate : public CutFadeDelegate
{
    Q_OBJECT

public:
    FolderSizeDelegate(FolderTotals *totals, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    FolderTotals *totals;
};
