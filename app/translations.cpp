#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

QTranslator *own_translator = nullptr;
QTranslator *qt_translator = nullptr;

} // namespace

QString install_translations(const QLocale &locale)
{
    remove_translations();
    auto own = std::make_unique<QTranslator>();
    // Built into the program's resources by lrelease.
    if (!own->load(locale, QStringLiteral("vantrel"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        return QString();
    const QString language = own->language();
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
    for (QTranslator **translator : {&own_translator, &qt_translator}) {
        if (*translator) {
            QCoreApplication::removeTranslator(*translator);
            delete *translator;
            *translator = nullptr;
        }
    }
}
