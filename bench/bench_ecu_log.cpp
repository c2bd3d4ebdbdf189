// An ECU's full internal log memory converted while the user waits after the download: a 100 MB
// version-6 download read, resampled and written as a log, against reading the same file and
// writing as many bytes through the storage library with no decoding, in the same run. The
// download lies in the page cache of a disk file system (under /var/tmp unless TMPDIR says
// otherwise; tmpfs is refused). Then the channel store's append against write(2) of the same
// bytes. The report ends with 5 fresh processes: medians and worst, CPU beside wall time, and the
// resident memory the conversion added beyond its channel stores.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "ulvocom_diskbufferedchannel.h"
#include "ulvocom_logprocessor.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// An upper bound: writeDownload stops at the last whole frame that fits, 254 bytes short of it.
constexpr std::uint64_t kDownloadBytes = 100u << 20;
constexpr std::uint32_t kFrameBytes = 512;
constexpr std::uint32_t kChannels = 45;
constexpr std::uint64_t kAppendBytes = 256u << 20;
// Set by the first process and inherited by those it starts, so that they all use one download
// instead of each writing its own.
constexpr const char* kFolderVariable = "RYN_BENCH_ECULOG_FOLDER";

// Version 6: 45 channels (every third one byte wide), ramps in every slot, one run and segment.
void writeDownload(const std::filesystem::path& path)
{
    // The signature is 22 characters and the byte 0x1A, 23 bytes in all; the conversions seek past
    // exactly these, so a change here must be made to seekg(23) as well.
    std::string head = "ECU LOGGING FILE V0.06\x1A";
    head += static_cast<char>(kChannels);
    // This value goes low byte first (0xF4, 0x01), while the channel codes below go high byte
    // first.
    head += static_cast<char>(500 & 0xFF);
    head += static_cast<char>(500 >> 8);
    head += static_cast<char>(0);
    head += static_cast<char>(1);
    for (std::uint32_t c = 0; c < kChannels; ++c)
    {
        // Channel 0 gets 0x0100, channel 1 gets 0x2101: each third channel lacks the 0x2000 bit.
        // An entry takes four bytes, the code and two fixed ones.
        const std::uint16_t code = static_cast<std::uint16_t>((c % 3 == 0 ? 0x0000 : 0x2000) | (0x100 + c));
        head += static_cast<char>(code >> 8);
        head += static_cast<char>(code & 0xFF);
        head += static_cast<char>(0);
        head += static_cast<char>(2);
    }
    // 23 + 5 + 45 * 4 = 208 bytes are used so far, so this only pads. With more than 57 channels
    // the resize would cut entries off instead.
    head.resize(256, '\0');
    head += std::string(2, '\0');
    std::ofstream out(path, std::ios::binary);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    std::vector<char> frame(kFrameBytes, 0);
    // Only whole frames are written: after the 258 bytes of head, 204,799 frames fit, which makes
    // a file of 104,857,346 bytes.
    for (std::uint64_t f = 0; (f + 1) * kFrameBytes + head.size() <= kDownloadBytes; ++f)
    {
        // 255 slots fill bytes 0 to 509; the last two bytes of each frame stay zero. Frame 300,
        // slot 2 holds 46 (302 cut to a byte) and 1.
        for (std::uint32_t slot = 0; slot < 255; ++slot)
        {
            frame[2 * slot] = static_cast<char>(f + slot);
            frame[2 * slot + 1] = static_cast<char>(f >> 8);
        }
        out.write(frame.data(), kFrameBytes);
    }
}

// The static runs its initializer once per process. With the variable set it takes that folder as
// it is and writes nothing; otherwise it makes the folder and the download, and sets the variable
// last, for processes started afterwards.
const std::filesystem::path& folder()
{
    static const std::filesystem::path made = []
    {
        if (const char* given = std::getenv(kFolderVariable))
            return std::filesystem::path(given);
        const std::filesystem::path path = ryn::bench::makeDiskFolder("ryn-bench-eculog");
        writeDownload(path / "download.bin");
        ryn::bench::settleFile(path / "download.bin");
        ::setenv(kFolderVariable, path.c_str(), 1);
        return path;
    }();
    return made;
}

