// The toolbar's images: loading a theme, reporting missing or unreadable images,
// and the About box with its logo.

#include "app/resourcepath.h"
#include "app/toolbaricon.h"
#include "app/vantrel.h"
#include "support/dialoganswerer.h"
#include "support/fixturefiles.h"
#include "support/stdoutcapture.h"
#include "support/testenvironment.h"
#include "support/toolbarthemes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Records what a message box looked like when it was shown, before anything answers it.
class MessageBoxWatcher : public QObject
{
public:
    // Latches on the first message box shown, so a later one cannot overwrite what was recorded.
    bool seen = false;
    QPixmap icon_pixmap;
    Qt::TextFormat text_format = Qt::AutoText;
    // Kept only to be compared with the window's address. It is not owned.
    QWidget *parent_widget = nullptr;

protected:
    // Installed on the application object, so it sees events for every widget and has to pick out
    // the Show of a message box. The values are copied out at once, since the box may be gone by
    // the time the test looks at them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !seen) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                seen = true;
                icon_pixmap = box->iconPixmap();
                text_format = box->textFormat();
                parent_widget = box->parentWidget();
            }
        }
        // Never consume the event: the box must still appear and be answerable.
        return false;
    }
};

} // namespace

// Each data row gets a new theme folder and cleared settings from init(), so a test may add or
// break images freely.
class TestToolbarIcons : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void update_theme_loads_every_image();
    void missing_theme_folder_reports_each_image();
    void load_icon_centres_image_data();
    void load_icon_centres_image();
    void load_icon_unreadable_data();
    void load_icon_unreadable();
    void about_box_data();
    void about_box();

private:
    std::unique_ptr<Vantrel> make_window() { return std::make_unique<Vantrel>(); }

    std::unique_ptr<QTemporaryDir> root;
};

void TestToolbarIcons::init()
{
    TestEnvironment::clear_settings();
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(make_icon_theme(root->path(), QStringLiteral("Midnight Gold"), midnight_tag));
    // Set before any window is made. With cleared settings the window starts on the theme just
    // written, so its start reports no missing toolbar image.
    set_resource_root_override(root->path());
}

void TestToolbarIcons::cleanup()
{
    // Clear the override while the folder still exists, then delete the folder.
    set_resource_root_override(QString());
    root.reset();
}

// Switches between two complete themes. The expected colour depends on both the theme's tag and
// the file name, so an image kept from the old theme or given to the wrong command is caught.
void TestToolbarIcons::update_theme_loads_every_image()
{
    QVERIFY(make_icon_theme(root->path(), QStringLiteral("Nordic Snow"), nordic_tag));
    auto window = make_window();
    QCOMPARE(window->current_theme, QStringLiteral("Midnight Gold"));

    StdoutCapture capture;
    window->update_theme(QStringLiteral("Nordic Snow"));
    // A complete theme loads silently. Any output would mean an image was not found or not
    // readable.
    QCOMPARE(capture.finish(), QString());
    QCOMPARE(window->current_theme, QStringLiteral("Nordic Snow"));

    const QList<QPair<QAction *, QString>> expected = {
        {window->back_act, QStringLiteral("icon_back.png")},
        {window->forward_act, QStringLiteral("icon_forward.png")},
        {window->up_act, QStringLiteral("icon_up.png")},
        {window->home_act, QStringLiteral("icon_home.png")},
        {window->drives_act, QStringLiteral("icon_drive.png")},
        {window->refresh_act, QStringLiteral("icon_refresh.png")},
        {window->split_act, QStringLiteral("icon_split.png")},
        {window->view_act, QStringLiteral("icon_list_order.png")},
        {window->settings_act, QStringLiteral("icon_settings.png")},
        {window->about_act, QStringLiteral("icon_about.png")},
    };
    for (const auto &entry : expected) {
        // Looks at the icon on the button and not on the action, so the whole way to the visible
        // widget is covered.
        auto *button = qobject_cast<QToolButton *>(window->toolbar->widgetForAction(entry.first));
        QVERIFY(button);
        QCOMPARE(centre_colour(button->icon()), file_colour(nordic_tag, entry.second));
    }
}

