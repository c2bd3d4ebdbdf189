#include "ulvo_crc32.h"

#include <zlib.h>

namespace ulvo::hash
{

// zlib takes and gives the complemented value.
std::uint32_t Crc32::update(const void* data, std::size_t length)
{
    // zlib answers its preset for a null buffer, whatever the running value.
    if (length == 0)
        return m_value;
    m_value = ~static_cast<std::uint32_t>(crc32_z(~m_value, static_cast<const Bytef*>(data), length));
    return m_value;
}

} // namespace ulvo::hash
