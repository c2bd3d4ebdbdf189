/*
 * Builds four numeric settings and a check box in a dialog and reports each edit through one
 * signal. A table supplies label, lower limit and start value per row, and the getters read the
 * spin boxes by enum index. Every control leads to onSettingsChanged(), which first enables or
 * greys the numeric rows by the check box and then emits settingsChanged, so a listener can read
 * the new values back through the getters.
 */
#include "trackmap_segmentgeneratordialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{
namespace
{

struct SettingRow
{
    const wchar_t* label;
    double minimum;
    double value;
};

// One row per Setting, in the enum's order: the constructor and the getters use the same index, so
// moving a row alone would put its label and limits on another setting's value.
constexpr SettingRow kRows[] = {
    {L"Minimum segment size [m]", 0.0, 50.0},
    {L"Maximum turn radius [m]", 0.1, 300.0},
    {L"Analysis window size [m]", 0.1, 20.0},
    {L"Analysis step size [m]", 0.1, 2.0},
};
// Upper limit shared by the four spin boxes; the lower limit comes from the row.
constexpr double kMaximum = 9999.0;

} // namespace

TrackSegmentGeneratorDialog::TrackSegmentGeneratorDialog(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Generate Track Segments"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1);
    for (int i = 0; i < Settings; ++i)
    {
        m_labels[i] = new ulvo::gui::wx::Label(this, ulvo::translate(kRows[i].label));
        m_spins[i] = new ulvo::gui::wx::SpinBoxDouble(this, kRows[i].minimum, kMaximum, kRows[i].value, 1.0);
        m_spins[i]->valueChanged.connect(this, [this](double) { onSettingsChanged(); });
        grid->Add(m_labels[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_spins[i], 1, wxEXPAND);
    }
    m_fromSplits = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Calulate from split markers"));
    m_fromSplits->clicked.connect(this, [this](bool) { onSettingsChanged(); });
    m_fromSplits->stateChanged.connect(this, [this](bool) { onSettingsChanged(); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, spacing);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Options")), 0,
                wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    column->Add(m_fromSplits, 0, wxALL, spacing);
    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this), 0, wxLEFT, spacing);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    // -1 leaves the height to the sizer's own minimum.
    column->SetMinSize(wxSize(titleBarWidth(), -1));
    SetSizerAndFit(column);
}

double TrackSegmentGeneratorDialog::minimumSegmentSize() const
{
    return m_spins[MinimumSize]->value();
}

double TrackSegmentGeneratorDialog::maximumTurnRadius() const
{
    return m_spins[TurnRadius]->value();
}

double TrackSegmentGeneratorDialog::windowSize() const
{
    return m_spins[Window]->value();
}

double TrackSegmentGeneratorDialog::stepSize() const
{
    return m_spins[Step]->value();
}

bool TrackSegmentGeneratorDialog::fromSplitMarkers() const
{
    return m_fromSplits->GetValue();
}

void TrackSegmentGeneratorDialog::onSettingsChanged()
{
    // Greyed spin boxes keep their values, so the getters still answer while the box is ticked and
    // unticking it brings the same settings back.
    const bool own = !m_fromSplits->GetValue();
    for (int i = 0; i < Settings; ++i)
    {
        m_labels[i]->Enable(own);
        m_spins[i]->Enable(own);
    }
    settingsChanged();
}

} // namespace ryn
