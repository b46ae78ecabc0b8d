#pragma once

#include <QColor>
#include <QString>
#include <Qt>

#include <memory>

class QAbstractButton;
class QWidget;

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

// What a colour picker showed when it was answered.
struct ColourPick
{
    bool answered = false;
    QString title;
    QColor initial;
};

// Answers the next colour picker: OK with pick, or Cancel when pick is invalid.
std::shared_ptr<ColourPick> answer_next_colour_picker(const QColor &pick, int timeout_ms = 10000);

// A button's text as shown: mnemonic ampersands dropped, "&&" read as "&".
QString shown_button_text(const QString &text);
// The first button under parent whose shown text is text, or null.
QAbstractButton *button_with_text(QWidget *parent, const QString &text);
