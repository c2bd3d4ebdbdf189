#pragma once
// What a definition file carries beside the items: the protocol reference, header values and
// texts and the connection protocols. The texts and values are stored and restored unchanged.
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{

// Protocol kind -1 none, 0 the 13-bit protocol, 1 the extended protocol, 2 XCP.
struct OrtProtocolReference
{
    std::int32_t kind = -1;
    std::uint32_t a = 0;
    std::uint32_t b = 0;

    bool empty() const { return kind == -1; }
    bool operator==(const OrtProtocolReference&) const = default;
};

struct OrtConnectionProtocol
{
    ulvo::String name;
    std::uint32_t number = 0;
    std::vector<ulvo::String> texts;
    OrtProtocolReference protocol;

    bool operator==(const OrtConnectionProtocol&) const = default;
};

struct OrtFileData
{
    // The 13-bit protocol with byte order 1 until a file says otherwise.
    OrtProtocolReference protocol{0, 0, 1};
    std::uint64_t headerValues[2] = {0, 0};
    ulvo::String headerText;
    ulvo::String secondText;
    std::vector<OrtConnectionProtocol> connectionProtocols;
};

} // namespace ulvocom
