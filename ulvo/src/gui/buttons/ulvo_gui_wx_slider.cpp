#include "ulvo_gui_wx_slider.h"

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

} // namespace ulvo::gui::wx
