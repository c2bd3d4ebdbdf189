#include "ulvo_gui_wx_realpropertyeditortarget.h"

namespace ulvo
{

// The knob never keeps its property alive: only the weak half of the binding is kept.
RealPropertyEditorTarget::RealPropertyEditorTarget(EditedValue<double> edited,
                                                   const RealPropertyPolicy& policy)
    : m_edited(std::move(edited)), m_mapping(policy.knobMinimum, policy.knobRange, policy.decimals)
{
    m_edited.write = nullptr;
}

void RealPropertyEditorTarget::setText(const String& text)
{
    if (m_edited.alive())
        m_edited.property->setValue(text);
}

void RealPropertyEditorTarget::setKnobPosition(double position)
{
    if (m_edited.alive())
        m_edited.writeWhileAlive(m_mapping.valueAtPosition(position));
}

void RealPropertyEditorTarget::setValue(double value)
{
    if (m_edited.alive())
        m_edited.writeWhileAlive(m_mapping.valueFor(value));
}

String RealPropertyEditorTarget::text() const
{
    return m_edited.alive() ? m_edited.property->valueText() : String();
}

double RealPropertyEditorTarget::knobPosition() const
{
    if (!m_edited.alive())
    {
        m_mapping.forgetPosition();
        return 0;
    }
    return m_mapping.positionOf(m_edited.read());
}

double RealPropertyEditorTarget::value() const
{
    return m_edited.alive() ? m_edited.read() : 0;
}

void RealPropertyEditorTarget::step(int increments)
{
    if (m_edited.alive())
        setKnobPosition(m_mapping.steppedPosition(m_edited.read(), increments));
}

} // namespace ulvo
