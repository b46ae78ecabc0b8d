#include "app/resourcepath.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <unistd.h>

// Installs this build with `cmake --install` into a prefix of its own, as a user
// or a package build would, and checks what lands there and that the installed
// program finds its resources.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the others. If it fails or skips, none of the tests below run,
    // so they can rely on a filled prefix.
    void initTestCase();
    void resource_root_data();
    void resource_root();
    void program_and_command();
    void icon_themes_data();
    void icon_themes();
    void images_data();
    void images();
    void desktop_entry();
    void desktop_entry_validates();
    void installed_program_finds_its_icons_data();
    void installed_program_finds_its_icons();
    void bundle_info_plist_data();
    void bundle_info_plist();
    void bundle_info_plist_readable_by_all();
    void licence_data();
    void licence();
    void debian_copyright();
    void metainfo();
    void metainfo_validates();
    void manual_pages();
    void package_passes_lintian();

private:
    // Takes a path relative to the prefix, without a leading slash. It gives a usable path only
    // after initTestCase() has set the prefix; data functions may call it too, because they run
    // after that slot.
    QString installed(const QString &relative) const { return prefix + QLatin1Char('/') + relative; }
    // Shared by desktop_entry() and metainfo(), which compares the entry's Name with its own.
    QMap<QString, QString> desktop_entry_keys() const;

    // Set once in initTestCase() and only read afterwards. A test that needs to change files makes
    // its own work folder, so the order of the tests does not matter.
    QString prefix;
};

namespace {

// Each name is both a test row and a folder name, below share/vantrel/icons in the prefix and
// below icons in the sources. A new theme has to be added here to be checked.
const QStringList theme_names = {
    QStringLiteral("Blue 3D"),        QStringLiteral("Midnight Dark"), QStringLiteral("Nordic Snow"),
    QStringLiteral("Charcoal Slate"), QStringLiteral("Lavender Night"), QStringLiteral("Emerald Forest"),
    QStringLiteral("Rose Garden"),    QStringLiteral("Midnight Gold"), QStringLiteral("Coffee Bean"),
    QStringLiteral("Cyber Orange"),
};

// The images every theme must have. The list is compared with the whole content of a theme's
// folder, so an image added to the themes must be added here too, or icon_themes() fails for each
// of them.
const QStringList theme_images = {
    QStringLiteral("icon_about.png"),   QStringLiteral("icon_back.png"),       QStringLiteral("icon_drive.png"),
    QStringLiteral("icon_forward.png"), QStringLiteral("icon_home.png"),       QStringLiteral("icon_list_order.png"),
    QStringLiteral("icon_refresh.png"), QStringLiteral("icon_settings.png"),   QStringLiteral("icon_split.png"),
    QStringLiteral("icon_up.png"),      QStringLiteral("icon_view.png"),
};

// An unreadable file gives a marker text instead of an empty array, so it can't pass for an empty
// file and shows up in a failure message. Two unreadable files would compare equal, so a caller
// comparing two files must first establish that one of them can be read.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The offscreen platform says this when the main window is first shown, which
// the program does only after its constructor has loaded the toolbar images.
const QString window_shown = QStringLiteral("This plugin does not support propagateSizeHints()");

} // namespace

