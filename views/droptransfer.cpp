#include "views/droptransfer.h"

#include "fs/fileops.h"
#include "fs/freename.h"
#include "fs/visibletext.h"

#include <QMessageBox>

namespace {

void report_failure(QWidget *parent, DropOperation operation, const QString &source, const FsResult &result)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                    QStringLiteral("Could not %1 %2:\n%3")
                        .arg(operation == DropOperation::Move ? QStringLiteral("move") : QStringLiteral("copy"),
                             visible_text(source), result.message()),
                    QMessageBox::Ok, parent);
    // File names are shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void transfer_dropped_items(QWidget *parent, DropOperation operation, const QStringList &sources,
                            const QString &destination)
{
    for (const QString &source : sources) {
        const QString name = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
        // Worked out only now, so that the names earlier items took count as taken.
        const QString target = free_path(destination, name, FreeNameRule::Drop);
        const FsResult result =
            operation == DropOperation::Move ? move_item(source, target) : copy_item(source, target);
        if (!result.ok())
            report_failure(parent, operation, source, result);
    }
}
