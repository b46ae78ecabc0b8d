#pragma once

#include "settings/uitheme.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The built-in UI colour themes in their fixed order, looked up by name with the
// default theme standing in for a name it does not hold.
class UiThemeTable
{
public:
    static const QString default_name;   // "Midnight Gold"

    // The ten built-in themes.
    static UiThemeTable builtin();

    QStringList names() const;
    bool contains(const QString &name) const;
    // The theme of that name, or the default theme when there is none.
    UiTheme theme_or_default(const QString &name) const;

private:
    QList<QPair<QString, UiTheme>> rows;
};