void TestInstall::initTestCase()
{
#ifdef Q_OS_MACOS
    // A skip in initTestCase() skips the whole class, not just this slot, so no later test meets
    // an empty prefix.
    QSKIP("On macOS the program installs as an application bundle, which this test does not lay out");
#endif
    // The spaces are deliberate: a path that some install step or the program splits at a blank
    // would fail here. QProcess hands over each list entry as one argument, so the prefix needs no
    // quoting.
    prefix = TestEnvironment::instance().make_work_dir(QStringLiteral("prefix with spaces"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VANTREL_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(VANTREL_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    QVERIFY2(install.waitForFinished(120000), "cmake --install did not finish");
    // The exit code means something only after a normal exit, hence both checks. The merged
    // channels put what cmake printed, errors included, into the failure message.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

// Each row describes a small tree: folders to make, then files, then the folder expected as the
// resource root, all relative to a fresh work folder. The executable's folder is bin in every row.
// The two rows with a plain file named icons pin down that only a directory of that name counts.
void TestInstall::resource_root_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a build: icons beside the executable")
        << QStringList{QStringLiteral("bin/icons")} << QStringList() << QStringLiteral("bin");
    QTest::newRow("installed: icons in share/vantrel")
        << QStringList{QStringLiteral("bin"), QStringLiteral("share/vantrel/icons")} << QStringList()
        << QStringLiteral("share/vantrel");
    QTest::newRow("both: the executable's own folder wins")
        << QStringList{QStringLiteral("bin/icons"), QStringLiteral("share/vantrel/icons")} << QStringList()
        << QStringLiteral("bin");
    QTest::newRow("neither: the executable's folder")
        << QStringList{QStringLiteral("bin")} << QStringList() << QStringLiteral("bin");
    QTest::newRow("share/vantrel without icons")
        << QStringList{QStringLiteral("bin"), QStringLiteral("share/vantrel")} << QStringList()
        << QStringLiteral("bin");
    QTest::newRow("a file named icons beside the executable")
        << QStringList{QStringLiteral("bin"), QStringLiteral("share/vantrel/icons")}
        << QStringList{QStringLiteral("bin/icons")} << QStringLiteral("share/vantrel");
    QTest::newRow("a file named icons in share/vantrel")
        << QStringList{QStringLiteral("bin"), QStringLiteral("share/vantrel")}
        << QStringList{QStringLiteral("share/vantrel/icons")} << QStringLiteral("bin");
}

void TestInstall::resource_root()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);

    const QString root = TestEnvironment::instance().make_work_dir(QStringLiteral("root"));
    // Folders come first, because the files are placed inside them: bin/icons as a file needs bin
    // to be there.
    for (const QString &folder : folders)
        QVERIFY(make_dir(root + QLatin1Char('/') + folder));
    for (const QString &file : files)
        QVERIFY(make_file(root + QLatin1Char('/') + file));

    // Only the folder of the executable is passed in; no program has to exist in it. For the
    // installed layout, root/bin must give root/share/vantrel, that is, the folder that holds
    // icons and not icons itself.
    QCOMPARE(resource_root_for(root + QStringLiteral("/bin")), root + QLatin1Char('/') + expected);
}

// The two names differ only in the case of the first letter, so this layout needs a file system
// that tells them apart. The capitalised name is the real program and the lower-case one a link to
// it.
void TestInstall::program_and_command()
{
    const QFileInfo program(installed(QStringLiteral("bin/Vantrel")));
    QVERIFY2(program.isFile() && program.isExecutable(), qPrintable(program.filePath()));

    const QFileInfo command(installed(QStringLiteral("bin/vantrel")));
    QVERIFY2(command.isSymLink(), qPrintable(command.filePath()));
    // symLinkTarget() gives an absolute path even for a relative link, so it proves where the link
    // leads but not how it is written. The raw text is read below for that.
    QCOMPARE(command.symLinkTarget(), program.absoluteFilePath());
    // Relative, so the link still holds once a package's staged tree is unpacked elsewhere.
    char target[64] = {};
    // readlink() writes no terminating zero. The zeroed buffer and the length of one less than its
    // size keep the text terminated. The 7 is the length of "Vantrel"; an absolute target would be
    // longer, and a failed call gives -1.
    QCOMPARE(::readlink(QFile::encodeName(command.filePath()).constData(), target, sizeof target - 1), ssize_t(7));
    QCOMPARE(QByteArray(target), QByteArray("Vantrel"));
}

void TestInstall::icon_themes_data()
{
    QTest::addColumn<QString>("theme");
    for (const QString &theme : theme_names)
        QTest::newRow(qPrintable(theme)) << theme;
}

void TestInstall::icon_themes()
{
    QFETCH(QString, theme);

    const QString folder = installed(QStringLiteral("share/vantrel/icons/") + theme);
    // This is a copy, so the logo added for one theme does not reach the shared list. That theme's
    // folder must hold 12 entries, the others 11.
    QStringList expected = theme_images;
    if (theme == QLatin1String("Midnight Gold"))
        expected.append(QStringLiteral("logo.png"));
    expected.sort();
    // The listing comes sorted by name, hence the sort of the expected list. Folders are listed
    // along with files, so a stray subfolder in a theme fails the test as well as a missing or
    // extra image.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), expected);

    for (const QString &image : theme_images) {
        const QString path = folder + QLatin1Char('/') + image;
        // An image that can't be read has an invalid size and fails here. That is why this check
        // comes before the byte comparison, where two unreadable files would look the same.
        QCOMPARE(QImageReader(path).size(), QSize(96, 96));
        const QString source = QStringLiteral(VANTREL_SOURCE_DIR "/icons/") + theme + QLatin1Char('/') + image;
        QVERIFY2(file_bytes(path) == file_bytes(source), qPrintable(path));
    }
}

void TestInstall::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // The logo is left out of the size check in icon_themes(), which expects 96 by 96, and gets
    // its own row here with its larger size.
    QTest::newRow("About box logo") << QStringLiteral("share/vantrel/icons/Midnight Gold/logo.png") << QSize(256, 256);
    QTest::newRow("application icon") << QStringLiteral("share/icons/hicolor/256x256/apps/vantrel.png")
                                      << QSize(256, 256);
}