// An unknown theme is still accepted as the current one. The images are reported one by one and
// the commands keep their text.
void TestToolbarIcons::missing_theme_folder_reports_each_image()
{
    auto window = make_window();
    StdoutCapture capture;
    window->update_theme(QStringLiteral("No Such Theme"));
    const QString output = capture.finish();

    QCOMPARE(window->current_theme, QStringLiteral("No Such Theme"));
    // Here the whole output is compared, not just marked lines, so anything else printed fails
    // too. Skipping empty parts removes the piece after the final newline.
    QCOMPARE(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             expected_missing_lines(root->path(), QStringLiteral("No Such Theme"), QStringLiteral("icon_list_order.png")));
    for (QAction *action : {window->back_act, window->forward_act, window->up_act, window->home_act,
                            window->drives_act, window->refresh_act, window->split_act, window->view_act,
                            window->settings_act, window->about_act}) {
        // The earlier icons must not linger: after the failed load each action has a null icon and
        // shows its text alone.
        QVERIFY2(action->icon().isNull(), qPrintable(action->text()));
        QVERIFY(!action->text().isEmpty());
    }
    QCOMPARE(window->view_act->text(), QStringLiteral("View: Matrix"));
}

void TestToolbarIcons::load_icon_centres_image_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("offset");

    // The side is the longer edge, and the offset is half the difference, rounded down. For 64x32
    // that is (64 - 32) / 2 = 16. For 31x20, 11 / 2 gives 5, which leaves 5 empty rows above and 6
    // below.
    QTest::newRow("wide 64x32") << QSize(64, 32) << 64 << QPoint(0, 16);
    QTest::newRow("odd 31x20") << QSize(31, 20) << 31 << QPoint(0, 5);
    QTest::newRow("tall 20x31") << QSize(20, 31) << 31 << QPoint(5, 0);
    QTest::newRow("square 24x24") << QSize(24, 24) << 24 << QPoint(0, 0);
}

// Writes an image in one solid colour and checks every pixel of the square icon: the colour inside
// the placed rectangle, full transparency outside it.
void TestToolbarIcons::load_icon_centres_image()
{
    QFETCH(QSize, size);
    QFETCH(int, side);
    QFETCH(QPoint, offset);

    const QString base = root->path() + QStringLiteral("/shapes");
    QVERIFY(QDir().mkpath(base));
    const QColor colour(200, 30, 90);
    QVERIFY(write_image(base + QStringLiteral("/icon_up.png"), size, colour));

    StdoutCapture capture;
    const QIcon icon = load_icon(base, QStringLiteral("icon_up.png"), QStringLiteral("\u2191"));
    QCOMPARE(capture.finish(), QString());
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(side, side)});

    // Ask for the icon's own size, so no scaling can blur the edge between image and border.
    const QImage image = icon.pixmap(QSize(side, side)).toImage();
    QCOMPARE(image.size(), QSize(side, side));
    // For 31x20 this covers rows 5 to 24. Rows 0 to 4 and 25 to 30 must then be transparent.
    const QRect placed(offset, size);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (placed.contains(x, y)) {
                if (pixel != colour)
                    QFAIL(qPrintable(QStringLiteral("image missing at %1,%2").arg(x).arg(y)));
            } else if (pixel.alpha() != 0) {
                QFAIL(qPrintable(QStringLiteral("not transparent at %1,%2").arg(x).arg(y)));
            }
        }
    }
}

void TestToolbarIcons::load_icon_unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    // Only a path with nothing at it counts as not found. A folder of that name does exist, so it
    // gets as far as the loading step and gives the other message.
    QTest::newRow("nothing there") << "missing" << "DEBUG: Icon file not found: ";
    QTest::newRow("not an image") << "text" << "DEBUG: Failed to load pixmap for: ";
    QTest::newRow("empty file") << "empty" << "DEBUG: Failed to load pixmap for: ";
    QTest::newRow("folder of that name") << "folder" << "DEBUG: Failed to load pixmap for: ";
}

