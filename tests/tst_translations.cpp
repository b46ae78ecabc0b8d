/*
 * Checks the program's texts in three ways: a script compares the sources with the German file,
 * fixed texts and counts are compared under several locales, and a generated translation shows
 * which visible words bypass translation. For the last, lupdate's output is rewritten with marks
 * around the texts and compiled; the texts of each surface are then collected, and marked parts
 * and known data are taken out of them. A letter that remains points to a text that was not
 * translated. Translators, the default locale and the resource root are shared by the whole
 * process, so cleanup resets them, and the tests install a translation before they build a window.
 */
#include "app/resourcepath.h"
#include "app/translations.h"
#include "app/vantrel.h"
#include "fs/foldersize.h"
#include "pane/propertiesdialog.h"
#include "pane/statusline.h"
#include "support/fixturefiles.h"
#include "support/shownsurfaces.h"
#include "support/testenvironment.h"
#include "support/toolbarthemes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

namespace {

// The marks must not occur in a source text. A match runs from an opening mark to the next closing
// one, so ⟦a⟧b⟧ would lose ⟦a⟧ and b would be reported as untranslated.
const QString open_mark = QStringLiteral("\u27E6");
const QString close_mark = QStringLiteral("\u27E7");

// Blocks until the program ends and returns what it printed. `exit_code` is set on both ways out:
// the program's own code after a normal exit, -1 after a crash, a timeout or a failed start.
// Callers therefore need only compare it with 0.
QString run(const QString &program, const QStringList &arguments, int *exit_code,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Relative arguments, such as the folders app and pane given to lupdate, are resolved here,
    // whatever folder the test was started from.
    process.setWorkingDirectory(QStringLiteral(VANTREL_SOURCE_DIR));
    // The tools report errors on stderr. Merged, they reach the string that the tests print when
    // they fail.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is three minutes, as the 30 seconds QProcess waits by default may be too short for
    // a scan of the sources. The wait also fails when the program cannot be started, so a tool
    // that is not there ends here too. A process still running is killed when `process` is
    // destroyed.
    if (!process.waitForFinished(180000)) {
        *exit_code = -1;
        return program + QStringLiteral(" did not finish");
    }
    *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// A translation of every text that lupdate finds in the sources into the same
// text between ⟦ and ⟧, compiled with lrelease into `qm`.
bool make_pseudo_translation(const QString &folder, const QString &qm, QString *log)
{
    // Two files are made in `folder`: found.ts as lupdate writes it, and pseudo.ts with the marked
    // translations. Only `qm` is needed afterwards. When a tool fails, its output is in `log`.
    const QString found = folder + QStringLiteral("/found.ts");
    int exit_code = 0;
    *log = run(QStringLiteral(VANTREL_LUPDATE),
               {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-I"),
                QStringLiteral("."), QStringLiteral("-target-language"), QStringLiteral("en"), QStringLiteral("app"),
                QStringLiteral("pane"), QStringLiteral("views"), QStringLiteral("settings"), QStringLiteral("fs"),
                QStringLiteral("-ts"), found},
               &exit_code);
    if (exit_code != 0)
        return false;

    QFile in(found);
    QFile out(folder + QStringLiteral("/pseudo.ts"));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    // A start tag inside a message only fills the variables below; the message is written whole
    // when its end tag comes. The translation element that lupdate wrote matches no branch, so it
    // is dropped and the marked one takes its place.
    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    writer.writeStartElement(QStringLiteral("TS"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    writer.writeAttribute(QStringLiteral("language"), QStringLiteral("en"));
    QString source;
    QString comment;
    bool numerus = false;
    int messages = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.name().toString();
        if (reader.isStartElement()) {
            if (name == QLatin1String("context")) {
                // Left open until the context's end tag, so that the name and messages in between
                // are nested in it. Texts are looked up by context, and a message outside its own
                // would not be found.
                writer.writeStartElement(name);
            } else if (name == QLatin1String("name")) {
                // readElementText also consumes the end tag. That is why the end branch below has
                // cases for context and message but none for name, source or comment.
                writer.writeTextElement(name, reader.readElementText());
            } else if (name == QLatin1String("message")) {
                // These three describe one message and are set anew for each. A comment is
                // optional, so one left over from the message before would be attached to this
                // one.
                numerus = reader.attributes().value(QStringLiteral("numerus")) == QLatin1String("yes");
                source.clear();
                comment.clear();
            } else if (name == QLatin1String("source")) {
                source = reader.readElementText();
            } else if (name == QLatin1String("comment")) {
                comment = reader.readElementText();
            }
        } else if (reader.isEndElement()) {
            if (name == QLatin1String("context")) {
                writer.writeEndElement();
            } else if (name == QLatin1String("message")) {
                writer.writeStartElement(QStringLiteral("message"));
                if (numerus)
                    writer.writeAttribute(QStringLiteral("numerus"), QStringLiteral("yes"));
                writer.writeTextElement(QStringLiteral("source"), source);
                // Within a context the comment tells apart messages with the same source text, so
                // it is carried over unchanged.
                if (!comment.isEmpty())
                    writer.writeTextElement(QStringLiteral("comment"), comment);
                // The source stays whole between the marks, placeholders included, so what is
                // filled in later is inside them as well. "%n item(s)" becomes "⟦%n item(s)⟧" and
                // shows as "⟦3 item(s)⟧", which untranslated_part removes in one piece.
                const QString wrapped = open_mark + source + close_mark;
                // The file's language is en, which has a singular and a plural form, so a counted
                // message needs two numerusform entries. Both are the same here, because the test
                // looks for the marks and not for grammar.
                if (numerus) {
                    writer.writeStartElement(QStringLiteral("translation"));
                    writer.writeTextElement(QStringLiteral("numerusform"), wrapped);
                    writer.writeTextElement(QStringLiteral("numerusform"), wrapped);
                    writer.writeEndElement();
                } else {
                    writer.writeTextElement(QStringLiteral("translation"), wrapped);
                }
                writer.writeEndElement();
                ++messages;
            }
        }
    }
    // Also closes the TS element, which is still open at this point.
    writer.writeEndDocument();
    // lrelease is another process and reads the file from disk, so what is still buffered must be
    // written before it starts.
    out.close();
    // A file without messages is well formed, but it would mark nothing, so it counts as a failure
    // like broken XML does.
    if (reader.hasError() || messages == 0) {
        *log += reader.errorString();
        return false;
    }
    *log += run(QStringLiteral(VANTREL_LRELEASE), {QStringLiteral("-silent"), out.fileName(), QStringLiteral("-qm"), qm},
                &exit_code);
    return exit_code == 0;
}

// Gives a menu item's or button's text as drawn. Doubled ampersands are first parked as a control
// character, so that removing the single ones does not touch them: "Save && &Close" loses its
// mnemonic and becomes "Save & Close".
QString shown_text(QString text)
{
    // Mnemonic ampersands are not shown; a doubled one is.
    text.replace(QLatin1String("&&"), QStringLiteral("\u0001"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\u0001"), QStringLiteral("&"));
    return text;
}

// Takes the markup out of rich text, since the letters of a tag such as <b> would otherwise count
// as untranslated words. For AutoText the choice is made with Qt::mightBeRichText, as QLabel makes
// it. Other formats are returned as they are.
QString plain(const QString &text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The texts a user sees on top and below it. Left out: what the toolkit
// translates itself (a message box's standard buttons, the file model's column
// headers), the names of themes and fonts in the choosers, and the folders'
// contents.
QStringList visible_texts(QWidget *top)
{
    QStringList texts;
    // A popup menu is a window too, but its window title is not drawn.
    if (top->isWindow() && !qobject_cast<QMenu *>(top))
        texts.append(top->windowTitle());
    // findChildren goes through all levels but does not return `top`, which can itself carry text,
    // as a menu does. It is therefore put in front.
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        // Walks from the widget up to just below `top`. A table's header or a combo box's line
        // edit is a separate widget, and only its ancestors tell that its text is data.
        bool inside_data = false;
        for (QWidget *up = widget; up && up != top; up = up->parentWidget())
            inside_data = inside_data || qobject_cast<QComboBox *>(up) || qobject_cast<QAbstractItemView *>(up);
        // The walk above does not run when `widget` is `top`, so the widget itself is asked here
        // as well.
        if (inside_data || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractItemView *>(widget))
            continue;
        texts.append(widget->toolTip());
        // A menu draws its items itself, so their texts are read from the actions and not from
        // child widgets. Separators usually give an empty text, which is dropped at the end.
        if (auto *menu = qobject_cast<QMenu *>(widget)) {
            for (QAction *action : menu->actions())
                texts.append(shown_text(action->text()));
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // A standard button is known either to the message box, when `top` is one, or to the
            // button box that is its parent. A button added with the program's own text is
            // NoButton to both, and its text is collected.
            auto *box = qobject_cast<QMessageBox *>(top);
            auto *button_box = qobject_cast<QDialogButtonBox *>(widget->parentWidget());
            const bool standard = (box && box->standardButton(button) != QMessageBox::NoButton)
                || (button_box && button_box->standardButton(button) != QDialogButtonBox::NoButton);
            if (!standard)
                texts.append(shown_text(button->text()));
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            texts.append(plain(label->text(), label->textFormat()));
        } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            // What is typed into the field is data; the hint shown while it is empty belongs to
            // the program.
            texts.append(line->placeholderText());
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            texts.append(group->title());
        }
    }
    // QString() compares equal to an empty string, so this drops the tool tips, titles and texts
    // that were not set.
    texts.removeAll(QString());
    return texts;
}

// What is left of a text once every translated part and the data it names are
// taken out: no word should remain.
QString untranslated_part(QString text, const QStringList &data)
{
    // Matches a pair of marks with no other mark inside, the innermost one. A translated text put
    // into another gives ⟦Move ⟦x⟧⟧: the first round leaves ⟦Move ⟧ and the second leaves nothing,
    // hence the loop.
    static const QRegularExpression translated(QStringLiteral("\u27E6[^\u27E6\u27E7]*\u27E7"));
    while (text.contains(translated))
        text.remove(translated);
    // Items are removed in the order given, so a path must come before any shorter path that it
    // begins with.
    for (const QString &item : data)
        text.remove(item);
    // Units are symbols, and the same in every language.
    static const QRegularExpression units(QStringLiteral("\\b(bytes|[KMGTP]i?B|B)\\b"));
    // The word boundaries keep a B inside a word. "⟦3 items⟧ — 12 KiB" is down to a dash and a
    // number here, and with no letter left the result is empty.
    text.remove(units);
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return text.contains(letter) ? text.simplified() : QString();
}

} // namespace

// Qt Test fills a test from the function of the same name ending in _data, and runs init and
// cleanup around each row. Each locale therefore starts with a new resource folder and English
// texts.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void every_text_has_its_german_translation();
    void language_follows_the_locale_data();
    void language_follows_the_locale();
    void counts_take_the_language_s_singular_and_plural_data();
    void counts_take_the_language_s_singular_and_plural();
    void pseudo_translation_reaches_every_visible_text();

private:
    // Held by pointer so that cleanup can choose when the folder is deleted, and init can make a
    // new one for the next row.
    std::unique_ptr<QTemporaryDir> root;
};

void TestTranslations::init()
{
    TestEnvironment::clear_settings();
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    // The theme is written before the resource root points to the folder, so a window built by the
    // test finds it complete.
    QVERIFY(make_icon_theme(root->path(), QStringLiteral("Midnight Gold"), midnight_tag));
    set_resource_root_override(root->path());
}

void TestTranslations::cleanup()
{
    // Back to English and the machine's numbers, as the test started.
    install_translations(QLocale(QLocale::English));
    QLocale::setDefault(QLocale::system());
    // The override is withdrawn first, so that it does not name a folder that root.reset() has
    // already deleted.
    set_resource_root_override(QString());
    root.reset();
}

// lupdate over the sources, into a copy of the German file: every text it finds
// must be there, translated. The list says which are missing.
void TestTranslations::every_text_has_its_german_translation()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Hands the script the path of the lupdate this test was built with. Its output becomes the
    // failure message.
    env.insert(QStringLiteral("LUPDATE"), QStringLiteral(VANTREL_LUPDATE));
    int exit_code = 0;
    const QString output = run(QStringLiteral(VANTREL_SOURCE_DIR "/scripts/update-translations"), {QStringLiteral("--check")},
                               &exit_code, env);
    QVERIFY2(exit_code == 0, qPrintable(QStringLiteral("run scripts/update-translations and translate:\n") + output));
}

void TestTranslations::language_follows_the_locale_data()
{
    QTest::addColumn<QString>("locale");
    // What install_translations returns: "de" for both Germany and Switzerland, and empty when the
    // source texts are shown.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("yes_button");
    QTest::addColumn<QString>("one_item");
    QTest::addColumn<QString>("three_items");
    QTest::addColumn<QString>("header");

    QTest::newRow("German") << "de_DE" << "de" << "Zurück" << "&Ja" << "Möchten Sie 1 Objekt wirklich in den Papierkorb verschieben?"
                            << "Möchten Sie 3 Objekte wirklich in den Papierkorb verschieben?" << "Änderungsdatum";
    QTest::newRow("Swiss German") << "de_CH" << "de" << "Zurück" << "&Ja"
                                  << "Möchten Sie 1 Objekt wirklich in den Papierkorb verschieben?"
                                  << "Möchten Sie 3 Objekte wirklich in den Papierkorb verschieben?" << "Änderungsdatum";
    // Without a translation the source comes back as written. Only %n is replaced, so the "(s)"
    // stays for 1 as well as for 3.
    QTest::newRow("English: the source") << "en_GB" << "" << "Back" << "&Yes"
                                         << "Are you sure you want to move 1 item(s) to the Trash?"
                                         << "Are you sure you want to move 3 item(s) to the Trash?" << "Date Modified";
    // Not half French: Qt's own texts stay English with the program's.
    QTest::newRow("French: no translation") << "fr_FR" << "" << "Back" << "&Yes"
                                            << "Are you sure you want to move 1 item(s) to the Trash?"
                                            << "Are you sure you want to move 3 item(s) to the Trash?" << "Date Modified";
}

void TestTranslations::language_follows_the_locale()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, back);
    QFETCH(QString, yes_button);
    QFETCH(QString, one_item);
    QFETCH(QString, three_items);
    QFETCH(QString, header);

    // Comes before the window and the message box are built, because both are given their texts as
    // they are made.
    QCOMPARE(install_translations(QLocale(locale)), language);
    Vantrel window;
    QCOMPARE(window.back_act->text(), back);
    // The Yes button has its text from Qt and not from the program, so it shows whether Qt's own
    // translation was installed along with the program's.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    // The program is in German here but Qt's button is not: that is the state of the machine, so
    // the row is skipped. Rows with an empty `language` expect "&Yes" and go on to the comparison.
    if (!language.isEmpty() && box.button(QMessageBox::Yes)->text() == QLatin1String("&Yes"))
        QSKIP("Qt's own German translation is not installed (apt-get install qt6-translations-l10n)");
    QCOMPARE(box.button(QMessageBox::Yes)->text(), yes_button);
    // Asks with the context and source text that the file is keyed by. The last argument replaces
    // %n and also selects the form: 1 gives Objekt, 3 gives Objekte.
    QCOMPARE(QCoreApplication::translate("ExplorerPane", "Are you sure you want to move %n item(s) to the Trash?", nullptr, 1),
             one_item);
    QCOMPARE(QCoreApplication::translate("ExplorerPane", "Are you sure you want to move %n item(s) to the Trash?", nullptr, 3),
             three_items);
    // Section 3 of QFileSystemModel is the modification date.
    QCOMPARE(window.model->headerData(3, Qt::Horizontal).toString(), header);
}