void TestInstall::images()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QImageReader reader(installed(path));
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), size);
    // The size can come from the image's header alone. Reading the whole image also catches a file
    // that is cut off or damaged after the header.
    QVERIFY(!reader.read().isNull());
}

// Returns the keys of the [Desktop Entry] group only. A missing file gives an empty map, so each
// value a test looks up is then an empty string and its comparison fails.
QMap<QString, QString> TestInstall::desktop_entry_keys() const
{
    QMap<QString, QString> keys;
    QFile file(installed(QStringLiteral("share/applications/com.calderwick.Vantrel.desktop")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool in_entry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Each group header switches the flag on or off, so a key such as Name in a later group
        // can't overwrite the one of the main entry.
        if (line.startsWith(QLatin1Char('[')))
            in_entry = line == QLatin1String("[Desktop Entry]");
        else if (in_entry && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1).trimmed());
    }
    return keys;
}

void TestInstall::desktop_entry()
{
    // Looked up by exact key, so a translated key such as Name[de] stays separate from Name.
    const QMap<QString, QString> keys = desktop_entry_keys();
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Vantrel"));
    QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    // A bare command name, with no path: the desktop finds it through the search path, so the
    // entry works under any prefix whose bin folder is on it. The next check makes sure that a
    // program of that name was installed.
    QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("Vantrel"));
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/Vantrel"))).isExecutable());

    // The menu finds the icon by name in the hicolor theme, at a fixed size and scalable.
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("vantrel"));
    QVERIFY(QFileInfo(installed(QStringLiteral("share/icons/hicolor/256x256/apps/vantrel.png"))).isFile());
    const QByteArray svg = file_bytes(installed(QStringLiteral("share/icons/hicolor/scalable/apps/vantrel.svg")));
    // The file must begin with the svg element itself, so an XML declaration or a comment before
    // it would fail. The first 80 bytes are enough to show in a failure message what was found
    // instead.
    QVERIFY2(svg.startsWith("<svg ") && svg.contains("viewBox=\"0 0 256 256\""), svg.left(80).constData());
}

void TestInstall::desktop_entry_validates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (apt-get install desktop-file-utils)");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {installed(QStringLiteral("share/applications/com.calderwick.Vantrel.desktop"))});
    QVERIFY(validate.waitForFinished(30000));
    // Kept in a variable because readAll() empties the buffer, and both checks below need the
    // text.
    const QByteArray output = validate.readAll();
    QVERIFY2(validate.exitCode() == 0, output.constData());
    // Hints and warnings come with a zero exit code; the entry should draw none.
    QVERIFY2(output.isEmpty(), output.constData());
}