void TestToolbarIcons::load_icon_unreadable()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);

    const QString base = root->path() + QStringLiteral("/broken theme");
    QVERIFY(QDir().mkpath(base));
    const QString path = base + QStringLiteral("/icon_home.png");
    // The missing kind matches no branch and creates nothing. The empty kind opens the file
    // without writing, which leaves it at zero bytes. The file closes at the end of the block,
    // before load_icon() reads it.
    if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            file.write("this is not a picture\n");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    }

    StdoutCapture capture;
    const QIcon icon = load_icon(base, QStringLiteral("icon_home.png"), QString::fromUtf8("\U0001F3E0"));
    // Exactly one line is expected, ending in the full path, so no file may be reported twice or
    // under both messages.
    QCOMPARE(capture.finish(), message + path + QLatin1Char('\n'));
    QVERIFY(icon.isNull());
}

void TestToolbarIcons::about_box_data()
{
    QTest::addColumn<QSize>("logo");   // invalid: no logo file
    QTest::addColumn<QSize>("shown");

    // The logo is scaled to fit 128x128 with its proportions kept. 300x150 shrinks by its width to
    // 128x64, and 100x400 by its height to 32x128.
    QTest::newRow("wide logo") << QSize(300, 150) << QSize(128, 64);
    QTest::newRow("tall logo") << QSize(100, 400) << QSize(32, 128);
    QTest::newRow("no logo") << QSize() << QSize();
}

// The answering helper supplies title and texts, while the watcher supplies what it records at the
// moment of showing: icon, text format and parent.
void TestToolbarIcons::about_box()
{
    QFETCH(QSize, logo);
    QFETCH(QSize, shown);

    const QColor logo_colour(12, 140, 220);
    // A default QSize is invalid, so the last row writes no logo file.
    if (logo.isValid())
        QVERIFY(write_image(root->path() + QStringLiteral("/icons/Midnight Gold/logo.png"), logo, logo_colour));
    QVERIFY(make_icon_theme(root->path(), QStringLiteral("Nordic Snow"), nordic_tag));

    auto window = make_window();
    // The logo comes from its one folder whatever icon theme is current.
    window->update_theme(QStringLiteral("Nordic Snow"));

    MessageBoxWatcher watcher;
    // The watcher and the answer must both be ready before the trigger, because the box is shown
    // and closed before the checks below run.
    qApp->installEventFilter(&watcher);
    const auto seen = answer_next_dialog(QStringLiteral("OK"));
    window->about_act->trigger();
    qApp->removeEventFilter(&watcher);

    // Answered through the message box's own OK button.
    QVERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("About Vantrel"));
    QCOMPARE(seen->text, QStringLiteral("<h1>Vantrel v1.0</h1>"));
    const QString fixed = QStringLiteral("Advanced Dual-Pane File Manager for macOS.<br><br>"
                                         "Designed for Power Users.<br><br>");
    // Only the opening is fixed. The rest of the text is free, but the size check below requires
    // that there is some.
    QVERIFY2(seen->informative_text.startsWith(fixed), qPrintable(seen->informative_text));
    QVERIFY(seen->informative_text.size() > fixed.size());

    QVERIFY(watcher.seen);
    QCOMPARE(watcher.parent_widget, window.get());
    QCOMPARE(watcher.text_format, Qt::RichText);
    // Without a logo the box still opens, just with no picture, and there is no image left to
    // sample.
    if (!logo.isValid()) {
        QVERIFY(watcher.icon_pixmap.isNull());
        return;
    }
    QCOMPARE(watcher.icon_pixmap.size(), shown);
    const QImage image = watcher.icon_pixmap.toImage();
    // The size alone would not show which picture was used; the colour at the centre ties it to
    // the logo file written above.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), logo_colour);
}

VANTREL_TEST_MAIN(TestToolbarIcons)
#include "tst_toolbaricons.moc"
