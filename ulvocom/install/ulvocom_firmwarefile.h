#pragma once
// The identity of a firmware file before it is programmed: raw images ("fin"), firmware images
// ("bin") and firmware packages ("finx"), and the test that tells a definition file apart.
#include "ulvo_firmware.h"
#include "ulvo_string.h"
#include "ulvocom_ecuidentity.h"

#include <cstdint>
#include <string>

namespace ulvocom
{

struct FirmwareFileInfo
{
    static constexpr std::uint8_t kOther = 0;
    static constexpr std::uint8_t kRawImage = 1;
    static constexpr std::uint8_t kImage = 2;
    static constexpr std::uint8_t kPackage = 3;

    ulvo::String path;
    std::uint8_t kind = kOther;
    bool identityFound = false;
    bool hasIdentityData = true;
    bool definitionInstalled = false;
    bool packageFlag = false;
    std::string nameText;
    std::string versionText;
    ulvo::FirmwareVersion version;
    EcuIdentity identity;
    bool autoClearsCal = false;
    bool programsCalFile = false;
};

// Fills the record by the file's extension; throws "Cannot open \"%1\"" when the file cannot be
// opened to test its header.
void identifyFirmwareFile(const ulvo::String& path, FirmwareFileInfo& info);
// Finds the identity of a firmware file by its content; returns whether its definition is installed.
bool identifyRawFirmware(const ulvo::String& path, EcuIdentity& identity);
// The file begins with "ULVO INI File" or "BRINDLE".
bool isDefinitionFile(const ulvo::String& path);

} // namespace ulvocom
