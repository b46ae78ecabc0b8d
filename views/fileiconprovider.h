#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QMutex>

// Icons and kind texts for the file-system model that never read a file's content:
// the model asks for them on the GUI thread for every item it lists, and sniffing
// the content of a file such as /proc/kmsg or one on a stalled network share would
// freeze the window. The kind comes from the name's extension alone, as on macOS.
class FileIconProvider : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override;

    // The kind text of a file of that name: the type its extension (everything
    // from the first dot) names, or the name itself where it has no dot.
    QString kind_for_name(const QString &name) const;

private:
    // One look-up per extension: the type database tries every pattern it has on
    // each name, which costs a folder of ten thousand new files about half a
    // second on each thread that lists it. Asked from the model's gatherer thread
    // and the GUI thread.
    mutable QMutex kinds_lock;
    mutable QHash<QString, QString> kinds;
};
