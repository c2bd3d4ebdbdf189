#pragma once
// The type-100 sources of an RK3-family or KVT logger item grouped by their kind (value 1051):
// each list holds the sources' indexes among the logger item's type-100 children.
#include "brindle5/brindle5.h"

#include <cstdint>
#include <vector>

namespace ryn
{

struct LoggerSetupTables
{
    std::vector<std::uint32_t> kind0;
    std::vector<std::uint32_t> kind1;
    std::vector<std::uint32_t> kind2;
    std::vector<std::uint32_t> kind3;
    // Kind 0 followed by kind 2.
    std::vector<std::uint32_t> kinds0and2;
    std::vector<std::uint32_t> otherKinds;

    // Throws "Logger root node not found in setup file" for a null logger item.
    void load(BL5_Item loggerItem);
};

struct SetupChannelLists
{
    std::vector<std::uint32_t> kinds0and2;
    std::vector<std::uint32_t> kind1;
    std::vector<std::uint32_t> kind3;
};

SetupChannelLists readSetupChannelLists(BL5_Item loggerItem);

} // namespace ryn
