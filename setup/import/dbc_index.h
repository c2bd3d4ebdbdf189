#pragma once
// Look-ups of one network built once per parse, giving the first match in list order like the
// linear searches of the model.
#include "sdb_network.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // One open-addressed table for both look-ups: a file's records name tens of thousands of
    // signals, and node-based maps spend the resolve step in allocations and cache misses.
    struct SignalSlot
    {
        std::uint64_t hash = 0;
        const Frame* frame = nullptr;
        Signal* signal = nullptr;
        // The signal's name, compared without visiting the signal.
        std::string_view name;
    };

    static std::uint64_t keyHash(const Frame* frame, std::string_view name);
    void insert(const Frame* frame, Signal* signal);
    Signal* find(const Frame* frame, std::string_view name) const;

    std::unordered_map<std::uint32_t, Frame*> m_frames;
    // Slots keyed by frame and name, and by name alone with a null frame.
    std::vector<SignalSlot> m_slots;
    std::size_t m_mask = 0;
};

} // namespace sdb::dbc
