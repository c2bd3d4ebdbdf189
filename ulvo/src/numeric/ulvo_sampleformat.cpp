/*
 * Turns a sample format into the byte order, mask, shifts and sign bit for unpacking raw values,
 * and converts byte orders to and from text. A swizzle is a 64-bit word of eight slots: slot k,
 * counted from the lowest byte, names the source byte for output byte k, and a slot with its top
 * bit set takes none. The SampleUnpacker constructor must finish the swizzle, byte swapping
 * included, before prepareShuffle derives the shuffle data from it.
 */
#include "ulvo_sampleformat.h"

#include "ulvo_exception.h"

#include <algorithm>
#include <bit>

namespace ulvo
{
namespace
{

constexpr std::uint64_t allBits = ~std::uint64_t(0);

std::uint8_t slotOf(std::uint64_t swizzle, unsigned k)
{
    return static_cast<std::uint8_t>(swizzle >> (8 * k));
}

std::uint64_t withSlot(std::uint64_t swizzle, unsigned k, std::uint8_t value)
{
    const unsigned shift = 8 * k;
    return (swizzle & ~(std::uint64_t(0xFF) << shift)) | std::uint64_t(value) << shift;
}

// All bits of n bytes; all 64 for 0 and 8.
std::uint64_t bytesMask(unsigned n)
{
    // Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined.
    return n == 0 || n >= 8 ? allBits : (std::uint64_t(1) << (8 * n)) - 1;
}

std::uint64_t lowBits(unsigned count)
{
    return count >= 64 ? allBits : (std::uint64_t(1) << count) - 1;
}

// Reverses the lowest n slots among themselves and empties the slots above them. A format
// without a size keeps its swizzle: emptying every slot would lose the whole value.
std::uint64_t swapLowSlots(std::uint64_t swizzle, unsigned n)
{
    if (n == 0)
        return swizzle;
    std::uint64_t swapped = swizzle;
    // Reads from the untouched swizzle, as swapped is being overwritten. With n = 2, low slots
    // 0x0100 become 0x0001 and the six above become 0xFF. n must not exceed 8.
    for (unsigned k = 0; k < n; ++k)
        swapped = withSlot(swapped, k, slotOf(swizzle, n - 1 - k));
    return n >= 8 ? swapped : swapped | ~bytesMask(n);
}

std::uint64_t effectiveMask(const SampleFormat& format, unsigned n)
{
    std::uint64_t mask = 0;
    if (format.dbcBitLength)
    {
        mask = lowBits(format.dbcBitLength);
        if (format.bitMask)
            mask &= format.bitMask;
    }
    else
        mask = format.bitMask ? format.bitMask : bytesMask(n);
    // Never returns 0: if the bit length and the bit mask share no bit, all the sample's bytes are
    // used. The sign bit calculation depends on this.
    return mask ? mask : bytesMask(n);
}

} // namespace

std::uint64_t parseSwizzle(std::string_view text)
{
    std::uint64_t swizzle = noSwizzle;
    for (const char c : text)
    {
        if (c != '#' && (c < '0' || c > '7'))
            throw Exception("Invalid swizzle string");
        // Each character moves the earlier ones up a slot, so the last one lands in slot 0: "3210"
        // leaves 0x03020100 in the low four.
        swizzle = swizzle << 8 | (c == '#' ? 0xFF : static_cast<unsigned>(c - '0'));
    }
    return swizzle;
}

std::string formatSwizzle(std::uint64_t swizzle, bool separated)
{
    std::string text;
    int k = 7;
    // Empty slots above the highest used one are dropped, so "#" appears only for gaps below it
    // and a swizzle with no used slot gives empty text.
    while (k >= 0 && (slotOf(swizzle, k) & 0x80))
        --k;
    for (; k >= 0; --k)
    {
        if (separated && !text.empty())
            text += ' ';
        const std::uint8_t slot = slotOf(swizzle, k);
        text += slot & 0x80 ? '#' : static_cast<char>('0' + (slot & 7));
    }
    return text;
}

std::uint64_t swizzleFromByteMask(std::uint8_t mask)
{
    std::uint64_t swizzle = noSwizzle;
    // Spreads consecutive source bytes over the set positions. Mask 0b1010 has two bits, so slot 3
    // takes byte 1 and slot 1 takes byte 0.
    int source = std::popcount(mask) - 1;
    for (int k = 7; k >= 0; --k)
    {
        if (mask >> k & 1)
            swizzle = withSlot(swizzle, k, static_cast<std::uint8_t>(source--));
    }
    return swizzle;
}

SampleUnpacker::SampleUnpacker(const SampleFormat& format, unsigned frameSize)
{
    const unsigned n = std::min<unsigned>(format.size, 8);
    m_swizzle = format.swizzle == noSwizzle ? identitySwizzle : format.swizzle;
    if (format.byteOrder == SampleFormat::ByteOrder::Swapped)
    {
        const unsigned whole = frameSize ? frameSize : n;
        // In an 8-byte frame all eight slots are reversed, whatever the sample's own size;
        // otherwise only its own n slots are.
        m_swizzle = whole == 8 ? __builtin_bswap64(m_swizzle) : swapLowSlots(m_swizzle, n);
    }
    m_mask = effectiveMask(format, n);
    // A positive shift goes left and a negative one right: -4 becomes a right shift of 4. The
    // remainder keeps both below 64.
    if (format.bitShift > 0)
        m_leftShift = static_cast<std::uint8_t>(format.bitShift % 64);
    else
        m_rightShift = static_cast<std::uint8_t>(-format.bitShift % 64);
    if (format.signedness == SampleFormat::Signedness::Signed)
        m_signBit = std::uint64_t(1) << (63 - std::countl_zero(m_mask));
    prepareShuffle();
}

void SampleUnpacker::prepareShuffle()
{
    m_shuffle = m_swizzle == identitySwizzle ? Shuffle::None : Shuffle::Slots;
    for (unsigned n = 2; n <= 8; ++n)
    {
        // Looks for a plain reversal of the lowest n bytes, which equals swapping all eight and
        // shifting right by 64 - 8 * n, for example by 32 for n = 4.
        if (m_swizzle == swapLowSlots(identitySwizzle, n))
        {
            m_shuffle = Shuffle::Reverse;
            m_reverseShift = static_cast<std::uint8_t>(64 - 8 * n);
        }
    }
    for (unsigned k = 0; k < 8; ++k)
    {
        const std::uint8_t slot = slotOf(m_swizzle, k);
        m_sourceShift[k] = static_cast<std::uint8_t>(8 * (slot & 7));
        // An empty slot still gets a source shift from its low three bits, so only this mask tells
        // it from a used one.
        if (!(slot & 0x80))
            m_usedSlots |= std::uint64_t(0xFF) << (8 * k);
    }
}

} // namespace ulvo
