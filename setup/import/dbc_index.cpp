#include "dbc_index.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace sdb::dbc
{

NetworkIndex::NetworkIndex(const Network& network)
{
    std::size_t signals = 0;
    for (std::size_t f = 0; f < network.frameCount(); ++f)
        signals += network.frame(f)->signalCount();
    m_frames.reserve(network.frameCount());
    m_entries.reserve(signals);
    for (std::size_t f = 0; f < network.frameCount(); ++f)
    {
        Frame* frame = network.frame(f);
        m_frames.emplace(frame->id(), frame);
        for (std::size_t s = 0; s < frame->signalCount(); ++s)
        {
            Signal* signal = frame->signal(s);
            m_entries.push_back({frame, signal, signal->spec().name});
        }
    }
    fill(m_byFrame, true);
}

std::uint64_t NetworkIndex::keyHash(const Frame* frame, std::string_view name)
{
    return std::hash<std::string_view>()(name) * 31u + std::hash<const Frame*>()(frame);
}

void NetworkIndex::fill(SignalTable& table, bool byFrame) const
{
    // At most half full.
    table.slots.assign(std::bit_ceil(std::max<std::size_t>(16, m_entries.size() * 2)), SignalSlot());
    table.mask = table.slots.size() - 1;
    for (std::size_t e = 0; e < m_entries.size(); ++e)
    {
        const SignalEntry& entry = m_entries[e];
        const Frame* frame = byFrame ? entry.frame : nullptr;
        const std::uint64_t hash = keyHash(frame, entry.name);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & table.mask;; i = (i + 1) & table.mask)
        {
            SignalSlot& slot = table.slots[i];
            if (slot.entry == 0)
            {
                slot = {tag, static_cast<std::uint32_t>(e + 1)};
                break;
            }
            // The first signal of a key stays.
            const SignalEntry& held = m_entries[slot.entry - 1];
            if (slot.tag == tag && (!byFrame || held.frame == frame) && held.name == entry.name)
                break;
        }
    }
}

Signal* NetworkIndex::find(const SignalTable& table, const Frame* frame, std::string_view name) const
{
    const std::uint64_t hash = keyHash(frame, name);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & table.mask;; i = (i + 1) & table.mask)
    {
        const SignalSlot& slot = table.slots[i];
        if (slot.entry == 0)
            return nullptr;
        const SignalEntry& entry = m_entries[slot.entry - 1];
        if (slot.tag == tag && (!frame || entry.frame == frame) && entry.name == name)
            return entry.signal;
    }
}

Frame* NetworkIndex::frame(std::uint32_t id) const
{
    const auto found = m_frames.find(id);
    return found == m_frames.end() ? nullptr : found->second;
}

Signal* NetworkIndex::signal(const Frame* frame, std::string_view name) const
{
    return frame ? find(m_byFrame, frame, name) : nullptr;
}

Signal* NetworkIndex::signal(std::string_view name) const
{
    if (m_byName.slots.empty())
        fill(m_byName, false);
    return find(m_byName, nullptr, name);
}

} // namespace sdb::dbc