// The number is how many "not found" lines the program must print before its window appears. An
// empty program path stands for the third case, where the test makes a copy of the program in a
// folder with nothing else in it.
void TestInstall::installed_program_finds_its_icons_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("missing_images");

    // Both names are started because the program must find its resources through the link as well
    // as directly.
    QTest::newRow("the desktop entry's command") << QStringLiteral("bin/Vantrel") << 0;
    QTest::newRow("the lower-case command") << QStringLiteral("bin/vantrel") << 0;
    // Without a share folder beside its own the program looks in its own folder and
    // finds nothing: what this test would see if the installed one lost its icons.
    QTest::newRow("the program copied out of its prefix") << QString() << 10;
}

// Starts the real program, collects its output until the window marker appears, ends it, and then
// counts the complaints about icons printed before the marker. The row with the lone copy shows
// that the count can be other than 0, so a 0 in the other rows means something.
void TestInstall::installed_program_finds_its_icons()
{
    QFETCH(QString, program);
    QFETCH(int, missing_images);

    QString path = installed(program);
    if (program.isEmpty()) {
        path = TestEnvironment::instance().make_work_dir(QStringLiteral("alone")) + QStringLiteral("/Vantrel");
        QVERIFY(QFile::copy(installed(QStringLiteral("bin/Vantrel")), path));
    }

    // A fresh home and fresh XDG folders keep the user's own settings, such as a chosen theme,
    // from changing the result, and keep the program from writing into them.
    const QString home = TestEnvironment::instance().make_work_dir(QStringLiteral("home"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Logging rules inherited from the caller could filter out messages, and this test depends on
    // the program's output being complete.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));

    QProcess process;
    process.setProcessEnvironment(env);
    // One channel keeps the order: every line the start-up printed precedes the marker.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QString output;
    // Output arrives in pieces, so it is appended. This runs while the wait below processes
    // events; a wait that blocked the event loop would not work the same way.
    connect(&process, &QProcess::readyRead, this,
            [&] { output += QString::fromLocal8Bit(process.readAll()); });
    process.start(path, QStringList());
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));

    // Waits for the marker or for the program's end, whichever comes first, so a crash at start is
    // reported at once and not after the full 60 seconds.
    QTRY_VERIFY2_WITH_TIMEOUT(output.contains(window_shown) || process.state() == QProcess::NotRunning,
                              qPrintable(output), 60000);
    // Noted before the kill, which would make every process look ended. If it was still running
    // here, the wait ended because of the marker, so the marker is present in the output when it
    // is searched for below.
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished();
    QVERIFY2(running, qPrintable(QStringLiteral("the program ended at start:\n") + output));

    const QString start_up = output.left(output.indexOf(window_shown));
    const QString not_found = QStringLiteral("DEBUG: Icon file not found: ");
    // Only text before the marker counts, so anything printed between the window's appearance and
    // the kill has no influence.
    QCOMPARE(start_up.count(not_found), missing_images);
    // With no image missing, no debug line of any kind may appear. Otherwise one full path is
    // checked, to show that the program looked beside its own executable: a copy in alone/ must
    // complain about alone/icons/Midnight Gold/icon_back.png.
    if (missing_images == 0)
        QVERIFY2(!start_up.contains(QLatin1String("DEBUG: ")), qPrintable(start_up));
    else
        QVERIFY2(start_up.contains(not_found + QFileInfo(path).path() + QStringLiteral("/icons/Midnight Gold/icon_back.png")),
                 qPrintable(start_up));
}

namespace {

// The keys of an Info.plist's top dictionary: strings as their text, booleans as
// "true" or "false"; an unreadable file gives an empty map.
QMap<QString, QString> plist_keys(const QString &path)
{
    // A plist puts each key element directly before its value, so the last key read belongs to the
    // next value element. For a key CFBundleName followed by a string Vantrel, the map gets
    // CFBundleName with the value Vantrel.
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    QXmlStreamReader xml(&file);
    QString key;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // true and false are empty elements, so their name is the value. The plist and dict
        // elements are containers and are passed over; reading their text would fail at the first
        // child.
        if (name == QLatin1String("key"))
            key = xml.readElementText();
        else if (name == QLatin1String("true") || name == QLatin1String("false"))
            keys.insert(key, name);
        else if (name != QLatin1String("plist") && name != QLatin1String("dict"))
            keys.insert(key, xml.readElementText());
    }
    // Malformed XML drops what was read so far and gives a map with the single key "error", which
    // bundle_info_plist() looks for first.
    if (xml.hasError())
        return {{QStringLiteral("error"), xml.errorString()}};
    return keys;
}

