/*
 * Compiles a channel's decoding fields into a DecodeStep: byte shuffle, mask, shifts and sign bit.
 * buildStep works in that order because each part rests on the one before: a byte swap moves the
 * field's start, the start places the mask, and mask and shifts together locate the sign bit.
 */
#include "log_sampleformat.h"

#include <algorithm>
#include <bit>

namespace ryn
{

namespace
{

std::uint64_t formatLowBits(unsigned bits)
{
    // Shifting a 64-bit value by 64 is undefined, so full width is handled apart; 12 bits give
    // 0xFFF.
    return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

// Counts wrap at the word's width, as the logger's own shifts do.
std::uint64_t formatShiftLeft(std::uint64_t value, unsigned count)
{
    return value << (count & 63);
}

std::uint64_t formatShiftRight(std::uint64_t value, unsigned count)
{
    return value >> (count & 63);
}

// The first `bytes` control bytes reversed; the ones above them give 0.
std::uint64_t formatReverseLowControls(std::uint64_t controls, unsigned bytes)
{
    std::uint64_t out = ~std::uint64_t(0);
    for (unsigned k = 0; k < bytes; ++k)
    {
        // With two bytes, controls 1, 0 from the top become 0, 1; the bytes above keep the 0xFF
        // set at the start.
        const std::uint64_t control = (controls >> (8 * (bytes - 1 - k))) & 0xFF;
        out &= ~(std::uint64_t(0xFF) << (8 * k));
        out |= control << (8 * k);
    }
    return out;
}

} // namespace

ulvo::String SampleFormat::swizzleText() const
{
    return ulvo::String(ulvo::formatSwizzle(swizzle));
}

void SampleFormat::setSwizzleText(const ulvo::String& text)
{
    // The parser throws before the assignment, so invalid text leaves the old swizzle in place.
    swizzle = ulvo::parseSwizzle(ulvo::toUtf8(text));
}

DecodeStep SampleFormat::buildStep(std::uint32_t rawSize, std::uint32_t inputWidth) const
{
    // Records wider than a word are read a word at a time.
    const unsigned b = std::min<std::uint32_t>(rawSize, 8);
    unsigned w = inputWidth != 0 ? std::min<std::uint32_t>(inputWidth, 8) : b;
    DecodeStep step;
    if (swizzle != ulvo::noSwizzle)
    {
        step.shuffle = swizzle;
    }
    else if (byteMask != 0)
    {
        step.shuffle = ulvo::swizzleFromByteMask(byteMask);
        w = 8;
    }
    const bool swap = endian == ulvo::EndianSwap::Swap;
    if (swap)
        step.shuffle = w == 8 ? __builtin_bswap64(step.shuffle) : formatReverseLowControls(step.shuffle, b);

    int lowest = 0;
    if (bitLength > 0)
    {
        // Byte arithmetic: a start past the container's low end wraps to its top.
        std::uint8_t start = bitStart;
        if (swap)
        {
            // Mirrors the byte number and keeps the bit within the byte. Start 11, byte 1 bit 3,
            // becomes 3 - 8 + 56 = 51, byte 6 bit 3; for a width of 2 the next step gives 51 + 16
            // - 64 = 3, byte 0 bit 3.
            start = static_cast<std::uint8_t>((start & 7) - (start & 0xF8) + 56);
            if (w < 8)
                start = static_cast<std::uint8_t>(start + 8 * w - 64);
        }
        step.mask = formatShiftLeft(formatLowBits(bitLength), start);
        if (bitMask != 0)
            step.mask &= bitMask;
        lowest = start;
    }
    else if (bitMask != 0)
    {
        step.mask = bitMask;
        lowest = std::countr_zero(bitMask);
    }
    else if (arithmetic == ulvo::Arithmetic::Signed || bitShift != 0)
    {
        // Without a bit field the whole raw word is the field: two bytes give 0xFFFF.
        step.mask = formatLowBits(8 * b);
    }

    // Both moves merge into one shift: a field starting at bit 4 with bitShift 1 gives -3, a right
    // shift by 3.
    const int d = bitShift - lowest;
    step.shiftLeft = static_cast<std::uint8_t>(d > 0 ? d & 63 : 0);
    step.shiftRight = static_cast<std::uint8_t>(d < 0 ? -d & 63 : 0);
    if (arithmetic == ulvo::Arithmetic::Signed)
    {
        // The mask as it lies after shifting; its highest set bit is the sign. Mask 0xFF0 shifted
        // right by 4 gives 0xFF and sign bit 0x80.
        const std::uint64_t g = formatShiftLeft(formatShiftRight(step.mask, step.shiftRight), step.shiftLeft);
        if (g != 0)
            step.signBit = std::uint64_t(1) << (63 - std::countl_zero(g));
        else
            step.emptyField = 1;
    }
    return step;
}

} // namespace ryn
