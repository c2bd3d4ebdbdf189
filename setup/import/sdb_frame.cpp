#include "sdb_frame.h"

#include "sdb_network.h"

namespace sdb
{

void Frame::setName(const std::string& name)
{
    if (m_name != name)
        m_name = name;
}

void Frame::setTransmitter(const std::string& nodeName)
{
    m_transmitter = nodeName;
    if (m_owner)
        m_owner->assignTransmitter(this, nodeName);
}

Signal* Frame::createSignal()
{
    m_signals.push_back(std::make_unique<Signal>(this));
    return m_signals.back().get();
}

Signal* Frame::findSignal(std::string_view name) const
{
    for (const auto& signal : m_signals)
        if (signal->spec().name == name)
            return signal.get();
    return nullptr;
}

Signal* Frame::multiplexor() const
{
    for (const auto& signal : m_signals)
        if (signal->spec().multiplexor())
            return signal.get();
    return nullptr;
}

Signal* Frame::setSignalValueType(std::string_view name, std::uint8_t valueType)
{
    Signal* signal = findSignal(name);
    if (signal)
        signal->spec().valueType = valueType;
    return signal;
}

bool Frame::isFd() const
{
    const AttributeValue* value = m_attributes.find("VFrameFormat");
    if (!value)
        return false;
    if (value->text == "StandardCAN_FD" || value->text == "ExtendedCAN_FD")
        return true;
    return value->kind != AttributeValue::String && value->truncated() == 15;
}

std::int64_t Frame::cycleTime() const
{
    const AttributeValue* value = m_attributes.find("GenMsgCycleTime");
    return value ? value->truncated() : 0;
}

void Frame::setSelected(bool selected)
{
    setSelectedOnly(selected);
    for (const auto& signal : m_signals)
        signal->setSelected(selected);
}

void Frame::setSelectedOnly(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    if (!m_owner)
        return;
    if (selected)
        m_owner->markSelected();
    else
        m_owner->updateSelected();
}

void Frame::updateSelected()
{
    bool any = false;
    for (const auto& signal : m_signals)
        any = any || signal->selected();
    setSelectedOnly(any);
}

int Frame::checkState() const
{
    std::size_t count = 0;
    for (const auto& signal : m_signals)
        count += signal->selected() ? 1 : 0;
    if (count == 0)
        return 0;
    return count == m_signals.size() ? 1 : 2;
}

} // namespace sdb
