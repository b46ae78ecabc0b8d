/*
 * Shows the global settings and announces each change at once through a signal, so the window can
 * apply it while the dialog is still open. The constructor fills the controls from the given
 * values and then connects them; each slot reads its control, updates what the dialog shows and
 * emits. The font colour has no control that holds it: current_color does, shared by the theme
 * slot, the colour picker and the font slot, and the button is restyled whenever it changes.
 */
#include "settings/settingsdialog.h"

#include "settings/uithemetable.h"

#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Light grey and white regardless of the window's theme, so the controls stay legible
// under dark themes; these rules win over the window's for the same properties.
const QString dialog_style = QStringLiteral(
    "QDialog { background-color: #f8f9fa; }\n"
    "QLabel, QCheckBox { color: #212529; }\n"
    "QComboBox, QSlider, QPushButton { color: #212529; }\n"
    // The window's button colours are the theme's, which need not suit this grey.
    "QPushButton { background-color: #e9ecef; border: 1px solid #ced4da; border-radius: 4px; "
    "padding: 5px 14px; }\n"
    "QComboBox { background-color: #ffffff; border: 1px solid #ced4da; border-radius: 4px; padding: 2px; }\n"
    "QComboBox QAbstractItemView { background-color: #ffffff; color: #212529; }");

QString px_text(int value)
{
    // A free function has no tr() of its own; the dialog's keeps the text in the same translation
    // context as the rest.
    return SettingsDialog::tr("%1px").arg(value);
}

QString pt_text(int value)
{
    return SettingsDialog::tr("%1pt").arg(value);
}

QHBoxLayout *row_of(QWidget *first, QWidget *second)
{
    // Made without a parent: the form layout takes ownership when the row is added to it.
    auto *row = new QHBoxLayout();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

} // namespace

SettingsDialog::SettingsDialog(const UiThemeTable &ui_themes, const QString &current_ui_theme, int icon_size,
                               bool hide_extensions, const FontParams &font_params, bool always_load_home,
                               QWidget *parent)
    : QDialog(parent)
    , ui_themes(ui_themes)
    , current_color(font_params.color)
{
    setWindowTitle(tr("Global Settings"));
    setFixedWidth(350);
    setStyleSheet(dialog_style);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    ui_theme_combo = new QComboBox(this);
    ui_theme_combo->addItems(ui_themes.names());
    // The combo box isn't editable, so a name that is not in the list leaves the first theme
    // selected.
    ui_theme_combo->setCurrentText(current_ui_theme);
    form->addRow(tr("UI Color Theme:"), ui_theme_combo);

    // The labels show the given sizes even where the sliders clamp them, so an
    // out-of-range stored size is visible and stays untouched until a slider moves.
    size_slider = new QSlider(Qt::Horizontal, this);
    // QSlider clamps to this range: a stored size of 80 puts the handle at 64 while the label
    // beside it says 80px.
    size_slider->setRange(16, 64);
    size_slider->setValue(icon_size);
    size_label = new QLabel(px_text(icon_size), this);
    // The row's label names the row, which holds two widgets: the slider needs its own name.
    size_slider->setAccessibleName(tr("Icon Size"));
    form->addRow(tr("Icon Size:"), row_of(size_slider, size_label));

    font_combo = new QFontComboBox(this);
    font_combo->setCurrentFont(QFont(font_params.family));
    form->addRow(tr("Font Family:"), font_combo);

    font_size_slider = new QSlider(Qt::Horizontal, this);
    font_size_slider->setRange(8, 36);
    font_size_slider->setValue(font_params.size);
    font_size_label = new QLabel(pt_text(font_params.size), this);
    font_size_slider->setAccessibleName(tr("Font Size"));
    form->addRow(tr("Font Size:"), row_of(font_size_slider, font_size_label));

    color_btn = new QPushButton(tr("Select Color"), this);
    // Needs both color_btn, made just above, and current_color, set in the initializer list.
    restyle_color_button();
    color_btn->setAccessibleDescription(tr("Font Color"));
    form->addRow(tr("Font Color:"), color_btn);

    bold_check = new QCheckBox(tr("Bold"), this);
    bold_check->setChecked(font_params.bold);
    italic_check = new QCheckBox(tr("Italic"), this);
    italic_check->setChecked(font_params.italic);
    form->addRow(tr("Style:"), row_of(bold_check, italic_check));

    ext_check = new QCheckBox(tr("Show File Extensions"), this);
    // The box says "show" while the setting says "hide", so the value is inverted here and again
    // in on_ext_change().
    ext_check->setChecked(!hide_extensions);
    form->addRow(tr("General:"), ext_check);
    // Its state isn't among the constructor's arguments; set_folders_on_top() supplies it.
    folders_check = new QCheckBox(tr("Keep Folders on Top"), this);
    form->addRow(QString(), folders_check);

    home_check = new QCheckBox(tr("Always Load Home on Startup"), this);
    home_check->setChecked(always_load_home);
    form->addRow(tr("Startup:"), home_check);

    layout->addLayout(form);
    // Doubled so the ampersand is drawn rather than taken as a mnemonic marker.
    auto *save_btn = new QPushButton(tr("Save && Close"), this);
    layout->addWidget(save_btn);

    // Connected only now: setting the initial states above must not apply anything.
    connect(ui_theme_combo, &QComboBox::currentTextChanged, this, &SettingsDialog::on_ui_theme_change);
    connect(size_slider, &QSlider::valueChanged, this, &SettingsDialog::on_size_change);
    connect(font_combo, &QFontComboBox::currentFontChanged, this, &SettingsDialog::on_font_params_change);
    connect(font_size_slider, &QSlider::valueChanged, this, &SettingsDialog::on_font_params_change);
    connect(color_btn, &QPushButton::clicked, this, &SettingsDialog::pick_color);
    connect(bold_check, &QCheckBox::toggled, this, &SettingsDialog::on_font_params_change);
    connect(italic_check, &QCheckBox::toggled, this, &SettingsDialog::on_font_params_change);
    connect(ext_check, &QCheckBox::toggled, this, &SettingsDialog::on_ext_change);
    connect(home_check, &QCheckBox::toggled, this, &SettingsDialog::on_home_startup_change);
    // Connected signal to signal, as the checkbox value needs no conversion. This is why
    // set_folders_on_top() has to block the checkbox's signals.
    connect(folders_check, &QCheckBox::toggled, this, &SettingsDialog::folders_on_top_changed);
    // Accepting closes the dialog; the changes themselves have already gone out, one signal at a
    // time.
    connect(save_btn, &QPushButton::clicked, this, &QDialog::accept);
}

