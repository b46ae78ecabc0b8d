#pragma once

#include <QString>
#include <QUrl>

// The cleaned local path that a URL names: a file URL without a host, or with a
// host that names this machine ("localhost", its own host name, a loopback
// address). Empty for anything else: web links, files on other machines, a URL
// without a path.
QString local_file_path(const QUrl &url);

// Whether a URL's host names this machine; an empty host does.
bool host_is_this_machine(const QString &host);
