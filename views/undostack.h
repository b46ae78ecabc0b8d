#pragma once

#include "fs/undostep.h"

#include <QList>
#include <QObject>

class FileOperationRunner;
class QWidget;

// One file operation that Undo can take back: its kind and what each of its
// items left behind.
struct UndoRecord
{
    UndoKind kind = UndoKind::Move;
    QList<UndoItem> items;
};

// The window's file operations that Undo takes back, the latest first, kept in
// memory only and shared by both panes. Taking one back runs on the
// long-operation runner with its progress dialog and Cancel; the operation
// leaves the stack when it is tried, and the undo itself is not recorded.
class UndoStack : public QObject
{
    Q_OBJECT

public:
    // How many operations are kept; older ones drop off the bottom.
    static constexpr int depth = 50;

    // A child of the window whose operations it keeps.
    explicit UndoStack(QWidget *window);

    // The stack of the window that holds `widget`, or null where it has none.
    static UndoStack *of(const QWidget *widget);
    // Records an operation for `widget`'s window; one without items is dropped.
    static void record(const QWidget *widget, UndoRecord record);
    // Records the items of the runner's copy or move that arrived, once it has
    // finished; also those of one that was cancelled or partly failed.
    static void record_when_finished(FileOperationRunner *runner, UndoKind kind, const QWidget *widget);

    void push(UndoRecord record);
    bool can_undo() const;
    int size() const;
    // The menu's text for the latest operation ("Undo Move of 3 Items", "Undo
    // Rename"), or "Undo" when there is nothing to undo.
    QString undo_text() const;
    // Takes the latest operation back; its boxes and progress dialog have
    // `parent` as their parent.
    void undo(QWidget *parent);

signals:
    // What an undo did, for the status bar ("Moved 3 items back to ~/Projects").
    void undone(const QString &text);

private:
    void finish_undo(const UndoRecord &record, const QList<FsResult> &results, QWidget *parent);
    // An item put back where an earlier operation left it is, once more, what
    // that operation left, if it was so when it was taken away: its stamp there
    // is renewed, since the renames on the way moved its change time.
    void renew_earlier(const UndoItem &item);

    QList<UndoRecord> m_records;
};
