/*
 * Lets a test answer a modal dialog although the code that opens it blocks in the dialog's own
 * event loop. The answer functions queue a timer and return at once; the timer fires inside that
 * loop, looks at the active modal widget and queues itself again until it can answer or the
 * deadline passes. Caller and timers share the result through a shared_ptr, so it stays valid even
 * if the caller drops its copy. A result whose answered flag is still false means no button was
 * clicked.
 */
#include "support/dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// "Save && E&xit" gives "Save & Exit": the first of a pair is skipped and the second kept, a lone
// ampersand is dropped, even at the end of the text.
QString shown_button_text(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                shown += text.at(++i);
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

QAbstractButton *button_with_text(QWidget *parent, const QString &text)
{
    // The search covers all descendants, so buttons inside a nested button box are found too.
    const auto buttons = parent->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (shown_button_text(button->text()) == text)
            return button;
    }
    return nullptr;
}

namespace {

void poll(std::shared_ptr<DialogSeen> seen, QString button_text, QDeadlineTimer deadline)
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (dialog && dialog->isVisible()) {
        const auto buttons = dialog->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (shown_button_text(button->text()) != button_text)
                continue;
            // Everything is recorded before the click, which may close and destroy the dialog or
            // open another one before it returns.
            seen->class_name = QString::fromLatin1(dialog->metaObject()->className());
            seen->title = dialog->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                seen->text = box->text();
                seen->informative_text = box->informativeText();
                seen->text_format = box->textFormat();
                if (box->defaultButton())
                    seen->default_button = shown_button_text(box->defaultButton()->text());
            }
            seen->answered = true;
            button->click();
            return;
        }
    }
    // Checked after the look at the dialog, so even a timeout of 0 allows one attempt. On expiry a
    // dialog without the wanted button is left open.
    if (deadline.hasExpired())
        return;
    // With no dialog up it looks again on the next pass of the event loop; with one that lacks the
    // button it waits 10 ms between looks.
    QTimer::singleShot(dialog ? 10 : 0, qApp, [=] { poll(seen, button_text, deadline); });
}

} // namespace

std::shared_ptr<DialogSeen> answer_next_dialog(const QString &button_text, int timeout_ms)
{
    auto seen = std::make_shared<DialogSeen>();
    // The time runs from this call, not from the moment the dialog opens.
    const QDeadlineTimer deadline(timeout_ms);
    QTimer::singleShot(0, qApp, [=] { poll(seen, button_text, deadline); });
    return seen;
}

namespace {

void poll_picker(std::shared_ptr<ColourPick> seen, QColor pick, QDeadlineTimer deadline)
{
    // A modal dialog of another kind gives null here and is left alone while the polling goes on.
    auto *picker = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
    if (picker && picker->isVisible()) {
        seen->title = picker->windowTitle();
        // Read before the pick is set, or it would report the pick instead of the colour the
        // picker opened with.
        seen->initial = picker->currentColor();
        if (pick.isValid())
            picker->setCurrentColor(pick);
        const QString answer = pick.isValid() ? QStringLiteral("OK") : QStringLiteral("Cancel");
        if (QAbstractButton *button = button_with_text(picker, answer)) {
            seen->answered = true;
            button->click();
        } else {
            // Without the expected button the picker is rejected so that its event loop ends;
            // answered stays false.
            picker->reject();
        }
        return;
    }
    if (!deadline.hasExpired())
        QTimer::singleShot(10, qApp, [=] { poll_picker(seen, pick, deadline); });
}

} // namespace

std::shared_ptr<ColourPick> answer_next_colour_picker(const QColor &pick, int timeout_ms)
{
    auto seen = std::make_shared<ColourPick>();
    const QDeadlineTimer deadline(timeout_ms);
    QTimer::singleShot(0, qApp, [=] { poll_picker(seen, pick, deadline); });
    return seen;
}