// Gives the permission bits without the file type: a regular file's 0100644 becomes 0644. A file
// that can't be examined gives 0, which matches none of the modes expected here.
mode_t file_mode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The Info.plist that a Mac build puts into the bundle: the build configures it on
// every platform.
const QString bundle_plist = QStringLiteral(VANTREL_BUILD_DIR "/packaging/macos/Info.plist");

} // namespace

// The values are text even for booleans and versions, in the form plist_keys() returns them.
void TestInstall::bundle_info_plist_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Qt 6.4 runs on macOS 10.14 and later.
    QTest::newRow("oldest macOS") << "LSMinimumSystemVersion" << "10.14";
    QTest::newRow("sharp on Retina screens") << "NSHighResolutionCapable" << "true";
    QTest::newRow("category") << "LSApplicationCategoryType" << "public.app-category.productivity";
    QTest::newRow("executable") << "CFBundleExecutable" << "Vantrel";
    QTest::newRow("identifier") << "CFBundleIdentifier" << "com.calderwick.Vantrel";
    QTest::newRow("name") << "CFBundleName" << "Vantrel";
    QTest::newRow("icon") << "CFBundleIconFile" << "Vantrel.icns";
    QTest::newRow("version") << "CFBundleShortVersionString" << "1.0";
    QTest::newRow("build version") << "CFBundleVersion" << "1.0";
    QTest::newRow("package type") << "CFBundlePackageType" << "APPL";
    QTest::newRow("copyright") << "NSHumanReadableCopyright" << "© 2026 Calderwick. Released under the MIT licence.";
}

void TestInstall::bundle_info_plist()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QMap<QString, QString> keys = plist_keys(bundle_plist);
    QVERIFY2(!keys.contains(QStringLiteral("error")), qPrintable(keys.value(QStringLiteral("error"))));
    // The default tells an absent key from one whose value is empty.
    QCOMPARE(keys.value(key, QStringLiteral("<missing>")), value);
    // Nothing left unconfigured.
    const QByteArray bytes = file_bytes(bundle_plist);
    // Both placeholder forms of CMake's configure step are searched for, in the whole file, so a
    // variable left in a key without a row above is caught too.
    QVERIFY2(!bytes.contains('@') && !bytes.contains("${"), bytes.constData());
}

