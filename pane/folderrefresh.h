#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QFileSystemModel;
class QFileSystemWatcher;
class QTimer;

// Keeps the shared model's listings of the folders some pane shows up to date,
// and only those. The model on its own watches every folder it ever listed, for
// as long as it lives, and lists a watched folder anew, statting every entry, at
// each change inside it: a folder looked into once and left, where another
// program makes and removes files all the time (as in /tmp), kept the idle window
// busy. Here the model watches nothing; the folders shown (a pane's folder, the
// folders open in its tree) are watched instead, and a burst of changes is read
// once: soon after a first change, then at most every refresh_spacing_ms.
class FolderRefresh : public QObject
{
    Q_OBJECT

public:
    static constexpr int first_delay_ms = 40;
    static constexpr int refresh_spacing_ms = 500;

    // The one of this model, made on first use.
    static FolderRefresh *of(QFileSystemModel *model);

    // What `owner` shows now; replaces what it showed before. A folder that comes
    // into view with a listing from before is read again: its changes went unseen.
    void set_shown(QObject *owner, const QStringList &folders);
    QStringList shown() const;

    // Makes the model list these folders afresh, at once.
    void read_again(const QStringList &folders);

private:
    explicit FolderRefresh(QFileSystemModel *model);
    void update_watches();
    void changed(const QString &folder);
    void read_pending();

    QFileSystemModel *model;
    QFileSystemWatcher *watcher;
    QTimer *timer;
    QElapsedTimer since_read;
    QHash<QObject *, QStringList> shown_by;
    QSet<QString> pending;
    // Folders no longer shown whose listing the model keeps, unwatched.
    QSet<QString> unwatched;
};
