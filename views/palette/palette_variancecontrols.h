#pragma once
// The controls of one range of the palette generator in a titled group: minimum, maximum, step
// and "Sequential". The minimum never exceeds the maximum: raising one past the other drags the
// other along before the change is announced.
#include "palette_generator.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

class wxSizer;
class wxWindow;

namespace ulvo::gui::wx
{
class CheckBox;
class SpinBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class PaletteVarianceControls : public ulvo::GuardedObject
{
public:
    // The spin boxes reach 0 .. limit, the step 1 .. limit.
    PaletteVarianceControls(wxWindow* parent, const ulvo::String& title, int limit,
                            const ColourRestrictions::Range& initial);

    ColourRestrictions::Range range() const;
    wxSizer* sizer() const { return m_sizer; }

    ulvo::gui::wx::SpinBox& minimum() { return *m_minimum; }
    ulvo::gui::wx::SpinBox& maximum() { return *m_maximum; }
    ulvo::gui::wx::SpinBox& step() { return *m_step; }
    ulvo::gui::wx::CheckBox& sequential() { return *m_sequential; }

    ulvo::Signal0 changed;

private:
    void onMinimumChanged(int value);
    void onMaximumChanged(int value);

    ulvo::gui::wx::SpinBox* m_minimum = nullptr;
    ulvo::gui::wx::SpinBox* m_maximum = nullptr;
    ulvo::gui::wx::SpinBox* m_step = nullptr;
    ulvo::gui::wx::CheckBox* m_sequential = nullptr;
    wxSizer* m_sizer = nullptr;
    // A correction of the other box is part of this change, not a second one.
    bool m_correcting = false;
};

} // namespace ryn
