#include "views/fileoperationprogressdialog.h"

#include "fs/visibletext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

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

    rate_label = new QLabel(this);
    rate_label->setTextFormat(Qt::PlainText);
    layout->addWidget(rate_label);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_button = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(cancel_button, &QPushButton::clicked, this, &FileOperationProgressDialog::reject);
}

namespace {

constexpr int bar_steps = 1000;

QString size_text(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// tr() counts in int; a count past that is not met in one operation.
int count(qint64 n)
{
    return int(std::min<qint64>(n, INT_MAX));
}

QString time_left_text(qint64 seconds)
{
    if (seconds < 60)
        return FileOperationProgressDialog::tr("%n second(s) left", nullptr, int(seconds));
    if (seconds < 3600) {
        const qint64 minutes = (seconds + 59) / 60;
        return FileOperationProgressDialog::tr("%n minute(s) left", nullptr, int(minutes));
    }
    return FileOperationProgressDialog::tr("%1 h %2 min left").arg(seconds / 3600).arg((seconds % 3600) / 60);
}

} // namespace

void FileOperationProgressDialog::show_progress(const Figures &figures)
{
    item_label->setText(visible_text(figures.item_name));
    const QLocale locale;
    if (figures.files_total < 0 || figures.bytes_total < 0) {
        // Still counting: the bar only shows that work goes on.
        bar->setRange(0, 0);
        counts_label->setText(tr("%1 of %Ln item(s), %2 copied", nullptr, count(figures.items_total))
                                  .arg(locale.toString(figures.items_done), size_text(figures.bytes_done)));
    } else {
        bar->setRange(0, bar_steps);
        // By bytes, where there are any: a few large files take the time, not many small ones.
        const double part = figures.bytes_total > 0 ? double(figures.bytes_done) / double(figures.bytes_total)
                            : figures.files_total > 0 ? double(figures.files_done) / double(figures.files_total)
                                                      : 1.0;
        bar->setValue(int(std::clamp(part, 0.0, 1.0) * bar_steps));
        counts_label->setText(tr("%1 of %Ln file(s) — %2 of %3", nullptr, count(figures.files_total))
                                  .arg(locale.toString(figures.files_done), size_text(figures.bytes_done),
                                       size_text(figures.bytes_total)));
    }
    QString rate;
    if (figures.bytes_per_second > 0) {
        rate = tr("%1/s").arg(size_text(qint64(figures.bytes_per_second)));
        if (figures.seconds_left >= 0)
            rate = tr("%1, %2").arg(rate, time_left_text(figures.seconds_left));
    }
    rate_label->setText(rate);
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

QString FileOperationProgressDialog::rate_text() const
{
    return rate_label->text();
}

void FileOperationProgressDialog::reject()
{
    if (!cancel_button->isEnabled())
        return;
    cancel_button->setEnabled(false);
    cancel_button->setText(tr("Cancelling…"));
    emit cancel_requested();
}
