#include "ulvocom_zorazahash.h"

#include "ulvo_digest.h"
#include "ulvocom_zorazahmac.h"

namespace ulvocom
{

std::vector<std::uint8_t> ZorAzaHash_SHA256::compute(ulvo::TStream& source, std::uint64_t count) const
{
    const auto digest = ulvo::streamSha256(source, count);
    return {digest.begin(), digest.end()};
}

std::vector<std::uint8_t> ZorAzaHash_SHA1::compute(ulvo::TStream& source, std::uint64_t count) const
{
    const auto digest = ulvo::streamSha1(source, count);
    return {digest.begin(), digest.end()};
}

const ZorAzaHash* zorAzaHash(std::uint16_t number)
{
    static const ZorAzaHash_None none;
    static const ZorAzaHash_SHA256 sha256;
    static const ZorAzaHash_SHA1 sha1;
    switch (number)
    {
    case 0:
        return &none;
    case 1:
        return &sha256;
    case 2:
        return &sha1;
    default:
        return nullptr;
    }
}

const ZorAzaHMAC* zorAzaHmac(std::uint16_t number)
{
    static const ZorAzaHMAC_None none;
    static const ZorAzaHMAC_SHA256 sha256;
    switch (number)
    {
    case 0:
        return &none;
    case 1:
        return &sha256;
    default:
        return nullptr;
    }
}

} // namespace ulvocom
