#include "app/localtimezone.h"
#include "app/translations.h"
#include "app/vantrel.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    pin_local_time_zone();
    QApplication app(argc, argv);
    // Set after the application exists, so a style named on the command line loses.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Before the window exists: its texts are translated as they are made.
    install_translations(QLocale());
    Vantrel window;
    window.show();
    return app.exec();
}
