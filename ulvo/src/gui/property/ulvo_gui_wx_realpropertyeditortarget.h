#pragma once
// The value model of a knob that edits a real-valued property: the knob's position maps onto the
// property's range, and the knob stays where the user left it although the value was rounded.
#include "ulvo_gui_wx_editvalue.h"
#include "ulvo_propertyeditorkit.h"
#include "ulvo_realpropertypolicy.h"

namespace ulvo
{

class RealPropertyEditorTarget : public gui::wx::EditValue
{
public:
    RealPropertyEditorTarget(EditedValue<double> edited, const RealPropertyPolicy& policy);

    void setText(const String& text) override;
    void setKnobPosition(double position) override;
    void setValue(double value) override;
    String text() const override;
    double knobPosition() const override;
    double value() const override;
    void step(int increments) override;
    gui::wx::BuddyRange range() const override { return {0, 0, 0.1}; }

private:
    EditedValue<double> m_edited;
    mutable RealKnobMapping m_mapping;
};

} // namespace ulvo
