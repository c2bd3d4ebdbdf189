/*
 * Turns the raw bytes of a sample block into typed values, payload words or doubles. setLayout
 * picks the accessor and stride, resize then sizes the buffers by them, and once rawBytes is
 * filled decodeRaw writes the packed values that valuesToReals converts. The accessors and
 * rawWords read samples without touching the packed values; they run the layout's steps but leave
 * out the final cast that decodeRaw applies. blockRawFormOf, selectRawAccessor and the switch in
 * rawWords all interpret the raw type codes, so a change to a code has to be made consistently in
 * them.
 */
#include "log_sampleblock.h"

#include "ulvo_arithmetic.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace ryn
{

namespace
{

using ulvocom::Var;

// Bytes beyond count stay zero because the word is cleared first. count may be at most 8, and the
// copy gives the little-endian value only on a little-endian host.
std::uint64_t blockLoadLittleEndian(const std::uint8_t* bytes, unsigned count)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, count);
    return word;
}

// Moves the word's top bit to bit 63 and lets the arithmetic right shift copy it down. For 3 bytes
// the shift is 40, so 0xFFFFFE becomes -2. bytes must be 1 to 8, since 0 would shift by the full
// 64 bits.
std::uint64_t blockSignExtend(std::uint64_t word, unsigned bytes)
{
    const unsigned unused = 64 - 8 * bytes;
    return unused == 0 ? word
                       : static_cast<std::uint64_t>(static_cast<std::int64_t>(word << unused) >> unused);
}

// How one raw type is read: `width` bytes at i × width (or a record field), sign-extended or not,
// typed before the final cast.
struct BlockRawForm
{
    unsigned width = 0;
    bool isSigned = false;
    std::uint32_t type = 0;
    bool recordField = false;
};

BlockRawForm blockRawFormOf(std::int32_t rawType)
{
    switch (rawType)
    {
    case 1:
    case 129:
        return {1, false, Var::kU8};
    case 2:
        return {2, false, Var::kU16};
    case 3:
        return {3, false, Var::kU32};
    case 4:
        return {4, false, Var::kU32};
    case 8:
        return {8, false, Var::kU64};
    case 68:
        return {4, false, Var::kFloat};
    case 130:
        return {2, true, Var::kI16};
    case 131:
        return {3, true, Var::kI32};
    case 132:
        return {4, true, Var::kI32};
    case 136:
        return {8, true, Var::kI64};
    // The width stays 0 here because a record field takes it from the layout's byteCount.
    case RawSampleLayout::kRecordField:
        return {0, false, Var::kU64, true};
    default:
        // The code's distance from 0x8000 is the width in bytes, so 0x8005 reads five-byte words.
        if (rawType >= RawSampleLayout::kRawWord1 && rawType <= RawSampleLayout::kRawWord8)
            return {static_cast<unsigned>(rawType - RawSampleLayout::kRecordField), false, Var::kU64};
        // Type 0 marks a code without a raw form, which decodeRaw answers with invalid values.
        return {};
    }
}

// A record field that fits its record and a word: the layout's offset and count, else nothing.
bool blockFieldFits(const RawSampleLayout& layout, std::uint64_t stride)
{
    // The offset is widened to 64 bits before the addition, so the sum cannot wrap. In a record of
    // 8 bytes, offset 4 with 4 bytes fits and offset 5 does not.
    return layout.byteCount >= 1 && layout.byteCount <= 8 &&
           std::uint64_t(layout.byteOffset) + layout.byteCount <= stride;
}

template<unsigned Width, bool Signed, std::uint32_t Type>
Var blockReadWord(const SampleBlock& block, std::uint64_t index)
{
    const std::uint64_t at = index * Width;
    // Comparing the index with the number of whole words, not the byte position with the size,
    // also rejects an index so large that the product above has wrapped.
    if (index >= block.rawBytes.size() / Width)
        return {};
    std::uint64_t word = blockLoadLittleEndian(block.rawBytes.data() + at, Width);
    if constexpr (Signed)
        word = blockSignExtend(word, Width);
    // The value carries the raw form's type; the layout's arithmetic is not applied here.
    return Var(block.layout().applySteps(word), Type);
}

