#include "ulvocom_rawfieldcodec.h"

#include "ulvocom_ecuobject.h"

#include <algorithm>

namespace ulvocom::comms
{

namespace
{
// Shifting every bit out gives 0; C++ leaves shifts of 64 and more undefined.
std::uint64_t leftBy(std::uint64_t value, unsigned count)
{
    return count >= 64 ? 0 : value << count;
}

std::uint64_t rightBy(std::uint64_t value, unsigned count)
{
    return count >= 64 ? 0 : value >> count;
}

std::uint64_t permuted(std::uint64_t word, const RawFieldCodec::Permutation& order)
{
    std::uint64_t result = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (order[i] < 8)
            result |= ((word >> (8 * order[i])) & 0xFF) << (8 * i);
    return result;
}

// Raw byte j held value byte i where the decode order names j at i.
RawFieldCodec::Permutation inverseOf(const RawFieldCodec::Permutation& order)
{
    RawFieldCodec::Permutation inverse;
    inverse.fill(0x80);
    for (std::uint8_t i = 0; i < 8; ++i)
        if (order[i] < 8)
            inverse[order[i]] = i;
    return inverse;
}
} // namespace

void RawFieldCodec::fromObject(const EcuObject& object)
{
    const EcuObject::RawLayout& layout = object.layout();
    decodeOrder = layout.order;
    encodeOrder = inverseOf(layout.order);
    valueMask = layout.fieldMask;
    signMask = layout.signBit;
    shiftA = layout.leftShift;
    shiftB = layout.rightShift;
    type = layout.type != 0 ? layout.type : object.valueType();
}

LogFieldCodec RawFieldCodec::fromItem(const EcuObject& object)
{
    LogFieldCodec codec;
    codec.fromObject(object);
    codec.ref = object.storedDataRef();
    if (!codec.ref.hasAddress())
        codec.type = 0;
    return codec;
}

Var RawFieldCodec::decode(std::uint64_t raw) const
{
    std::uint64_t v = rightBy(leftBy(permuted(raw, decodeOrder), shiftA), shiftB) & valueMask;
    if (const std::uint64_t sign = v & signMask; sign != 0)
        v |= ~(sign - 1);
    return Var(v, type);
}

Var RawFieldCodec::decodeBytes(const std::uint8_t* bytes, std::size_t count) const
{
    EcuRaw::checkedCount(static_cast<std::uint32_t>(std::min<std::size_t>(count, 9)));
    std::uint64_t raw = 0;
    for (std::size_t i = 0; i < count; ++i)
        raw |= std::uint64_t(bytes[i]) << (8 * i);
    return decode(raw);
}

EcuRaw RawFieldCodec::encode(std::uint64_t value) const
{
    EcuRaw raw(Var::sizeOf(type));
    const std::uint64_t bytes = permuted(rightBy(leftBy(value & valueMask, shiftB), shiftA), encodeOrder);
    for (unsigned i = 0; i < 8; ++i)
        raw.bytes[i] = static_cast<std::uint8_t>(bytes >> (8 * i));
    return raw;
}

} // namespace ulvocom::comms
