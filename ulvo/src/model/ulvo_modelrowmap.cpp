/*
 * Finds an entry by shifting its index to get the block and masking it to get the place inside.
 * The constructor derives shift and mask from the block size, and copying, moving and swapping
 * carry both along with the blocks, which can only be read with the shift they were allocated for.
 * Growth goes through reserveBlocks, which adds blocks without moving the entries already stored.
 */
#include "ulvo_modelrowmap.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace ulvo
{

ModelRowMap::ModelRowMap(std::size_t blockSize)
{
    if (!std::has_single_bit(blockSize))
        throw std::invalid_argument("ModelRowMap block size must be a power of two");
    // A block size of 8 gives shift 3 and mask 7, so index 21 is entry 5 of block 2.
    m_blockShift = static_cast<unsigned>(std::countr_zero(blockSize));
    m_blockMask = blockSize - 1;
}

ModelRowMap::ModelRowMap(const ModelRowMap& other)
    : m_count(other.m_count), m_blockShift(other.m_blockShift), m_blockMask(other.m_blockMask)
{
    m_blocks.reserve(other.m_blocks.size());
    for (const auto& block : other.m_blocks)
    {
        m_blocks.push_back(std::make_unique_for_overwrite<value_type[]>(blockSize()));
        std::copy_n(block.get(), blockSize(), m_blocks.back().get());
    }
}

// The source keeps its shift and mask, so it remains a usable empty map.
ModelRowMap::ModelRowMap(ModelRowMap&& other) noexcept
    : m_blocks(std::move(other.m_blocks)), m_count(std::exchange(other.m_count, 0)),
      m_blockShift(other.m_blockShift), m_blockMask(other.m_blockMask)
{
}

ModelRowMap& ModelRowMap::operator=(const ModelRowMap& other)
{
    // The copy is complete before the swap, so a failed allocation leaves this map unchanged.
    if (this != &other)
        ModelRowMap(other).swap(*this);
    return *this;
}

ModelRowMap& ModelRowMap::operator=(ModelRowMap&& other) noexcept
{
    if (this != &other)
    {
        ModelRowMap moved(std::move(other));
        swap(moved);
    }
    return *this;
}

ModelRowMap::~ModelRowMap() = default;

void ModelRowMap::swap(ModelRowMap& other) noexcept
{
    m_blocks.swap(other.m_blocks);
    std::swap(m_count, other.m_count);
    std::swap(m_blockShift, other.m_blockShift);
    std::swap(m_blockMask, other.m_blockMask);
}

void ModelRowMap::reserveBlocks(std::size_t blocks)
{
    if (blocks <= m_blocks.size())
        return;
    // Doubling keeps repeated one-block growth from reallocating the pointer table each time.
    if (blocks > m_blocks.capacity())
        m_blocks.reserve(std::max(blocks, m_blocks.capacity() * 2));
    while (m_blocks.size() < blocks)
        m_blocks.push_back(std::make_unique<value_type[]>(blockSize()));
}

void ModelRowMap::resize(std::size_t count)
{
    if (count > capacity())
        reserveBlocks((count + m_blockMask) >> m_blockShift);
    // Blocks kept from an earlier shrink still hold old rows, hence the explicit zeros.
    for (std::size_t i = m_count; i < count; ++i)
        (*this)[i] = 0;
    m_count = count;
}

void ModelRowMap::push_back(value_type value)
{
    if (m_count == capacity())
        reserveBlocks(m_blocks.size() + 1);
    (*this)[m_count++] = value;
}

void ModelRowMap::erase(std::size_t first, std::size_t last)
{
    if (last < first)
        throw std::range_error("Invalid range for erase");
    // Clamped after the order check: on 8 entries, erase(10, 12) does nothing but erase(10, 5)
    // throws.
    last = std::min(last, m_count);
    if (first >= last)
        return;
    std::move(begin() + static_cast<std::ptrdiff_t>(last), end(),
              begin() + static_cast<std::ptrdiff_t>(first));
    m_count -= last - first;
}

} // namespace ulvo
