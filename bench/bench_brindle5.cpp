// The storage library on a 1 GiB processed log: a streamed open reads the item structure and
// leaves the data values on disk; a save is measured against cp of the same file; readValue of
// large values against plain pread, and the first reads, which check each value once.
#include "brindle5/brindle5.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Measures opening, saving and reading a large log through the storage library, with cp and pread
// as references. The first benchmark to call benchLog() builds the log in a temporary folder,
// before its timed loop starts; later ones share that file, and the folder goes away at exit.
// Benchmarks that use the library get a session from benchOpenStreamed and must release it
// themselves. Each benchmark first asks ready() and skips itself if the log could not be made.
constexpr int kChannels = 1024;
// 1024 channels of 1,048,576 bytes give exactly 1 GiB of values. The offsets and the byte counts
// reported below are computed from these two constants.
constexpr std::size_t kChannelBytes = 1 << 20;

// Widens each char to one UTF-16 unit without decoding, so the path has to be plain ASCII.
std::u16string benchWide(const std::string& path)
{
    return std::u16string(path.begin(), path.end());
}

// The location only borrows the characters of path, so the string must outlive every use of the
// location. Callers therefore keep the path in a named variable instead of passing a temporary.
// The cast is needed because the data field is not const.
BL5_Location benchPathLocation(int kind, const std::u16string& path)
{
    BL5_Location location{};
    location.kind = kind;
    location.data = const_cast<char16_t*>(path.c_str());
    return location;
}

