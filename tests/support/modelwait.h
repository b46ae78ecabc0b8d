#pragma once

#include <QString>

class QFileSystemModel;

// Waits until the shared file-system model lists every entry of a folder that its
// filter lets through. Returns false when that does not happen within the timeout.
bool wait_for_folder_loaded(QFileSystemModel *model, const QString &path, int timeout_ms = 10000);
