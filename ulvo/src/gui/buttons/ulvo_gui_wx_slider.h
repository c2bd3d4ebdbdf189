#pragma once
// A horizontal slider that publishes its position, as an integer and as the fraction of its
// range, once per change of position.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <wx/slider.h>

namespace ulvo::gui::wx
{

class Slider : public wxSlider, public GuardedObject
{
public:
    Slider(wxWindow* parent, int value, int minimum, int maximum);

    // Publishes the position the control clamps the value to; the current position again does
    // nothing.
    void setValue(int value);
    // 0 for an empty range.
    double fraction() const;

    Signal1<int> valueChanged;
    // Only computed when somebody listens.
    Signal1<double> fractionChanged;

private:
    void publishValue();
    void onScroll(wxScrollEvent& event);

    int m_lastValue;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
