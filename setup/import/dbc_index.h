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
    // Open-addressed tables of small slots over one list of signals in file order: a file's
    // records name tens of thousands of signals, and node-based maps spend the resolve step in
    // allocations and cache misses.
    struct SignalEntry
    {
        const Frame* frame;
        Signal* signal;
        std::string_view name;
    };
    struct SignalSlot
    {
        // The high half of the key's hash, and the entry's place plus one (0: free).
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;
    };
    struct SignalTable
    {
        std::vector<SignalSlot> slots;
        std::size_t mask = 0;
    };

    static std::uint64_t keyHash(const Frame* frame, std::string_view name);
    void fill(SignalTable& table, bool byFrame) const;
    Signal* find(const SignalTable& table, const Frame* frame, std::string_view name) const;

    std::unordered_map<std::uint32_t, Frame*> m_frames;
    std::vector<SignalEntry> m_entries;
    SignalTable m_byFrame;
    // Built on the first look-up by name alone, which few files need.
    mutable SignalTable m_byName;
};

} // namespace sdb::dbc
