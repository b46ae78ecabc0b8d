/*
 * Shows the properties of one file or folder in a form that is filled once, while the dialog is
 * built. For a folder a FolderSizeJob then counts what lies inside, and its signals rewrite the
 * Contents label until the final figures are in. Closing the dialog stops the count.
 */
#include "pane/propertiesdialog.h"

#include "fs/foldersize.h"
#include "fs/visibletext.h"
#include "pane/foldersizejob.h"
#include "pane/statusline.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <climits>

#include <sys/stat.h>

namespace {

QString long_date(const QDateTime &time)
{
    // A file system that records no creation time gives an invalid date, which leaves the row
    // blank.
    return time.isValid() ? QLocale().toString(time, QLocale::LongFormat) : QString();
}

} // namespace

PropertiesDialog::PropertiesDialog(const QString &path, QWidget *parent)
    : QDialog(parent)
{
    const QFileInfo info(path);
    // "[*]" in a title is the mark of unsaved changes; doubled, it shows as typed.
    setWindowTitle(tr("Properties - %1")
                       .arg(visible_text(info.fileName()).replace(QLatin1String("[*]"), QLatin1String("[*][*]"))));
    setFixedWidth(400);

    auto *form = new QFormLayout(this);
    add_row(form, tr("Name:"), visible_text(info.fileName()));
    add_row(form, tr("Type:"), info.isDir() ? tr("Directory") : tr("File"));
    add_row(form, tr("Location:"), visible_text(info.absolutePath()));
    // For a folder this is the size of its own entry; what it holds is counted under Contents.
    add_row(form, tr("Size:"), format_size(info.size()));
    add_row(form, tr("Created:"), long_date(info.birthTime()));
    add_row(form, tr("Modified:"), long_date(info.lastModified()));
    QStringList rights;
    // These are the rights of the user running the program, while the Permissions row spells out
    // the mode for owner, group and others.
    if (info.isReadable())
        rights.append(tr("Read"));
    if (info.isWritable())
        rights.append(tr("Write"));
    if (info.isExecutable())
        rights.append(tr("Execute"));
    add_row(form, tr("Attributes:"), rights.join(QStringLiteral(", ")));
    add_row(form, tr("Owner:"), visible_text(info.owner()));
    add_row(form, tr("Group:"), visible_text(info.group()));
    struct stat st;
    // stat() follows a symbolic link, so the mode is that of its target; when the call fails the
    // row is left out.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        add_row(form, tr("Permissions:"), permissions_text(st.st_mode))->setWordWrap(true);
    if (info.isDir()) {
        contents = add_row(form, tr("Contents:"), contents_text(FolderSize(), true));
        job = new FolderSizeJob(info.absoluteFilePath(), this);
        // A report that comes once the job has ended is dropped, or it would put the counting text
        // back over the final figures.
        connect(job, &FolderSizeJob::progressed, this, [this](const FolderSize &size) {
            if (job && job->running())
                contents->setText(contents_text(size, true));
        });
        connect(job, &FolderSizeJob::finished, this,
                [this](const FolderSize &size) { contents->setText(contents_text(size, false)); });
        // Started only after both signals are connected and the label exists, so that no report is
        // missed.
        job->start();
    }

    auto *close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    form->addRow(close);
}

QLabel *PropertiesDialog::add_row(QFormLayout *form, const QString &label, const QString &value)
{
    auto *shown = new QLabel(value, this);
    // Names and paths are shown as typed, never read as markup.
    shown->setTextFormat(Qt::PlainText);
    form->addRow(label, shown);
    return shown;
}

// Accepting, rejecting and closing the window all end here, so the count stops whichever way the
// dialog goes. A file has no job.
void PropertiesDialog::done(int result)
{
    if (job)
        job->stop();
    QDialog::done(result);
}

QString PropertiesDialog::contents_text(const FolderSize &size, bool counting)
{
    // A count past what tr() takes is not met on one disk.
    const auto count = [](qint64 n) { return int(std::min<qint64>(n, INT_MAX)); };
    const QString files = tr("%Ln file(s)", nullptr, count(size.files));
    const QString folders = tr("%Ln folder(s)", nullptr, count(size.folders));
    QString text = tr("%1, %2 — %3").arg(files, folders, StatusLine::size_text(size.bytes));
    // The order of the two wrappers matters: a partial count still running reads "Counting… at
    // least …".
    if (size.at_least)
        text = tr("at least %1").arg(text);
    if (counting)
        text = tr("Counting… %1").arg(text);
    return text;
}

QString PropertiesDialog::permissions_text(unsigned mode)
{
    // Three bits each for owner, group and others, in the order read, write, execute: i % 3 picks
    // the letter, and words() takes the index of a group's read bit. Mode 0640 gives "rw-r-----",
    // with "read, write" for the owner, "read" for the group and "no access" for others.
    static const unsigned bits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    QString letters;
    for (int i = 0; i < 9; ++i)
        letters += (mode & bits[i]) ? QLatin1Char("rwx"[i % 3]) : QLatin1Char('-');
    const auto words = [&](int first) {
        QStringList can;
        if (mode & bits[first])
            can << tr("read");
        if (mode & bits[first + 1])
            can << tr("write");
        if (mode & bits[first + 2])
            can << tr("execute");
        return can.isEmpty() ? tr("no access") : can.join(QStringLiteral(", "));
    };
    return tr("%1 (owner: %2; group: %3; others: %4)").arg(letters, words(0), words(3), words(6));
}

QString PropertiesDialog::format_size(qint64 bytes)
{
    // Only marked for translation here; tr(unit) looks the text up when it is shown.
    static const char *const units[] = {QT_TR_NOOP("B"), QT_TR_NOOP("KB"), QT_TR_NOOP("MB"), QT_TR_NOOP("GB"),
                                        QT_TR_NOOP("TB")};
    double value = static_cast<double>(bytes);
    for (const char *unit : units) {
        // 1536 is too large for B, is divided once to 1.5 and shows as "1.50 KB"; exactly 1024
        // becomes "1.00 KB".
        if (value < 1024)
            return QString::number(value, 'f', 2) + QLatin1Char(' ') + tr(unit);
        value /= 1024;
    }
    return QString::number(value, 'f', 2) + QLatin1Char(' ') + tr("PB");
}
