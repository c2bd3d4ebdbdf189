#include "ulvocom_zorazahmac.h"

#include "ulvo_sha256.h"
#include "ulvo_stream.h"

#include <algorithm>
#include <array>

namespace ulvocom
{

std::vector<std::uint8_t> ZorAzaHMAC_SHA256::compute(std::string_view key, ulvo::TStream& source,
                                                     std::uint64_t count) const
{
    const ulvo::hash::HmacSha256 mac(key.data(), key.size());
    ulvo::hash::Sha256 inner = mac.start();
    std::array<std::uint8_t, kChunk> chunk;
    while (count > 0)
    {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunk));
        source.read(chunk.data(), static_cast<std::int64_t>(n));
        inner.update(chunk.data(), n);
        count -= n;
    }
    std::vector<std::uint8_t> digest(size());
    mac.finish(inner, digest.data());
    return digest;
}

} // namespace ulvocom
