#include "ulvo_pagematchedbuffer.h"

namespace ulvo
{

std::uint8_t* PageMatchedBuffer::place(std::uint64_t fileOffset, std::size_t length)
{
    // A page to reach the next page start and one for the file offset's place within it.
    if (m_bytes.size() < length + 2 * kPage)
        m_bytes.resize(length + 2 * kPage);
    const auto base = reinterpret_cast<std::uintptr_t>(m_bytes.data());
    m_at = m_bytes.data() + (kPage - base % kPage) % kPage + fileOffset % kPage;
    return m_at;
}

} // namespace ulvo
