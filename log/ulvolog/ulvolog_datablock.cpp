#include "ulvolog_datablock.h"

#include "ulvolog_kpsitem.h"

#include "ulvo_exception.h"

#include <algorithm>
#include <cstring>

namespace ryn
{

namespace
{
constexpr std::uint16_t kVidBlockData = 1063;
constexpr std::uint16_t kVidBlockSize = 1066;
constexpr std::uint64_t kBlockWindow = 256 << 10;
} // namespace

UlvoLogDataBlock::UlvoLogDataBlock(BL5_Item dataItem, std::uint32_t elementSize) : m_elementSize(elementSize)
{
    if (!kps::isAttached(dataItem))
        return;
    m_session = BL5_getItemSession(dataItem);
    m_data = BL5_valueHandle(dataItem, kVidBlockData);
    m_byteSize = kps::valueOr<std::uint32_t>(dataItem, kVidBlockSize, 0);
    // A size value larger than the data it describes would read past it.
    if (m_data)
        m_byteSize = std::min(m_byteSize, BL5_getValueSize(dataItem, kVidBlockData));
    m_elementCount = elementSize == 0 ? 0 : m_byteSize / elementSize;
}

void UlvoLogDataBlock::checkRange(std::uint64_t first, std::uint64_t count) const
{
    if (first > m_elementCount || count > m_elementCount - first)
        throw ulvo::Exception(L"Read past the end of the stream data");
}

void UlvoLogDataBlock::fillWindow(std::uint64_t offset, std::uint64_t size) const
{
    if (offset >= m_windowOffset && offset + size <= m_windowOffset + m_window.size())
        return;
    m_window.resize(
        std::min<std::uint64_t>(std::max<std::uint64_t>(kBlockWindow, size), m_byteSize - offset));
    m_windowOffset = offset;
    try
    {
        readStored(offset, m_window.size(), m_window.data());
    }
    catch (...)
    {
        m_window.clear();
        throw;
    }
}

void UlvoLogDataBlock::read(std::uint64_t first, std::uint64_t count, void* destination) const
{
    if (!m_data || count == 0)
        return;
    checkRange(first, count);
    const std::uint64_t offset = first * m_elementSize;
    const std::uint64_t size = count * m_elementSize;
    if (size >= kBlockWindow)
    {
        readStored(offset, size, destination);
        return;
    }
    fillWindow(offset, size);
    std::memcpy(destination, m_window.data() + (offset - m_windowOffset), size);
}

bool UlvoLogDataBlock::needsRead(std::uint64_t first, std::uint64_t count) const
{
    if (!m_data || count == 0 || first > m_elementCount || count > m_elementCount - first)
        return false;
    const std::uint64_t offset = first * m_elementSize;
    return offset < m_windowOffset || offset + count * m_elementSize > m_windowOffset + m_window.size();
}

bool UlvoLogDataBlock::readAhead(std::uint64_t first, std::uint64_t count) const noexcept
{
    try
    {
        if (needsRead(first, count))
            fillWindow(first * m_elementSize, count * m_elementSize);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

std::span<const std::uint8_t> UlvoLogDataBlock::view(std::uint64_t first, std::uint64_t count) const
{
    if (!m_data || count == 0)
        return {};
    checkRange(first, count);
    const std::uint64_t offset = first * m_elementSize;
    // The window holds what it can of the view: at least its first element.
    fillWindow(offset, m_elementSize);
    const std::uint64_t held = (m_windowOffset + m_window.size() - offset) / m_elementSize;
    return {m_window.data() + (offset - m_windowOffset), std::min(held, count) * m_elementSize};
}

void UlvoLogDataBlock::readStored(std::uint64_t offset, std::uint64_t size, void* destination) const
{
    if (BL5_readValue(m_session, m_data, offset, destination, size) != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(m_session)));
}

} // namespace ryn