void SettingsDialog::on_ui_theme_change(const QString &name)
{
    // A theme brings its own text colour, which replaces one picked earlier. An unknown name keeps
    // the present colour but is still announced.
    if (ui_themes.contains(name)) {
        current_color = ui_themes.theme_or_default(name).header_text;
        restyle_color_button();
    }
    // The colour travels with the theme name, as font_changed is not emitted here.
    emit ui_theme_changed(name, current_color);
}

void SettingsDialog::on_size_change(int value)
{
    size_label->setText(px_text(value));
    emit icon_size_changed(value);
}

// Takes no arguments so that signals carrying a font, a number or a bool can all be connected to
// it. It reads every font control afresh and sends the full set, whichever of them changed.
void SettingsDialog::on_font_params_change()
{
    const int size = font_size_slider->value();
    font_size_label->setText(pt_text(size));

    FontParams params;
    params.family = font_combo->currentFont().family();
    params.size = size;
    params.color = current_color;
    params.bold = bold_check->isChecked();
    params.italic = italic_check->isChecked();
    emit font_changed(params, size);
}

void SettingsDialog::pick_color()
{
    const QColor color = QColorDialog::getColor(QColor(current_color), this, tr("Select Font Color"));
    // Cancelling the colour dialog returns an invalid colour; the old one then stays and nothing
    // is emitted.
    if (!color.isValid())
        return;
    // Stored before the two calls below, since both read current_color. name() gives the "#rrggbb"
    // form, which the style sheet also accepts.
    current_color = color.name();
    restyle_color_button();
    on_font_params_change();
}

void SettingsDialog::on_ext_change(bool checked)
{
    emit hide_extensions_changed(!checked);
}

void SettingsDialog::on_home_startup_change(bool checked)
{
    emit always_load_home_changed(checked);
}

void SettingsDialog::set_folders_on_top(bool on_top)
{
    // Without the blocker, setChecked() would emit toggled and so folders_on_top_changed, as if
    // the user had clicked. It lasts until the end of this function.
    const QSignalBlocker quiet(folders_check);
    folders_check->setChecked(on_top);
}

// Lightness is the midpoint of the strongest and weakest channels: #f1c40f has 241 and 15, which
// gives 128 and so black text, while #212529 has 41 and 33, which gives 37 and so white.
void SettingsDialog::restyle_color_button()
{
    // Black text from lightness 128 on: mid-bright colours such as #f1c40f read better so.
    const QString text = QColor(current_color).lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
    color_btn->setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(current_color, text));
}
