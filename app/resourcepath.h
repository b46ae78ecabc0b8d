#pragma once

#include <QString>

// The folder that holds "icons": an application bundle's resources folder, or
// else the folder of the executable.
QString resource_root();

// The resource root, one "/", then relative_path; no normalisation, no existence test.
QString get_resource_path(const QString &relative_path);

// Lets tests point the resource root at a folder of their own; empty restores the default.
void set_resource_root_override(const QString &root);
