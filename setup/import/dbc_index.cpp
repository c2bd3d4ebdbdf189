#include "dbc_index.h"

namespace sdb::dbc
{

NetworkIndex::NetworkIndex(const Network& network)
{
    std::size_t signals = 0;
    for (std::size_t f = 0; f < network.frameCount(); ++f)
        signals += network.frame(f)->signalCount();
    m_frames.reserve(network.frameCount());
    m_frameSignals.reserve(signals);
    m_signals.reserve(signals);
    for (std::size_t f = 0; f < network.frameCount(); ++f)
    {
        Frame* frame = network.frame(f);
        m_frames.emplace(frame->id(), frame);
        for (std::size_t s = 0; s < frame->signalCount(); ++s)
        {
            Signal* signal = frame->signal(s);
            m_frameSignals.emplace(SignalKey{frame, signal->spec().name}, signal);
            m_signals.emplace(signal->spec().name, signal);
        }
    }
}

Frame* NetworkIndex::frame(std::uint32_t id) const
{
    const auto found = m_frames.find(id);
    return found == m_frames.end() ? nullptr : found->second;
}

Signal* NetworkIndex::signal(const Frame* frame, std::string_view name) const
{
    const auto found = m_frameSignals.find(SignalKey{frame, name});
    return found == m_frameSignals.end() ? nullptr : found->second;
}

Signal* NetworkIndex::signal(std::string_view name) const
{
    const auto found = m_signals.find(name);
    return found == m_signals.end() ? nullptr : found->second;
}

} // namespace sdb::dbc
