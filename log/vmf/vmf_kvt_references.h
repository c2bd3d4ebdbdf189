#pragma once
// Links from setup items to the outputs they use, and the channel items of a setup grouped by
// their class for the RK1 and RK2 setup writers.
#include "log_channelinfo.h"

#include "brindle5/brindle5.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ryn
{

class LoggerSetupKvt;

struct ChannelClassIndex
{
    std::uint64_t class0Count = 0;
    std::uint64_t class2Count = 0;
    std::uint64_t class1Count = 0;
    std::uint64_t class3Count = 0;
    // Set by the setup writers while they write class-1 channels.
    bool streamUsed = false;
    std::uint32_t baudRate = 9600;
    std::uint8_t streamMode = 0;
    std::uint8_t streamFormat = 11;
    std::vector<std::int32_t> class0;
    std::vector<std::int32_t> class2;
    std::vector<std::int32_t> order02;
    std::vector<std::pair<BL5_Item, std::int32_t>> class1;
    std::vector<std::pair<BL5_Item, std::int32_t>> class3;
    std::vector<BL5_Item> items;
    // Class 0 and 2: the place in order02; class 1 and 3: the number within the class.
    std::vector<std::int32_t> position;
};

// The item `item` links to; null for a null or detached item.
BL5_Item referencedItem(BL5_Item item);
// The output of the setup whose definition's item `item` links to, or empty.
LogChannelInfo::Ptr findReferencedOutput(BL5_Item item, const LoggerSetupKvt& setup);
// Links `item` to the output's item, or removes the link when the output has no live item.
void setOutputReference(BL5_Item item, const LoggerSetupKvt& setup, LogChannelInfo::Ptr output);
void readChannelClasses(ChannelClassIndex& index, BL5_Item setupItem);

} // namespace ryn
