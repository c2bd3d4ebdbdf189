#pragma once
// Resolves id-keyed references of one storage session from a map of id holders built in one walk,
// in place of the storage's search of every enclosing scope. While one lives it serves the
// references its thread resolves in that session; a key it cannot answer for certain (held twice,
// not seen, no longer held) takes the storage's search, so answers stay the storage's own.
#include "setup_item.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ryn::kps
{

class ReferenceIndex
{
public:
    // The walk's findings, made on any thread while the session is only read.
    struct Holders
    {
        BL5_Session session = nullptr;
        // A null holder marks a key held by more than one item.
        std::unordered_map<std::uint64_t, BL5_Item> items;
    };
    static Holders indexSessionOf(const Item& anyItem);

    // Indexes the whole session of `anyItem`; while it lives it is the active one of this thread.
    explicit ReferenceIndex(const Item& anyItem);
    // Active on this thread over holders found elsewhere; no id was handed out since the walk.
    explicit ReferenceIndex(Holders holders);
    ~ReferenceIndex();
    ReferenceIndex(const ReferenceIndex&) = delete;
    ReferenceIndex& operator=(const ReferenceIndex&) = delete;

    // Ends the index, the innermost of its thread, before its destruction and hands its map over:
    // a large one can then be freed elsewhere. An index that is not the innermost keeps its map.
    Holders end();

    // The target of the item's slot, or none when the storage has to search.
    std::optional<Item> resolve(const Item& item, std::uint16_t slot) const;
    // What resolve answers for each of many attached items of the session, through one storage
    // call for their keys and one for their holders'.
    std::vector<std::optional<Item>> resolveEach(const std::vector<BL5_Item>& items,
                                                 std::uint16_t slot) const;

    // The active index of the item's session on this thread, or null.
    static ReferenceIndex* activeFor(const Item& item);
    // Ids handed out while an index lives are told to it here.
    static void noteId(const Item& holder, std::uint16_t vid);

private:
    static void add(Holders& holders, BL5_Item holder, std::uint16_t vid, const void* value,
                    std::uint32_t size);
    static std::optional<std::uint64_t> keyOf(std::uint16_t vid, const void* value, std::uint32_t size);

    ReferenceIndex* m_outer = nullptr;
    Holders m_holders;
};

} // namespace ryn::kps
