#include "ulvo_modelrowkeysort.h"

#include "ulvo_variant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace ulvo
{

namespace
{

constexpr std::uint64_t kRowKeySignBit = std::uint64_t{1} << 63;
// Integers up to this size convert to doubles and back unchanged.
constexpr std::int64_t kRowKeyExactInteger = std::int64_t{1} << 53;
constexpr unsigned kRowKeyDigitBits = 11;
constexpr std::size_t kRowKeyRadix = std::size_t{1} << kRowKeyDigitBits;

std::uint64_t integerRowKey(std::int64_t value)
{
    return static_cast<std::uint64_t>(value) ^ kRowKeySignBit;
}

std::int64_t integerOfRowKey(std::uint64_t key)
{
    return static_cast<std::int64_t>(key ^ kRowKeySignBit);
}

bool isExactAsReal(std::int64_t value)
{
    return value >= -kRowKeyExactInteger && value <= kRowKeyExactInteger;
}

// Negative numbers have their bits reversed so that larger magnitudes sort first; every NaN is
// the largest key and -0 is 0, as the numbers compare.
std::uint64_t realRowKey(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
    return (bits & kRowKeySignBit) ? ~bits : bits | kRowKeySignBit;
}

unsigned rowKeyBlockShift(std::size_t blockSize)
{
    if (!std::has_single_bit(blockSize))
        throw std::invalid_argument("ModelRowKeySort: block size must be a power of two");
    return static_cast<unsigned>(std::countr_zero(blockSize));
}

// Runs this short are sorted by insertion; a radix pass costs more than that.
constexpr std::size_t kRowKeyInsertionRun = 32;

} // namespace

void ModelRowKeySort::Blocks::reserve(std::size_t count)
{
    while (capacity() < count)
        m_blocks.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(m_mask + 1));
}

void ModelRowKeySort::Blocks::shrink(std::size_t count)
{
    m_blocks.resize(std::min(m_blocks.size(), (count + m_mask) >> m_shift));
}

ModelRowKeySort::ModelRowKeySort(std::size_t blockSize)
    : m_entries(rowKeyBlockShift(blockSize)), m_scratch(rowKeyBlockShift(blockSize)),
      m_keyOfRow(rowKeyBlockShift(blockSize))
{
}

ModelRowKeySort::~ModelRowKeySort() = default;

void ModelRowKeySort::start(bool descending)
{
    m_count = 0;
    m_flip = descending ? std::numeric_limits<std::uint64_t>::max() : 0;
    m_least = std::numeric_limits<std::uint64_t>::max();
    m_greatest = 0;
    m_reals = false;
    // The scratch blocks of a sort of close keys held that sort's keys: they take the new ones.
    if (m_keyOfRow.capacity() < m_scratch.capacity())
        m_keyOfRow.swap(m_scratch);
}

bool ModelRowKeySort::add(const Variant& value)
{
    std::uint64_t key = 0;
    if (!keyOf(value, key))
        return false;
    append(key);
    return true;
}

bool ModelRowKeySort::keyOf(const Variant& value, std::uint64_t& key)
{
    switch (value.kind())
    {
    case Variant::Kind::Bool:
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
        // toUInt64 gives these sign-extended; toInt64 would only call it.
        return integerKey(static_cast<std::int64_t>(value.toUInt64()), key);
    case Variant::Kind::UInt32:
    case Variant::Kind::UInt64:
    {
        const std::uint64_t natural = value.toUInt64();
        return natural <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
               integerKey(static_cast<std::int64_t>(natural), key);
    }
    case Variant::Kind::Double:
    case Variant::Kind::Float:
        if (!m_reals && !integersToReals())
            return false;
        key = realRowKey(value.toDouble());
        return true;
    default:
        return false;
    }
}

bool ModelRowKeySort::integerKey(std::int64_t value, std::uint64_t& key) const
{
    if (!m_reals)
        key = integerRowKey(value);
    else if (isExactAsReal(value))
        key = realRowKey(static_cast<double>(value));
    else
        return false;
    return true;
}

bool ModelRowKeySort::integersToReals()
{
    for (std::size_t position = 0; position < m_count; ++position)
        if (!isExactAsReal(integerOfRowKey(m_keyOfRow[position] ^ m_flip)))
            return false;
    m_least = ~std::uint64_t{0};
    m_greatest = 0;
    for (std::size_t position = 0; position < m_count; ++position)
    {
        std::uint64_t& key = m_keyOfRow[position];
        key = realRowKey(static_cast<double>(integerOfRowKey(key ^ m_flip))) ^ m_flip;
        m_least = std::min(m_least, key);
        m_greatest = std::max(m_greatest, key);
    }
    m_reals = true;
    return true;
}