Var blockReadRecordField(const SampleBlock& block, std::uint64_t index)
{
    const RawSampleLayout& layout = block.layout();
    const std::uint64_t stride = block.stride();
    // The stride is tested before the division that uses it, so a layout with record size 0 yields
    // the empty value.
    if (layout.byteCount == 0 || layout.byteCount > 8 || stride == 0 ||
        index >= block.rawBytes.size() / stride)
        return {};
    const std::uint64_t at = index * stride + layout.byteOffset;
    if (at + layout.byteCount > block.rawBytes.size())
        return {};
    const std::uint64_t word = blockLoadLittleEndian(block.rawBytes.data() + at, layout.byteCount);
    return Var(layout.applySteps(word), Var::kU64);
}

// The cast chosen once per block: a type replacement, or a per-sample float reinterpretation.
struct BlockCast
{
    bool perSample = false;
    std::uint32_t type = 0;
};

BlockCast blockCastFor(const RawSampleLayout& layout, std::uint32_t type)
{
    // Float arithmetic can rewrite the payload, as when a 16-bit half becomes a single, so it has
    // to run on each sample.
    if (layout.arithmetic == static_cast<std::int32_t>(ulvo::Arithmetic::Float))
        return {true, type};
    // For other arithmetics castByArithmetic changes at most the type code and ignores the
    // payload, so one probe with 0 gives the type for the whole block.
    return {false, layout.castByArithmetic(Var(0, type)).type()};
}

template<unsigned Width>
void blockDecodeWordsOf(const std::uint8_t* bytes, std::uint64_t n, std::uint8_t type, PackedVar* out)
{
    for (std::uint64_t i = 0; i < n; ++i)
        out[i] = PackedVar(type, blockLoadLittleEndian(bytes + i * Width, Width));
}

// Unsigned words side by side without steps, a loop per width; false for other widths.
bool blockDecodePlainWords(const std::uint8_t* bytes, unsigned width, std::uint64_t n, std::uint8_t type,
                           PackedVar* out)
{
    switch (width)
    {
    case 1:
        blockDecodeWordsOf<1>(bytes, n, type, out);
        return true;
    case 2:
        blockDecodeWordsOf<2>(bytes, n, type, out);
        return true;
    case 4:
        blockDecodeWordsOf<4>(bytes, n, type, out);
        return true;
    case 8:
        blockDecodeWordsOf<8>(bytes, n, type, out);
        return true;
    default:
        // Nothing has been written at this point, so the caller can still decode the same samples
        // with its general loop, as it does for three-byte words.
        return false;
    }
}

void blockInvalidate(std::vector<PackedVar>& values, std::uint64_t from, std::uint64_t to)
{
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(from),
              values.begin() + static_cast<std::ptrdiff_t>(to), PackedVar());
}

} // namespace

void SampleBlock::setLayout(const RawSampleLayout& layout)
{
    m_layout = layout;
    // The accessor is null for raw type 0 and for an unknown code; resize then keeps no raw bytes.
    // The buffers are not resized here, so a new layout calls for resize before the next fill.
    m_accessor = layout.decodeRawType != 0 ? selectRawAccessor(layout.decodeRawType) : nullptr;
    m_stride = layout.recordSize;
    // A layout that gives no bit size counts the whole record, so a record size of 4 gives 32
    // bits.
    m_bitsPerSample = layout.bitSize != 0 ? layout.bitSize : m_stride * 8;
}

ulvocom::Var SampleBlock::rawValueAt(std::uint64_t index) const
{
    return m_accessor ? m_accessor(*this, index) : ulvocom::Var();
}

