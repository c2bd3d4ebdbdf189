#pragma once
// Which ECU recorded a log or a calibration: key/value texts as the ECU reports them.
#include "ulvo_string.h"

#include <utility>
#include <vector>

namespace ulvocom
{

struct EcuIdentity
{
    std::vector<std::pair<ulvo::String, ulvo::String>> entries;

    bool empty() const { return entries.empty(); }
    bool operator==(const EcuIdentity&) const = default;
};

} // namespace ulvocom
