// ECU identity texts as ECUs, firmware images and definition files carry them: any bytes must
// parse or be refused, and what parses must write back to the same identity.
#include "ulvocom_ecuidentity.h"

#include "ulvo_narrowcast.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ulvocom::EcuIdentity identity;
    if (!identity.parse(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    ulvocom::EcuIdentity again;
    if (!again.parse(identity.toJson()) || !(again == identity))
        std::abort();
    identity.toString();
    identity.versionId();
    identity.modelVersions();
    identity.strippedCopy().toJson();
    ulvocom::EcuIdentity::matches(identity, again);
    ulvocom::EcuIdentity::matches(identity, ulvocom::EcuIdentity());
    try
    {
        identity.getNumber("ADDR_EPK");
    }
    catch (const ulvo::narrow_cast_error&)
    {
    }
    return 0;
}
