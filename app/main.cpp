#include "app/localtimezone.h"
#include "app/vantrel.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    pin_local_time_zone();
    QApplication app(argc, argv);
    // Set after the application exists, so a style named on the command line loses.
    QApplication::setStyle(QStringLiteral("Fusion"));
    Vantrel window;
    window.show();
    return app.exec();
}
