#pragma once
// The per-channel limits cache file of a log: the statistics and envelope of a channel as last
// computed, keyed by the log's last-write time and the channel definition's digest, so that a log
// opened again shows its limits at once.
#include "log_limitscacheenvelope.h"
#include "log_limitstatistics.h"

#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ryn
{

struct LimitsCacheRecord
{
    // Last-write time of the log file (FILETIME ticks).
    std::uint64_t stamp = 0;
    // The definition's settings digest as hexadecimal text.
    std::string signature;
    double low = 0.0;
    double high = 0.0;
    double mean = 0.0;
    double deviation = 0.0;
    std::int32_t decimals = -1;
    std::uint32_t bucketSize = 0;
    std::vector<EnvelopeEntry> envelope;
};

enum class LimitsCacheLoad
{
    Loaded,
    // Missing, unreadable, short, oversized or for other channel settings: left in place.
    Unusable,
    // Wrong format or written for another state of the log: to be deleted.
    Obsolete,
};

class LimitsCacheFile
{
public:
    static constexpr std::uint32_t kFormatMarker = 8;
    static constexpr std::uint32_t kMaxSignatureBytes = 4096;
    static constexpr std::uint32_t kMaxEntries = 0x7FFFFF;

    // $XDG_CACHE_HOME/ulvo/ryndesk/limits/<XXH64 of the canonical log path>; empty for a log
    // without a path or without a cache home.
    static ulvo::String folderFor(const ulvo::String& logPath);
    // The channel name with the characters Windows forbids replaced by "_", cut to 100 bytes,
    // then "-" and the XXH64 of the whole name: names that differ only past the cut or in a
    // replaced character keep apart.
    static ulvo::String fileNameFor(const ulvo::String& channelName);
    // Both joined; empty when the folder is.
    static ulvo::String pathFor(const ulvo::String& logPath, const ulvo::String& channelName);

    static std::vector<std::uint8_t> encode(const LimitsCacheRecord& record);
    // Checks marker and stamp first, then the signature, then that every count lies in the bytes.
    static LimitsCacheLoad decode(const std::vector<std::uint8_t>& bytes, std::uint64_t stamp,
                                  const std::string& signature, LimitsCacheRecord& out);

    // Writes through a temporary file in the same folder (created private to the user) renamed
    // into place; false when that failed.
    static bool write(const ulvo::String& path, const LimitsCacheRecord& record);
    // As write, for other files kept in a log's cache folder.
    static bool writeBytes(const ulvo::String& path, const void* bytes, std::size_t count);
    // Reads and decodes the file, deleting an obsolete one and touching a used one.
    static LimitsCacheLoad read(const ulvo::String& path, std::uint64_t stamp, const std::string& signature,
                                LimitsCacheRecord& out);
    // As read, but a large file's envelope is left in the file, mapped read-only, as `entries`
    // (the record's own then empty); a small one's comes in the record.
    static LimitsCacheLoad readMapped(const ulvo::String& path, std::uint64_t stamp,
                                      const std::string& signature, LimitsCacheRecord& out,
                                      LimitsCacheEnvelope& entries);
};

} // namespace ryn
