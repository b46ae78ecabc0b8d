#pragma once

#include <QFileIconProvider>

// Icons and kind texts for the file-system model that never read a file's content:
// the model asks for them on the GUI thread for every item it lists, and sniffing
// the content of a file such as /proc/kmsg or one on a stalled network share would
// freeze the window. The kind comes from the name alone.
class FileIconProvider : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override;
};
