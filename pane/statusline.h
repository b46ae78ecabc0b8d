#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class ExplorerPane;
class QItemSelectionModel;
class QTimer;

// What the status bar says of one pane: "12 items" (with a filter "5 of 12
// items"; no count while a folder is still being listed), the selection ("3
// selected, 4.2 MB") and the free space of the shown folder's volume ("45.2 GB
// available"), joined by " · ". Follows the pane's
// folder, filter and selection, gathering a burst of changes into one update.
class StatusLine : public QObject
{
    Q_OBJECT

public:
    explicit StatusLine(ExplorerPane *pane);

    QString text() const { return current; }

    // The parts as they are joined; the numbers are formatted for the locale.
    struct Parts
    {
        std::optional<int> shown;  // none while search results, which count themselves, are shown
        std::optional<int> total;  // set when a filter hides some of the folder's items
        int selected = 0;
        int selected_files = 0;    // folders add no size of their own
        qint64 selected_bytes = 0;
        std::optional<qint64> available;
    };
    static QString compose(const Parts &parts);
    // "4.2 MB", "512 bytes": decimal units, as macOS counts them.
    static QString size_text(qint64 bytes);

    // Reads the pane afresh now rather than after the gathering delay.
    void update_now();

signals:
    void changed(const QString &text);

private:
    void schedule();
    void watch_selections();
    std::optional<qint64> available_space();

    ExplorerPane *pane;
    QTimer *delay;
    QString current;
    QList<QPointer<QItemSelectionModel>> watched;
    // The volume's free space is asked at most once a second, or when the folder changes.
    QString space_path;
    std::optional<qint64> space;
    QElapsedTimer space_age;
};
