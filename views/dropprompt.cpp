/*
 * Builds a modal question from the sources and the target, runs it and maps the clicked button to
 * a DropChoice. Names pass through shown() before they enter the rich text.
 */
#include "views/dropprompt.h"

#include "fs/visibletext.h"
#include "views/dropdecision.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocumentFragment>

namespace {

// The context of the prompt's texts for translators.
struct DropPrompt
{
    // Gives the struct a static tr() without making it a QObject.
    Q_DECLARE_TR_FUNCTIONS(DropPrompt)
};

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
    // The list must not be empty, since its first entry supplies the "From" folder.
    QString items;
    if (sources.size() == 1) {
        const QString &source = sources.first();
        // "/a/b.txt" shows as "b.txt"; without a slash the index is -1 + 1 = 0 and the whole text
        // shows.
        items = QStringLiteral("<b>'%1'</b>").arg(shown(source.mid(source.lastIndexOf(QLatin1Char('/')) + 1)));
    } else {
        items = DropPrompt::tr("<b>%n item(s)</b>", nullptr, int(sources.size()));
    }

    QMessageBox box(parent);
    box.setWindowTitle(DropPrompt::tr("File Operation"));
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::RichText);
    box.setText(DropPrompt::tr("How would you like to handle %1?").arg(items));
    // Both folders go into one arg() call, so a "%2" inside the first name is not taken for a
    // placeholder.
    box.setInformativeText(DropPrompt::tr("<p><b>From:</b> <code style='color: #666;'>%1</code></p>"
                                          "<p><b>To:</b> <code style='color: #007aff;'>%2</code></p>")
                               .arg(shown(parent_folder(sources.first())), shown(destination)));
    // The question and both folders as plain text, for a screen reader that reads the markup aloud.
    box.setAccessibleDescription(QTextDocumentFragment::fromHtml(box.text() + QLatin1Char(' ') + box.informativeText())
                                     .toPlainText()
                                     .simplified());
    QPushButton *move =
        allowed.testFlag(Qt::MoveAction) ? box.addButton(DropPrompt::tr("Move"), QMessageBox::AcceptRole) : nullptr;
    QPushButton *copy =
        allowed.testFlag(Qt::CopyAction) ? box.addButton(DropPrompt::tr("Copy"), QMessageBox::AcceptRole) : nullptr;
    // With neither action allowed there is nothing to ask, and the box is not shown.
    if (!move && !copy)
        return DropChoice::Cancel;
    box.addButton(DropPrompt::tr("No / Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(move ? move : copy);
    box.exec();

    const QAbstractButton *clicked = box.clickedButton();
    // The null test matters: move is null when not offered, and a null clicked would otherwise
    // equal it and count as Move.
    if (clicked && clicked == move)
        return DropChoice::Move;
    if (clicked && clicked == copy)
        return DropChoice::Copy;
    return DropChoice::Cancel;
}