// The 1 GiB log in a private folder, written once and removed at exit; absent when the disk
// has too little room.
class BenchLog
{
public:
    // Each early return leaves m_ready false, which makes the benchmarks skip instead of fail.
    BenchLog()
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string. m_folder is set only after it succeeds.
        std::string pattern = (std::filesystem::temp_directory_path() / "ryn-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_folder = pattern;
        struct statvfs disk
        {
        };
        // Asks for 3.5 GiB because the log and its copy lie here side by side, each with 1 GiB of
        // values. With 4096-byte fragments that is 917,504 free ones. Multiplying as double keeps
        // the product from overflowing.
        if (::statvfs(m_folder.c_str(), &disk) != 0 ||
            static_cast<double>(disk.f_bavail) * disk.f_frsize < 3.5 * (1u << 30))
            return;
        BL5_Session session = BL5_newSession();
        BL5_addRefCount(session);
        BL5_Item root = BL5_getRoot(session);
        // All items are appended at once and then filled by index. The benchmarks look them up
        // with the same number 135, so it must agree everywhere.
        BL5_appendItems(root, 135, kChannels);
        std::vector<char> bytes(kChannelBytes);
        for (int channel = 0; channel < kChannels; ++channel)
        {
            BL5_Item item = BL5_getItem(root, 135, channel);
            const std::string name = "Channel " + std::to_string(channel);
            BL5_setUtf8(item, 1002, name.c_str());
            // Writes one byte in every 64, which touches the whole buffer cheaply and makes the
            // content depend on the channel: channel 1 gets 1, 65, 129, 193 and then 1 again, as
            // the cast keeps the low 8 bits.
            for (std::size_t i = 0; i < bytes.size(); i += 64)
                bytes[i] = static_cast<char>(channel + i);
            BL5_Location data{};
            data.kind = BL5_LOCATION_MEMORY;
            data.size = bytes.size();
            data.data = bytes.data();
            BL5_insertData(item, &data, 0);
        }
        const std::u16string path = benchWide(logPath());
        const BL5_Location save = benchPathLocation(BL5_LOCATION_SAVE_PATH, path);
        // Only a successful save makes the log ready.
        m_ready = BL5_save(session, &save) == BL5_OK;
        BL5_remRefCount(session);
    }
    // Runs at exit, since the object is a function static, and removes log and copy together, also
    // after a failed save. An empty m_folder means that no folder was made.
    ~BenchLog()
    {
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    bool ready() const { return m_ready; }
    std::string logPath() const { return (m_folder / "log.bl5").string(); }
    std::string copyPath() const { return (m_folder / "copy.bl5").string(); }

private:
    std::filesystem::path m_folder;
    bool m_ready = false;
};

BenchLog& benchLog()
{
    static BenchLog log;
    return log;
}

// The caller receives the session with one reference held and must give it back with
// BL5_remRefCount. A failed open aborts, so no benchmark times a broken session.
BL5_Session benchOpenStreamed()
{
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    const std::u16string path = benchWide(benchLog().logPath());
    const BL5_Location open = benchPathLocation(BL5_LOCATION_OPEN_PATH, path);
    if (BL5_open(session, &open) != BL5_OK)
        std::abort();
    return session;
}

void BM_StreamedOpen(benchmark::State& state)
{
    if (!benchLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    // Each round covers the open, one item count and the release of the session.
    for (auto _ : state)
    {
        BL5_Session session = benchOpenStreamed();
        benchmark::DoNotOptimize(BL5_getItemCount(BL5_getRoot(session), 135));
        BL5_remRefCount(session);
    }
}
BENCHMARK(BM_StreamedOpen)->Unit(benchmark::kMillisecond);

void BM_SaveStreamedLog(benchmark::State& state)
{
    if (!benchLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    // Opened once outside the loop, so only the save is timed. From the second round on, the save
    // meets the copy left by the round before.
    BL5_Session session = benchOpenStreamed();
    const std::u16string path = benchWide(benchLog().copyPath());
    const BL5_Location save = benchPathLocation(BL5_LOCATION_SAVE_PATH, path);
    for (auto _ : state)
        if (BL5_save(session, &save) != BL5_OK)
            std::abort();
    BL5_remRefCount(session);
    // Counts the channel values only, 1,073,741,824 bytes a round, the same figure as in BM_Cp, so
    // the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kChannels * kChannelBytes));
}
BENCHMARK(BM_SaveStreamedLog)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: cp, and cp followed by sync of the copy, since a save ends with fsync.
void BM_Cp(benchmark::State& state)
{
    if (!benchLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    // The quotes keep a path with spaces as one shell word. With argument 1, sync runs only if cp
    // succeeded, and a failure of either gives a nonzero status.
    const std::string command = "cp '" + benchLog().logPath() + "' '" + benchLog().copyPath() + "'" +
                                (state.range(0) ? " && sync '" + benchLog().copyPath() + "'" : "");
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            std::abort();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kChannels * kChannelBytes));
}
// cp runs in a child process whose CPU time is not charged to this one, so wall time is the figure
// to use.
BENCHMARK(BM_Cp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadValue(benchmark::State& state)
{
    if (!benchLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    BL5_Session session = benchOpenStreamed();
    std::vector<BL5_Value> values;
    // The handles are collected before the loop, which keeps the item lookup out of the read time.
    for (int channel = 0; channel < kChannels; ++channel)
        values.push_back(BL5_valueHandle(BL5_getItem(BL5_getRoot(session), 135, channel), 1063));
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    std::vector<char> buffer(chunk);
    // Each value's bytes are checked on its first read, which BM_FirstReadOfEveryValue measures.
    for (BL5_Value value : values)
        BL5_readValue(session, value, 0, buffer.data(), chunk);
    std::size_t i = 0;
    for (auto _ : state)
    {
        // Spreads the reads over the value while keeping them inside it. For 4096 bytes the
        // modulus is 1,044,481, so round 1 reads channel 1 at 16,789,504 % 1,044,481 = 77,808, and
        // the highest offset, 1,044,480, ends exactly at 1 MiB. For a 1 MiB chunk the modulus is 1
        // and the offset stays 0.
        const uint64_t offset = (i * 4099 * chunk) % (kChannelBytes - chunk + 1);
        if (BL5_readValue(session, values[i++ % kChannels], offset, buffer.data(), chunk) != BL5_OK)
            std::abort();
    }
    BL5_remRefCount(session);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk));
}
BENCHMARK(BM_ReadValue)->Arg(4096)->Arg(1 << 20);

// The first read of each value after a streamed open, which checks the value's bytes once.
void BM_FirstReadOfEveryValue(benchmark::State& state)
{
    if (!benchLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    std::vector<char> buffer(4096);
    for (auto _ : state)
    {
        // The session is opened anew in each round, because a value counts as unread only after a
        // fresh open. The time therefore includes the open, which BM_StreamedOpen gives alone.
        BL5_Session session = benchOpenStreamed();
        BL5_Item root = BL5_getRoot(session);
        for (int channel = 0; channel < kChannels; ++channel)
            if (BL5_readValue(session, BL5_valueHandle(BL5_getItem(root, 135, channel), 1063), 0,
                              buffer.data(), buffer.size()) != BL5_OK)
                std::abort();
        BL5_remRefCount(session);
    }
    // Counts whole values although only 4096 bytes of each are requested, because the check on the
    // first read covers all of a value's bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kChannels * kChannelBytes));
}
BENCHMARK(BM_FirstReadOfEveryValue)->Unit(benchmark::kMillisecond);

// The reference: pread of the same amounts from the same regions of the file.
void BM_Pread(benchmark::State& state)
{
    if (!benchLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    const int descriptor = ::open(benchLog().logPath().c_str(), O_RDONLY);
    std::vector<off_t> offsets;
    // The regions start at multiples of 1 MiB from the start of the file, not at the positions of
    // the stored values.
    for (int channel = 0; channel < kChannels; ++channel)
        offsets.push_back(static_cast<off_t>(channel) * static_cast<off_t>(kChannelBytes));
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    std::vector<char> buffer(chunk);
    std::size_t i = 0;
    for (auto _ : state)
    {
        // The same formula as in BM_ReadValue, so both walk through the same sequence of channels
        // and offsets. Change them together.
        const uint64_t offset = (i * 4099 * chunk) % (kChannelBytes - chunk + 1);
        if (::pread(descriptor, buffer.data(), chunk,
                    offsets[i++ % kChannels] + static_cast<off_t>(offset)) != static_cast<ssize_t>(chunk))
            std::abort();
    }
    ::close(descriptor);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk));
}
BENCHMARK(BM_Pread)->Arg(4096)->Arg(1 << 20);

} // namespace
