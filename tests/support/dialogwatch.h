#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <Qt>

// What one modal dialog showed before it was answered.
struct ShownDialog
{
    QString class_name;
    QString title;
    QString text;
    QString informative_text;
    Qt::TextFormat text_format = Qt::AutoText;
    int icon = 0;                // QMessageBox::Icon
    QStringList buttons;         // a message box's buttons, as it lists them
    QString default_button;
};

// Answers the modal dialogs that open while it lives, in turn, each with the next
// of `answers`: the text of a button to click, or "<Escape>" / "<Return>" for that
// key. A dialog beyond the answers is closed with Escape and recorded as well.
class DialogWatch : public QObject
{
public:
    explicit DialogWatch(QStringList answers);
    ~DialogWatch() override;

    QList<ShownDialog> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answer(QWidget *dialog);

    QStringList m_answers;
};
