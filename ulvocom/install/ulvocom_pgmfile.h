#pragma once
// Firmware packages: a zip archive with "firmware.json" describing the payload files, an optional
// "identity.json" and the payloads, kept open so that the payloads can be extracted later.
#include "ulvo_string.h"
#include "ulvo_zip.h"
#include "ulvocom_ecuidentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulvocom
{

struct PgmFirmwareEntry
{
    std::int32_t fileIndex = -1;
    std::uint64_t fileSize = 0;
    ulvo::String name;
    ulvo::String file;
    bool ignore = false;
    bool clearOnly = false;
    std::optional<std::uint64_t> address;
    std::optional<std::uint64_t> fileAddressOffset;
    std::optional<std::uint16_t> sectorNumber;
    std::optional<std::uint64_t> entryPoint;
    std::optional<std::uint64_t> clearAddress;
    std::optional<std::uint32_t> clearSize;
    std::optional<std::uint8_t> compressionMethod;
    std::optional<std::uint8_t> encryptionMethod;
    std::optional<std::uint8_t> programMethod;
    // Kept absent by the reader.
    std::optional<std::uint8_t> reserved;
    std::optional<std::uint8_t> clearSequence;
    std::optional<std::uint8_t> programSequence;
};

struct PgmVerifyEntry
{
    ulvo::String name;
    std::optional<std::uint16_t> type;
    std::optional<std::uint32_t> verifyValue;
};

class PgmFile
{
public:
    // Descriptions larger than this are refused before they are extracted.
    static constexpr std::uint64_t kMaxJsonEntry = std::uint64_t{1} << 20;

    // Reads the whole description; ulvo::Exception when the package cannot be read.
    explicit PgmFile(const ulvo::String& path);

    // The text of "identity.json"; empty when it is missing or cannot be extracted.
    std::string readIdentityText();
    // The payload of an entry, bounded by the size the archive lists for it.
    bool extractPayload(const PgmFirmwareEntry& entry, std::ostream& out);

    EcuIdentity identity;
    bool autoClearsCal = false;
    bool programsCalFile = false;
    std::vector<PgmFirmwareEntry> firmware;
    std::vector<PgmFirmwareEntry> loader;
    std::vector<PgmVerifyEntry> verify;

private:
    // Index and listed size of the named entry; false when the archive has none of that name.
    bool findEntry(const ulvo::String& name, std::int32_t& index, std::uint64_t& size);
    bool extractJson(const ulvo::String& name, std::string& text);
    PgmFirmwareEntry readFirmwareEntry(const ulvo::JsonObject& object);

    ulvo::ZipReader m_archive;
};

using PgmPackage = PgmFile;

} // namespace ulvocom
