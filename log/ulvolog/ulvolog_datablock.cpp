#include "ulvolog_datablock.h"

#include "ulvolog_kpsitem.h"

#include "ulvo_exception.h"

namespace ryn
{

namespace
{
constexpr std::uint16_t kVidBlockData = 1063;
constexpr std::uint16_t kVidBlockSize = 1066;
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
    if (BL5_readValue(m_session, m_data, first * m_elementSize, destination, count * m_elementSize) != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(m_session)));
}

} // namespace ryn
