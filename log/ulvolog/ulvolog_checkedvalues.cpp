/*
 * Remembers which values of a log file passed their hash check, as offset, size and hash filed
 * under the state the file had. One process-wide registry, guarded by its mutex, holds them;
 * `remember` adds, `passed` looks up, and `load` and `save` exchange a file's values with a text
 * file in its cache folder. Each of these takes the file's state afresh, so values stored for a
 * file before its state changed are no longer found. The cache file repeats that state and ends in
 * a hash of its own text, and reading refuses it when either differs.
 */
#include "ulvolog_checkedvalues.h"

#include "log_limitscache.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_query.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <tuple>
#include <xxhash.h>

namespace ryn
{

namespace
{

constexpr const char* kCheckedValuesHeading = "ryndesk checked values 1";

using CheckedValue = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;

struct KnownFile
{
    std::set<CheckedValue> values;
    // Values added since the cache file was read or written.
    bool unsaved = false;
};

// The mutex must be held for each use of `files`, including the reference `fileFor` returns, as
// another thread could erase the entry.
struct CheckedRegistry
{
    std::mutex mutex;
    std::map<UlvoLogFileState, KnownFile> files;

    // The file's entry; those of earlier states of the same file go.
    KnownFile& fileFor(const UlvoLogFileState& state)
    {
        // Without this, a growing log would leave one unreachable set behind for each state it
        // passed through.
        std::erase_if(files,
                      [&](const auto& entry) {
                          return entry.first.device == state.device && entry.first.inode == state.inode &&
                                 entry.first != state;
                      });
        return files[state];
    }
};

CheckedRegistry& checkedRegistry()
{
    static CheckedRegistry registry;
    return registry;
}

UlvoLogFileState fileStateOf(const struct stat& info)
{
    const auto ns = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

// Whether a write to the file now would change its times: the clock the file system stamps them
// with steps in ticks, and a write within the tick of the last one leaves them as they are.
bool fileStateSettled(const UlvoLogFileState& state)
{
    timespec now{};
    timespec tick{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
    const std::int64_t nowNs = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    const std::int64_t tickNs = std::int64_t(tick.tv_sec) * 1000000000 + tick.tv_nsec;
    // The later of the two times counts. With a tick of 4 ms, a file last written 8 ms ago or less
    // is not settled yet.
    return nowNs - std::max(state.writtenNs, state.changedNs) > 2 * tickNs;
}

std::optional<UlvoLogFileState> fileStateAt(const ulvo::String& path)
{
    struct stat info
    {
    };
    if (::stat(ulvo::toUtf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return fileStateOf(info);
}

std::string stateLine(const UlvoLogFileState& state)
{
    char line[128];
    std::snprintf(line, sizeof line, "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64 " %" PRId64, state.device,
                  state.inode, state.size, state.writtenNs, state.changedNs);
    return line;
}

std::string hashLine(const std::string& text)
{
    char line[32];
    std::snprintf(line, sizeof line, "end %016" PRIx64, XXH64(text.data(), text.size(), 0));
    return line;
}

std::string encodeChecked(const UlvoLogFileState& state, const std::set<CheckedValue>& values)
{
    std::string text = kCheckedValuesHeading;
    text.append("\n").append(stateLine(state)).append("\n");
    // The set is sorted, so equal contents give equal text. A value of 4096 bytes at 512 becomes
    // "512 4096 " and 16 hexadecimal digits.
    for (const auto& [offset, size, hash] : values)
    {
        char line[80];
        std::snprintf(line, sizeof line, "%" PRIu64 " %" PRIu64 " %016" PRIx64 "\n", offset, size, hash);
        text += line;
    }
    return text + hashLine(text) + "\n";
}

// The values of a cache file written for the file in `state`; none for a file damaged, cut short
// or written for another state.
std::set<CheckedValue> decodeChecked(const std::string& text, const UlvoLogFileState& state)
{
    // Searched from the back, and compared up to the end of the text, so a missing final newline
    // or anything added after it makes the file void.
    const std::size_t end = text.rfind("end ");
    const std::string body = text.substr(0, end == std::string::npos ? 0 : end);
    if (end == std::string::npos || text.substr(end) != hashLine(body) + "\n")
        return {};
    std::istringstream in(body);
    std::string heading;
    std::string stored;
    if (!std::getline(in, heading) || heading != kCheckedValuesHeading || !std::getline(in, stored) ||
        stored != stateLine(state))
        return {};
    std::set<CheckedValue> values;
    for (std::string line; std::getline(in, line);)
    {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::uint64_t hash = 0;
        // One unreadable line voids the whole set, though the hash over the body has matched.
        if (std::sscanf(line.c_str(), "%" SCNu64 " %" SCNu64 " %" SCNx64, &offset, &size, &hash) != 3)
            return {};
        values.emplace(offset, size, hash);
    }
    return values;
}

} // namespace

std::optional<UlvoLogFileState> UlvoLogCheckedValues::stateOf(int descriptor) noexcept
{
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return fileStateOf(info);
}

// False also stands for a file without a state or a value not remembered; it does not say that the
// bytes are wrong. All three numbers must agree, so the same place saved with another hash has not
// passed.
bool UlvoLogCheckedValues::passed(int descriptor, std::uint64_t offset, std::uint64_t size,
                                  std::uint64_t hash) noexcept
{
    const std::optional<UlvoLogFileState> state = stateOf(descriptor);
    if (!state)
        return false;
    CheckedRegistry& registry = checkedRegistry();
    const std::lock_guard lock(registry.mutex);
    const auto known = registry.files.find(*state);
    return known != registry.files.end() && known->second.values.contains({offset, size, hash});
}

void UlvoLogCheckedValues::remember(int descriptor, std::uint64_t offset, std::uint64_t size,
                                    std::uint64_t hash) noexcept
{
    const std::optional<UlvoLogFileState> state = stateOf(descriptor);
    if (!state || !fileStateSettled(*state))
        return;
    CheckedRegistry& registry = checkedRegistry();
    const std::lock_guard lock(registry.mutex);
    try
    {
        KnownFile& known = registry.fileFor(*state);
        // The insertion stands first so that it is never skipped; a value known already leaves an
        // earlier `unsaved` mark as it was.
        known.unsaved = known.values.emplace(offset, size, hash).second || known.unsaved;
    }
    catch (const std::bad_alloc&)
    {
        // A check not kept is hashed again next time.
    }
}

void UlvoLogCheckedValues::load(const ulvo::String& logPath)
{
    const std::optional<UlvoLogFileState> state = fileStateAt(logPath);
    const ulvo::String cache = cachePathFor(logPath);
    if (!state || cache.empty())
        return;
    // Reading and decoding happen before the lock is taken, so other threads' checks do not wait
    // for the disk.
    const std::set<CheckedValue> values = decodeChecked(ulvo::fs::readTextFile(cache), *state);
    if (values.empty())
        return;
    CheckedRegistry& registry = checkedRegistry();
    const std::lock_guard lock(registry.mutex);
    // What this process added and the file lacks stays unsaved.
    registry.fileFor(*state).values.insert(values.begin(), values.end());
}

void UlvoLogCheckedValues::save(const ulvo::String& logPath)
{
    const std::optional<UlvoLogFileState> state = fileStateAt(logPath);
    const ulvo::String cache = cachePathFor(logPath);
    // Kept only beside a limits cache of the log: a log whose limits were never computed leaves
    // nothing behind.
    if (!state || cache.empty() || !ulvo::fs::isDirectory(LimitsCacheFile::folderFor(logPath)))
        return;
    std::string text;
    {
        CheckedRegistry& registry = checkedRegistry();
        const std::lock_guard lock(registry.mutex);
        const auto known = registry.files.find(*state);
        if (known == registry.files.end() || !known->second.unsaved)
            return;
        // Cleared under the same lock that copies the values: one added during the write below
        // sets the mark again and goes out with the next save.
        known->second.unsaved = false;
        text = encodeChecked(*state, known->second.values);
    }
    LimitsCacheFile::writeBytes(cache, text.data(), text.size());
}

// Values not yet saved are lost as well; call `save` first to keep them.
void UlvoLogCheckedValues::forget()
{
    CheckedRegistry& registry = checkedRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.files.clear();
}

// Empty when the log has no cache folder name, which `load` and `save` take as nothing to do.
ulvo::String UlvoLogCheckedValues::cachePathFor(const ulvo::String& logPath)
{
    const ulvo::String folder = LimitsCacheFile::folderFor(logPath);
    return folder.empty() ? folder : folder + L"/checked-values";
}

} // namespace ryn
