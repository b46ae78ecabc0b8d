#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

QTranslator *plural_translator = nullptr;
QTranslator *own_translator = nullptr;
QTranslator *qt_translator = nullptr;

const QString resources = QStringLiteral(":/i18n");

} // namespace

QString install_translations(const QLocale &locale)
{
    remove_translations();
    // Counts are written "%n item(s)" in the sources; English takes its singular
    // and plural from here, whatever the language, and another language's own
    // translation, installed later, comes first.
    auto plurals = std::make_unique<QTranslator>();
    if (plurals->load(QStringLiteral("vantrel_en"), resources)) {
        plural_translator = plurals.release();
        QCoreApplication::installTranslator(plural_translator);
    }

    auto own = std::make_unique<QTranslator>();
    // Built into the program's resources by lrelease.
    if (!own->load(locale, QStringLiteral("vantrel"), QStringLiteral("_"), resources))
        return QString();
    const QString language = own->language();
    if (QLocale(language).language() == QLocale::English)
        return QString();
    own_translator = own.release();
    QCoreApplication::installTranslator(own_translator);

    // Qt's own, in the same language only; a bundle carries it in its Resources.
    auto qt = std::make_unique<QTranslator>();
    const QLocale chosen(language);
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/translations")};
    for (const QString &folder : folders) {
        if (qt->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            qt_translator = qt.release();
            QCoreApplication::installTranslator(qt_translator);
            break;
        }
    }
    return language;
}

void remove_translations()
{
    for (QTranslator **translator : {&qt_translator, &own_translator, &plural_translator}) {
        if (*translator) {
            QCoreApplication::removeTranslator(*translator);
            delete *translator;
            *translator = nullptr;
        }
    }
}
