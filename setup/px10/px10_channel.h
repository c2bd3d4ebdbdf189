#pragma once
// One channel choice of a display-logger setup and the split of a channel's full name.
#include "ulvo_string.h"

namespace ryn
{

struct Px10ChannelName
{
    ulvo::String shortName;
    ulvo::String sourceLabel;
    ulvo::String baseName;
    int kind = 0;
};

// "min oil temp (ECU)": short "min oil temp", label "ECU", base "oil temp", kind 1.
Px10ChannelName splitChannelName(const ulvo::String& fullName);

struct Px10Channel
{
    bool logged = false;
    bool usedByGauges = false;
    int sourceIndex = 0;
    ulvo::String fullName;
    ulvo::String shortName;
    ulvo::String baseName;
    ulvo::String sourceLabel;
    int kind = 0;
};

} // namespace ryn
