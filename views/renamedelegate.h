#pragma once

#include "views/cutfadedelegate.h"

#include <QFont>
#include <QHash>
#include <QSize>

// The item delegate of a pane's tree and views. Renaming a file in place selects
// its base name, so that typing keeps the extension, and commits the new name
// through the file-system layer, saying in a box why a name was refused; folder
// icons are painted as flat silhouettes in the selection colour of the window's
// UI colour theme. Cut items are drawn faded.
class RenameDelegate : public CutFadeDelegate
{
    Q_OBJECT

public:
    using CutFadeDelegate::CutFadeDelegate;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The item is renamed on disk: an item of the folder views, or a search
    // result, whose row is then given its new path in the user role.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // In a list, measured once per name: a list lays out every item again each
    // time rows arrive, and measuring a name means shaping its text.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // An item was renamed on disk from `old_path` to `path`.
    void renamed(const QString &old_path, const QString &path) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // A name's size under one font, icon size and icon position.
    mutable QHash<QString, QSize> measured;
    mutable QFont measured_font;
    mutable QSize measured_icon;
    mutable int measured_position = -1;
};

// How much of a name, from its start, renaming preselects: the base name of a
// file with an extension, otherwise (folders, names beginning with a dot, names
// without an extension) the whole name. In UTF-16 units, as line edits count.
int rename_selection_length(const QString &name, bool is_folder);
