#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The dialog of a long file operation: the item being worked on, how many items
// are done of how many, the bytes copied, and Cancel. Cancel, Escape and the
// close button only ask to cancel; the operation closes the dialog when it has
// stopped. It is not modal: the window it stands over stays usable and closable.
class FileOperationProgressDialog : public QDialog
{
    Q_OBJECT

public:
    FileOperationProgressDialog(const QString &title, QWidget *parent);

    void show_progress(const QString &item_name, int items_done, int items_total, qint64 bytes_done);
    // Closes the dialog once the operation has stopped.
    void end();

    // The texts as shown, for whoever reads the dialog.
    QString item_text() const;
    QString counts_text() const;

signals:
    void cancel_requested();

public slots:
    void reject() override;

private:
    QLabel *item_label;
    QLabel *counts_label;
    QProgressBar *bar;
    QPushButton *cancel_button;
};