namespace
{

template<unsigned Width, bool Signed>
void blockReadWords(const SampleBlock& block, std::uint64_t first, std::uint64_t n, std::uint64_t* out)
{
    const std::uint64_t stored = block.rawBytes.size() / Width;
    // A first index past the stored words makes end equal first, so the reading loop is skipped
    // and the whole output is filled with zeros.
    const std::uint64_t end = first >= stored ? first : std::min(first + n, stored);
    const std::uint8_t* bytes = block.rawBytes.data();
    const bool plain = block.layout().steps.empty();
    std::uint64_t i = first;
    for (; i < end; ++i)
    {
        std::uint64_t word = blockLoadLittleEndian(bytes + i * Width, Width);
        if constexpr (Signed)
            word = blockSignExtend(word, Width);
        out[i - first] = plain ? word : block.layout().applySteps(word);
    }
    // Samples without bytes read as the empty value's payload.
    for (; i < first + n; ++i)
        out[i - first] = 0;
}

} // namespace

void SampleBlock::rawWords(std::uint64_t first, std::uint64_t n, std::uint64_t* out) const
{
    // Codes that differ only in type share a loop, since just the payload is returned: a float
    // (68) yields its bits exactly like an unsigned four-byte word.
    switch (m_layout.decodeRawType)
    {
    case 1:
    case 129:
    case 0x8001:
        return blockReadWords<1, false>(*this, first, n, out);
    case 2:
    case 0x8002:
        return blockReadWords<2, false>(*this, first, n, out);
    case 130:
        return blockReadWords<2, true>(*this, first, n, out);
    case 4:
    case 68:
    case 0x8004:
        return blockReadWords<4, false>(*this, first, n, out);
    case 132:
        return blockReadWords<4, true>(*this, first, n, out);
    case 8:
    case 0x8008:
        return blockReadWords<8, false>(*this, first, n, out);
    default:
        // The remaining codes, among them three-byte words, record fields and 136, cost an
        // accessor call per sample. Without an accessor the words are those of the empty value.
        for (std::uint64_t i = 0; i < n; ++i)
            out[i] = rawValueAt(first + i).payload();
    }
}

void SampleBlock::decodeRaw()
{
    // The array only grows here; entries past count, if there are any, are left as they were.
    if (values.size() < count)
        values.resize(count);
    const BlockRawForm form = blockRawFormOf(m_layout.decodeRawType);
    // This test has to come before the division by step below: a field that fits has at least one
    // byte, so its stride cannot be 0.
    if (form.type == 0 || (form.recordField && !blockFieldFits(m_layout, m_stride)))
    {
        blockInvalidate(values, 0, count);
        return;
    }
    const unsigned width = form.recordField ? m_layout.byteCount : form.width;
    // Word types lie side by side, so their step is the width itself and the layout's record size
    // is not consulted. Only record fields advance by the stride.
    const std::uint64_t step = form.recordField ? m_stride : width;
    const std::uint64_t offset = form.recordField ? m_layout.byteOffset : 0;
    // Samples whose bytes were not delivered hold nothing.
    const std::uint64_t available = std::min<std::uint64_t>(count, rawBytes.size() / step);
    const BlockCast cast = blockCastFor(m_layout, form.type);
    const std::uint8_t* bytes = rawBytes.data() + offset;
    // The quick path needs a cast that is a mere type replacement, no steps, no sign to extend and
    // no gaps between samples. A record field as wide as its record qualifies too, if its width is
    // 1, 2, 4 or 8.
    if (!cast.perSample && m_layout.steps.empty() && !form.isSigned && step == width &&
        blockDecodePlainWords(bytes, width, available, static_cast<std::uint8_t>(cast.type), values.data()))
    {
        blockInvalidate(values, available, count);
        return;
    }
    for (std::uint64_t i = 0; i < available; ++i)
    {
        std::uint64_t word = blockLoadLittleEndian(bytes + i * step, width);
        // The sign is extended before the steps run, so their masks and shifts work on the full
        // 64-bit value, in the same order as in the accessors.
        if (form.isSigned)
            word = blockSignExtend(word, width);
        word = m_layout.applySteps(word);
        // The per-sample cast starts from the raw form's type, while the other branch stores the
        // type already chosen for the block.
        values[i] = cast.perSample ? PackedVar(m_layout.castByArithmetic(Var(word, form.type)))
                                   : PackedVar(static_cast<std::uint8_t>(cast.type), word);
    }
    // With count 10, two-byte words and 14 bytes delivered, values 0 to 6 are decoded and 7 to 9
    // become empty.
    blockInvalidate(values, available, count);
}

