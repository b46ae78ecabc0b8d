/*
 * Records and answers modal dialogs by watching the whole application for their show events. The
 * filter only queues the work; answer() then notes what the dialog displays and takes one entry
 * from the front of the answer list. A dialog that is hidden and shown again counts as a new one
 * and uses up another answer.
 */
#include "support/dialogwatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

DialogWatch::DialogWatch(QStringList answers)
    : m_answers(std::move(answers))
{
    // A filter on the application object sees the events of every object in the main thread, so
    // dialogs need not be known beforehand.
    qApp->installEventFilter(this);
}

DialogWatch::~DialogWatch()
{
    qApp->removeEventFilter(this);
}

bool DialogWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isModal()) {
            // Answered from its own event loop, once exec() runs it.
            QPointer<QDialog> target(dialog);
            // The QPointer turns null if the dialog is deleted before the timer fires, and the
            // context object cancels the call if the watch itself is gone.
            QTimer::singleShot(0, this, [this, target] {
                if (target)
                    answer(target);
            });
        }
    }
    // The event is passed on unfiltered, so the dialog still gets its show event.
    return QObject::eventFilter(watched, event);
}

void DialogWatch::answer(QWidget *dialog)
{
    ShownDialog seen;
    seen.class_name = QString::fromLatin1(dialog->metaObject()->className());
    seen.title = dialog->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        seen.text = box->text();
        seen.informative_text = box->informativeText();
        seen.text_format = box->textFormat();
        seen.icon = box->icon();
        if (box->defaultButton())
            seen.default_button = box->defaultButton()->text();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text();
    }
    // Appended before answering, since the click or key may close the dialog or open a further
    // one, whose record must come after this.
    shown.append(seen);

    const QString answer = m_answers.isEmpty() ? QStringLiteral("<Escape>") : m_answers.takeFirst();
    if (answer == QLatin1String("<Escape>")) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
    }
    if (answer == QLatin1String("<Return>")) {
        QTest::keyClick(dialog, Qt::Key_Return);
        return;
    }
    // The raw text is compared, mnemonic ampersand included: a button labelled "&Save" is matched
    // by "&Save", not by "Save".
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->text() == answer) {
            button->click();
            return;
        }
    }
    // The unmatched answer is already used up; Escape is sent so the test does not wait on this
    // dialog.
    qWarning("DialogWatch: no button \"%s\" in \"%s\"", qPrintable(answer), qPrintable(seen.title));
    QTest::keyClick(dialog, Qt::Key_Escape);
}
