#pragma once
// The outcome of every port operation: the serial driver's error bits in the low 16 bits and the
// port's own codes from bit 23 up. An empty set means success.
#include "ulvo_flags.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ulvo
{

enum class CommsError : std::uint32_t
{
    RxOver = 0x1,
    Overrun = 0x2,
    RxParity = 0x4,
    Frame = 0x8,
    Break = 0x10,
    TxFull = 0x100,
    IO = 0x400,
    Mode = 0x8000,
    Aborted = 0x800000,
    Timeout = 0x1000000,
    UnsupportedSettings = 0x2000000,
    InvalidSettings = 0x4000000,
    InvalidTimeouts = 0x8000000,
    InvalidPort = 0x10000000,
    PortInUse = 0x20000000,
    Failed = 0x40000000,
    PartialRead = 0x80000000,
};

using CommsErrors = Flags<CommsError>;

constexpr CommsErrors operator|(CommsError a, CommsError b) noexcept
{
    return CommsErrors(a) | CommsErrors(b);
}

// The names of the set codes, each followed by one blank ("Timeout PartialRead "); bits without
// a name are left out.
String commsErrorText(CommsErrors errors);

} // namespace ulvo
