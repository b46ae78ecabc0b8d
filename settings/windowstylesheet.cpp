/*
 * Turns a theme's colours into Qt style sheet text and applies such text to widgets. The window's
 * sheet is a template whose named placeholders are filled from the theme, while a pane's border
 * sheet is one of two fixed texts. The two are meant to be layered: in Qt a widget's own sheet
 * wins over an inherited one, property by property. A pane's border therefore replaces the window
 * sheet's, while the backgrounds and text colours still come from the window.
 */
#include "settings/windowstylesheet.h"

#include "settings/colourcontrast.h"

#include <QWidget>

QString window_style_sheet(const UiTheme &t)
{
    const QString sheet = QStringLiteral(
        "QMainWindow { background-color: {window}; }\n"
        // Boxes and dialogs carry the theme's text colour on their labels, so
        // they take its window colour too.
        "QDialog { background-color: {window}; }\n"
        "QPushButton { background-color: {border}; color: {header_text}; border: 1px solid {border}; "
        "border-radius: 4px; padding: 5px 14px; }\n"
        "QPushButton:hover, QPushButton:default { border: 1px solid {selection}; }\n"
        "QTreeView, QTableView, QListView, QStackedWidget { background-color: {view_bg}; "
        "border: 1px solid {border}; border-radius: 6px; selection-background-color: {selection}; "
        "selection-color: {selected_text}; outline: none; color: {header_text}; }\n"
        // The header beyond its last section, which no column stretches to fill.
        "QHeaderView { background-color: {header_bg}; }\n"
        "QHeaderView::section { background-color: {header_bg}; border: none; "
        "border-bottom: 1px solid {border}; border-right: 1px solid {border}; padding: 6px; "
        "font-weight: 600; color: {header_text}; font-size: 15px; }\n"
        "QToolBar { border-bottom: 1px solid {border}; background-color: {window}; spacing: 24px; "
        "padding: 16px; font-size: 24px; color: {header_text}; }\n"
        "QToolButton { color: {header_text}; background: transparent; border: none; "
        "border-radius: 4px; padding: 4px; }\n"
        "QToolButton:hover { background-color: {border}; }\n"
        "QMenuBar, QMenu { background-color: {window}; color: {header_text}; font-size: 32px; }\n"
        "QMenuBar::item:selected { background-color: {selection}; color: {selected_text}; }\n"
        "QMenu::item:selected { background-color: {selection}; color: {selected_text}; }\n"
        "QLineEdit { background-color: {view_bg}; border: 1px solid {border}; border-radius: 6px; "
        "padding: 6px; color: {header_text}; }\n"
        "QSplitter::handle { background-color: {border}; }\n"
        "QStatusBar { background-color: {window}; color: {header_text}; border-top: 1px solid {border}; }\n"
        "QLabel, QCheckBox { color: {header_text}; }\n");
    // The replacements below edit this copy; the literal itself stays as written.
    QString result = sheet;
    // Each placeholder is matched with both braces, so the sheet's own rule braces, which are
    // followed by a space or a line break, stay untouched. With the border colour #003566, "1px
    // solid {border}" becomes "1px solid #003566". The colours contain no braces, so the order of
    // the replacements does not matter. The text colour on a selection is no theme field but is
    // worked out from the selection colour.
    result.replace(QLatin1String("{window}"), t.window)
        .replace(QLatin1String("{view_bg}"), t.view_bg)
        .replace(QLatin1String("{border}"), t.border)
        .replace(QLatin1String("{selection}"), t.selection)
        .replace(QLatin1String("{header_bg}"), t.header_bg)
        .replace(QLatin1String("{header_text}"), t.header_text)
        .replace(QLatin1String("{selected_text}"), selected_text_colour(t.selection));
    return result;
}

QString pane_border_style_sheet(bool active)
{
    // Both cases name a border, so a pane that stops being active goes back from 2 px to 1 px.
    return active ? QStringLiteral("QTreeView, QTableView { border: 2px solid #007aff; }")
                  : QStringLiteral("QTreeView, QTableView { border: 1px solid #e9ecef; }");
}

void set_style_sheet(QWidget *widget, const QString &sheet)
{
    // The whole text is compared, so a sheet that differs only in spacing is applied again. The
    // widget must not be null.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
