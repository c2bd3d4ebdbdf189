// ECU identity texts as ECUs, firmware images and definition files carry them: any bytes must
// parse or be refused, and what parses must write a text that reads back and writes the same.
// Whole doubles are written without decimals and so read back as integers: the written text,
// not the number form, is what has to survive.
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
    const std::string written = identity.toJson();
    if (!again.parse(written))
        std::abort();
    const std::string rewritten = again.toJson();
    ulvocom::EcuIdentity third;
    if (!third.parse(rewritten) || third.toJson() != rewritten)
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
