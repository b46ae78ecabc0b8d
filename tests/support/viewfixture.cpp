/*
 * Sets up the chain of file-system model, proxy and view that tests of the file views need. The
 * constructor builds the model and proxy once, and show() makes a new view on them for each call.
 * Paths are looked up in the model and mapped through the proxy, so index_of, centre_of and
 * empty_space are meant for use after show() has returned a view.
 */
#include "support/viewfixture.h"

#include "support/modelwait.h"
#include "views/explorerproxymodel.h"
#include "views/fileiconprovider.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QDir>
#include <QFileSystemModel>
#include <QTest>

ViewFixture::ViewFixture(std::unique_ptr<QFileSystemModel> model)
    : m_icons(std::make_unique<FileIconProvider>())
    , m_model(model ? std::move(model) : std::make_unique<QFileSystemModel>())
    , m_proxy(std::make_unique<ExplorerProxyModel>())
{
    // The model does not take ownership of the icon provider, so m_icons has to outlive it.
    m_model->setIconProvider(m_icons.get());
    m_model->setRootPath(QDir::rootPath());
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    m_model->setReadOnly(false);
    m_proxy->setOwnFolderOrder(true);
    m_proxy->setSourceModel(m_model.get());
    m_proxy->sort(0, Qt::AscendingOrder);
}

ViewFixture::~ViewFixture()
{
    // Taken down from the view to the model, so that each object goes before the one it reads
    // from.
    m_view.reset();
    m_proxy.reset();
    m_model.reset();
}

QAbstractItemView *ViewFixture::show(ViewKind kind, const QString &folder)
{
    // The previous view goes first; pointers that an earlier show() returned are invalid from here
    // on.
    m_view.reset();
    if (kind == ViewKind::Table) {
        auto *table = new FileTableView();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view.reset(table);
    } else {
        auto *list = new FileListView();
        if (kind == ViewKind::Ordered)
            list->setViewMode(QListView::ListMode);
        m_view.reset(list);
    }
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setModel(m_proxy.get());
    m_view->resize(700, 400);
    // A null return means a wait failed, not that there is no view: m_view is kept until the next
    // show() or the end.
    if (!wait_for_folder_loaded(m_model.get(), folder))
        return nullptr;
    const QModelIndex source = m_model->index(folder);
    m_proxy->setRootSourceIndex(source);
    m_view->setRootIndex(m_proxy->mapFromFileSystem(source));
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        return nullptr;
    // The list views lay their items out a moment later.
    const QModelIndex first = m_proxy->index(0, 0, m_view->rootIndex());
    // An empty folder has no first item, so there is no layout to wait for.
    if (first.isValid() && !QTest::qWaitFor([&] { return m_view->visualRect(first).isValid(); }))
        return nullptr;
    return m_view.get();
}

QModelIndex ViewFixture::index_of(const QString &path, int column) const
{
    // A path that the model or proxy does not know gives an invalid index, which stays invalid for
    // any column.
    return m_proxy->mapFromFileSystem(m_model->index(path)).siblingAtColumn(column);
}

QPoint ViewFixture::centre_of(const QString &path, int column) const
{
    return m_view->visualRect(index_of(path, column)).center();
}

QPoint ViewFixture::empty_space() const
{
    // Items fill the view from the top left, so the far corner is the likeliest free spot. In a
    // viewport of 690 by 380 this is (685, 375).
    const QPoint corner(m_view->viewport()->width() - 5, m_view->viewport()->height() - 5);
    // A null point tells the caller that an item covers even the corner.
    return m_view->indexAt(corner).isValid() ? QPoint() : corner;
}
