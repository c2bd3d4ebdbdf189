#include "setup_itemvalues.h"

#include "setup_item.h"

#include "ulvo_logging.h"
#include "ulvo_signalbits.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <optional>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kVidBitLength = 6074;
constexpr std::uint16_t kVidStartBit = 8054;
constexpr std::uint16_t kVidBitMask = 13500;
constexpr std::uint16_t kVid8034 = 8034;
constexpr std::uint16_t kVidByteOrder = 6055;
constexpr std::uint16_t kVidDataType = 6075;
constexpr std::uint16_t kVidGain = 1011;
constexpr std::uint16_t kVidOffset = 1012;
constexpr std::uint16_t kVidReciprocal = 1142;
constexpr std::uint16_t kVidDisplayMinimum = 1005;
constexpr std::uint16_t kVidDisplayMaximum = 1006;
constexpr std::uint16_t kVidRangeMinimum = 12008;
constexpr std::uint16_t kVidRangeMaximum = 12009;
constexpr std::uint16_t kVidSourceKind = 8064;
constexpr std::uint16_t kRefSource = 65;
constexpr std::uint16_t kVidName = 1002;
constexpr std::uint16_t kSourceKind130 = 130;
constexpr std::uint16_t kDefaultSourceKind = 101;
constexpr std::uint32_t kLayoutSizeFlag = 0x8000;
constexpr std::uint8_t kNoSourceByte = 255;
constexpr unsigned kMaxBitLength = 64;

template<class T>
std::optional<T> itemField(Brindle5::Item item, std::uint16_t vid)
{
    T value{};
    if (!Item::isAttached(item.handle()) ||
        BL5_getValue(item.handle(), vid, &value, sizeof value) != static_cast<int>(sizeof value))
        return std::nullopt;
    return value;
}

template<class T>
T itemFieldOr(Brindle5::Item item, std::uint16_t vid, T fallback)
{
    return itemField<T>(item, vid).value_or(fallback);
}

// The value's bits moved up; shifts past the word leave nothing, as the bits are gone.
std::uint64_t shiftedLeft(std::uint64_t value, unsigned shift)
{
    return shift >= 64 ? 0 : value << shift;
}

// All ones for 64 or more bits.
std::uint64_t lowBits(unsigned count)
{
    return shiftedLeft(1, count) - 1;
}

std::uint64_t maskOfLength(std::uint64_t explicitMask, unsigned bitLength)
{
    const std::uint64_t bits = lowBits(bitLength);
    return explicitMask != 0 ? bits & explicitMask : bits;
}

void reverseBytes(std::uint8_t (&map)[8], int first, int count)
{
    std::reverse(map + first, map + first + count);
}

void warnBitLength(unsigned bitLength)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(
            ulvo::logging::Level::Warning,
            ulvo::String(ulvo::translate("Channel bit length %0 exceeds 64 bits; the channel has no data")
                             .arg(bitLength)));
}

// The map from the selected bytes: walking down from the highest bit, set bits count down
// from the number selected, clear bits have no source.
void selectBytes(std::uint8_t (&map)[8], std::uint8_t byteSelect)
{
    int next = std::popcount(byteSelect) - 1;
    for (int bit = 7; bit >= 0; --bit)
        map[bit] = (byteSelect >> bit) & 1 ? static_cast<std::uint8_t>(next--) : kNoSourceByte;
}

void shiftToStartByte(std::uint8_t (&map)[8], int startByte)
{
    if (startByte <= 0 || startByte >= 8)
        return;
    std::uint8_t shifted[8];
    for (int i = 0; i < 8; ++i)
        shifted[i] = i + startByte < 8 ? map[i + startByte] : kNoSourceByte;
    std::copy(shifted, shifted + 8, map);
}

} // namespace

std::uint8_t byteOrder(Brindle5::Item item)
{
    if (const auto own = itemField<std::uint8_t>(item, kVidByteOrder))
        return *own != 0 ? 1 : 0;
    const Brindle5::Item logger = Item(item.handle()).loggerItem().handle();
    if (const auto inherited = itemField<std::uint8_t>(logger, kVidByteOrder))
        return *inherited != 0 ? 1 : 0;
    return 1;
}

std::uint32_t dataType(Brindle5::Item item)
{
    const auto stored = itemField<std::uint8_t>(item, kVidDataType);
    if (!stored)
        return 0;
    switch (*stored)
    {
    case 0:
        return 2;
    case 1:
        return 1;
    case 2:
    case 3:
        return 3;
    default:
        return 0;
    }
}

void setDataType(Brindle5::Item item, std::uint32_t code)
{
    if (code > 3 || code == dataType(item) || !Item::isAttached(item.handle()))
        return;
    if (code == 0)
    {
        BL5_deleteValue(item.handle(), kVidDataType);
        return;
    }
    const std::uint8_t stored = code == 2 ? 0 : static_cast<std::uint8_t>(code);
    BL5_setValue(item.handle(), kVidDataType, &stored, sizeof stored);
}

std::uint64_t bitMask(Brindle5::Item item)
{
    const auto explicitMask = itemFieldOr<std::uint64_t>(item, kVidBitMask, 0);
    const auto bitLength = itemFieldOr<std::uint8_t>(item, kVidBitLength, 0);
    return bitLength != 0 ? maskOfLength(explicitMask, bitLength) : explicitMask;
}

