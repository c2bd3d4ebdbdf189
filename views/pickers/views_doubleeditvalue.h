#pragma once
// The value model of the offset knob edits: one real number rounded to a number of decimals,
// mapped linearly onto the knob's travel and announced on every change.
#include "ulvo_gui_wx_editvalue.h"
#include "ulvo_signal.h"

namespace ryn
{

class DoubleEditValue : public ulvo::gui::wx::EditValue
{
public:
    // Unreadable or non-finite text changes nothing; a fraction is kept to `decimals` places.
    void setText(const ulvo::String& text) override;
    void setKnobPosition(double position) override;
    void setValue(double value) override;
    ulvo::String text() const override;
    double knobPosition() const override;
    double value() const override { return m_value; }
    void step(int increments) override;

    double stepSize = 1.0;
    double origin = 0.0;
    double scale = 1.0;
    double minimum = 0.0;
    double maximum = 0.0;
    int decimals = 0;
    bool clamp = false;
    ulvo::Signal<double> changed;

private:
    double m_value = 0.0;
};

} // namespace ryn