// The bundle's copy of Info.plist takes the mode of the configured file, and the
// installed bundle that copy's: readable by every user, whatever the mode of the
// template in the checkout and the umask of the build.
void TestInstall::bundle_info_plist_readable_by_all()
{
    // First the file this build made, then a run of the same script under the worst conditions: a
    // template only its owner may read and a umask that strips all rights of group and others.
    QCOMPARE(file_mode(bundle_plist), mode_t(0644));

    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("plist"));
    const QString source_dir = QStringLiteral(VANTREL_SOURCE_DIR "/packaging/macos");
    const QString private_template = work + QStringLiteral("/Info.plist.in");
    QVERIFY(QFile::copy(source_dir + QStringLiteral("/Info.plist.in"), private_template));
    // QFile::copy() takes over the permissions of the source, so they are narrowed afterwards. The
    // check that follows confirms the starting point, without which the result would prove
    // nothing.
    QVERIFY(QFile::setPermissions(private_template, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(file_mode(private_template), mode_t(0600));

    const QString configured = work + QStringLiteral("/Info.plist");
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // With this mask a newly created file would normally get 0666 without 077, that is 0600, so
    // 0644 appears only if the script sets the mode itself.
    const mode_t old_mask = ::umask(077);
    // The definitions stand before -P because CMake needs them defined before it runs the script.
    // The version is the one bundle_info_plist_data() expects, so the result can equal the build's
    // file.
    cmake.start(QStringLiteral(VANTREL_CMAKE_COMMAND),
                {QStringLiteral("-DVANTREL_INFO_PLIST_IN=") + private_template,
                 QStringLiteral("-DVANTREL_INFO_PLIST=") + configured, QStringLiteral("-DPROJECT_VERSION=1.0"),
                 QStringLiteral("-P"), source_dir + QStringLiteral("/infoplist.cmake")});
    // The mask belongs to the whole test process and is inherited by the child when it starts. It
    // is put back once the start is settled, and before the first check, since a failing check
    // returns and would leave the mask in force for later tests.
    const bool started = cmake.waitForStarted();
    ::umask(old_mask);
    QVERIFY(started);
    QVERIFY(cmake.waitForFinished(60000));
    QVERIFY2(cmake.exitCode() == 0, cmake.readAll().constData());

    QCOMPARE(file_mode(configured), mode_t(0644));
    QCOMPARE(plist_keys(configured), plist_keys(bundle_plist));
}

namespace {

// The paragraphs of a DEP-5 file, each as its fields; a continuation line joins
// its field's value with a newline, and a lone "." stands for an empty line.
QList<QMap<QString, QString>> dep5_paragraphs(const QString &path)
{
    // Lines such as "License: MIT", " First", " ." and " Second" give the field License the value
    // "MIT", "First", an empty line and "Second", joined by newlines. An unreadable file gives an
    // empty list.
    QList<QMap<QString, QString>> paragraphs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return paragraphs;
    QMap<QString, QString> paragraph;
    QString field;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty()) {
            // Several blank lines in a row end only one paragraph, so no empty ones are added.
            if (!paragraph.isEmpty())
                paragraphs.append(paragraph);
            paragraph.clear();
        } else if (line.startsWith(QLatin1Char(' '))) {
            // Drops just the one space that marks a continuation; deeper indentation stays in the
            // text.
            const QString text = line.mid(1);
            paragraph[field] += QLatin1Char('\n') + (text == QLatin1String(".") ? QString() : text);
        } else {
            // Splits at the first colon only, so a value such as a web address keeps its own
            // colons. The field name is remembered for the continuation lines that follow.
            field = line.section(QLatin1Char(':'), 0, 0);
            paragraph.insert(field, line.section(QLatin1Char(':'), 1).trimmed());
        }
    }
    // The last paragraph may end with the file and not with a blank line.
    if (!paragraph.isEmpty())
        paragraphs.append(paragraph);
    return paragraphs;
}

// The permission text of the MIT licence in the project's LICENSE: everything
// after its copyright line.
QString licence_text()
{
    const QString text = QString::fromUtf8(file_bytes(QStringLiteral(VANTREL_SOURCE_DIR "/LICENSE")));
    return text.section(QStringLiteral("Copyright (c) 2026 Calderwick\n\n"), 1).trimmed();
}

// Returns everything the tool printed and sets the exit code, which must point to a valid int. A
// tool that can't start, runs out of time or crashes gives -1, which keeps it apart from a tool
// that ran and reported findings.
QString run_tool(const QString &tool, const QStringList &arguments, int *exit_code, int timeout_ms = 60000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(timeout_ms)) {
        *exit_code = -1;
        return QStringLiteral("did not finish: ") + tool;
    }
    *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

const QString metainfo_path = QStringLiteral("share/metainfo/com.calderwick.Vantrel.metainfo.xml");

} // namespace

void TestInstall::licence_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("first_line");

    QTest::newRow("the project's licence") << QStringLiteral(VANTREL_SOURCE_DIR "/LICENSE") << "MIT License";
    // Installed beside the images drawn from it, as the Debian copyright says.
    QTest::newRow("the toolbar images' licence") << installed(QStringLiteral("share/vantrel/icons/LICENSE-tabler-icons.txt"))
                                                << "MIT License";
}

void TestInstall::licence()
{
    QFETCH(QString, path);
    QFETCH(QString, first_line);

    const QString text = QString::fromUtf8(file_bytes(path));
    QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), first_line);
    QVERIFY2(text.contains(QLatin1String("Permission is hereby granted, free of charge")), qPrintable(text.left(200)));
    QVERIFY(text.contains(QLatin1String("Copyright (c) 2026 Calderwick")) != path.endsWith(QLatin1String("tabler-icons.txt")));
}