SampleLayout sampleLayout(Brindle5::Item item, std::uint32_t size, int byteOffset, std::uint8_t byteSelect)
{
    const unsigned bitLength = itemFieldOr<std::uint8_t>(item, kVidBitLength, 0);
    if (bitLength > kMaxBitLength)
    {
        warnBitLength(bitLength);
        return {};
    }
    const bool littleEndian = byteOrder(item) == 1;
    SampleLayout layout;
    layout.sizeWord = size < 9 ? size + kLayoutSizeFlag : kLayoutSizeFlag;
    layout.valueSize = size;
    for (int i = 0; i < 8; ++i)
        layout.byteMap[i] = static_cast<std::uint8_t>(i);
    layout.mask = itemFieldOr<std::uint64_t>(item, kVidBitMask, 0);
    layout.field8034 = itemFieldOr<std::uint16_t>(item, kVid8034, 0);
    layout.startBit = static_cast<std::uint8_t>(itemFieldOr<std::uint16_t>(item, kVidStartBit, 0));
    layout.bitLength = static_cast<std::uint8_t>(bitLength);
    layout.dataType = dataType(item);
    // The reversals below walk at most the map's 8 entries.
    int spanned = static_cast<int>(std::min<std::uint32_t>(size, 8));
    if (bitLength != 0)
    {
        // In 8 bits, as the logger computes it; any offset wraps instead of overflowing.
        const unsigned v =
            static_cast<std::uint8_t>(layout.startBit - 8u * static_cast<unsigned>(byteOffset));
        const int first = static_cast<int>(v / 8);
        const int last = static_cast<int>((v + bitLength - 1) / 8);
        layout.startByte =
            static_cast<std::int16_t>(littleEndian || first == last ? first : 2 * first - last);
        spanned = std::min(last - first + 1, 8);
        const unsigned shift = littleEndian ? v - 8 * static_cast<unsigned>(layout.startByte) : v % 8;
        layout.mask = shiftedLeft(maskOfLength(layout.mask, bitLength), shift);
        layout.startBit = 0;
        layout.bitLength = 0;
    }
    if (byteSelect != 0)
    {
        selectBytes(layout.byteMap, byteSelect);
        if (!littleEndian)
        {
            const int start = layout.startByte < 0 || layout.startByte + spanned > 8 ? 0 : layout.startByte;
            reverseBytes(layout.byteMap, start, spanned);
        }
        shiftToStartByte(layout.byteMap, layout.startByte);
        layout.startByte = 0;
        layout.byteCount = static_cast<std::uint8_t>(std::min<std::uint32_t>(size, 8));
    }
    else
    {
        if (!littleEndian)
            reverseBytes(layout.byteMap, 0, spanned);
        layout.byteCount = static_cast<std::uint8_t>(spanned);
    }
    if (layout.startByte != 0)
        layout.sizeWord = kLayoutSizeFlag;
    return layout;
}

int lastBit(Brindle5::Item item)
{
    const int startBit = static_cast<std::uint8_t>(itemFieldOr<std::uint16_t>(item, kVidStartBit, 0));
    const int bitLength = itemFieldOr<std::uint8_t>(item, kVidBitLength, 0);
    if (byteOrder(item) == 1)
        return startBit + bitLength - 1;
    return ulvo::motorolaMsbFromLsb(startBit, bitLength, ulvo::kMotorolaByteOrder);
}

Scaling scaling(Brindle5::Item item)
{
    const double gain = itemFieldOr<double>(item, kVidGain, 1);
    const double offset = itemFieldOr<double>(item, kVidOffset, 0);
    if (itemFieldOr<std::uint8_t>(item, kVidReciprocal, 0) != 0)
        return {offset, gain, 1, 0};
    return {gain, offset, 0, 1};
}

std::pair<double, double> displayRange(Brindle5::Item item)
{
    double minimum = itemFieldOr<double>(item, kVidDisplayMinimum, 0);
    double maximum = itemFieldOr<double>(item, kVidDisplayMaximum, 10);
    minimum = itemFieldOr<double>(item, kVidRangeMinimum, minimum);
    maximum = itemFieldOr<double>(item, kVidRangeMaximum, maximum);
    return {std::min(minimum, maximum), std::max(minimum, maximum)};
}

bool isSourceKind130(Brindle5::Item item)
{
    if (const auto kind = itemField<std::uint16_t>(item, kVidSourceKind))
        return *kind == kSourceKind130;
    if (!Item::isAttached(item.handle()))
        return false;
    const BL5_Item source = BL5_getReference(item.handle(), kRefSource);
    return Item::isAttached(source) && BL5_getTid(source, nullptr) == kSourceKind130;
}

void setSource(Brindle5::Item item, Brindle5::Item source)
{
    if (!Item::isAttached(item.handle()) || BL5_getReference(item.handle(), kRefSource) == source.handle())
        return;
    // Setup items are referred to by name.
    BL5_createReference(item.handle(), kRefSource, kVidName, source.handle());
}

std::pair<ulvo::String, int> renamePattern(const ulvo::String& name)
{
    const std::wstring text = name.ToStdWstring();
    const std::size_t open = text.rfind(L'(');
    if (!text.empty() && text.back() == L')' && open != std::wstring::npos && open + 2 < text.size())
    {
        const std::wstring digits = text.substr(open + 1, text.size() - open - 2);
        long long number = 0;
        bool numeric = true;
        for (const wchar_t c : digits)
        {
            numeric = numeric && c >= L'0' && c <= L'9' && number < INT_MAX / 10;
            number = numeric ? number * 10 + (c - L'0') : number;
        }
        if (numeric && number < INT_MAX)
        {
            std::wstring stem = text.substr(0, open);
            if (!stem.empty() && stem.back() == L' ')
                stem.pop_back();
            return {ulvo::String(stem + L" (%0)"), static_cast<int>(number) + 1};
        }
    }
    return {ulvo::String(text + L" (%0)"), 1};
}

} // namespace ryn::kps