void TestTranslations::counts_take_the_language_s_singular_and_plural_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("filtered");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("contents");

    // Numbers grouped as the language does; none, like many, takes the plural.
    QTest::newRow("English, none") << "en_US" << 0 << "0 items" << "0 of 0 items" << "" << "0 files, 0 folders";
    QTest::newRow("English, one") << "en_US" << 1 << "1 item" << "1 of 1 item" << "1 selected" << "1 file, 1 folder";
    QTest::newRow("English, many") << "en_US" << 1234 << "1,234 items" << "1,234 of 1,234 items" << "1,234 selected"
                                   << "1,234 files, 1,234 folders";
    // German needs a text of its own for "shown of total": after "von" the plural is Objekten,
    // while the plain count has Objekte.
    QTest::newRow("German, none") << "de_DE" << 0 << "0 Objekte" << "0 von 0 Objekten" << ""
                                  << "0 Dateien, 0 Ordner";
    QTest::newRow("German, one") << "de_DE" << 1 << "1 Objekt" << "1 von 1 Objekt" << "1 ausgewählt"
                                 << "1 Datei, 1 Ordner";
    QTest::newRow("German, many") << "de_DE" << 1234 << "1.234 Objekte" << "1.234 von 1.234 Objekten"
                                  << "1.234 ausgewählt" << "1.234 Dateien, 1.234 Ordner";
}

