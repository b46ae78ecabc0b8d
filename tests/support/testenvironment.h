#pragma once

#include "app/translations.h"

#include <QLocale>
#include <QString>
#include <QTemporaryDir>

// Points HOME and the XDG folders at a fresh temporary folder for the whole test
// process, before anything reads them: settings, the Trash and caches then never
// touch the real home. The folder lies under the system's temporary folder, so
// files the tests create inside it share its file system with the Trash.
class TestEnvironment
{
public:
    TestEnvironment();

    // The isolated home folder.
    QString home() const;
    // A new empty folder inside the isolated home, for one test's files.
    QString make_work_dir(const QString &name = QStringLiteral("work")) const;
    // Removes every key of the program's settings store.
    static void clear_settings();

    static TestEnvironment &instance();

private:
    QTemporaryDir root;
};

// Test entries that set up the isolated environment before the application object
// exists (the settings store caches its folder on first use). Widget tests speak
// English, as the program does for an English user: counts take English's
// singular and plural forms, whatever the machine's language.
#define VANTREL_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                   \
    {                                                                                  \
        TestEnvironment::instance();                                                   \
        QApplication app(argc, argv);                                                  \
        QApplication::setStyle(QStringLiteral("Fusion"));                              \
        install_translations(QLocale(QLocale::English));                               \
        TestObject tc;                                                                 \
        return QTest::qExec(&tc, argc, argv);                                          \
    }

#define VANTREL_TEST_GUILESS_MAIN(TestObject)                                          \
    int main(int argc, char *argv[])                                                   \
    {                                                                                  \
        TestEnvironment::instance();                                                   \
        QCoreApplication app(argc, argv);                                              \
        TestObject tc;                                                                 \
        return QTest::qExec(&tc, argc, argv);                                          \
    }
