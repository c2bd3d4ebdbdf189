#pragma once
// The binary setup file of the MZ90 logger: schedule of its type-3 channels, the compressed setup
// and a CRC-16 of the whole file behind it.
#include "brindle5/brindle5.h"
#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ryn
{

// Channel types (value 1051) of the logger item's type-100 children and the running numbers of
// the type-3 channels (0 for the others).
struct Mz90ChannelTable
{
    std::vector<std::uint16_t> types;
    std::vector<std::uint32_t> numbers;
    std::uint32_t type3Count = 0;

    void load(BL5_Item loggerItem);
};

// 0 written, 15 written with narrowed rates, 17 no logger item (type 29) under the root.
int exportMz90Setup(Brindle5::LegacySession& session, const ulvo::String& path);

} // namespace ryn
