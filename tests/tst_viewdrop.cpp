#include "support/fixturefiles.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The shared model as the window makes it, counting the drops it is handed.
class RecordingModel : public QFileSystemModel
{
public:
    int drops = 0;

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override
    {
        ++drops;
        return QFileSystemModel::dropMimeData(data, action, row, column, parent);
    }
};

enum class ViewKind
{
    Table,
    Matrix,
    Ordered,
};

} // namespace

Q_DECLARE_METATYPE(ViewKind)

class TestViewDrop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drop_never_reaches_model_data();
    void drop_never_reaches_model();

private:
    QString path(const QString &relative) const { return base + QLatin1Char('/') + relative; }
    QAbstractItemView *make_view(ViewKind kind, const QString &folder);
    QPoint centre_of(QAbstractItemView *view, const QString &name) const;
    // Enters, moves over and drops on `pos` of the view's viewport; true if the drop was accepted.
    bool drop_urls(QAbstractItemView *view, QPoint pos, const QList<QUrl> &urls);

    QString base;
    std::unique_ptr<RecordingModel> model;
    std::unique_ptr<ExplorerProxyModel> proxy;
    std::unique_ptr<QAbstractItemView> view;
};

void TestViewDrop::init()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("drop"));
    QVERIFY(make_dir(path(QStringLiteral("src"))));
    QVERIFY(make_dir(path(QStringLiteral("dest/sub"))));
    QVERIFY(make_file(path(QStringLiteral("src/a.txt")), 10));
    QVERIFY(make_file(path(QStringLiteral("dest/file.txt")), 10));
    model = std::make_unique<RecordingModel>();
    model->setReadOnly(false);
    model->setRootPath(QDir::rootPath());
    proxy = std::make_unique<ExplorerProxyModel>();
    proxy->setOwnFolderOrder(true);
    proxy->setSourceModel(model.get());
}

void TestViewDrop::cleanup()
{
    view.reset();
    proxy.reset();
    model.reset();
    QDir(base).removeRecursively();
}

QAbstractItemView *TestViewDrop::make_view(ViewKind kind, const QString &folder)
{
    if (kind == ViewKind::Table) {
        view = std::make_unique<FileTableView>();
    } else {
        auto *list = new FileListView();
        if (kind == ViewKind::Ordered)
            list->setViewMode(QListView::ListMode);
        view.reset(list);
    }
    view->setModel(proxy.get());
    view->resize(600, 400);
    if (!wait_for_folder_loaded(model.get(), folder))
        return nullptr;
    const QModelIndex source = model->index(folder);
    proxy->setRootSourceIndex(source);
    view->setRootIndex(proxy->mapFromFileSystem(source));
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view.get();
}

QPoint TestViewDrop::centre_of(QAbstractItemView *view, const QString &name) const
{
    const QModelIndex index = proxy->mapFromFileSystem(model->index(path(name)));
    return view->visualRect(index).center();
}

bool TestViewDrop::drop_urls(QAbstractItemView *view, QPoint pos, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(QPointF(pos), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

void TestViewDrop::drop_never_reaches_model_data()
{
    QTest::addColumn<ViewKind>("kind");
    QTest::addColumn<QString>("target");

    QTest::newRow("table, onto a folder") << ViewKind::Table << QStringLiteral("dest/sub");
    QTest::newRow("table, onto empty space") << ViewKind::Table << QString();
    QTest::newRow("matrix, onto a folder") << ViewKind::Matrix << QStringLiteral("dest/sub");
    QTest::newRow("matrix, onto empty space") << ViewKind::Matrix << QString();
    QTest::newRow("ordered, onto a folder") << ViewKind::Ordered << QStringLiteral("dest/sub");
}

// The writable file-system model would move the files at once, without asking.
void TestViewDrop::drop_never_reaches_model()
{
    QFETCH(ViewKind, kind);
    QFETCH(QString, target);

    QAbstractItemView *v = make_view(kind, path(QStringLiteral("dest")));
    QVERIFY(v);
    const QPoint pos = target.isEmpty() ? QPoint(590, 390) : centre_of(v, target);
    if (target.isEmpty())
        QVERIFY(!v->indexAt(pos).isValid());
    else
        QVERIFY(v->indexAt(pos).isValid());

    drop_urls(v, pos, {QUrl::fromLocalFile(path(QStringLiteral("src/a.txt")))});

    QCOMPARE(model->drops, 0);
    QVERIFY(QFileInfo::exists(path(QStringLiteral("src/a.txt"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/a.txt"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/sub/a.txt"))));
}

VANTREL_TEST_MAIN(TestViewDrop)
#include "tst_viewdrop.moc"
