#pragma once
// Look-ups of one network built once per parse, giving the first match in list order like the
// linear searches of the model.
#include "sdb_network.h"

#include <functional>
#include <unordered_map>

namespace sdb::dbc
{

class NetworkIndex
{
public:
    explicit NetworkIndex(const Network& network);

    Frame* frame(std::uint32_t id) const;
    Signal* signal(const Frame* frame, std::string_view name) const;
    // The first signal of that name over all frames in order.
    Signal* signal(std::string_view name) const;

private:
    struct SignalKey
    {
        const Frame* frame;
        std::string_view name;
        bool operator==(const SignalKey&) const = default;
    };
    struct SignalKeyHash
    {
        std::size_t operator()(const SignalKey& key) const
        {
            return std::hash<std::string_view>()(key.name) * 31u + std::hash<const Frame*>()(key.frame);
        }
    };

    std::unordered_map<std::uint32_t, Frame*> m_frames;
    std::unordered_map<SignalKey, Signal*, SignalKeyHash> m_frameSignals;
    std::unordered_map<std::string_view, Signal*> m_signals;
};

} // namespace sdb::dbc