std::string download()
{
    return (folder() / "download.bin").string();
}

// Every output lies beside the download, so both sides of a comparison write to the same file
// system.
std::string output(const char* name)
{
    return (folder() / name).string();
}

// Returns the size of the log, read before the file is removed; the reference then writes that
// many bytes. Removing the log lets each run start without an old output.
std::uint64_t convertOurs()
{
    const std::string input = download();
    std::ifstream stream(input, std::ios::binary);
    stream.seekg(23);
    ulvocom::LogProcessor processor(6, std::filesystem::file_size(input), nullptr, nullptr);
    processor.process(stream, ulvo::fromUtf8(input.c_str()), ulvo::fromUtf8(output("ours.vmf").c_str()));
    const std::uint64_t size = std::filesystem::file_size(output("ours.vmf"));
    std::filesystem::remove(output("ours.vmf"));
    return size;
}

// Reads the download in 1 MiB pieces and writes `bytes` of them as one data value.
std::uint64_t copyReference(std::uint64_t bytes)
{
    std::ifstream in(download(), std::ios::binary);
    Brindle5::LegacySession session;
    session.create();
    BL5_Item item = Brindle5::Item::appendItem(session.root(), 135);
    BL5_allocData(item, bytes);
    const BL5_Value value = BL5_valueHandle(item, 1063);
    std::vector<char> piece(1u << 20);
    for (std::uint64_t at = 0; at < bytes;)
    {
        // The last piece of the file is short: read fails, but gcount is above zero, so the piece
        // is still written. The next read yields nothing, and the file is then read again from the
        // start, for a log larger than the download.
        if (!in.read(piece.data(), static_cast<std::streamsize>(piece.size())) && in.gcount() == 0)
        {
            in.clear();
            in.seekg(0);
            continue;
        }
        // Caps the last piece, so that exactly `bytes` bytes are written however they divide into
        // pieces.
        const std::uint64_t part =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(in.gcount()), bytes - at);
        BL5_writeValue(session.handle(), value, at, piece.data(), part);
        at += part;
    }
    const std::u16string wide = Brindle5::toUtf16(ulvo::fromUtf8(output("reference.vmf").c_str()));
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    // location only points into wide, which therefore has to live until save has returned.
    location.data = const_cast<char16_t*>(wide.c_str());
    if (session.save(location) != BL5_OK)
        std::abort();
    std::filesystem::remove(output("reference.vmf"));
    return bytes;
}

// The first call runs a whole conversion and later ones return the stored size. Callers fetch it
// before their timed loops, or that conversion would count as part of the reference.
std::uint64_t outputBytes()
{
    static const std::uint64_t bytes = convertOurs();
    return bytes;
}

// Two bytes per call make 134,217,728 appends, so the cost of a call weighs heavily. finish
// belongs to the timed work.
void appendSamples()
{
    ulvocom::DiskBufferedChannel channel;
    const std::uint8_t sample[2] = {1, 2};
    for (std::uint64_t i = 0; i < kAppendBytes / 2; ++i)
        channel.append(sample);
    channel.finish();
}

void writeSamples()
{
    const std::string path = output("plain.bin");
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    // The block is as large as the channel's kFlushAt. The loop writes whole blocks, so the total
    // equals kAppendBytes only if that size divides it.
    std::vector<std::uint8_t> block(ulvocom::DiskBufferedChannel::kFlushAt, 1);
    // A short write ends the run rather than give a figure for fewer bytes. A failed open ends
    // here too, since write on descriptor -1 returns -1.
    for (std::uint64_t at = 0; at < kAppendBytes; at += block.size())
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            std::abort();
    ::close(fd);
    std::filesystem::remove(path);
}

