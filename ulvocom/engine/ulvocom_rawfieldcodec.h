#pragma once
// A value copy of how a definition item lays its value out in raw ECU bytes, so that requests
// on the engine thread decode and encode without touching the definition.
#include "ulvocom_ecudataref.h"
#include "ulvocom_ecuraw.h"
#include "ulvocom_var.h"

#include <array>
#include <cstdint>

namespace ulvocom
{
class EcuObject;
}

namespace ulvocom::comms
{

struct LogFieldCodec;

struct RawFieldCodec
{
    using Permutation = std::array<std::uint8_t, 8>;
    static constexpr Permutation kIdentity{0, 1, 2, 3, 4, 5, 6, 7};

    // Byte i of the value comes from byte decodeOrder[i] of the raw word; bit 7 set or 8 and
    // more gives a 0 byte. encodeOrder is the same for the way back.
    Permutation decodeOrder = kIdentity;
    Permutation encodeOrder = kIdentity;
    std::uint64_t valueMask = ~std::uint64_t{0};
    std::uint64_t signMask = 0;
    // Decode shifts left by A, then right by B; encode the other way round.
    std::uint8_t shiftA = 0;
    std::uint8_t shiftB = 0;
    // Its low four bits are the byte count.
    std::uint32_t type = 0;

    void reset() { *this = RawFieldCodec(); }
    void fromObject(const EcuObject& object);
    // Type 0 when the item names no memory.
    static LogFieldCodec fromItem(const EcuObject& object);

    Var decode(std::uint64_t raw) const;
    // Bytes as they came over the wire; more than 8 throw std::domain_error.
    Var decodeBytes(const std::uint8_t* bytes, std::size_t count) const;
    // Throws std::domain_error for a byte count above 8.
    EcuRaw encode(std::uint64_t value) const;
};

struct LogFieldCodec : RawFieldCodec
{
    EcuDataRef ref{EcuDataRef::kNoAddress, 1, 0};

    void reset() { *this = LogFieldCodec(); }
};

} // namespace ulvocom::comms
