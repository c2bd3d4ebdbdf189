#pragma once
// Data values of log files whose bytes matched their saved hash, remembered for each file as it
// was then (device, inode, size, last write and last change): a later open of the unchanged file
// takes those checks as passed instead of hashing every byte of the values again. What one
// process learnt is kept for the next in the log's limits cache folder.
#include "ulvo_string.h"

#include <compare>
#include <cstdint>
#include <optional>

namespace ryn
{

struct UlvoLogFileState
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t writtenNs = 0;
    std::int64_t changedNs = 0;
    auto operator<=>(const UlvoLogFileState&) const = default;
};

class UlvoLogCheckedValues
{
public:
    // The file open as `descriptor` as it is now; none when it cannot be looked at.
    static std::optional<UlvoLogFileState> stateOf(int descriptor) noexcept;
    // Whether the value of `size` bytes at `offset` of the file, saved with `hash`, passed its
    // check while the file was as it is now.
    static bool passed(int descriptor, std::uint64_t offset, std::uint64_t size, std::uint64_t hash) noexcept;
    // The value's bytes matched `hash` while the file was as it is now; not kept for a file
    // written so lately that a write now might leave its times as they are.
    static void remember(int descriptor, std::uint64_t offset, std::uint64_t size,
                         std::uint64_t hash) noexcept;
    // Takes in what the log's cache folder holds for the file as it is now.
    static void load(const ulvo::String& logPath);
    // Writes to the log's limits cache folder, where there is one, what is remembered of the file
    // as it is now, when that grew since it was loaded or written.
    static void save(const ulvo::String& logPath);
    // Forgets what this process remembers, as a new process starts; the cache files stay.
    static void forget();
    // The cache file's name in the log's cache folder.
    static ulvo::String cachePathFor(const ulvo::String& logPath);
};

} // namespace ryn
