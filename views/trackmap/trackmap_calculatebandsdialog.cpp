/*
 * Builds a dialog that edits a ColourBandsConfig: setConfig spreads it over the controls and
 * getConfig collects it again. The constructor creates the controls, lays them out, connects their
 * clicks and finally sets which are enabled. The ticks of Single Band, Count and Width decide the
 * last, so updateControls has to run after a change to them, whether it comes from a click or from
 * setConfig.
 */
#include "trackmap_calculatebandsdialog.h"

#include "trackmap_colourbandsconfig.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gradientpicker.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <limits>

namespace ryn
{

using ulvo::gui::wx::CheckBox;

// The order is fixed: the layout, the connections and updateControls all use the pointers that
// buildControls fills.
CalculateBandsDialog::CalculateBandsDialog(wxWindow* owner, const ulvo::String& title)
    : Dialog(owner, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    buildControls();
    layoutControls();
    connectControls();
    updateControls();
}

// Each control gets the dialog as its parent, and a wxWidgets parent deletes its children, so the
// member pointers are never deleted here.
void CalculateBandsDialog::buildControls()
{
    using ulvo::gui::wx::Button;
    using ulvo::gui::wx::SpinBoxDouble;
    using ulvo::gui::wx::ThemedPngIcon;
    m_singleBand = new CheckBox(this, ulvo::translate(L"Single Band"));
    m_gradient = new ulvo::gui::wx::GradientPicker(this);
    m_widthBox = new CheckBox(this, ulvo::translate(L"Width"));
    // The limits span all finite doubles. The lower one is the negated maximum because
    // numeric_limits<double>::min() is the smallest positive normal value, not the lowest.
    constexpr double largest = std::numeric_limits<double>::max();
    m_width = new SpinBoxDouble(this, -largest, largest, 0, 1);
    m_countBox = new CheckBox(this, ulvo::translate(L"Count"));
    // The pair has to start with one box ticked, as the click handlers only swap the two.
    m_countBox->SetValue(true);
    // The limits 1 and 100 match those calculateColourBands applies to the count; change them
    // together.
    m_count = new SpinBoxDouble(this, 1, 100, 10, 1);
    m_colourA = new ulvo::gui::wx::ColourPicker(this);
    m_colourB = new ulvo::gui::wx::ColourPicker(this);
    m_hueBlend = new CheckBox(this, ulvo::translate(L"Hue Blend"));
    m_apply = new Button(this, ThemedPngIcon(L"calculate.png"), ulvo::translate(L"&Apply"));
    m_close = new Button(this, ThemedPngIcon(L"cross.png"), ulvo::translate(L"&Close"));
}

void CalculateBandsDialog::layoutControls()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    const auto label = [this](const wchar_t* text)
    { return new ulvo::gui::wx::Label(this, ulvo::translate(text)); };
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* range = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Range"));
    range->Add(m_range.createControls(this, false), 0, wxEXPAND | wxALL, spacing);
    column->Add(range, 0, wxEXPAND | wxALL, spacing);

    auto* bands = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Bands"));
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1);
    // The cell expands with its column, but the stretch spacer takes the extra width, so the spin
    // box keeps its natural size.
    const auto spinRow = [](wxWindow* spin)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        row->AddStretchSpacer(1);
        return row;
    };
    grid->Add(m_singleBand, 0, wxALIGN_CENTER_VERTICAL);
    // The grid fills its two columns row by row, so a row with one control needs an empty cell
    // too; without it every later label would slip into the wrong column.
    grid->AddSpacer(0);
    grid->Add(label(L"Gradient"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_gradient, 0, wxEXPAND);
    grid->Add(m_countBox, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(spinRow(m_count), 0, wxEXPAND);
    grid->Add(m_widthBox, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(spinRow(m_width), 0, wxEXPAND);
    grid->Add(label(L"Colour A"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_colourA, 0, wxEXPAND);
    grid->Add(label(L"Colour B"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_colourB, 0, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(m_hueBlend, 0, wxALIGN_CENTER_VERTICAL);
    bands->Add(grid, 0, wxEXPAND | wxALL, spacing);
    column->Add(bands, 0, wxEXPAND | wxALL, spacing);

    // Takes the extra height when the dialog is enlarged, which keeps the buttons at the bottom
    // edge.
    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_apply, 0, wxRIGHT, spacing);
    buttons->Add(m_close);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    // Comes last because it measures the finished layout; it also makes that size the minimum the
    // user can shrink the dialog to.
    SetSizerAndFit(column);
}

void CalculateBandsDialog::connectControls()
{
    // Count and Width are alternatives: one of them stays ticked.
    m_countBox->clicked.connect(this, [this](bool on) { m_widthBox->SetValue(!on); });
    // Setting a wx check box from code sends no click event, so the two handlers do not set each
    // other off. Clicking a ticked Count clears it and ticks Width.
    m_widthBox->clicked.connect(this, [this](bool on) { m_countBox->SetValue(!on); });
    // Connected after the two swaps, so that updateControls finds both boxes already switched if
    // handlers run in the order of their connection.
    for (CheckBox* box : {m_singleBand, m_countBox, m_widthBox})
        box->clicked.connect(this, [this](bool) { updateControls(); });
    m_apply->clicked.connect(this, [this] { applyClicked(); });
    m_close->clicked.connect(this, [this] { finish(rejectCode()); });
}

// Both boxes are set from the one flag, since the swapping handlers answer only to clicks. For the
// same reason the enabled states are refreshed explicitly at the end.
void CalculateBandsDialog::setConfig(const ColourBandsConfig& config)
{
    m_range.setUserRange(config.userRange);
    m_range.setAuto(config.autoScale);
    m_singleBand->SetValue(config.singleBand);
    m_gradient->setGradient(config.gradient);
    m_widthBox->SetValue(!config.isBandCount);
    m_countBox->SetValue(config.isBandCount);
    m_width->SetValue(config.bandWidth);
    m_count->SetValue(config.bandCount);
    m_colourA->setColour(config.colourA);
    m_colourB->setColour(config.colourB);
    m_hueBlend->SetValue(config.isHueBlend);
    updateControls();
}

// Disabled controls are read as well, so the count, width and colours of a mode not in use survive
// a round trip through setConfig. Only the Count box is asked for the mode, Width being its
// opposite.
void CalculateBandsDialog::getConfig(ColourBandsConfig& config)
{
    config.userRange = m_range.userRange();
    config.autoScale = m_range.autoBox().GetValue();
    config.singleBand = m_singleBand->GetValue();
    config.gradient = m_gradient->gradient();
    config.isBandCount = m_countBox->GetValue();
    config.bandWidth = m_width->GetValue();
    config.bandCount = m_count->GetValue();
    config.colourA = m_colourA->colour();
    config.colourB = m_colourB->colour();
    config.isHueBlend = m_hueBlend->GetValue();
}

// With Single Band ticked only the gradient is enabled among these controls. Otherwise the
// gradient is off and, of the two spin boxes, only the one whose box is ticked is on. Ticks and
// values are left alone, so unticking Single Band brings back the earlier choice.
void CalculateBandsDialog::updateControls()
{
    const bool single = m_singleBand->GetValue();
    m_gradient->Enable(single);
    // The list type is spelled out because the pointers are of different classes and none could be
    // deduced.
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_widthBox, m_countBox, m_colourA, m_colourB, m_hueBlend})
        control->Enable(!single);
    m_width->Enable(!single && m_widthBox->GetValue());
    m_count->Enable(!single && m_countBox->GetValue());
}

} // namespace ryn
