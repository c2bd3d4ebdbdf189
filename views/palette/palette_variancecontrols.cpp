/*
 * Builds the controls for one range and hands their combined state back as a
 * ColourRestrictions::Range. The constructor lays the controls out and then connects them. An edit
 * of the minimum or the maximum passes through its own handler, which may move the other box,
 * while the step and the check box go straight to changed. Both handlers share m_correcting, so
 * that one edit ends in one changed.
 */
#include "palette_variancecontrols.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace ryn
{

PaletteVarianceControls::PaletteVarianceControls(wxWindow* parent, const ulvo::String& title, int limit,
                                                 const ColourRestrictions::Range& initial)
{
    using namespace ulvo::gui::wx;
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    // wxWidgets expects the controls in a static box sizer to be children of its static box, hence
    // box and not parent.
    wxWindow* box = group->GetStaticBox();
    m_minimum = new SpinBox(box, 0, limit, initial.minimum);
    m_maximum = new SpinBox(box, 0, limit, initial.maximum);
    m_step = new SpinBox(box, 1, limit, initial.step);
    m_sequential = new CheckBox(box, ulvo::translate(L"Sequential"));
    m_sequential->SetValue(initial.sequential);

    auto* form = new wxFlexGridSizer(2, 5, 5);
    form->AddGrowableCol(1);
    for (const auto& [text, spin] :
         {std::pair{L"Minimum", m_minimum}, std::pair{L"Maximum", m_maximum}, std::pair{L"Step", m_step}})
    {
        form->Add(new Label(box, ulvo::translate(text)), 0, wxALIGN_CENTER_VERTICAL);
        form->Add(spin, 0, wxEXPAND);
    }
    group->Add(form, 0, wxEXPAND | wxALL, 5);
    group->Add(m_sequential, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_sizer = group;

    // Connected after the initial values are in place, so building the group announces nothing.
    m_minimum->valueChanged.connect(this, [this](int value) { onMinimumChanged(value); });
    m_maximum->valueChanged.connect(this, [this](int value) { onMaximumChanged(value); });
    m_step->valueChanged.connect(this, [this](int) { changed(); });
    m_sequential->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { changed(); });
}

ColourRestrictions::Range PaletteVarianceControls::range() const
{
    return {m_minimum->GetValue(), m_maximum->GetValue(), m_step->GetValue(), m_sequential->GetValue()};
}

void PaletteVarianceControls::onMinimumChanged(int value)
{
    if (m_correcting)
        return;
    // With the maximum at 20, a new minimum of 30 takes the maximum to 30 as well. If SetValue
    // raises valueChanged, the flag makes onMaximumChanged return at once, and changed runs when
    // both boxes agree.
    if (value > m_maximum->GetValue())
    {
        m_correcting = true;
        m_maximum->SetValue(value);
        m_correcting = false;
    }
    changed();
}

void PaletteVarianceControls::onMaximumChanged(int value)
{
    if (m_correcting)
        return;
    // A maximum equal to the minimum is left alone; a smaller one pulls the minimum down to it.
    if (value < m_minimum->GetValue())
    {
        m_correcting = true;
        m_minimum->SetValue(value);
        m_correcting = false;
    }
    changed();
}

} // namespace ryn
