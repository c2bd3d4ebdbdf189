/*
 * Stores a channel's limits and envelope in one binary file per log and channel, and loads them
 * again only if format, log stamp and signature match. Paths come from hashes of the log path and
 * channel name. Every load goes through decodeLimitsCacheHead, which checks the fixed part and
 * locates the entries; decode, the streamed read and the mapped read differ only in how they then
 * fetch those entries. The load functions fill a local record and move it to the caller's at the
 * end, so a failed load leaves the caller's record as it was.
 */
#include "log_limitscache.h"

#include "os/xdg.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_query.h"
#include "ulvo_mappedread.h"

#include <xxhash.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ryn
{

namespace
{

// Stamp 8, format marker 4 and signature length 4 bytes.
constexpr std::size_t kLimitsCacheHeaderBytes = 16;
// Limits, mean, deviation, decimals, entry count and bucket size after the signature.
constexpr std::size_t kLimitsCacheTrailerBytes = 44;
constexpr std::size_t kLimitsCacheNamePrefixBytes = 100;

std::string limitsCacheHashText(const std::string& bytes)
{
    // Sixteen zero-padded hexadecimal digits and the terminator, so the text has a fixed width.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(XXH64(bytes.data(), bytes.size(), 0)));
    return text;
}

// The same file under every spelling of the log's path.
std::string canonicalLogPath(const std::string& path)
{
    std::error_code error;
    // Resolves links in the part of the path that exists and accepts a missing tail; on an error
    // the path is made absolute and normalised as text alone.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error)
        canonical = std::filesystem::absolute(path, error).lexically_normal();
    return canonical.string();
}

// Each missing folder from the cache home down is made readable by the user alone.
bool makeLimitsCacheFolders(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    // Parents come first because mkdir creates a single level. The recursion ends at an existing
    // folder, at the root, which is its own parent, or at the first part of a relative path.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !makeLimitsCacheFolders(folder.parent_path()))
        return false;
    // EEXIST covers another process creating the folder between the check above and this call.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

class LimitsCacheWriter
{
public:
    template<class T>
    void put(T value)
    {
        // Values go out in memory order, which this check pins to the little-endian order of the
        // file.
        static_assert(std::endian::native == std::endian::little);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof value);
    }
    void putBytes(const void* data, std::size_t count)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads the first `bytes` of a file of `total` bytes: what is not held counts as remaining, so
// that counts are checked against the whole file.
class LimitsCacheReader
{
public:
    LimitsCacheReader(std::span<const std::uint8_t> bytes, std::uint64_t total)
        : m_bytes(bytes), m_total(total)
    {
    }

    // Neither take nor skip checks bounds: the caller must compare with remaining() first, and the
    // held bytes must reach that far. The value is copied with memcpy because a signature of
    // arbitrary length can leave the fields after it unaligned.
    template<class T>
    T take()
    {
        T value{};
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    const std::uint8_t* skip(std::size_t count)
    {
        const std::uint8_t* at = m_bytes.data() + m_at;
        m_at += count;
        return at;
    }
    // Unsigned: it would wrap to a huge count if the position ever passed the total.
    std::uint64_t remaining() const { return m_total - m_at; }
    std::size_t offset() const { return m_at; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::uint64_t m_total;
    std::size_t m_at = 0;
};

// Everything but the envelope, whose `entries` entries start at `entriesAt`; the checks of
// LimitsCacheFile::decode. `bytes` holds at least the fixed part when the file has it.
LimitsCacheLoad decodeLimitsCacheHead(std::span<const std::uint8_t> bytes, std::uint64_t total,
                                      std::uint64_t stamp, const std::string& signature,
                                      LimitsCacheRecord& record, std::size_t& entriesAt, std::size_t& entries)
{
    // Twelve bytes, the stamp and the marker, are enough to recognise an obsolete file, even one
    // that ends there.
    if (total < kLimitsCacheHeaderBytes - 4)
        return LimitsCacheLoad::Unusable;
    LimitsCacheReader in(bytes, total);
    const auto fileStamp = in.take<std::uint64_t>();
    // Tested before the rest, since the following fields have this layout only under this marker.
    if (in.take<std::uint32_t>() != LimitsCacheFile::kFormatMarker || fileStamp != stamp)
        return LimitsCacheLoad::Obsolete;
    if (in.remaining() < 4)
        return LimitsCacheLoad::Unusable;
    const auto signatureBytes = in.take<std::uint32_t>();
    // Must precede the skip. The upper limit also keeps the fixed part within the 16 + 4096 + 44 =
    // 4156 bytes that the file readers load as the head.
    if (signatureBytes > LimitsCacheFile::kMaxSignatureBytes || signatureBytes > in.remaining())
        return LimitsCacheLoad::Unusable;
    const std::uint8_t* stored = in.skip(signatureBytes);
    // The sizes are compared first so that memcmp stays inside the caller's signature.
    if (signatureBytes != signature.size() || std::memcmp(stored, signature.data(), signatureBytes) != 0)
        return LimitsCacheLoad::Unusable;
    if (in.remaining() < kLimitsCacheTrailerBytes)
        return LimitsCacheLoad::Unusable;

    record.stamp = fileStamp;
    record.signature = signature;
    record.low = in.take<double>();
    record.high = in.take<double>();
    record.mean = in.take<double>();
    record.deviation = in.take<double>();
    record.decimals = in.take<std::int32_t>();
    entries = in.take<std::uint32_t>();
    record.bucketSize = in.take<std::uint32_t>();
    // Dividing the remaining bytes avoids a product that could overflow. Bytes after the last
    // entry are tolerated.
    if (entries > LimitsCacheFile::kMaxEntries || entries > in.remaining() / sizeof(EnvelopeEntry))
        return LimitsCacheLoad::Unusable;
    entriesAt = in.offset();
    return LimitsCacheLoad::Loaded;
}

constexpr std::uint64_t kLimitsCacheLargestHead =
    kLimitsCacheHeaderBytes + LimitsCacheFile::kMaxSignatureBytes + kLimitsCacheTrailerBytes;
// Widened to 64 bits before multiplying, so the limit does not depend on the width of size_t.
constexpr std::uint64_t kLimitsCacheLargest =
    kLimitsCacheLargestHead + std::uint64_t(LimitsCacheFile::kMaxEntries) * sizeof(EnvelopeEntry);
// Smaller files are read into memory: their vectors come from the heap, without a mapping of
// their own, which is then no cheaper.
constexpr std::uint64_t kLimitsCacheMappedFrom = 128 << 10;

// The file mapped read-only, whole up to the largest valid size; null when it cannot be.
std::shared_ptr<const LimitsCacheMapping> mapLimitsCacheFile(const ulvo::String& path)
{
    const int descriptor = ::open(ulvo::toUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info
    {
    };
    void* bytes = MAP_FAILED;
    std::size_t size = 0;
    // mmap refuses a length of zero, so an empty file counts as not mappable.
    if (::fstat(descriptor, &info) == 0 && info.st_size > 0)
    {
        size = static_cast<std::size_t>(std::min<std::uint64_t>(info.st_size, kLimitsCacheLargest));
        bytes = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
    }
    ::close(descriptor);
    // Closing the descriptor does not end the mapping; from here the LimitsCacheMapping owns it
    // and unmaps it.
    if (bytes == MAP_FAILED)
        return nullptr;
    return std::make_shared<const LimitsCacheMapping>(static_cast<const std::uint8_t*>(bytes), size);
}

// The file of `size` bytes read through a stream, its entries straight into the envelope.
LimitsCacheLoad readLimitsCacheStreamed(const ulvo::String& path, std::uint64_t size, std::uint64_t stamp,
                                        const std::string& signature, LimitsCacheRecord& out)
{
    std::vector<std::uint8_t> head(std::min(size, kLimitsCacheLargestHead));
    std::ifstream in(ulvo::toUtf8(path), std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
        return LimitsCacheLoad::Unusable;
    LimitsCacheRecord record;
    std::size_t entriesAt = 0;
    std::size_t count = 0;
    const LimitsCacheLoad result =
        decodeLimitsCacheHead(head, size, stamp, signature, record, entriesAt, count);
    // Unlike decode, which only reports the result, the file readers delete an obsolete file
    // themselves.
    if (result == LimitsCacheLoad::Obsolete)
        ulvo::fs::deleteFile(path);
    if (result != LimitsCacheLoad::Loaded)
        return result;
    record.envelope.resize(count);
    const std::size_t entryBytes = count * sizeof(EnvelopeEntry);
    // The head usually runs past the fixed part into the entries. With a 64-byte signature they
    // start at 16 + 64 + 44 = 124, so a full head of 4156 bytes already holds 4032 bytes of them;
    // the stream stands just behind the head and supplies the rest.
    const std::size_t inHead = std::min<std::size_t>(entryBytes, head.size() - entriesAt);
    auto* entries = reinterpret_cast<char*>(record.envelope.data());
    if (inHead > 0)
        std::memcpy(entries, head.data() + entriesAt, inHead);
    if (entryBytes > inHead && !in.read(entries + inHead, static_cast<std::streamsize>(entryBytes - inHead)))
        return LimitsCacheLoad::Unusable;
    out = std::move(record);
    return LimitsCacheLoad::Loaded;
}

} // namespace

ulvo::String LimitsCacheFile::folderFor(const ulvo::String& logPath)
{
    const std::string home = platform::cacheHome();
    if (logPath.empty() || home.empty())
        return {};
    const std::string hash = limitsCacheHashText(canonicalLogPath(ulvo::toUtf8(logPath)));
    return ulvo::fromUtf8((home + "/ulvo/ryndesk/limits/" + hash).c_str());
}

ulvo::String LimitsCacheFile::fileNameFor(const ulvo::String& channelName)
{
    const std::string name = ulvo::toUtf8(channelName);
    std::string prefix;
    // Walks whole UTF-8 characters, a lead byte with its continuation bytes (10xxxxxx), so that
    // the cut never splits one: after 99 bytes a two-byte character no longer fits and ends the
    // prefix.
    for (std::size_t at = 0; at < name.size();)
    {
        std::size_t length = 1;
        while (at + length < name.size() && (static_cast<unsigned char>(name[at + length]) & 0xC0) == 0x80)
            ++length;
        if (prefix.size() + length > kLimitsCacheNamePrefixBytes)
            break;
        const char c = name[at];
        // Only single bytes can be forbidden; "Speed/Front" becomes "Speed_Front" before the hash
        // is added.
        const bool forbidden = length == 1 && (std::strchr("\"*/:<>?\\|", c) != nullptr || c < 0x20);
        prefix += forbidden ? std::string("_") : name.substr(at, length);
        at += length;
    }
    // At most 100 + 1 + 16 = 117 bytes. The hash covers the original name, not the shortened one.
    return ulvo::fromUtf8((prefix + "-" + limitsCacheHashText(name)).c_str());
}

// An empty result needs no test by the caller: write then returns false and read returns Unusable.
ulvo::String LimitsCacheFile::pathFor(const ulvo::String& logPath, const ulvo::String& channelName)
{
    const ulvo::String folder = folderFor(logPath);
    return folder.empty() ? folder : folder + "/" + fileNameFor(channelName);
}

// The order and widths must match decodeLimitsCacheHead, and the layout of EnvelopeEntry is part
// of the format; a change to either needs a new kFormatMarker, or old files would be misread. The
// size limits are not checked here: a record beyond them is encoded but does not load.
std::vector<std::uint8_t> LimitsCacheFile::encode(const LimitsCacheRecord& record)
{
    LimitsCacheWriter out;
    out.put(record.stamp);
    out.put(kFormatMarker);
    out.put(static_cast<std::uint32_t>(record.signature.size()));
    out.putBytes(record.signature.data(), record.signature.size());
    out.put(record.low);
    out.put(record.high);
    out.put(record.mean);
    out.put(record.deviation);
    out.put(record.decimals);
    out.put(static_cast<std::uint32_t>(record.envelope.size()));
    out.put(record.bucketSize);
    out.putBytes(record.envelope.data(), record.envelope.size() * sizeof(EnvelopeEntry));
    // bytes() returns a reference, so without the move the whole buffer would be copied.
    return std::move(out.bytes());
}

LimitsCacheLoad LimitsCacheFile::decode(const std::vector<std::uint8_t>& bytes, std::uint64_t stamp,
                                        const std::string& signature, LimitsCacheRecord& out)
{
    LimitsCacheRecord record;
    std::size_t entriesAt = 0;
    std::size_t entries = 0;
    const LimitsCacheLoad result =
        decodeLimitsCacheHead(bytes, bytes.size(), stamp, signature, record, entriesAt, entries);
    if (result != LimitsCacheLoad::Loaded)
        return result;
    record.envelope.resize(entries);
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!record.envelope.empty())
        std::memcpy(record.envelope.data(), bytes.data() + entriesAt,
                    record.envelope.size() * sizeof(EnvelopeEntry));
    out = std::move(record);
    return LimitsCacheLoad::Loaded;
}

bool LimitsCacheFile::write(const ulvo::String& path, const LimitsCacheRecord& record)
{
    const std::vector<std::uint8_t> bytes = encode(record);
    return writeBytes(path, bytes.data(), bytes.size());
}

bool LimitsCacheFile::writeBytes(const ulvo::String& path, const void* bytes, std::size_t count)
{
    try
    {
        const std::filesystem::path target(ulvo::toUtf8(path));
        // The log's cache folder is created on the first write, not when its path is built.
        if (path.empty() || !makeLimitsCacheFolders(target.parent_path()))
            return false;
        ulvo::fs::writeFile(path, bytes, count);
        return true;
    }
    catch (const std::exception&)
    {
        // A cache that cannot be written is computed again next time.
        return false;
    }
}

LimitsCacheLoad LimitsCacheFile::read(const ulvo::String& path, std::uint64_t stamp,
                                      const std::string& signature, LimitsCacheRecord& out)
{
    LimitsCacheRecord record;
    LimitsCacheEnvelope mapped;
    const LimitsCacheLoad result = readMapped(path, stamp, signature, record, mapped);
    if (result != LimitsCacheLoad::Loaded)
        return result;
    // Entries are mapped only for a large file; a small one already has them in the record. Since
    // the mapped count is not zero here, an empty copy can only mean that reading the mapping
    // failed.
    if (!mapped.empty())
    {
        record.envelope = mapped.toVector();
        if (record.envelope.empty())
            return LimitsCacheLoad::Unusable;
    }
    out = std::move(record);
    return LimitsCacheLoad::Loaded;
}

// `entries` is assigned only when a mapped file loads, so the caller passes an empty one and looks
// in the record when it stays empty.
LimitsCacheLoad LimitsCacheFile::readMapped(const ulvo::String& path, std::uint64_t stamp,
                                            const std::string& signature, LimitsCacheRecord& out,
                                            LimitsCacheEnvelope& entries)
{
    if (path.empty() || !ulvo::fs::isRegularFile(path))
        return LimitsCacheLoad::Unusable;
    // Zero never counts as a match: the file is deleted unread, even if it holds a zero stamp
    // itself.
    if (stamp == 0)
    {
        ulvo::fs::deleteFile(path);
        return LimitsCacheLoad::Obsolete;
    }
    ulvo::fs::touch(path);
    const std::uint64_t size = std::min(ulvo::fs::fileSize(path), kLimitsCacheLargest);
    // Files from 131072 bytes up are mapped; when mapping fails they are streamed like small ones.
    const std::shared_ptr<const LimitsCacheMapping> mapping =
        size >= kLimitsCacheMappedFrom ? mapLimitsCacheFile(path) : nullptr;
    if (!mapping)
        return readLimitsCacheStreamed(path, size, stamp, signature, out);
    // The fixed part is copied out, so that a file cut short under the mapping reads as short.
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(mapping->size, kLimitsCacheLargestHead));
    auto copyHead = [&] { std::memcpy(head.data(), mapping->bytes, head.size()); };
    // Touching a mapped page past the file's new end raises SIGBUS, so the copy runs inside
    // runMappedRead. It takes a plain function and a context pointer, hence the captureless lambda
    // that calls copyHead.
    if (!ulvo::runMappedRead(
            mapping->bytes, head.size(),
            [](void* context) { (*static_cast<decltype(copyHead)*>(context))(); }, &copyHead))
        return LimitsCacheLoad::Unusable;
    LimitsCacheRecord record;
    std::size_t entriesAt = 0;
    std::size_t count = 0;
    // Counts are checked against the mapping's size and not the size queried earlier, as the file
    // may have changed in between.
    const LimitsCacheLoad result =
        decodeLimitsCacheHead(head, mapping->size, stamp, signature, record, entriesAt, count);
    if (result == LimitsCacheLoad::Obsolete)
        ulvo::fs::deleteFile(path);
    if (result != LimitsCacheLoad::Loaded)
        return result;
    // The envelope shares ownership of the mapping, which keeps the entry pointer valid after this
    // function returns.
    entries = LimitsCacheEnvelope(mapping, mapping->bytes + entriesAt, count);
    out = std::move(record);
    return LimitsCacheLoad::Loaded;
}

} // namespace ryn
