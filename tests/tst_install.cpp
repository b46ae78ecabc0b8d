#include "app/resourcepath.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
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

private:
    QString installed(const QString &relative) const { return prefix + QLatin1Char('/') + relative; }
    QMap<QString, QString> desktop_entry_keys() const;

    QString prefix;
};

namespace {

const QStringList theme_names = {
    QStringLiteral("Blue 3D"),        QStringLiteral("Midnight Dark"), QStringLiteral("Nordic Snow"),
    QStringLiteral("Charcoal Slate"), QStringLiteral("Lavender Night"), QStringLiteral("Emerald Forest"),
    QStringLiteral("Rose Garden"),    QStringLiteral("Midnight Gold"), QStringLiteral("Coffee Bean"),
    QStringLiteral("Cyber Orange"),
};

const QStringList theme_images = {
    QStringLiteral("icon_about.png"),   QStringLiteral("icon_back.png"),       QStringLiteral("icon_drive.png"),
    QStringLiteral("icon_forward.png"), QStringLiteral("icon_home.png"),       QStringLiteral("icon_list_order.png"),
    QStringLiteral("icon_refresh.png"), QStringLiteral("icon_settings.png"),   QStringLiteral("icon_split.png"),
    QStringLiteral("icon_up.png"),      QStringLiteral("icon_view.png"),
};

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
    QSKIP("On macOS the program installs as an application bundle, which this test does not lay out");
#endif
    prefix = TestEnvironment::instance().make_work_dir(QStringLiteral("prefix with spaces"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VANTREL_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(VANTREL_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    QVERIFY2(install.waitForFinished(120000), "cmake --install did not finish");
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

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
    for (const QString &folder : folders)
        QVERIFY(make_dir(root + QLatin1Char('/') + folder));
    for (const QString &file : files)
        QVERIFY(make_file(root + QLatin1Char('/') + file));

    QCOMPARE(resource_root_for(root + QStringLiteral("/bin")), root + QLatin1Char('/') + expected);
}

void TestInstall::program_and_command()
{
    const QFileInfo program(installed(QStringLiteral("bin/Vantrel")));
    QVERIFY2(program.isFile() && program.isExecutable(), qPrintable(program.filePath()));

    const QFileInfo command(installed(QStringLiteral("bin/vantrel")));
    QVERIFY2(command.isSymLink(), qPrintable(command.filePath()));
    QCOMPARE(command.symLinkTarget(), program.absoluteFilePath());
    // Relative, so the link still holds once a package's staged tree is unpacked elsewhere.
    char target[64] = {};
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
    QStringList expected = theme_images;
    if (theme == QLatin1String("Midnight Gold"))
        expected.append(QStringLiteral("logo.png"));
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), expected);

    for (const QString &image : theme_images) {
        const QString path = folder + QLatin1Char('/') + image;
        QCOMPARE(QImageReader(path).size(), QSize(96, 96));
        const QString source = QStringLiteral(VANTREL_SOURCE_DIR "/icons/") + theme + QLatin1Char('/') + image;
        QVERIFY2(file_bytes(path) == file_bytes(source), qPrintable(path));
    }
}

void TestInstall::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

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
    QVERIFY(!reader.read().isNull());
}

QMap<QString, QString> TestInstall::desktop_entry_keys() const
{
    QMap<QString, QString> keys;
    QFile file(installed(QStringLiteral("share/applications/vantrel.desktop")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool in_entry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            in_entry = line == QLatin1String("[Desktop Entry]");
        else if (in_entry && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1).trimmed());
    }
    return keys;
}

void TestInstall::desktop_entry()
{
    const QMap<QString, QString> keys = desktop_entry_keys();
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Vantrel"));
    QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("Vantrel"));
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/Vantrel"))).isExecutable());

    // The menu finds the icon by name in the hicolor theme, at a fixed size and scalable.
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("vantrel"));
    QVERIFY(QFileInfo(installed(QStringLiteral("share/icons/hicolor/256x256/apps/vantrel.png"))).isFile());
    const QByteArray svg = file_bytes(installed(QStringLiteral("share/icons/hicolor/scalable/apps/vantrel.svg")));
    QVERIFY2(svg.startsWith("<svg ") && svg.contains("viewBox=\"0 0 256 256\""), svg.left(80).constData());
}

void TestInstall::desktop_entry_validates()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (apt-get install desktop-file-utils)");
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {installed(QStringLiteral("share/applications/vantrel.desktop"))});
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray output = validate.readAll();
    QVERIFY2(validate.exitCode() == 0, output.constData());
    // Hints and warnings come with a zero exit code; the entry should draw none.
    QVERIFY2(output.isEmpty(), output.constData());
}

