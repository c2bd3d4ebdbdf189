#pragma once
// Reading zip archives (KMZ tracks, firmware packages) and expanding zlib buffers in memory.
// Nothing here writes archives.
#include "ulvo_string.h"

#include <cstdint>
#include <iosfwd>

namespace ulvo
{

template<class T>
class cbuffer;
class WildcardList;

// Output beyond this is refused, so a small hostile input cannot expand into all of memory.
inline constexpr std::uint64_t kDefaultInflateLimit = std::uint64_t(1) << 30;

struct ZipEntryInfo
{
    String name;
    String comment;
    std::uint32_t versionMadeBy = 0;
    std::uint32_t versionNeeded = 0;
    std::uint32_t flags = 0;
    std::uint32_t compressionMethod = 0;
    std::uint32_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;

    void reset() { *this = ZipEntryInfo(); }
};

// No operation throws for a bad archive: failures are false or -1.
class ZipReader
{
public:
    ZipReader() = default;
    explicit ZipReader(const String& path);
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();

    bool open(const String& path);
    bool close();
    bool isOpen() const { return handle_ != nullptr || emptyArchive_; }

    std::uint32_t entryCount() const;
    bool goToFirst();
    bool goToNext();
    bool goToEntry(std::uint64_t index);
    // Names longer than 260 bytes and comments longer than 255 bytes are cut.
    bool currentEntryInfo(ZipEntryInfo& out);
    // Index of the first entry whose name matches; -1 when none does.
    int findFirst(const WildcardList& patterns, ZipEntryInfo& out);
    // False when the entry cannot be read, the stream fails, or the entry expands beyond `limit`.
    bool extract(std::uint64_t index, std::ostream& out, std::uint64_t limit = kDefaultInflateLimit);

private:
    void* handle_ = nullptr;
    // minizip refuses archives without entries; such an archive is open with nothing in it.
    bool emptyArchive_ = false;
};

// Expands a complete zlib-format buffer into `out`. False for empty, corrupt or truncated input
// and for output beyond `limit`.
bool inflateToBuffer(const void* data, std::uint64_t size, cbuffer<unsigned char>& out,
                     std::uint64_t limit = kDefaultInflateLimit);

} // namespace ulvo
