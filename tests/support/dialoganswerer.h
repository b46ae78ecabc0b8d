#pragma once

#include <QString>
#include <Qt>

#include <memory>

// What a modal dialog showed when it was answered.
struct DialogSeen
{
    bool answered = false;
    QString title;
    QString text;
    QString informative_text;
    QString class_name;
    // Of a message box: how its text is read, and the text of its default button.
    Qt::TextFormat text_format = Qt::AutoText;
    QString default_button;
};

// Answers the next modal dialog by clicking the button with the given text as
// shown (mnemonic ampersands ignored, "&&" read as "&"). Polls from zero-delay timers, so call it right
// before the code that opens the dialog; the result fills in once answered.
std::shared_ptr<DialogSeen> answer_next_dialog(const QString &button_text, int timeout_ms = 10000);
