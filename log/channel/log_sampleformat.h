#pragma once
// The decoding fields of a channel definition: which bytes of a raw word are taken and in what
// order, which bits form the field, where it is shifted to, and how it is read as a number.
#include "log_rawsamplelayout.h"

#include "ulvo_arithmetic.h"
#include "ulvo_sampleformat.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

struct SampleFormat
{
    // The swizzle as its stored text; leading unused bytes are left out.
    ulvo::String swizzleText() const;
    // The empty text is no swizzle; throws ulvo::Exception "Invalid swizzle string".
    void setSwizzleText(const ulvo::String& text);

    // This level's step for raw words of `rawSize` bytes arriving `inputWidth` bytes wide
    // (0: `rawSize`). Sets the step's emptyField for a signed field without bits.
    DecodeStep buildStep(std::uint32_t rawSize, std::uint32_t inputWidth) const;

    friend bool operator==(const SampleFormat&, const SampleFormat&) = default;

    std::uint64_t swizzle = ulvo::noSwizzle;
    std::uint64_t bitMask = 0;
    // Applied once the field's lowest bit is at bit 0: positive to the left.
    std::int16_t bitShift = 0;
    std::uint16_t byteOffset = 0;
    std::uint8_t bitStart = 0;
    std::uint8_t bitLength = 0;
    // Used without a swizzle: output bytes whose bit is set take the input bytes in order.
    std::uint8_t byteMask = 0;
    // Bytes copied out of a record; 0 = (bitLength + 7) / 8.
    std::uint8_t byteCount = 0;
    ulvo::EndianSwap endian = ulvo::EndianSwap::NotSet;
    ulvo::Arithmetic arithmetic = ulvo::Arithmetic::NotSet;
};

// The step of one level of a channel's decoding, as SampleFormat::buildStep.
inline DecodeStep makeDecodeStep(const SampleFormat& format, std::uint32_t rawSize,
                                 std::uint32_t containerWidth)
{
    return format.buildStep(rawSize, containerWidth);
}

} // namespace ryn
