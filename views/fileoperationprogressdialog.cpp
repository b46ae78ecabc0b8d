#include "views/fileoperationprogressdialog.h"

#include "fs/visibletext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

FileOperationProgressDialog::FileOperationProgressDialog(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    // Not modal: the window system drops a close of a window that a modal dialog
    // blocks, and closing the window is how a user may end a long paste.
    setMinimumWidth(420);

    auto *layout = new QVBoxLayout(this);
    item_label = new QLabel(this);
    // A file name is shown as typed, never read as markup.
    item_label->setTextFormat(Qt::PlainText);
    // A long name is cut at the dialog's edge instead of widening it.
    item_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(item_label);

    bar = new QProgressBar(this);
    bar->setTextVisible(false);
    layout->addWidget(bar);

    counts_label = new QLabel(this);
    counts_label->setTextFormat(Qt::PlainText);
    layout->addWidget(counts_label);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(cancel_button, &QPushButton::clicked, this, &FileOperationProgressDialog::reject);
}

void FileOperationProgressDialog::show_progress(const QString &item_name, int items_done, int items_total,
                                                qint64 bytes_done)
{
    item_label->setText(visible_text(item_name));
    // One item gives no steps to count: the bar then only shows that work goes on.
    bar->setRange(0, items_total > 1 ? items_total : 0);
    if (items_total > 1)
        bar->setValue(items_done);
    counts_label->setText(QStringLiteral("%1 of %2 items, %3 copied")
                              .arg(QLocale().toString(items_done), QLocale().toString(items_total),
                                   QLocale().formattedDataSize(bytes_done, 1, QLocale::DataSizeTraditionalFormat)));
}

void FileOperationProgressDialog::end()
{
    // Not reject(): that only asks to cancel.
    done(QDialog::Accepted);
}

QString FileOperationProgressDialog::item_text() const
{
    return item_label->text();
}

QString FileOperationProgressDialog::counts_text() const
{
    return counts_label->text();
}

void FileOperationProgressDialog::reject()
{
    if (!cancel_button->isEnabled())
        return;
    cancel_button->setEnabled(false);
    cancel_button->setText(QStringLiteral("Cancelling…"));
    emit cancel_requested();
}
