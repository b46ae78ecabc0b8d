#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The dialog of a long file operation: the item being worked on, how many files
// and bytes are done of how many once they are counted (until then items and
// bytes, with a busy bar), the speed and the time left, and Cancel. Cancel,
// Escape and the close button only ask to cancel; the operation closes the
// dialog when it has stopped. It is not modal: the window it stands over stays
// usable and closable.
class FileOperationProgressDialog : public QDialog
{
    Q_OBJECT

public:
    // What the operation has done so far.
    struct Figures
    {
        QString item_name;
        int items_done = 0;
        int items_total = 0;
        // The totals are negative while the work is being counted.
        qint64 files_done = 0;
        qint64 files_total = -1;
        qint64 bytes_done = 0;
        qint64 bytes_total = -1;
        // Zero and negative while not known.
        double bytes_per_second = 0;
        qint64 seconds_left = -1;
    };

    FileOperationProgressDialog(const QString &title, QWidget *parent);

    void show_progress(const Figures &figures);
    // Closes the dialog once the operation has stopped.
    void end();

    // The texts as shown, for whoever reads the dialog.
    QString item_text() const;
    QString counts_text() const;
    QString rate_text() const;

signals:
    void cancel_requested();

public slots:
    void reject() override;

private:
    QLabel *item_label;
    QLabel *counts_label;
    QLabel *rate_label;
    QProgressBar *bar;
    QPushButton *cancel_button;
};
