// Copying and moving the selected items into the folder the other pane shows.
#include "pane/explorerpane.h"

#include "fs/visibletext.h"
#include "views/dropdecision.h"
#include "views/droptransfer.h"
#include "views/fileoperationrunner.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// How long after a transfer its items are selected, so that the other pane's
// view has taken them in.
constexpr int settle_ms = 200;

} // namespace

void ExplorerPane::copy_to_other_pane()
{
    transfer_to_other_pane(false);
}

void ExplorerPane::move_to_other_pane()
{
    transfer_to_other_pane(true);
}

void ExplorerPane::transfer_to_other_pane(bool move)
{
    ExplorerPane *other = other_pane();
    // Search results are no folder to put anything in.
    if (!other || other->shows_search_results())
        return;
    QStringList sources = selected_paths();
    if (report_if_nothing_selected(sources))
        return;
    const QString destination = QDir::cleanPath(other->current_path);
    const QString title = move ? tr("Move to Other Pane") : tr("Copy to Other Pane");
    if (all_lie_in(sources, destination)) {
        QMessageBox box(QMessageBox::Information, title, tr("The items are already in this folder."),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    // Found among search results: moved "into" its own folder an item would
    // only be renamed.
    if (move)
        sources.removeIf([&destination](const QString &source) { return lies_in(source, destination); });

    // Whole sentences, so that a translation can order its words as its language wants.
    const int count = int(sources.size());
    QString question;
    if (move)
        question = tr("Move %n item(s) to %1?", nullptr, count);
    else
        question = tr("Copy %n item(s) to %1?", nullptr, count);
    question = question.arg(visible_text(destination));
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, this);
    // The path is shown as it is typed, never read as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton *go = box.addButton(move ? tr("Move") : tr("Copy"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(go);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() != go)
        return;

    other->cursor_pending = false;
    const SelectionMark mark = other->selection_mark();
    FileOperationRunner *runner =
        transfer_dropped_items(this, move ? DropOperation::Move : DropOperation::Copy, sources, destination);
    connect(runner, &FileOperationRunner::finished, other, [this, other, runner, move, mark](const QStringList &arrived) {
        if (move)
            follow_moves_of(runner);
        if (!arrived.isEmpty())
            QTimer::singleShot(settle_ms, other, [other, arrived, mark] { other->select_arrived(mark, arrived); });
    });
}