void BM_EcuLogConvert(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(convertOurs());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_EcuLogConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EcuLogCopyReference(benchmark::State& state)
{
    const std::uint64_t bytes = outputBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(copyReference(bytes));
    // Counts the download's bytes, not the bytes written, so that this rate compares directly with
    // that of BM_EcuLogConvert.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_EcuLogCopyReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// VmHWM is the peak resident size of the process in kB, and it does not fall when memory is freed.
// stol skips the blanks after the six-character label and stops before the unit. Gives 0 if the
// line isn't found.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return 0;
}

// One fresh process: the conversion and its reference alternately, then append against write(2).
void runFreshRound()
{
    constexpr int kRounds = 3;
    const std::uint64_t bytes = outputBytes();
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    for (int round = 0; round < kRounds; ++round)
        for (int which = 0; which < 2; ++which)
        {
            // Swaps the order each round: ours, copy, then copy, ours, then ours, copy. Neither
            // side always profits from running second.
            const bool ours = (which == 0) == (round % 2 == 0);
            const auto time = ryn::bench::timed(
                [&] { benchmark::DoNotOptimize(ours ? convertOurs() : copyReference(bytes)); });
            wall[ours ? 0 : 1].push_back(time.wallMs);
            cpu[ours ? 0 : 1].push_back(time.cpuMs);
        }
    ryn::bench::printPairedFreshFigures("convert", "copy", wall, cpu);
    // Uses the fastest round: 100 MB in 2000 ms would give 50 MB/s.
    ryn::bench::printFreshFigure("convert_MB_per_s",
                                 double(kDownloadBytes) / 1048576.0 /
                                     (*std::min_element(wall[0].begin(), wall[0].end()) / 1000));
    std::vector<double> appendWall[2];
    std::vector<double> appendCpu[2];
    for (int round = 0; round < kRounds; ++round)
        for (int which = 0; which < 2; ++which)
        {
            const bool ours = (which == 0) == (round % 2 == 0);
            const auto time = ryn::bench::timed([&] { ours ? appendSamples() : writeSamples(); });
            appendWall[ours ? 0 : 1].push_back(time.wallMs);
            appendCpu[ours ? 0 : 1].push_back(time.cpuMs);
        }
    ryn::bench::printPairedFreshFigures("append", "write2", appendWall, appendCpu);
}

// A process of its own: the peak resident memory one conversion adds, beside its channel stores.
void runMemoryRound()
{
    // The baseline comes before any other work. The download must already exist, or writing it
    // would count towards the growth; main has made it and passed its folder on.
    const long before = residentKiB();
    const std::string input = download();
    std::ifstream stream(input, std::ios::binary);
    stream.seekg(23);
    ulvocom::LogProcessor processor(6, std::filesystem::file_size(input), nullptr, nullptr);
    processor.process(stream, ulvo::fromUtf8(input.c_str()), ulvo::fromUtf8(output("memory.vmf").c_str()));
    const std::uint64_t stores = processor.peakStoreBytes();
    std::filesystem::remove(output("memory.vmf"));
    // The growth is in KiB and the stores in bytes: 102,400 KiB of growth with 60 MiB of stores
    // prints 100, 60 and 40.
    std::printf("peak resident growth %.1f MiB, channel stores %.1f MiB, beyond them %.1f MiB (goal <= 64)\n",
                double(residentKiB() - before) / 1024, double(stores) / 1048576.0,
                (double(residentKiB() - before) * 1024 - double(stores)) / 1048576.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
    {
        runFreshRound();
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--memory-round")
    {
        runMemoryRound();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    // Makes the download now, so that no benchmark's time includes writing it and the processes
    // started below inherit the folder.
    folder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("100 MB version-6 download: conversion / read and copy through the storage "
                                 "library (goal <= 4, >= 35 MB/s); channel append / write(2) (goal <= 2)",
                                 ryn::bench::runFreshProcesses());
    // The link names the running binary itself, whatever argv[0] or the current folder may be.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = self + " --memory-round";
    // The exit status tells only whether the memory round ran to its end; a missed goal is printed
    // but does not change it.
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
