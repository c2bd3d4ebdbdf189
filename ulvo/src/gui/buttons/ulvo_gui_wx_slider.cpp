#include "ulvo_gui_wx_slider.h"

#include "ulvo_gui_wx_boxsizer.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"

namespace ulvo::gui::wx
{

wxBEGIN_EVENT_TABLE(Slider, wxSlider) EVT_SCROLL(Slider::onScroll) wxEND_EVENT_TABLE()

    Slider::Slider(wxWindow* parent, int value, int minimum, int maximum)
    : wxSlider(parent, wxID_ANY, value, minimum, maximum, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
               wxDefaultValidator, wxS("slider")),
      m_lastValue(value)
{
}

void Slider::setValue(int value)
{
    if (value == GetValue())
        return;
    m_lastValue = value;
    SetValue(value);
    m_lastValue = GetValue();
    publishValue();
}

double Slider::fraction() const
{
    const int range = GetMax() - GetMin();
    if (range == 0)
        return 0.0;
    return static_cast<double>(m_lastValue - GetMin()) / range;
}

void Slider::publishValue()
{
    const GuardedPtr<Slider> self(this);
    valueChanged(m_lastValue);
    if (self && fractionChanged.hasConnections())
        fractionChanged(fraction());
}

void Slider::onScroll(wxScrollEvent& event)
{
    if (event.GetPosition() == m_lastValue)
        return;
    m_lastValue = event.GetPosition();
    publishValue();
}

// ---------------------------------------------------------------------------------------------

wxSizer* SliderWithValueAndUnits::create(wxWindow* parent, int value, int minimum, int maximum,
                                         const String& unitsText, int unitsWidth)
{
    slider = new Slider(parent, value, minimum, maximum);
    edit = new IntEdit(parent, value, 10, wxTE_RIGHT);
    unitsLabel = new Label(parent, unitsText, 0, wxID_ANY);
    if (unitsWidth >= 0)
        unitsLabel->SetMinSize(wxSize(unitsWidth, -1));
    const wxSize editSize(static_cast<int>(ScaleForDpi(parent, 40)), -1);
    edit->SetInitialSize(editSize);
    edit->SetMinSize(editSize);

    IntEdit* const rowEdit = edit;
    Slider* const rowSlider = slider;
    slider->valueChanged.connect(edit, [rowEdit](int position) { rowEdit->SetValue(position); });
    edit->valueChanged.connect(slider,
                               [rowEdit, rowSlider](long long typed)
                               {
                                   const int position = static_cast<int>(typed);
                                   rowSlider->setValue(position);
                                   // The slider clamps; the edit shows where it ended.
                                   if (rowEdit->number() != rowSlider->GetValue())
                                       rowEdit->SetValue(rowSlider->GetValue());
                               });

    sizer = new BoxSizer(wxHORIZONTAL, StandardSpacing());
    sizer->Add(slider, 1, wxEXPAND);
    sizer->Add(edit, 0, wxEXPAND);
    sizer->Add(unitsLabel, 0, wxEXPAND);
    return sizer;
}

void SliderWithValueAndUnits::setValue(int value)
{
    slider->SetValue(value);
    edit->SetValue(value);
}

} // namespace ulvo::gui::wx
