#pragma once

#include "views/cutfadedelegate.h"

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

signals:
    // An item was renamed on disk from `old_path` to `path`.
    void renamed(const QString &old_path, const QString &path) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// How much of a name, from its start, renaming preselects: the base name of a
// file with an extension, otherwise (folders, names beginning with a dot, names
// without an extension) the whole name. In UTF-16 units, as line edits count.
int rename_selection_length(const QString &name, bool is_folder);