// Machine-readable: the program under the MIT licence of Calderwick, the toolbar
// images under their own, and the licence's text the same as LICENSE's.
void TestInstall::debian_copyright()
{
    const QList<QMap<QString, QString>> paragraphs = dep5_paragraphs(installed(QStringLiteral("share/doc/vantrel/copyright")));
    // The header, two Files paragraphs and the paragraph with the licence text make four. This
    // also stops the test before first() is called on an empty list.
    QVERIFY(paragraphs.size() >= 4);
    QCOMPARE(paragraphs.first().value(QStringLiteral("Format")),
             QStringLiteral("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    QCOMPARE(paragraphs.first().value(QStringLiteral("Upstream-Name")), QStringLiteral("Vantrel"));

    QMap<QString, QString> licences; // a Files paragraph's patterns: its copyright and licence
    QString mit_text;
    for (const QMap<QString, QString> &paragraph : paragraphs.mid(1)) {
        // Files paragraphs are tested first, because they have a License field too, holding just
        // the short name. The paragraph with the full text has no Files field, and its value goes
        // on after "MIT" and a newline, the 4 characters that are cut off.
        if (paragraph.contains(QStringLiteral("Files")))
            licences.insert(paragraph.value(QStringLiteral("Files")),
                            paragraph.value(QStringLiteral("Copyright")) + QStringLiteral(" | ")
                                + paragraph.value(QStringLiteral("License")));
        else if (paragraph.value(QStringLiteral("License")).startsWith(QLatin1String("MIT\n")))
            mit_text = paragraph.value(QStringLiteral("License")).mid(4);
    }
    QCOMPARE(licences.value(QStringLiteral("*")), QStringLiteral("2026 Calderwick | MIT"));
    QCOMPARE(licences.value(QStringLiteral("icons/*/icon_*.png icons/LICENSE-tabler-icons.txt")),
             QStringLiteral("2020-2026 Paweł Kuna | MIT"));
    // No further Files paragraph may exist, so a new exception to the general licence has to be
    // added to this test.
    QCOMPARE(licences.size(), 2);
    QVERIFY(!licence_text().isEmpty());
    QCOMPARE(mit_text.trimmed(), licence_text());
}

// One identifier for the metainfo, the desktop entry's file and the bundle; the
// screenshots are the README's, and the release is this version.
void TestInstall::metainfo()
{
    QFile file(installed(metainfo_path));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> fields;
    QStringList screenshots;
    QStringList releases;
    bool content_rating = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // Only the file name after the last slash is kept, so it can be looked up in the project's
        // docs folder without a network.
        if (name == QLatin1String("image"))
            screenshots.append(xml.readElementText().section(QLatin1Char('/'), -1));
        else if (name == QLatin1String("release"))
            releases.append(xml.attributes().value(QStringLiteral("version")).toString());
        else if (name == QLatin1String("content_rating"))
            content_rating = xml.attributes().value(QStringLiteral("type")) == QLatin1String("oars-1.1");
        else if (name == QLatin1String("component"))
            fields.insert(name, xml.attributes().value(QStringLiteral("type")).toString());
        else if (name == QLatin1String("id") || name == QLatin1String("launchable") || name == QLatin1String("summary")
                 || name == QLatin1String("project_license") || name == QLatin1String("name"))
            fields.insert(name, xml.readElementText());
    }
    // The loop also ends at a syntax error, so this must come before the values are judged;
    // otherwise a broken file would show up as a puzzling missing field.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QCOMPARE(fields.value(QStringLiteral("component")), QStringLiteral("desktop-application"));
    const QString id = fields.value(QStringLiteral("id"));
    QCOMPARE(id, QStringLiteral("com.calderwick.Vantrel"));
    QCOMPARE(plist_keys(bundle_plist).value(QStringLiteral("CFBundleIdentifier")), id);
    QCOMPARE(fields.value(QStringLiteral("launchable")), id + QStringLiteral(".desktop"));
    QVERIFY(QFileInfo(installed(QStringLiteral("share/applications/") + id + QStringLiteral(".desktop"))).isFile());
    QCOMPARE(fields.value(QStringLiteral("name")), desktop_entry_keys().value(QStringLiteral("Name")));
    QCOMPARE(fields.value(QStringLiteral("project_license")), QStringLiteral("MIT"));
    QVERIFY(!fields.value(QStringLiteral("summary")).isEmpty());

    QVERIFY(!screenshots.isEmpty());
    for (const QString &image : screenshots)
        QVERIFY2(QFileInfo(QStringLiteral(VANTREL_SOURCE_DIR "/docs/") + image).isFile(), qPrintable(image));
    // The first release listed must be this version. value(0) gives an empty string for an empty
    // list, so a file without releases fails the comparison and does not crash.
    QCOMPARE(releases.value(0), QStringLiteral("1.0"));
    QVERIFY(content_rating);
}

void TestInstall::metainfo_validates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    if (validator.isEmpty())
        QSKIP("appstreamcli is not installed (apt-get install appstream)");
    int exit_code = 0;
    // No network: the screenshots' addresses are not fetched.
    const QString output = run_tool(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--no-color"),
                                                installed(metainfo_path)}, &exit_code);
    // This code is -1 if the tool did not finish, so that case fails here too, with the tool's
    // name as the message.
    QVERIFY2(exit_code == 0, qPrintable(output));
    // Errors, warnings and hints, one a line as "E: ", "W: ", "I: ".
    for (const QString &line : output.split(QLatin1Char('\n')))
        QVERIFY2(!QRegularExpression(QStringLiteral("^[EWI]: ")).match(line).hasMatch(), qPrintable(output));
}