namespace
{

// A packed value as a double, as Var::toDouble reads it; NaN without a type.
double blockItemAsDouble(const PackedVar& item)
{
    if (item.type == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return item.toVar().toDouble();
}

} // namespace

// Of the raw type codes only 4 can pass: 68 is typed as a float and 0x8004 as a 64-bit word. The
// record size must also be 4, so that the stride equals the width.
bool decodesToPlainWords32(const RawSampleLayout& layout)
{
    const BlockRawForm form = blockRawFormOf(layout.decodeRawType);
    if (form.width != 4 || form.isSigned || form.recordField || form.type != Var::kU32 ||
        !layout.steps.empty() || layout.recordSize != 4 || !selectRawAccessor(layout.decodeRawType))
        return false;
    const BlockCast cast = blockCastFor(layout, form.type);
    // The cast may leave the type or widen it to unsigned 64 bits, since neither changes the
    // number a word stands for.
    return !cast.perSample && (cast.type == Var::kU32 || cast.type == Var::kU64);
}

void SampleBlock::valuesToReals()
{
    // values can be shorter than count, so the smaller length bounds the loops and becomes the
    // size of reals.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, values.size()));
    reals.resize(n);
    if (n == 0)
        return;
    const PackedVar* items = values.data();
    double* out = reals.data();
    // Blocks of one type, by far the most common, are read by a loop of that type; the copy as
    // doubles runs with the check, since doubles are the most common of all.
    const std::uint8_t type = items[0].type;
    std::uint8_t otherTypes = 0;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < n; ++i)
    {
        // The exclusive or is 0 only for a type equal to the first one, and the or keeps any
        // differing bit, so a single test after the loop reveals a mixed block.
        otherTypes |= items[i].type ^ type;
        std::memcpy(out + i, items[i].bytes, sizeof(double));
    }
    // In a mixed block the copied bits are not yet numbers, so every element is written again
    // according to its own type.
    if (otherTypes != 0)
    {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = blockItemAsDouble(items[i]);
        return;
    }
    // The copy above has already placed the finished doubles.
    if (type == Var::kDouble)
        return;
    if (type == Var::kFloat)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            // The first four payload bytes are the low 32 bits, where a float is kept.
            std::memcpy(&bits, items[i].bytes, sizeof bits);
            out[i] = double(std::bit_cast<float>(bits));
        }
        return;
    }
    if (type == 0)
    {
        std::fill_n(out, n, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    // Signed payloads must already be extended to 64 bits: -2 is stored as 0xFFFFFFFFFFFFFFFE,
    // which the unsigned loop would turn into about 1.8e19. Integers beyond 2^53 may be rounded in
    // either loop.
    if (Var::isSigned(type))
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<double>(static_cast<std::int64_t>(items[i].payload()));
    else
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<double>(items[i].payload());
}

// Expects the layout and the form to be set already, because the accessor, the stride and
// wantsReals decide which arrays get a size. Elements that existed before keep their old contents
// until a read or decodeRaw overwrites them.
void SampleBlock::resize(std::uint64_t n, bool withTimes)
{
    count = n;
    values.resize(n);
    rawBytes.resize(m_accessor ? n * m_stride : 0);
    times.resize(withTimes ? n : 0);
    reals.resize(wantsReals() ? n : 0);
    // The flag is dropped so that doubles left from an earlier read do not count as the new
    // samples.
    realsFilled = false;
}

void SampleBlock::shrink(std::uint64_t n)
{
    if (n >= count)
        return;
    count = n;
    // Taking the smaller size keeps the call from lengthening an array that is already shorter
    // than n.
    values.resize(std::min<std::size_t>(values.size(), n));
    reals.resize(std::min<std::size_t>(reals.size(), n));
    // The emptiness checks here and for times keep a block that holds no raw bytes or times from
    // gaining zero-filled ones.
    if (!rawBytes.empty())
        rawBytes.resize(n * m_stride);
    if (!times.empty())
        times.resize(n);
}

// Layout, accessor and form stay set and the vectors keep their capacity, so the block can be
// resized and filled again without another setLayout.
void SampleBlock::empty()
{
    firstIndex = kNoIndex;
    count = 0;
    values.clear();
    rawBytes.clear();
    times.clear();
    reals.clear();
    realsFilled = false;
}

void SampleBlock::release()
{
    empty();
    values.shrink_to_fit();
    rawBytes.shrink_to_fit();
    times.shrink_to_fit();
    reals.shrink_to_fit();
}

// The accessor is a plain function that receives the block as an argument, so it can change places
// with the layout and stride it belongs to.
void SampleBlock::swap(SampleBlock& other) noexcept
{
    std::swap(firstIndex, other.firstIndex);
    std::swap(count, other.count);
    times.swap(other.times);
    values.swap(other.values);
    rawBytes.swap(other.rawBytes);
    reals.swap(other.reals);
    std::swap(realsFilled, other.realsFilled);
    std::swap(m_form, other.m_form);
    std::swap(m_layout, other.m_layout);
    std::swap(m_accessor, other.m_accessor);
    std::swap(m_stride, other.m_stride);
    std::swap(m_bitsPerSample, other.m_bitsPerSample);
}

SampleBlock::RawAccessor selectRawAccessor(std::int32_t rawType)
{
    switch (rawType)
    {
    case 1:
    case 129:
        return &blockReadWord<1, false, Var::kU8>;
    case 2:
        return &blockReadWord<2, false, Var::kU16>;
    case 130:
        return &blockReadWord<2, true, Var::kI16>;
    case 3:
        return &blockReadWord<3, false, Var::kU32>;
    case 131:
        return &blockReadWord<3, true, Var::kI32>;
    case 4:
        return &blockReadWord<4, false, Var::kU32>;
    case 132:
        return &blockReadWord<4, true, Var::kI32>;
    case 8:
        return &blockReadWord<8, false, Var::kU64>;
    case 136:
        return &blockReadWord<8, true, Var::kI64>;
    case 68:
        return &blockReadWord<4, false, Var::kFloat>;
    // The raw word codes from here on are typed as unsigned 64-bit whatever their width, leaving
    // the final type to the layout's cast in decodeRaw.
    case 0x8000:
        return &blockReadRecordField;
    case 0x8001:
        return &blockReadWord<1, false, Var::kU64>;
    case 0x8002:
        return &blockReadWord<2, false, Var::kU64>;
    case 0x8003:
        return &blockReadWord<3, false, Var::kU64>;
    case 0x8004:
        return &blockReadWord<4, false, Var::kU64>;
    case 0x8005:
        return &blockReadWord<5, false, Var::kU64>;
    case 0x8006:
        return &blockReadWord<6, false, Var::kU64>;
    case 0x8007:
        return &blockReadWord<7, false, Var::kU64>;
    case 0x8008:
        return &blockReadWord<8, false, Var::kU64>;
    default:
        return nullptr;
    }
}

} // namespace ryn
