#pragma once
// The value model behind a knob edit: how a number, the text that shows it and the knob's
// position map onto each other, for edits whose number is not simply linear in the position.
#include "ulvo_gui_wx_buddyable.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{

class EditValue : public RCObject
{
public:
    // Takes a typed text as the new value when it converts.
    virtual void setText(const String& text) = 0;
    // Takes a knob position, 0 to 1, as the new value.
    virtual void setKnobPosition(double position) = 0;
    virtual void setValue(double value) = 0;
    virtual String text() const = 0;
    // Within the knob's travel, 0 to 1.
    virtual double knobPosition() const = 0;
    virtual double value() const = 0;
    // Moves the value by `increments`.
    virtual void step(int increments) = 0;
    virtual BuddyRange range() const { return {0, 0, 0.1}; }
};

} // namespace ulvo::gui::wx
