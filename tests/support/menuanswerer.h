#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// What a popup menu showed when it was answered: one entry per item, "-" for a
// separator, otherwise the item's text with "(off)" after it when disabled.
struct MenuSeen
{
    bool answered = false;
    QStringList items;
    // The texts of the items that were checked.
    QStringList checked;
    bool has_parent = false;
    // Each item's tooltip, where the menu shows tooltips; empty otherwise.
    QStringList tool_tips;
};

// Answers the next popup menu: chooses the enabled item with the given text as
// a user would (highlight, Return), or closes the menu with Escape when the
// text is empty or no enabled item has it. Polls from zero-delay timers, so
// call it right before the code that opens the menu.
std::shared_ptr<MenuSeen> answer_next_menu(const QString &item_text = QString(), int timeout_ms = 10000);