// Keys are sorted less the least of them, so that their width is only that of their span.
void ModelRowKeySort::sort(const ModelRowMap& rows)
{
    const std::uint64_t span = m_greatest - m_least;
    const bool wide = m_count > 0 && span > std::numeric_limits<std::uint32_t>::max();
    m_entries.reserve(m_count);
    if (wide)
    {
        sortWideKeys(rows);
    }
    else
    {
        for (std::size_t position = 0; position < m_count; ++position)
        {
            const auto row = static_cast<std::uint32_t>(rows[position]);
            m_entries[position] = (m_keyOfRow[row] - m_least) << 32 | row;
        }
        // The keys are read: their blocks serve as scratch.
        m_scratch.swap(m_keyOfRow);
        sortRange(0, m_count, static_cast<unsigned>(std::bit_width(span)));
        markTies(0, m_count);
    }
    m_entries.shrink(m_count);
    m_scratch.shrink(m_count);
    m_keyOfRow.shrink(wide ? m_count : 0);
}

void ModelRowKeySort::sortWideKeys(const ModelRowMap& rows)
{
    for (std::size_t position = 0; position < m_count; ++position)
    {
        const auto row = static_cast<std::uint32_t>(rows[position]);
        m_entries[position] = ((m_keyOfRow[row] - m_least) >> 32) << 32 | row;
    }
    sortRange(0, m_count, static_cast<unsigned>(std::bit_width((m_greatest - m_least) >> 32)));
    std::size_t first = 0;
    for (std::size_t next = 1; next <= m_count; ++next)
    {
        if (next < m_count && m_entries[next] >> 32 == m_entries[first] >> 32)
            continue;
        if (next - first > 1)
        {
            for (std::size_t position = first; position < next; ++position)
            {
                const auto row = static_cast<std::uint32_t>(m_entries[position]);
                m_entries[position] = (m_keyOfRow[row] - m_least) << 32 | row;
            }
            sortRange(first, next, 32);
            markTies(first, next);
        }
        first = next;
    }
}

void ModelRowKeySort::sortRange(std::size_t first, std::size_t last, unsigned keyBits)
{
    if (last - first <= kRowKeyInsertionRun)
        insertionSortRange(first, last);
    else
        radixSortRange(first, last, keyBits);
}

void ModelRowKeySort::insertionSortRange(std::size_t first, std::size_t last)
{
    for (std::size_t position = first + 1; position < last; ++position)
    {
        const std::uint64_t entry = m_entries[position];
        std::size_t place = position;
        for (; place > first && m_entries[place - 1] >> 32 > entry >> 32; --place)
            m_entries[place] = m_entries[place - 1];
        m_entries[place] = entry;
    }
}

void ModelRowKeySort::markTies(std::size_t first, std::size_t last)
{
    for (std::size_t position = first; position + 1 < last; ++position)
        if (m_entries[position] >> 32 == m_entries[position + 1] >> 32)
            m_entries[position] |= kTiesWithNext;
}

// Least significant digit first. A digit that is the same in every key needs no pass, so narrow
// ranges of numbers take few.
void ModelRowKeySort::radixSortRange(std::size_t first, std::size_t last, unsigned keyBits)
{
    const unsigned digits = (keyBits + kRowKeyDigitBits - 1) / kRowKeyDigitBits;
    const auto digitOf = [](std::uint64_t entry, unsigned digit)
    { return (entry >> (32 + digit * kRowKeyDigitBits)) & (kRowKeyRadix - 1); };
    std::vector<std::size_t> counts(digits * kRowKeyRadix);
    for (std::size_t position = first; position < last; ++position)
        for (unsigned digit = 0; digit < digits; ++digit)
            ++counts[digit * kRowKeyRadix + digitOf(m_entries[position], digit)];
    m_scratch.reserve(last);
    Blocks* from = &m_entries;
    Blocks* to = &m_scratch;
    for (unsigned digit = 0; digit < digits; ++digit)
    {
        std::size_t* starts = counts.data() + digit * kRowKeyRadix;
        if (starts[digitOf((*from)[first], digit)] == last - first)
            continue;
        std::size_t start = first;
        for (std::size_t value = 0; value < kRowKeyRadix; ++value)
            start += std::exchange(starts[value], start);
        for (std::size_t position = first; position < last; ++position)
        {
            const std::uint64_t entry = (*from)[position];
            (*to)[starts[digitOf(entry, digit)]++] = entry;
        }
        std::swap(from, to);
    }
    if (from == &m_entries)
        return;
    if (first == 0 && last == m_count)
        m_entries.swap(m_scratch);
    else
        for (std::size_t position = first; position < last; ++position)
            m_entries[position] = m_scratch[position];
}

} // namespace ulvo