void TestInstall::installed_program_finds_its_icons_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("missing_images");

    QTest::newRow("the desktop entry's command") << QStringLiteral("bin/Vantrel") << 0;
    QTest::newRow("the lower-case command") << QStringLiteral("bin/vantrel") << 0;
    // Without a share folder beside its own the program looks in its own folder and
    // finds nothing: what this test would see if the installed one lost its icons.
    QTest::newRow("the program copied out of its prefix") << QString() << 10;
}

void TestInstall::installed_program_finds_its_icons()
{
    QFETCH(QString, program);
    QFETCH(int, missing_images);

    QString path = installed(program);
    if (program.isEmpty()) {
        path = TestEnvironment::instance().make_work_dir(QStringLiteral("alone")) + QStringLiteral("/Vantrel");
        QVERIFY(QFile::copy(installed(QStringLiteral("bin/Vantrel")), path));
    }

    const QString home = TestEnvironment::instance().make_work_dir(QStringLiteral("home"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));

    QProcess process;
    process.setProcessEnvironment(env);
    // One channel keeps the order: every line the start-up printed precedes the marker.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QString output;
    connect(&process, &QProcess::readyRead, this,
            [&] { output += QString::fromLocal8Bit(process.readAll()); });
    process.start(path, QStringList());
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));

    QTRY_VERIFY2_WITH_TIMEOUT(output.contains(window_shown) || process.state() == QProcess::NotRunning,
                              qPrintable(output), 60000);
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished();
    QVERIFY2(running, qPrintable(QStringLiteral("the program ended at start:\n") + output));

    const QString start_up = output.left(output.indexOf(window_shown));
    const QString not_found = QStringLiteral("DEBUG: Icon file not found: ");
    QCOMPARE(start_up.count(not_found), missing_images);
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
        if (name == QLatin1String("key"))
            key = xml.readElementText();
        else if (name == QLatin1String("true") || name == QLatin1String("false"))
            keys.insert(key, name);
        else if (name != QLatin1String("plist") && name != QLatin1String("dict"))
            keys.insert(key, xml.readElementText());
    }
    if (xml.hasError())
        return {{QStringLiteral("error"), xml.errorString()}};
    return keys;
}

mode_t file_mode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The Info.plist that a Mac build puts into the bundle: the build configures it on
// every platform.
const QString bundle_plist = QStringLiteral(VANTREL_BUILD_DIR "/packaging/macos/Info.plist");

} // namespace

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
}

void TestInstall::bundle_info_plist()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QMap<QString, QString> keys = plist_keys(bundle_plist);
    QVERIFY2(!keys.contains(QStringLiteral("error")), qPrintable(keys.value(QStringLiteral("error"))));
    QCOMPARE(keys.value(key, QStringLiteral("<missing>")), value);
    // Nothing left unconfigured.
    const QByteArray bytes = file_bytes(bundle_plist);
    QVERIFY2(!bytes.contains('@') && !bytes.contains("${"), bytes.constData());
}

// The bundle's copy of Info.plist takes the mode of the configured file, and the
// installed bundle that copy's: readable by every user, whatever the mode of the
// template in the checkout and the umask of the build.
void TestInstall::bundle_info_plist_readable_by_all()
{
    QCOMPARE(file_mode(bundle_plist), mode_t(0644));

    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("plist"));
    const QString source_dir = QStringLiteral(VANTREL_SOURCE_DIR "/packaging/macos");
    const QString private_template = work + QStringLiteral("/Info.plist.in");
    QVERIFY(QFile::copy(source_dir + QStringLiteral("/Info.plist.in"), private_template));
    QVERIFY(QFile::setPermissions(private_template, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(file_mode(private_template), mode_t(0600));

    const QString configured = work + QStringLiteral("/Info.plist");
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    const mode_t old_mask = ::umask(077);
    cmake.start(QStringLiteral(VANTREL_CMAKE_COMMAND),
                {QStringLiteral("-DVANTREL_INFO_PLIST_IN=") + private_template,
                 QStringLiteral("-DVANTREL_INFO_PLIST=") + configured, QStringLiteral("-DPROJECT_VERSION=1.0"),
                 QStringLiteral("-P"), source_dir + QStringLiteral("/infoplist.cmake")});
    const bool started = cmake.waitForStarted();
    ::umask(old_mask);
    QVERIFY(started);
    QVERIFY(cmake.waitForFinished(60000));
    QVERIFY2(cmake.exitCode() == 0, cmake.readAll().constData());

    QCOMPARE(file_mode(configured), mode_t(0644));
    QCOMPARE(plist_keys(configured), plist_keys(bundle_plist));
}

VANTREL_TEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
