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
    // Two keys per signal at most half full.
    m_slots.resize(std::bit_ceil(std::max<std::size_t>(16, signals * 4)));
    m_mask = m_slots.size() - 1;
    for (std::size_t f = 0; f < network.frameCount(); ++f)
    {
        Frame* frame = network.frame(f);
        m_frames.emplace(frame->id(), frame);
        for (std::size_t s = 0; s < frame->signalCount(); ++s)
        {
            Signal* signal = frame->signal(s);
            insert(frame, signal);
            insert(nullptr, signal);
        }
    }
}

std::uint64_t NetworkIndex::keyHash(const Frame* frame, std::string_view name)
{
    // Never 0, which marks a free slot.
    return (std::hash<std::string_view>()(name) * 31u + std::hash<const Frame*>()(frame)) | 1u;
}

void NetworkIndex::insert(const Frame* frame, Signal* signal)
{
    const std::string_view name = signal->spec().name;
    const std::uint64_t hash = keyHash(frame, name);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask)
    {
        SignalSlot& slot = m_slots[i];
        if (slot.hash == 0)
        {
            slot = {hash, frame, signal, name};
            return;
        }
        // The first signal of a key stays.
        if (slot.hash == hash && slot.frame == frame && slot.name == name)
            return;
    }
}

Signal* NetworkIndex::find(const Frame* frame, std::string_view name) const
{
    const std::uint64_t hash = keyHash(frame, name);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask)
    {
        const SignalSlot& slot = m_slots[i];
        if (slot.hash == 0)
            return nullptr;
        if (slot.hash == hash && slot.frame == frame && slot.name == name)
            return slot.signal;
    }
}

Frame* NetworkIndex::frame(std::uint32_t id) const
{
    const auto found = m_frames.find(id);
    return found == m_frames.end() ? nullptr : found->second;
}

Signal* NetworkIndex::signal(const Frame* frame, std::string_view name) const
{
    return frame ? find(frame, name) : nullptr;
}

Signal* NetworkIndex::signal(std::string_view name) const
{
    return find(nullptr, name);
}

} // namespace sdb::dbc
