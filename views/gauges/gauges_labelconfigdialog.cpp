/*
 * Edits a label gauge live: a control's signal calls the matching setter of the gauge at once, so
 * there is no step that applies the values at the end. The constructor creates the controls, lays
 * them out, loads them from the gauge and connects them last. Later reloads go through
 * updateFromGauge, with the connections in place. The gauge is held by reference and must outlive
 * the dialog's use of it.
 */
#include "gauges_labelconfigdialog.h"

#include "gauges_labelgauge.h"
#include "gauges_viewwiring.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::SmartColour;

ulvo::gui::wx::Label* labelCaption(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

} // namespace

LabelConfigDialog::LabelConfigDialog(wxWindow* parent, LabelGauge& gauge)
    : Dialog(parent, ulvo::translate(L"Label Configuration"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_gauge(gauge)
{
    // Comes first because the layout and the loading both use the control pointers it sets.
    createControls();
    layOut();
    m_background->setColour(gauge.backgroundColour());
    m_label->setColour(gauge.labelColour());
    m_shadowColour->setColour(gauge.shadowColour());
    updateFromGauge();
    // Connected after the first load, so that filling the controls does not call the gauge's
    // setters. Otherwise a font size outside the spin box's range could be changed just by opening
    // the dialog.
    connectControls();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 200)));
}

void LabelConfigDialog::createControls()
{
    // The dialog is the parent of these controls and deletes them with itself, so the members are
    // plain pointers.
    m_title = new ulvo::gui::wx::TextEdit(this, m_gauge.title());
    m_text = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    m_font = new ulvo::gui::wx::FontSelector(this, ulvo::translate(L"Pick Label Font"), m_gauge.labelFont(),
                                             m_gauge.baseFont(), wxBORDER_THEME);
    m_fixedSize = new CheckBox(this, ulvo::translate(L"Fixed Size"));
    m_fontSize =
        new ulvo::gui::wx::SpinBoxDouble(this, kSmallestFontSize, kLargestFontSize, kSmallestFontSize, 1.0);
    m_background = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
    m_transparent = new CheckBox(this, ulvo::translate(L"Transparent"));
    m_label = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
    m_shadowColour = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
    m_showShadow = new CheckBox(this, ulvo::translate(L"Show Shadow"));
}

