/*
 * Holds the built-in colour themes as a list of name and colours, filled by builtin() and searched
 * from the front by the lookups. The list keeps the order of insertion, which a hash would not, so
 * names() returns the themes in the order they were added. Names are compared exactly, including
 * case.
 */
#include "settings/uithemetable.h"

// Must match the name of one row in builtin() letter for letter, or theme_or_default() has nothing
// to fall back on.
const QString UiThemeTable::default_name = QStringLiteral("Midnight Gold");

UiThemeTable UiThemeTable::builtin()
{
    UiThemeTable table;
    // The colours are passed by position, in the order of UiTheme's fields; two swapped arguments
    // would still compile.
    auto add = [&table](const char *name, const char *window, const char *view_bg, const char *border,
                        const char *selection, const char *header_bg, const char *header_text) {
        table.rows.append({QString::fromLatin1(name),
                           UiTheme{QString::fromLatin1(window), QString::fromLatin1(view_bg),
                                   QString::fromLatin1(border), QString::fromLatin1(selection),
                                   QString::fromLatin1(header_bg), QString::fromLatin1(header_text)}});
    };
    add("Blue 3D", "#f8f9fa", "#ffffff", "#e9ecef", "#007aff", "#f1f3f5", "#495057");
    add("Midnight Dark", "#1e1e2e", "#181825", "#313244", "#89b4fa", "#11111b", "#cdd6f4");
    add("Nordic Snow", "#eceff4", "#ffffff", "#d8dee9", "#88c0d0", "#e5e9f0", "#4c566a");
    add("Charcoal Slate", "#2d3436", "#2b303b", "#3b4252", "#8e9aaf", "#121212", "#d8dee9");
    add("Lavender Night", "#2b213a", "#35294a", "#4d3d6b", "#9d4edd", "#211b2d", "#f8f8f2");
    add("Emerald Forest", "#1b4332", "#081c15", "#2d6a4f", "#52b788", "#1b4332", "#d8f3dc");
    add("Rose Garden", "#fff0f3", "#ffffff", "#ffccd5", "#ff4d6d", "#ffb3c1", "#590d22");
    add("Midnight Gold", "#001d3d", "#000814", "#003566", "#ffc300", "#001d3d", "#ffffff");
    add("Coffee Bean", "#3d2b1f", "#2a1b12", "#5d4037", "#d7ccc8", "#1a120b", "#f5ebe0");
    add("Cyber Orange", "#1a1a1a", "#0d0d0d", "#333333", "#f39c12", "#000000", "#f1c40f");
    return table;
}

QStringList UiThemeTable::names() const
{
    QStringList result;
    result.reserve(rows.size());
    for (const auto &row : rows)
        result.append(row.first);
    return result;
}

bool UiThemeTable::contains(const QString &name) const
{
    for (const auto &row : rows) {
        if (row.first == name)
            return true;
    }
    return false;
}

UiTheme UiThemeTable::theme_or_default(const QString &name) const
{
    for (const auto &row : rows) {
        if (row.first == name)
            return row.second;
    }
    // Reached only for an unknown name: "midnight gold" in lower case matches no row above, so
    // this second pass returns "Midnight Gold" with the window colour #001d3d.
    for (const auto &row : rows) {
        if (row.first == default_name)
            return row.second;
    }
    // A table without the default row, such as an empty one, gives a theme of six null strings.
    return {};
}
