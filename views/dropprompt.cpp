#include "views/dropprompt.h"

#include "fs/visibletext.h"
#include "views/dropdecision.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// A name or path inside the prompt's rich text: control characters as escapes,
// markup characters as entities.
QString shown(const QString &text)
{
    return visible_text(text).toHtmlEscaped();
}

} // namespace

DropChoice ask_drop_choice(QWidget *parent, const QStringList &sources, const QString &destination,
                           Qt::DropActions allowed)
{
    QString items;
    if (sources.size() == 1) {
        const QString &source = sources.first();
        items = QStringLiteral("<b>'%1'</b>").arg(shown(source.mid(source.lastIndexOf(QLatin1Char('/')) + 1)));
    } else {
        items = QStringLiteral("<b>%1 items</b>").arg(sources.size());
    }

    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("File Operation"));
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("How would you like to handle %1?").arg(items));
    box.setInformativeText(QStringLiteral("<p><b>From:</b> <code style='color: #666;'>%1</code></p>"
                                          "<p><b>To:</b> <code style='color: #007aff;'>%2</code></p>")
                               .arg(shown(parent_folder(sources.first())), shown(destination)));
    QPushButton *move = allowed.testFlag(Qt::MoveAction) ? box.addButton(QStringLiteral("Move"), QMessageBox::AcceptRole)
                                                          : nullptr;
    QPushButton *copy = allowed.testFlag(Qt::CopyAction) ? box.addButton(QStringLiteral("Copy"), QMessageBox::AcceptRole)
                                                          : nullptr;
    if (!move && !copy)
        return DropChoice::Cancel;
    box.addButton(QStringLiteral("No / Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(move ? move : copy);
    box.exec();

    const QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == move)
        return DropChoice::Move;
    if (clicked && clicked == copy)
        return DropChoice::Copy;
    return DropChoice::Cancel;
}