void LabelConfigDialog::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Sections are appended to the column, so the order of the calls is the order on screen. The
    // lambda captures locals by reference and must not be kept beyond this method.
    const auto section = [&](const wchar_t* heading, wxSizer* content)
    {
        auto* division = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(heading));
        division->Add(content, 1, wxEXPAND | wxALL, spacing);
        column->Add(division, 0, wxEXPAND | wxTOP, spacing);
    };

    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(labelCaption(this, L"Title"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    title->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(title, 0, wxEXPAND);

    auto* label = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxBoxSizer(wxHORIZONTAL);
    text->Add(labelCaption(this, L"Text"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    text->Add(m_text, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    text->Add(m_fixedSize, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    text->Add(m_fontSize, 0, wxALIGN_CENTER_VERTICAL);
    label->Add(text, 0, wxEXPAND | wxBOTTOM, spacing);
    auto* font = new wxBoxSizer(wxHORIZONTAL);
    font->Add(labelCaption(this, L"Font"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    font->Add(m_font, 1, wxALIGN_CENTER_VERTICAL);
    label->Add(font, 0, wxEXPAND);
    section(L"Label", label);

    // The cells fill row by row with caption, picker and check box, so the order of the Add calls
    // decides which column a control lands in.
    auto* colours = new wxFlexGridSizer(3, spacing, spacing);
    // Columns count from 0, so it is the pickers that take the extra width.
    colours->AddGrowableCol(1, 1);
    colours->Add(labelCaption(this, L"Background"), 0, wxALIGN_CENTER_VERTICAL);
    colours->Add(m_background, 1, wxEXPAND);
    colours->Add(m_transparent, 0, wxALIGN_CENTER_VERTICAL);
    colours->Add(labelCaption(this, L"Label"), 0, wxALIGN_CENTER_VERTICAL);
    colours->Add(m_label, 1, wxEXPAND);
    // The label colour has no check box. Without this empty cell the "Shadow" caption would move
    // up into the third column and shift the cells after it.
    colours->AddSpacer(0);
    colours->Add(labelCaption(this, L"Shadow"), 0, wxALIGN_CENTER_VERTICAL);
    colours->Add(m_shadowColour, 1, wxEXPAND);
    colours->Add(m_showShadow, 0, wxALIGN_CENTER_VERTICAL);
    section(L"Colours", colours);

    // The sections have proportion 0, so this spacer takes the spare height and keeps the button
    // at the bottom.
    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND | wxTOP, spacing);
    // A second sizer puts the margin around the whole column, which has no border of its own.
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

void LabelConfigDialog::connectControls()
{
    // The setter lambdas capture the gauge object itself and do not go through the dialog. The
    // receiver named in a connection is the object its lambda works on: the gauge for setters, the
    // dialog for its own controls.
    LabelGauge& gauge = m_gauge;
    connectTitleEdit(m_title->valueChanged, gauge);
    // Together with the line above, the title travels both ways. Gauge::setTitle returns on an
    // equal text, which stops an edit from going round again.
    gauge.titleChanged.connect(this, [this](const ulvo::String& title) { m_title->setText(title); });
    // The spin box and the pickers also announce what a reload gives them: a size clamped into
    // the spin box's range is written back.
    m_fontSize->valueChanged.connect(&gauge, [&gauge](double size) { gauge.setFontSize(size); });
    m_fixedSize->clicked.connect(&gauge, [&gauge](bool on) { gauge.setFixedFontSize(on); });
    m_transparent->clicked.connect(&gauge, [&gauge](bool on) { gauge.setTransparent(on); });
    m_showShadow->clicked.connect(&gauge, [&gauge](bool on) { gauge.setShadow(on); });
    m_text->valueChanged.connect(&gauge, [&gauge](const ulvo::String& text) { gauge.setText(text); });
    m_background->colourChanged.connect(&gauge, [&gauge](const SmartColour& colour)
                                        { gauge.setBackgroundColour(colour); });
    m_label->colourChanged.connect(&gauge,
                                   [&gauge](const SmartColour& colour) { gauge.setLabelColour(colour); });
    m_shadowColour->colourChanged.connect(&gauge, [&gauge](const SmartColour& colour)
                                          { gauge.setShadowColour(colour); });
    m_font->changed.connect(&gauge, [&gauge](const ulvo::gui::wx::FontSelection& selection)
                            { gauge.setLabelFont(selection); });
    // A second receiver on the same click. It reads the check boxes and not the gauge, so it does
    // not matter which of the two receivers runs first.
    m_transparent->clicked.connect(this, [this](bool) { updateColourPickers(); });
    m_showShadow->clicked.connect(this, [this](bool) { updateColourPickers(); });
}

void LabelConfigDialog::updateFromGauge()
{
    m_reload.reload(
        [this]
        {
            // Has to run first, because updateColourPickers reads the check boxes that are set
            // here.
            loadControls();
            updateColourPickers();
        });
}

void LabelConfigDialog::loadControls()
{
    // Values are read from the gauge one at a time, not from a copy taken beforehand. A control
    // that announces its new value may call a setter while the controls further down still show
    // their old values.
    m_title->setText(m_gauge.title());
    m_font->setSelection(m_gauge.labelFont());
    m_fixedSize->SetValue(m_gauge.fixedFontSize());
    m_fontSize->SetValue(m_gauge.fontSize());
    m_transparent->SetValue(m_gauge.transparent());
    m_text->setText(m_gauge.text());
    m_background->setColour(m_gauge.backgroundColour());
    m_label->setColour(m_gauge.labelColour());
    m_showShadow->SetValue(m_gauge.shadow());
    m_shadowColour->setColour(m_gauge.shadowColour());
}

void LabelConfigDialog::updateColourPickers()
{
    // The pickers are just switched on or off and keep their colours, so clearing "Transparent"
    // makes the same background colour available again.
    m_background->Enable(!m_transparent->GetValue());
    m_shadowColour->Enable(m_showShadow->GetValue());
}

} // namespace ryn