// The status line and Properties, each count with the form its number takes.
void TestTranslations::counts_take_the_language_s_singular_and_plural()
{
    QFETCH(QString, locale);
    QFETCH(int, count);
    QFETCH(QString, items);
    QFETCH(QString, filtered);
    QFETCH(QString, selected);
    QFETCH(QString, contents);

    install_translations(QLocale(locale));
    // Set beside the translation because words and digits have different sources: the default
    // QLocale decides whether 1234 is grouped as 1,234 or 1.234.
    QLocale::setDefault(QLocale(locale));
    StatusLine::Parts parts;
    // With no total set, the line is the plain count. Setting one changes the wording even when
    // both numbers are equal, and 0 counts as set: the rows for none expect "0 of 0 items".
    parts.shown = count;
    QCOMPARE(StatusLine::compose(parts), items);
    parts.total = count;
    QCOMPARE(StatusLine::compose(parts), filtered);
    // A new Parts, so that the shown and total counts from above do not appear beside the
    // selection. A selection of 0 gives an empty line.
    StatusLine::Parts chosen;
    chosen.selected = count;
    QCOMPARE(StatusLine::compose(chosen), selected);

    FolderSize size;
    size.files = count;
    size.folders = count;
    // Only the two counts are set, so the size after the dash is expected in the form size_text
    // gives to 0.
    QCOMPARE(PropertiesDialog::contents_text(size, false),
             contents + QStringLiteral(" \u2014 ") + StatusLine::size_text(0));
}

