#pragma once
// Plain firmware images: a marker text followed by the firmware's name and version, and an
// embedded identity written as JSON.
#include "ulvo_firmware.h"
#include "ulvo_string.h"
#include "ulvocom_ecuidentity.h"

#include <cstddef>
#include <string_view>

namespace ulvocom
{

// Two decimal digits, any separator character, two decimal digits ("01v23": 1, 'v', 23).
bool parseFirmwareVersion(std::string_view text, ulvo::FirmwareVersion& out);

// The JSON object around the first "\"Name\":" in the bytes that parses as an identity.
bool findEmbeddedIdentity(std::string_view bytes, EcuIdentity& identity);

class FirmwareImageInfo
{
public:
    static constexpr std::size_t kMaxName = 64;

    // Never throws for the content: a file without a marker leaves the record empty. Mapping
    // failures are the mapped file's.
    explicit FirmwareImageInfo(const ulvo::String& path);

    ulvo::String name;
    // 5 characters or empty.
    ulvo::String versionText;
    ulvo::FirmwareVersion version;
    EcuIdentity identity;
    bool definitionInstalled = false;
    bool coProcessor = false;

private:
    void read(std::string_view bytes);
};

using FirmwarePackageHeader = FirmwareImageInfo;

} // namespace ulvocom
