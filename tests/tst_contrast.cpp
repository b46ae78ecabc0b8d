// Every button and label stays readable under every colour theme: text against
// its background reaches 4.5:1, with the colours the style sheets give them.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "settings/colourcontrast.h"
#include "support/testenvironment.h"
#include "views/fileoperationprogressdialog.h"
#include "views/filetableview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The colour behind a widget that paints no background of its own: the nearest
// ancestor that does.
QColor background_of(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->isWindow() || w->autoFillBackground() || qobject_cast<const QToolBar *>(w))
            return w->palette().color(QPalette::Window);
    }
    return widget->palette().color(QPalette::Window);
}

// "what: ratio" for each visible button and label of `root` below 4.5:1.
QStringList unreadable(const QWidget *root, const QString &where)
{
    QStringList found;
    auto check = [&](const QWidget *w, const QString &text, const QColor &fg, const QColor &bg) {
        const double ratio = contrast_ratio(fg, bg);
        if (ratio < 4.5)
            found << QStringLiteral("%1, \"%2\": %3 on %4, %5:1")
                         .arg(where, text, fg.name(), bg.name())
                         .arg(ratio, 0, 'f', 2);
        Q_UNUSED(w)
    };
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        label->ensurePolished();
        check(label, label->text(), label->palette().color(QPalette::WindowText), background_of(label));
    }
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        button->ensurePolished();
        const QPalette p = button->palette();
        if (qobject_cast<QPushButton *>(button))
            check(button, button->text(), p.color(QPalette::ButtonText), p.color(QPalette::Button));
        else if (qobject_cast<QToolButton *>(button))
            check(button, button->text(), p.color(QPalette::ButtonText), background_of(button));
        else
            check(button, button->text(), p.color(QPalette::WindowText), background_of(button));
    }
    return found;
}

const QStringList themes = {
    QStringLiteral("Blue 3D"),        QStringLiteral("Midnight Dark"), QStringLiteral("Nordic Snow"),
    QStringLiteral("Charcoal Slate"), QStringLiteral("Lavender Night"), QStringLiteral("Emerald Forest"),
    QStringLiteral("Rose Garden"),    QStringLiteral("Midnight Gold"), QStringLiteral("Coffee Bean"),
    QStringLiteral("Cyber Orange"),
};

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ratio_data();
    void ratio();
    void every_theme_reads_data();
    void every_theme_reads();
};

void TestContrast::init()
{
    TestEnvironment::clear_settings();
}

void TestContrast::ratio_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<double>("expected");

    QTest::newRow("black on white") << "#000000" << "#ffffff" << 21.0;
    QTest::newRow("same colour") << "#777777" << "#777777" << 1.0;
    QTest::newRow("order does not matter") << "#ffffff" << "#000000" << 21.0;
    // Published values of the accessibility guidelines' formula.
    QTest::newRow("grey 767676 on white") << "#767676" << "#ffffff" << 4.54;
    QTest::newRow("dark grey on near-black") << "#333333" << "#001d3d" << 1.33;
}

void TestContrast::ratio()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(double, expected);
    QVERIFY2(qAbs(contrast_ratio(QColor(a), QColor(b)) - expected) < 0.02,
             qPrintable(QString::number(contrast_ratio(QColor(a), QColor(b)))));
}

void TestContrast::every_theme_reads_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("first_start");
    QTest::newRow("first start") << QStringLiteral("Midnight Gold") << true;
    for (const QString &theme : themes)
        QTest::newRow(qPrintable(theme)) << theme << false;
}

void TestContrast::every_theme_reads()
{
    QFETCH(QString, theme);
    QFETCH(bool, first_start);

    Vantrel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList found;

    if (!first_start) {
        // Choosing the theme in the dialog, as a user does, also sets the font colour.
        QTimer::singleShot(0, &window, [&] {
            auto *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *combo = dialog->findChild<QComboBox *>();
            QVERIFY(combo);
            combo->setCurrentText(theme);
            found << unreadable(dialog, QStringLiteral("settings"));
            dialog->close();
        });
        window.open_settings();
        QCOMPARE(window.current_ui_theme, theme);
    }

    found << unreadable(&window, QStringLiteral("window"));

    QWidget *view = window.pane_left->table;
    FileOperationProgressDialog progress(QStringLiteral("Pasting"), view);
    progress.show();
    FileOperationProgressDialog::Figures figures;
    figures.item_name = QStringLiteral("report.txt");
    figures.items_done = 3;
    figures.items_total = 10;
    figures.files_done = 3;
    figures.files_total = 10;
    figures.bytes_done = 12345678;
    figures.bytes_total = 45678901;
    figures.bytes_per_second = 2.5e6;
    figures.seconds_left = 13;
    progress.show_progress(figures);
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    found << unreadable(&progress, QStringLiteral("progress"));
    progress.close();

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Could not copy report.txt"),
                    QMessageBox::Ok, view);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    found << unreadable(&box, QStringLiteral("box"));
    box.close();

    QVERIFY2(found.isEmpty(), qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
}

VANTREL_TEST_MAIN(TestContrast)

#include "tst_contrast.moc"
