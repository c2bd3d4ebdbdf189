#pragma once
// Lists of ECU address ranges: merging, cutting to one range, the parts of a range a list leaves
// uncovered, and whether a range touches a list.
#include <cstdint>
#include <vector>

namespace ulvocom
{

struct AddressRange
{
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint16_t extension = 0;

    // Computed in 64 bits: start + length may pass 2^32.
    std::uint64_t end() const { return std::uint64_t{start} + length; }
    bool operator==(const AddressRange&) const = default;
};

using AddressRangeList = std::vector<AddressRange>;

// Sorted by start and merged where ranges overlap or touch; extensions are not compared.
void normalise(AddressRangeList& list);
// The parts of the list inside the range, on its extension.
AddressRangeList clip(AddressRangeList list, const AddressRange& range);
// The gaps of the range that the list leaves, each on the range's extension.
AddressRangeList uncovered(const AddressRange& range, AddressRangeList list);
// Closed ranges, a length of 0 counting as 1; a start of 0xFFFFFFFF touches nothing.
bool overlapsAny(const AddressRange& range, const AddressRangeList& list);
bool intervalsOverlap(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2);

} // namespace ulvocom
