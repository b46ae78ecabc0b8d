/*
 * Checks three duties of the delegate that draws and edits items: which part of a name the rename
 * editor preselects, how folder icons take the colour of the window's theme, and how large list
 * items are measured. The files are made once in initTestCase() and shared, while init() opens a
 * new window on them for every row, so a test must leave the names on disk as they are. Icons are
 * judged from the style option the delegate fills, without painting. The rule for names with a
 * leading dot is called directly, and the size test builds a list of its own beside the pane.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/fixturefiles.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"
#include "views/renamedelegate.h"

#include <QApplication>
#include <QDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

namespace {

// The pane's delegate with its style option reachable, as the views fill it.
class OpenDelegate : public RenameDelegate
{
public:
    using RenameDelegate::RenameDelegate;
    using RenameDelegate::initStyleOption;
};

QLineEdit *open_editor(const QAbstractItemView *view)
{
    // Item views put their editors into the viewport. An editor that was closed is hidden at once
    // but deleted later, so an invisible one may still be among the children and is passed over.
    for (QLineEdit *editor : view->viewport()->findChildren<QLineEdit *>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// The colours of the icon's visible pixels, each once.
QSet<QRgb> visible_colours(const QImage &image)
{
    QSet<QRgb> colours;
    // Brought to plain ARGB first, so that alpha and colour can be read from each pixel in the
    // same way whatever format the pixmap gave.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Translucent edge pixels are left out, because premultiplied storage rounds their
            // colour. An image with no opaque pixel gives an empty set, so comparing with a set of
            // one colour also demands that something was drawn.
            if (qAlpha(pixel) == 255)
                colours.insert(pixel & 0xffffff);
        }
    }
    return colours;
}

} // namespace

class TestRenameDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void preselection_data();
    void preselection();
    void hidden_names_select_whole_data();
    void hidden_names_select_whole();
    void folder_tint_data();
    void folder_tint();
    void files_and_search_results_keep_their_icons();
    void list_sizes_follow_name_font_and_icon_size();

private:
    QString path(const QString &name) const { return base + QLatin1Char('/') + name; }
    // Gives the index in the pane's proxy model, the one its views use, and not the index of the
    // file system model beneath it.
    QModelIndex index_of(const QString &name) const;
    // The folder icon as the table's name column paints it, at `size`.
    QStyleOptionViewItem option_for(const QModelIndex &index, QSize size) const;

    QString base;
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
};

void TestRenameDelegate::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("rename"));
    for (const char *file : {"report.pdf", "archive.tar.gz", "a.", "README",
                             "\xf0\x9f\x8e\x89 party \xf0\x9f\x8e\x88.txt"})
        QVERIFY(make_file(path(QString::fromUtf8(file))));
    // The dot in the folder's name would look like an extension if the delegate did not ask
    // whether the item is a folder.
    QVERIFY(make_dir(path(QStringLiteral("Photos.2020"))));
}

void TestRenameDelegate::init()
{
    TestEnvironment::clear_settings();
    window = new Vantrel();
    pane = window->pane_left;
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->set_view_mode(QStringLiteral("list"));
    pane->navigate(base);
    // index_of() needs the folder's rows in the model, hence the wait before any test starts.
    QVERIFY(wait_for_folder_loaded(window->model, base));
}

void TestRenameDelegate::cleanup()
{
    delete window;
    window = nullptr;
}

QModelIndex TestRenameDelegate::index_of(const QString &name) const
{
    return pane->proxy_model->mapFromFileSystem(window->model->index(path(name)));
}

QStyleOptionViewItem TestRenameDelegate::option_for(const QModelIndex &index, QSize size) const
{
    // Made for this call alone, with the pane's table as parent. The option is returned by value
    // and outlives it.
    OpenDelegate delegate(pane->table);
    QStyleOptionViewItem option;
    // Set before initStyleOption(), since the size asked for decides the size of the tinted icon.
    option.decorationSize = size;
    delegate.initStyleOption(&option, index);
    return option;
}

void TestRenameDelegate::preselection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hide_extensions");
    QTest::addColumn<QString>("selected");

    QTest::newRow("extension") << "report.pdf" << false << "report";
    // The last extension alone is spared: typing "new" over "archive.tar" gives "new.gz".
    QTest::newRow("two extensions") << "archive.tar.gz" << false << "archive.tar";
    // The dot itself stays outside the selection, so typing gives "new.".
    QTest::newRow("trailing dot") << "a." << false << "a";
    QTest::newRow("no extension") << "README" << false << "README";
    QTest::newRow("folder with a dot") << "Photos.2020" << false << "Photos.2020";
    // Each emoji takes two UTF-16 units in a QString, and selections are counted in units. A
    // length counted in visible characters would stop two units short of the base name.
    QTest::newRow("emoji in the base name")
        << QString::fromUtf8("\xf0\x9f\x8e\x89 party \xf0\x9f\x8e\x88.txt") << false
        << QString::fromUtf8("\xf0\x9f\x8e\x89 party \xf0\x9f\x8e\x88");
    // The editor still opens with the full "report.pdf" here, so the extension cannot be lost
    // without being seen.
    QTest::newRow("extensions hidden") << "report.pdf" << true << "report";
}

// Typing right away replaces the name and keeps the extension.
void TestRenameDelegate::preselection()
{
    QFETCH(QString, name);
    QFETCH(bool, hide_extensions);
    QFETCH(QString, selected);

    // Called for both values, so that every row states its setting instead of leaning on the
    // default.
    window->update_extensions(hide_extensions);
    QAbstractItemView *view = pane->active_view();
    const QModelIndex index = index_of(name);
    QVERIFY(index.isValid());
    view->setFocus();
    // F2 edits the current item, so the index has to be current and the view focused before the
    // key is sent.
    view->setCurrentIndex(index);
    QTest::keyClick(view, Qt::Key_F2);

    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = open_editor(view)));
    QCOMPARE(editor->text(), name);
    // Polled, as the selection may be set a moment after the editor has become visible.
    QTRY_COMPARE(editor->selectedText(), selected);
    QCOMPARE(editor->selectionStart(), 0);
    QTest::keyClicks(editor, QStringLiteral("new"));
    // What lay behind the selection must survive the typing: for "report.pdf" the six units of
    // "report" go and ".pdf" stays. Return is not pressed, since the following rows need the file
    // under its old name.
    QCOMPARE(editor->text(), QStringLiteral("new") + name.mid(selected.size()));
}

void TestRenameDelegate::hidden_names_select_whole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("length");

    // The leading dot starts no extension, so the full length of 8 is selected and not 0.
    QTest::newRow("leading dot") << ".profile" << false << 8;
    // Even a second dot does not shorten the selection of a hidden name: 11 is all of
    // ".hidden.txt".
    QTest::newRow("leading dot with extension") << ".hidden.txt" << false << 11;
    QTest::newRow("folder with a leading dot") << ".config.d" << true << 9;
    // Without a leading dot the extension is spared: 5 is the length of "notes".
    QTest::newRow("file, for contrast") << "notes.txt" << false << 5;
}

// The views list no names that begin with a dot; the rule for them is asked directly.
void TestRenameDelegate::hidden_names_select_whole()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(int, length);

    QCOMPARE(rename_selection_length(name, folder), length);
}

void TestRenameDelegate::folder_tint_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("dialog_active");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("colour");

    QTest::newRow("Midnight Gold") << "Midnight Gold" << false << QSize(32, 32) << "#ffc300";
    QTest::newRow("Rose Garden") << "Rose Garden" << false << QSize(32, 32) << "#ff4d6d";
    // A name the delegate does not know falls back to the colour of Midnight Gold.
    QTest::newRow("unknown theme") << "No Such Theme" << false << QSize(32, 32) << "#ffc300";
    // An option without an icon size still gets a tinted icon, drawn at 64 by 64.
    QTest::newRow("no icon size") << "Emerald Forest" << false << QSize(0, 0) << "#52b788";
    // With a dialog in front the pane's window is not the active one, and the tint must come from
    // its theme all the same.
    QTest::newRow("a dialog active") << "Blue 3D" << true << QSize(24, 24) << "#007aff";
}

void TestRenameDelegate::folder_tint()
{
    QFETCH(QString, theme);
    QFETCH(bool, dialog_active);
    QFETCH(QSize, size);
    QFETCH(QString, colour);

    const QModelIndex folder = index_of(QStringLiteral("Photos.2020"));
    // The theme before the change: the tint follows at the next paint.
    QCOMPARE(visible_colours(option_for(folder, QSize(32, 32)).icon.pixmap(32, 32).toImage()),
             QSet<QRgb>{QColor("#ffc300").rgb() & 0xffffff});

    window->current_ui_theme = theme;
    // Lives on the stack although it has a parent: it is destroyed on return, before cleanup()
    // deletes the window.
    QDialog dialog(window);
    if (dialog_active) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    const QStyleOptionViewItem option = option_for(folder, size);
    const QSize expected_size = size.width() > 0 ? size : QSize(64, 64);
    const QList<QSize> sizes = option.icon.availableSizes();
    // The tinted icon holds a single pixmap of the size asked for, so nothing is scaled when it is
    // drawn.
    QCOMPARE(sizes, QList<QSize>{expected_size});
    const QImage image = option.icon.pixmap(expected_size).toImage();
    // One colour for every opaque pixel. rgb() sets the alpha byte, which is masked off to match
    // what visible_colours() collects.
    QCOMPARE(visible_colours(image), QSet<QRgb>{QColor(colour).rgb() & 0xffffff});

    // Every pixel keeps the alpha the folder icon had.
    const QIcon original = window->model->fileIcon(window->model->index(path(QStringLiteral("Photos.2020"))));
    const QImage plain = original.pixmap(expected_size).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage tinted = image.convertToFormat(QImage::Format_ARGB32);
    // The sizes are compared first because the loop reads both images at the same coordinates.
    QCOMPARE(tinted.size(), plain.size());
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x)
            QCOMPARE(qAlpha(tinted.pixel(x, y)), qAlpha(plain.pixel(x, y)));
    }
}

void TestRenameDelegate::files_and_search_results_keep_their_icons()
{
    const QModelIndex file = index_of(QStringLiteral("report.pdf"));
    const QIcon file_icon = file.data(Qt::DecorationRole).value<QIcon>();
    // Equal cache keys mean the very same icon, not one that merely looks alike; a tinted copy
    // would have a key of its own.
    QCOMPARE(option_for(file, QSize(32, 32)).icon.cacheKey(), file_icon.cacheKey());

    // A result folder is no item of the folder model.
    QStandardItemModel results;
    const QIcon folder_icon = window->model->fileIcon(window->model->index(path(QStringLiteral("Photos.2020"))));
    auto *result = new QStandardItem(folder_icon, QStringLiteral("Photos.2020"));
    // The row has a real folder's icon, name and path, so nothing but the model it belongs to sets
    // it apart from that folder.
    result->setData(path(QStringLiteral("Photos.2020")), Qt::UserRole);
    results.appendRow(result);
    // The results are reached through a proxy, so the delegate meets an index whose source is not
    // a file system model.
    QSortFilterProxyModel shown;
    shown.setSourceModel(&results);
    QCOMPARE(option_for(shown.index(0, 0), QSize(32, 32)).icon.cacheKey(), folder_icon.cacheKey());

    // Every folder in the tree is tinted.
    OpenDelegate tree_delegate(pane->tree);
    // The tree has its own proxy, and an index of the table's proxy would be no good to it.
    const QModelIndex in_tree = pane->tree_proxy->mapFromFileSystem(window->model->index(base));
    QStyleOptionViewItem option;
    option.decorationSize = QSize(16, 16);
    tree_delegate.initStyleOption(&option, in_tree);
    QCOMPARE(visible_colours(option.icon.pixmap(16, 16).toImage()), QSet<QRgb>{QColor("#ffc300").rgb() & 0xffffff});
}

namespace {

// A list whose item options a test can read, as the list lays its items out.
class OptionList : public QListView
{
public:
    // Read anew for every measurement: it takes the font and icon size the list has at that
    // moment, and an option kept from earlier would hide a change.
    QStyleOptionViewItem option() const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return option;
    }
};

} // namespace

// A list measures each name once; what it learned must not outlive a change
// of the name, the font or the icon size.
void TestRenameDelegate::list_sizes_follow_name_font_and_icon_size()
{
    QStandardItemModel names;
    names.appendRow(new QStandardItem(QStringLiteral("a")));
    names.appendRow(new QStandardItem(QStringLiteral("a rather long name.txt")));
    OptionList list;
    list.setViewMode(QListView::ListMode);
    list.setModel(&names);
    // setItemDelegate() does not take ownership; the list deletes the delegate because it is its
    // parent.
    auto *delegate = new RenameDelegate(&list);
    list.setItemDelegate(delegate);
    const QModelIndex short_name = names.index(0, 0);
    const QModelIndex long_name = names.index(1, 0);

    const QSize short_size = delegate->sizeHint(list.option(), short_name);
    const QSize long_size = delegate->sizeHint(list.option(), long_name);
    QVERIFY(long_size.width() > short_size.width());
    // Asked a second time without any change, the answer has to be the same, whether measured
    // again or remembered.
    QCOMPARE(delegate->sizeHint(list.option(), short_name), short_size);

    names.setData(short_name, QStringLiteral("a rather long name.txt"));
    // Both rows now have the same text, so a correct answer is exactly long_size. A size
    // remembered for the row and not for its text would still be short_size.
    QCOMPARE(delegate->sizeHint(list.option(), short_name), long_size);

    QFont larger = list.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    list.setFont(larger);
    // The name has not changed since it was last measured; the font in the option is the one thing
    // that can make the size grow.
    const QSize in_larger_font = delegate->sizeHint(list.option(), long_name);
    QVERIFY(in_larger_font.width() > long_size.width());
    QVERIFY(in_larger_font.height() > long_size.height());

    list.setIconSize(QSize(96, 96));
    // The icon size alone makes no item taller while it has no icon, so the item gets one as well.
    names.setData(long_name, QIcon(QPixmap(96, 96)), Qt::DecorationRole);
    // A lower bound is enough, as the margins depend on the style. A height remembered from before
    // the icon would fall short of it.
    QVERIFY(delegate->sizeHint(list.option(), long_name).height() >= 96);
}

VANTREL_TEST_MAIN(TestRenameDelegate)
#include "tst_renamedelegate.moc"
