#pragma once

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QMetaType>
#include <QModelIndex>
#include <QPoint>
#include <QString>

#include <memory>

class ExplorerProxyModel;
class FileIconProvider;

// The kinds of view a pane shows.
enum class ViewKind
{
    Table,
    Matrix,
    Ordered,
};
Q_DECLARE_METATYPE(ViewKind)

// One of a pane's views on its own, as the pane sets it up, over a writable
// file-system model with the window's icons, through the views' proxy, showing one folder in a shown
// window of 700 by 400 pixels.
class ViewFixture
{
public:
    // `model` may be a subclass that records what it is asked; none makes one.
    explicit ViewFixture(std::unique_ptr<QFileSystemModel> model = nullptr);
    ~ViewFixture();

    // Shows `folder` in a new view of that kind once the model has listed it and
    // the view has laid it out; none if that does not happen.
    QAbstractItemView *show(ViewKind kind, const QString &folder);

    QAbstractItemView *view() const { return m_view.get(); }
    ExplorerProxyModel *proxy() const { return m_proxy.get(); }
    QFileSystemModel *model() const { return m_model.get(); }

    // The view's item for a path, in the given column.
    QModelIndex index_of(const QString &path, int column = 0) const;
    QPoint centre_of(const QString &path, int column = 0) const;
    // A point of the viewport that shows no item (its bottom right corner), or a null point.
    QPoint empty_space() const;

private:
    std::unique_ptr<FileIconProvider> m_icons;
    std::unique_ptr<QFileSystemModel> m_model;
    std::unique_ptr<ExplorerProxyModel> m_proxy;
    std::unique_ptr<QAbstractItemView> m_view;
};
