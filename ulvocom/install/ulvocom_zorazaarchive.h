#pragma once
// Definition archives: a magic, a JSON header with the definition's identity and entries holding
// a definition body, an extension or a signature, each optionally compressed, enciphered,
// authenticated and hashed.
#include "ulvo_json.h"
#include "ulvo_string.h"
#include "ulvocom_ecuidentity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ulvo
{
class TStream;
}

namespace ulvocom
{

// One entry as recorded in the archive.
struct ZorAza
{
    static constexpr std::uint16_t kSignature = 1;
    static constexpr std::uint16_t kDefinition = 2;
    static constexpr std::uint16_t kExtension = 11;

    // For version 1 the data offset.
    std::uint32_t headerOffset = 0;
    std::uint32_t index = 0;
    // Data bytes after the entry header, a trailing MAC included.
    std::uint32_t length = 0;
    std::uint16_t type = 0;
    std::uint16_t compression = 1;
    std::uint16_t hmac = 0;
    std::uint16_t encryption = 0;
    std::uint16_t passwordHash = 0;
    std::uint16_t contentHash = 1;
    std::string name;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> iv;
    std::vector<std::uint8_t> hash;
    ulvo::JsonObject properties;
    std::vector<std::uint8_t> mac;
    std::uint32_t dataOffset = 0;

    // The "esk" property: the data is enciphered with a key derived from a key number.
    bool keyNumberEnciphered() const;
};

struct ZorAzaAccess
{
    static constexpr std::size_t kMaxPassword = 255;

    // Empty for none.
    std::string password;
    // Negative for none.
    std::int32_t keyNumber = -1;
};

class ZorAzaArchive
{
public:
    static constexpr int kLatestVersion = 3;
    // Decompressed entries stop here, so that a small crafted entry cannot fill the disk.
    static constexpr std::uint64_t kMaxPlainEntry = std::uint64_t{1} << 30;

    // Reads the magic, the header and, when asked, every entry record; the archive is read-only.
    // Throws ulvo::ArchiveException for a file that is not a definition archive.
    ZorAzaArchive(ulvo::TStream& stream, bool withEntries);
    // On an empty stream ("ZorAza cannot be appended" otherwise); the file header is written with
    // the first entry.
    ZorAzaArchive(ulvo::TStream& stream, const EcuIdentity& header, int version = 1);

    const EcuIdentity& header() const { return m_header; }
    int version() const { return m_version; }
    bool readOnly() const { return m_readOnly; }
    std::size_t entryCount() const { return m_entries.size(); }
    // "Invalid index" past the last entry.
    const ZorAza& entry(std::size_t index) const;

    // Writes the source from its position to its end as one entry described by `entry`.
    void addEntry(ZorAza entry, ulvo::TStream& source, const ZorAzaAccess& access);
    // The MAC check; true for an entry without one.
    bool verifyEntry(std::size_t index, const ZorAzaAccess& access) const;
    // Writes the plain content into the target; false (nothing written) when the MAC check fails.
    bool readEntry(std::size_t index, ulvo::TStream& target, const ZorAzaAccess& access) const;

private:
    void readFileHeader();
    void readEntries();
    ZorAza readEntryRecord();
    void writeFileHeader();
    void writeEntryRecord(const ZorAza& entry);
    void writeEntryData(ZorAza& entry, ulvo::TStream& source, const ZorAzaAccess& access);

    ulvo::TStream* m_stream;
    bool m_readOnly;
    int m_version = 1;
    EcuIdentity m_header;
    std::vector<ZorAza> m_entries;
};

// The header of the archive at `path`, without reading its entry list.
EcuIdentity readArchiveHeader(const ulvo::String& path);
// Creates `path` as a version 1 archive: the header and one compressed definition entry holding
// the source from its position to its end.
void writeDefinitionArchive(const ulvo::String& path, const EcuIdentity& header, ulvo::TStream& source);

} // namespace ulvocom
