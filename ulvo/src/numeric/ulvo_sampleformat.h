#pragma once
// How a raw value read from a CAN frame, ECU memory or a logger record becomes a number: byte
// shuffle (swizzle), byte order, bit mask, shift and sign.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ulvo
{

// Eight byte slots, slot 0 the least significant: each names the source byte (0 to 7) that
// becomes that byte of the result, or holds 0xFF for a zero byte.
constexpr std::uint64_t identitySwizzle = 0x0706050403020100;
constexpr std::uint64_t noSwizzle = ~std::uint64_t(0);

// Characters "0" to "7" and "#" (zero byte), most significant slot first; the last character
// fills slot 0 and only the last eight count. The empty text is no swizzle. Throws
// ulvo::Exception "Invalid swizzle string" for any other character.
std::uint64_t parseSwizzle(std::string_view text);
// Leading unused slots are left out; `separated` puts single spaces between the characters.
std::string formatSwizzle(std::uint64_t swizzle, bool separated = false);
// Present bytes (bit k for slot k) receive the source indices counting down from the highest.
std::uint64_t swizzleFromByteMask(std::uint8_t mask);

struct SampleFormat
{
    enum class ByteOrder : std::uint8_t
    {
        Native,
        Swapped
    };
    enum class Signedness : std::uint8_t
    {
        Unsigned,
        Signed
    };

    std::uint8_t size = 0; // bytes, 0 to 8
    std::uint64_t swizzle = noSwizzle;
    std::uint64_t bitMask = 0; // 0: none
    std::int16_t bitShift = 0; // positive to the left
    std::uint16_t dbcBitStart = 0;
    std::uint8_t dbcBitLength = 0; // 0: no DBC-style unpacking
    ByteOrder byteOrder = ByteOrder::Native;
    Signedness signedness = Signedness::Unsigned;
};

// A format prepared for unpacking many raw words.
class SampleUnpacker
{
public:
    SampleUnpacker() = default;
    // `frameSize` is the byte count of the whole frame, 0 when not given.
    explicit SampleUnpacker(const SampleFormat& format, unsigned frameSize = 0);

    // `raw` holds the raw bytes, the first in the lowest byte.
    std::uint64_t unpack(std::uint64_t raw) const
    {
        const std::uint64_t shuffled = shuffle(raw);
        const std::uint64_t value = (shuffled << m_leftShift >> m_rightShift) & m_mask;
        return value & m_signBit ? value | ~(m_signBit - 1) : value;
    }

    std::uint64_t swizzle() const { return m_swizzle; }
    std::uint64_t mask() const { return m_mask; }
    std::uint64_t signBit() const { return m_signBit; }
    unsigned leftShift() const { return m_leftShift; }
    unsigned rightShift() const { return m_rightShift; }

private:
    enum class Shuffle : std::uint8_t
    {
        None,
        Reverse,
        Slots
    };

    void prepareShuffle();

    std::uint64_t shuffle(std::uint64_t raw) const
    {
        switch (m_shuffle)
        {
        case Shuffle::None:
            return raw;
        case Shuffle::Reverse:
            return __builtin_bswap64(raw) >> m_reverseShift;
        default:
            return shuffleSlots(raw);
        }
    }

    std::uint64_t shuffleSlots(std::uint64_t raw) const
    {
        return shuffleSlots(raw, std::make_index_sequence<8>()) & m_usedSlots;
    }

    // Spelled out slot by slot: the shuffle runs once per sample.
    template<std::size_t... k>
    std::uint64_t shuffleSlots(std::uint64_t raw, std::index_sequence<k...>) const
    {
        return (((raw >> m_sourceShift[k] & 0xFF) << (8 * k)) | ...);
    }

    std::uint64_t m_swizzle = identitySwizzle;
    std::uint64_t m_mask = ~std::uint64_t(0);
    std::uint64_t m_signBit = 0;
    std::uint8_t m_leftShift = 0;
    std::uint8_t m_rightShift = 0;
    Shuffle m_shuffle = Shuffle::None;
    // A reversal of the lowest bytes: the full reversal shifted down over the unused ones.
    std::uint8_t m_reverseShift = 0;
    // The swizzle spelled out for the shuffle: the bit position of each slot's source byte, and
    // all bits of the slots that take a byte.
    std::uint8_t m_sourceShift[8] = {};
    std::uint64_t m_usedSlots = 0;
};

} // namespace ulvo
