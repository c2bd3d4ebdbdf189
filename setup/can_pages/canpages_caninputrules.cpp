/*
 * Works out numbers, identifiers and new entries for CAN inputs from plain values, keeping no
 * state between calls. Two functions scan existing names and identifiers so that a caller can
 * continue after them, one flips an identifier between standard and extended, and the last turns a
 * chosen number and identifier into four entries.
 */
#include "canpages_caninputrules.h"

#include "ulvo_stringarg.h"

#include <wx/regex.h>

#include <algorithm>

namespace ryn
{

namespace
{

// The word an identifier edit leaves for no identifier.
constexpr ulvo::CanId kNoIdentifier = 0xFFFFFFFF;

bool setsInputCode(std::uint16_t loggerType)
{
    return loggerType == 28 || loggerType == 30 || loggerType == 31;
}

} // namespace

int highestCanInputNumber(const std::vector<ulvo::String>& names, int port)
{
    // Ports count from 0 but names count from 1, so port 1 looks for "CAN2." and reads 7 from
    // "CAN2.7".
    const wxString pattern = port < 0 ? wxString(L"^CAN\\s*([0-9]+).*")
                                      : wxString::Format(L"^CAN%d\\s*\\.\\s*([0-9]+).*", port + 1);
    const wxRegEx expression(pattern, wxRE_ADVANCED);
    int highest = 0;
    for (const ulvo::String& name : names)
    {
        if (!expression.Matches(name))
            continue;
        unsigned long number = 0;
        // Numbers above the int range are skipped, which keeps the cast from overflowing.
        if (expression.GetMatch(name, 1).ToULong(&number, 10) && number <= 0x7FFFFFFF)
            highest = std::max(highest, static_cast<int>(number));
    }
    return highest;
}

ulvo::CanId nextCanInputBlockId(const std::vector<ulvo::CanId>& identifiers)
{
    ulvo::CanId largest = 0;
    bool found = false;
    for (const ulvo::CanId id : identifiers)
    {
        if (id >= kFirstCanInputId && (!found || id > largest))
        {
            largest = id;
            found = true;
        }
    }
    if (!found)
        return kFirstCanInputId;
    // The sum is masked before the flag bits are put back, so a carry can't reach them. 0x120
    // gives 0x140.
    ulvo::CanId next = (largest & ~ulvo::kExtendedCanIdMask) | ((largest + 0x20) & ulvo::kExtendedCanIdMask);
    if ((next & ulvo::kCanIdExtendedFlag) == 0)
        next &= 0xE00007FFu;
    return next;
}

ulvo::CanId toggledExtendedCanId(ulvo::CanId id)
{
    // All ones would otherwise pass for an extended identifier, since its flag bit is set.
    const ulvo::CanId base = id == kNoIdentifier ? 0 : id;
    if ((base & ulvo::kCanIdExtendedFlag) == 0)
        return base | ulvo::kCanIdExtendedFlag;
    // The upper number bits are lost: extended 0x12345 becomes standard 0x345, and toggling again
    // gives extended 0x345.
    return (base & ~ulvo::kCanIdExtendedFlag) & 0xE00007FFu;
}

std::array<LogChannelInfo::Ptr, 4> makeCanInputBlock(int port, int number, ulvo::CanId id,
                                                     std::uint16_t loggerType)
{
    std::array<LogChannelInfo::Ptr, 4> block;
    for (int word = 0; word < 4; ++word)
    {
        auto input = LogChannelInfo::create();
        input->flags.rootFlag9 = true;
        input->sourceWord = static_cast<std::int16_t>(word);
        input->name = port < 0 ? ulvo::String(ulvo::String(L"CAN%0").arg(number + word))
                               : ulvo::String(ulvo::String(L"CAN%0.%1").arg(port + 1).arg(number + word));
        input->address = id;
        if (port >= 0)
            input->sourceInt = port;
        // Other logger types keep the sourceKind that create() gave.
        if (setsInputCode(loggerType))
            input->sourceKind = port == 1 ? 2 : 0;
        block[static_cast<std::size_t>(word)] = input;
    }
    return block;
}

} // namespace ryn
