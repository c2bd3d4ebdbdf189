#pragma once
// The 9-byte value element of a sample block: the type code byte, then the 8-byte little-endian
// payload, with no padding, so a block's values are one flat byte array.
#include "ulvocom_var.h"

#include <cstdint>
#include <cstring>

namespace ryn
{

struct PackedVar
{
    PackedVar() = default;
    PackedVar(std::uint8_t typeCode, std::uint64_t bits) : type(typeCode) { setPayload(bits); }
    explicit PackedVar(const ulvocom::Var& value)
        : PackedVar(static_cast<std::uint8_t>(value.type()), value.payload())
    {
    }

    std::uint64_t payload() const
    {
        std::uint64_t bits;
        std::memcpy(&bits, bytes, sizeof bits);
        return bits;
    }
    void setPayload(std::uint64_t bits) { std::memcpy(bytes, &bits, sizeof bits); }
    ulvocom::Var toVar() const { return ulvocom::Var(payload(), type); }

    // A value without a type, or a NaN float or double, holds nothing.
    bool isValid() const;
    double toDouble() const;

    friend bool operator==(const PackedVar& a, const PackedVar& b)
    {
        return a.type == b.type && std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
    }

    std::uint8_t type = 0;
    std::uint8_t bytes[8] = {};
};

static_assert(sizeof(PackedVar) == 9);

} // namespace ryn