void TestInstall::manual_pages()
{
    const QString page = installed(QStringLiteral("share/man/man1/vantrel.1.gz"));
    // These two bytes open every gzip file, so a page that was installed uncompressed under a .gz
    // name is caught.
    QVERIFY(file_bytes(page).startsWith("\x1f\x8b"));
    const QFileInfo link(installed(QStringLiteral("share/man/man1/Vantrel.1.gz")));
    QVERIFY(link.isSymLink());
    QCOMPARE(link.symLinkTarget(), QFileInfo(page).absoluteFilePath());
    QVERIFY(file_bytes(installed(QStringLiteral("share/doc/vantrel/changelog.Debian.gz"))).startsWith("\x1f\x8b"));
}

// Lintian on the package that scripts/package made (CPack's own run would
// first build every target of this build, the whole suite): no error. Its
// warnings are printed, for the record.
void TestInstall::package_passes_lintian()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    if (lintian.isEmpty())
        QSKIP("lintian is not installed (apt-get install lintian)");
    // The variable lets a caller point to another build folder; the default applies when it is not
    // set.
    const QString folder = qEnvironmentVariable("VANTREL_PACKAGE_BUILD_DIR", QStringLiteral(VANTREL_SOURCE_DIR "/build/package"));
    const QStringList debs = QDir(folder).entryList({QStringLiteral("vantrel_*.deb")}, QDir::Files);
    if (debs.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no package in %1: run scripts/package first").arg(folder)));
    // With several packages it would be unclear which one is meant, and an older one left in the
    // folder could be checked by mistake.
    QCOMPARE(debs.size(), 1);
    const QString work = folder;
    int exit_code = 0;
    QString output;
    // A limit of 0 shows every occurrence of a tag and not only the first few. The longer time of
    // 240 seconds replaces the default of 60.
    output = run_tool(lintian, {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), work + QLatin1Char('/') + debs.first()},
                      &exit_code, 240000);
    // Only a run that failed to finish is rejected here. Findings are judged by the lines
    // themselves, as errors start with "E: ".
    QVERIFY2(exit_code >= 0, qPrintable(output));
    QStringList errors;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("E: ")))
            errors.append(line);
        else if (!line.isEmpty())
            qInfo("%s", qPrintable(line));
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

VANTREL_TEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
