#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSlider;

#include "settings/fontparams.h"

class UiThemeTable;

// The modal "Global Settings" dialog; every change is signalled the moment it is
// made, so closing it in any way keeps them all.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(const UiThemeTable &ui_themes, const QString &current_ui_theme, int icon_size,
                   bool hide_extensions, const FontParams &font_params, bool always_load_home,
                   QWidget *parent = nullptr);

    // A UI colour theme also sets the font colour to the theme's own text colour.
    void on_ui_theme_change(const QString &name);
    void on_size_change(int value);
    // Sends the whole font (family, size, colour, bold, italic).
    void on_font_params_change();
    // Asks for a font colour; cancelling changes nothing.
    void pick_color();
    void on_ext_change(bool checked);
    void on_home_startup_change(bool checked);
    // The check box's state as the window has it; sends nothing.
    void set_folders_on_top(bool on_top);

    const UiThemeTable &ui_themes;
    QString current_color;

    QComboBox *ui_theme_combo;
    QSlider *size_slider;
    QLabel *size_label;
    QFontComboBox *font_combo;
    QSlider *font_size_slider;
    QLabel *font_size_label;
    QPushButton *color_btn;
    QCheckBox *bold_check;
    QCheckBox *italic_check;
    QCheckBox *ext_check;
    QCheckBox *home_check;
    QCheckBox *folders_check;

signals:
    // The theme's name and the font colour that goes with it.
    void ui_theme_changed(const QString &name, const QString &font_color);
    void icon_size_changed(int icon_size);
    // The address and search fields follow the views' font size, `input_size`.
    void font_changed(const FontParams &params, int input_size);
    void hide_extensions_changed(bool hide);
    void always_load_home_changed(bool always);
    void folders_on_top_changed(bool on_top);

private:
    void restyle_color_button();
};
