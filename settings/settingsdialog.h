#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSlider;

class Vantrel;
struct FontParams;

// The modal "Global Settings" dialog; every change reaches the main window the
// moment it is made, so closing it in any way keeps them all.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(Vantrel *explorer, int icon_size, bool hide_extensions, const FontParams &font_params,
                   bool always_load_home, QWidget *parent = nullptr);

    // A UI colour theme also sets the font colour to the theme's own text colour.
    void on_ui_theme_change(const QString &name);
    void on_size_change(int value);
    // Sends the whole font (family, size, colour, bold, italic) to the main window.
    void on_font_params_change();
    // Asks for a font colour; cancelling changes nothing.
    void pick_color();
    void on_ext_change(bool checked);
    void on_home_startup_change(bool checked);

    Vantrel *explorer;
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

private:
    void restyle_color_button();
};
