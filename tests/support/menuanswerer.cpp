/*
 * Answers a popup menu from inside the event loop that the menu itself runs. answer_next_menu
 * queues a zero-delay timer and returns at once with a shared record. Each poll then either finds
 * a visible menu, writes down its items and sends it one key, or queues another poll. The record
 * is filled only while events are processed, so it is read after the menu has closed.
 */
#include "support/menuanswerer.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

void poll(std::shared_ptr<MenuSeen> seen, QString item_text, QDeadlineTimer deadline)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu && menu->isVisible()) {
        QAction *chosen = nullptr;
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            // Appended before the separator check, so that tool_tips and items keep matching
            // indexes.
            seen->tool_tips.append(menu->toolTipsVisible() && !action->isSeparator() ? action->toolTip() : QString());
            if (action->isSeparator()) {
                seen->items.append(QStringLiteral("-"));
                continue;
            }
            seen->items.append(action->isEnabled() ? action->text() : action->text() + QStringLiteral(" (off)"));
            if (action->isChecked())
                seen->checked.append(action->text());
            // The first match wins, and the whole text must be equal, including any & that marks a
            // mnemonic.
            if (!chosen && action->isEnabled() && !item_text.isEmpty() && action->text() == item_text)
                chosen = action;
        }
        seen->has_parent = menu->parent() != nullptr;
        seen->answered = true;
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        return;
    }
    // At the deadline the polling just ends and `answered` stays false.
    if (deadline.hasExpired())
        return;
    // The lambda copies the shared pointer, so the record outlives a caller that drops it.
    QTimer::singleShot(0, qApp, [=] { poll(seen, item_text, deadline); });
}

} // namespace

std::shared_ptr<MenuSeen> answer_next_menu(const QString &item_text, int timeout_ms)
{
    auto seen = std::make_shared<MenuSeen>();
    const QDeadlineTimer deadline(timeout_ms);
    QTimer::singleShot(0, qApp, [=] { poll(seen, item_text, deadline); });
    return seen;
}
