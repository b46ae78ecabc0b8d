#include "support/dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

// The text as the button shows it: "&&" is an ampersand, a single "&" marks a mnemonic.
QString plain(const QString &text)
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

void poll(std::shared_ptr<DialogSeen> seen, QString button_text, QDeadlineTimer deadline)
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (dialog && dialog->isVisible()) {
        const auto buttons = dialog->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (plain(button->text()) != button_text)
                continue;
            seen->class_name = QString::fromLatin1(dialog->metaObject()->className());
            seen->title = dialog->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                seen->text = box->text();
                seen->informative_text = box->informativeText();
                seen->text_format = box->textFormat();
                if (box->defaultButton())
                    seen->default_button = plain(box->defaultButton()->text());
            }
            seen->answered = true;
            button->click();
            return;
        }
    }
    if (deadline.hasExpired())
        return;
    QTimer::singleShot(dialog ? 10 : 0, qApp, [=] { poll(seen, button_text, deadline); });
}

} // namespace

std::shared_ptr<DialogSeen> answer_next_dialog(const QString &button_text, int timeout_ms)
{
    auto seen = std::make_shared<DialogSeen>();
    const QDeadlineTimer deadline(timeout_ms);
    QTimer::singleShot(0, qApp, [=] { poll(seen, button_text, deadline); });
    return seen;
}
