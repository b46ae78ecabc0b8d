#include "pane/propertiesdialog.h"

#include "fs/visibletext.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

QString long_date(const QDateTime &time)
{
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
    add_row(form, tr("Size:"), format_size(info.size()));
    add_row(form, tr("Created:"), long_date(info.birthTime()));
    add_row(form, tr("Modified:"), long_date(info.lastModified()));
    QStringList rights;
    if (info.isReadable())
        rights.append(tr("Read"));
    if (info.isWritable())
        rights.append(tr("Write"));
    if (info.isExecutable())
        rights.append(tr("Execute"));
    add_row(form, tr("Attributes:"), rights.join(QStringLiteral(", ")));

    auto *close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    form->addRow(close);
}

void PropertiesDialog::add_row(QFormLayout *form, const QString &label, const QString &value)
{
    auto *shown = new QLabel(value, this);
    // Names and paths are shown as typed, never read as markup.
    shown->setTextFormat(Qt::PlainText);
    form->addRow(label, shown);
}

QString PropertiesDialog::format_size(qint64 bytes)
{
    static const char *const units[] = {QT_TR_NOOP("B"), QT_TR_NOOP("KB"), QT_TR_NOOP("MB"), QT_TR_NOOP("GB"),
                                        QT_TR_NOOP("TB")};
    double value = static_cast<double>(bytes);
    for (const char *unit : units) {
        if (value < 1024)
            return QString::number(value, 'f', 2) + QLatin1Char(' ') + tr(unit);
        value /= 1024;
    }
    return QString::number(value, 'f', 2) + QLatin1Char(' ') + tr("PB");
}
