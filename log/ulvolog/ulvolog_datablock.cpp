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

void UlvoLogDataBlock::read(std::uint64_t first, std::uint64_t count, void* destination) const
{
    if (!m_data || count == 0)
        return;
    if (first > m_elementCount || count > m_elementCount - first)
        throw ulvo::Exception(L"Read past the end of the stream data");
    const std::uint64_t offset = first * m_elementSize;
    const std::uint64_t size = count * m_elementSize;
    if (size >= kBlockWindow)
    {
        readStored(offset, size, destination);
        return;
    }
    if (offset < m_windowOffset || offset + size > m_windowOffset + m_window.size())
    {
        m_window.resize(std::min<std::uint64_t>(kBlockWindow, m_byteSize - offset));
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
    std::memcpy(destination, m_window.data() + (offset - m_windowOffset), size);
}

void UlvoLogDataBlock::readStored(std::uint64_t offset, std::uint64_t size, void* destination) const
{
    if (BL5_readValue(m_session, m_data, offset, destination, size) != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(m_session)));
}

} // namespace ryn