void TestTranslations::pseudo_translation_reaches_every_visible_text()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString qm = folder.path() + QStringLiteral("/pseudo.qm");
    QString log;
    QVERIFY2(make_pseudo_translation(folder.path(), qm, &log), qPrintable(log));
    QTranslator pseudo;
    QVERIFY(pseudo.load(qm));
    // The translator installed last is asked first, so the marked texts win over any other
    // translation. It must be in place before the window is built below.
    QCoreApplication::installTranslator(&pseudo);

    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("pseudo"));
    // The longer paths come first and `work` last. With `work` removed first, the left folder's
    // path would shrink to "/left", match nothing more, and be reported as a word.
    const QStringList data = {work + QStringLiteral("/left"), work + QStringLiteral("/right"), QStringLiteral("a.txt"),
                              QStringLiteral("b.txt"), QStringLiteral("big.bin"), work};
    // Filled by the callback and checked at the end, so that one run lists every text that
    // escaped. A QVERIFY inside the callback would leave only the callback.
    QStringList escaped;
    QHash<QString, int> seen;
    {
        // The inner block destroys the window before the translator is removed, so it is not asked
        // to change language at the end.
        Vantrel window;
        const QStringList visited = visit_surfaces(&window, work, [&](const QString &surface, QWidget *top) {
            // Properties shows dates in the locale's own words.
            if (surface == QLatin1String("properties"))
                return;
            const QStringList texts = visible_texts(top);
            seen[surface] = int(texts.size());
            for (const QString &text : texts) {
                const QString rest = untranslated_part(text, data);
                if (!rest.isEmpty())
                    escaped.append(surface + QStringLiteral(": \"") + text + QStringLiteral("\" leaves \"") + rest
                                   + QLatin1Char('"'));
            }
        });
        // A surface that did not open would have had no text examined, so the visited names must
        // match the whole list, in order.
        QCOMPARE(visited, surface_names());
    }
    QCoreApplication::removeTranslator(&pseudo);
    // A surface without any collected text would pass unchecked. value() gives 0 for a name that
    // was not recorded, so that case fails here too.
    for (const QString &surface : surface_names()) {
        if (surface != QLatin1String("properties"))
            QVERIFY2(seen.value(surface) > 0, qPrintable(surface));
    }
    QVERIFY2(escaped.isEmpty(), qPrintable(escaped.join(QLatin1Char('\n'))));
}

VANTREL_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
