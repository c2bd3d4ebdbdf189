#pragma once
// A horizontal slider that publishes its position, as an integer and as the fraction of its
// range, once per change of position; and the common row of slider, number edit and units text
// whose slider and edit follow each other.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/slider.h>

class wxSizer;

namespace ulvo::gui::wx
{

class IntEdit;
class Label;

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

// The three windows are children of the parent given to `create`; the row does not own them.
struct SliderWithValueAndUnits
{
    // A negative units width leaves the units text at its natural size. The caller adds the
    // returned sizer to its own layout.
    wxSizer* create(wxWindow* parent, int value, int minimum, int maximum, const String& unitsText,
                    int unitsWidth);
    // Moves the slider without a signal and shows the value in the edit.
    void setValue(int value);

    Slider* slider = nullptr;
    IntEdit* edit = nullptr;
    Label* unitsLabel = nullptr;
    wxSizer* sizer = nullptr;
};

} // namespace ulvo::gui::wx
