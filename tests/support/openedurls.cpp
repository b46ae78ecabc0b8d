/*
 * Diverts file URLs from QDesktopServices into a list.
 */
#include "support/openedurls.h"

#include <QDesktopServices>

OpenedUrls::OpenedUrls()
{
    // Qt calls the slot by this name, so renaming it breaks only at run time.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

OpenedUrls::~OpenedUrls()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void OpenedUrls::open(const QUrl &url)
{
    opened.append(url);
}
