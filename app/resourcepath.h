#pragma once

#include <QString>

// The folder that holds "icons": an application bundle's resources folder, an
// installed program's "../share/vantrel", or else the folder of the executable.
QString resource_root();

// The resource root for an executable in exe_dir: inside a macOS bundle its
// Contents/Resources; else exe_dir when it holds "icons"; else
// exe_dir/../share/vantrel when that holds "icons" (an installed program's
// bin/ and share/); else exe_dir.
QString resource_root_for(const QString &exe_dir);

// The resource root, one "/", then relative_path; no normalisation, no existence test.
QString get_resource_path(const QString &relative_path);

// Lets tests point the resource root at a folder of their own; empty restores the default.
void set_resource_root_override(const QString &root);
