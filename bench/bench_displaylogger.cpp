// The display loggers' download work: 64 MiB of PX10 pages read in chunks from a file on the disk,
// every page checked and repaired by its ECC and its data kept, beside a memcpy of the same page
// data; and a run list of 1,000 records read over the in-process USB bus, from the request to the
// result, beside a loop reading and copying the records. In the same run, interleaved, then the
// same ratios from fresh processes.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"
#include "fake_libusb.h"
#include "logger_displayformat.h"
#include "logger_px10comms.h"

#include "ulvo_pageecc.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

namespace display = ryn::display;

constexpr std::size_t kImageBytes = std::size_t{64} << 20;
constexpr int kRounds = 5;
constexpr std::size_t kRuns = 1000;

const display::PageGeometry kGeometry{display::kPx10PageData, display::kPx10PageEcc};

std::size_t chunkCount()
{
    return kImageBytes / kGeometry.chunkBytes();
}

// Pages of 16-byte records with their codes, a flipped bit in every 64th page, written once to a
// disk file system: downloads land there, never in memory only.
const std::string& imagePath()
{
    static const std::string path = []
    {
        const std::string folder = ryn::bench::makeTempFolder("bench-display").string();
        const std::string file = folder + "/pages.bin";
        std::ofstream out(file, std::ios::binary);
        std::vector<std::uint8_t> page(kGeometry.stride());
        std::uint32_t record = 0;
        for (std::size_t p = 0; p < chunkCount() * display::kPagesPerChunk; ++p)
        {
            for (std::uint32_t at = 0; at < kGeometry.data; at += 16, ++record)
            {
                const std::uint32_t fields[4] = {record * 10, record, 1000 + record % 97,
                                                 (record / 50) & 0xFFF};
                std::memcpy(page.data() + at, fields, sizeof fields);
            }
            for (std::uint32_t block = 0; block < kGeometry.data / ulvo::kEccBlockSize; ++block)
                ulvo::computeBlockEcc(page.data() + block * ulvo::kEccBlockSize,
                                      page.data() + kGeometry.data + block * ulvo::kEccCodeSize);
            if (p % 64 == 5)
                page[700] ^= 0x10;
            out.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
        }
        return file;
    }();
    return path;
}

// Reads the image chunk by chunk and hands each to `keep`, as a download reads its transfers.
template<class Keep>
void overChunks(std::vector<std::uint8_t>& chunk, Keep keep)
{
    std::ifstream in(imagePath(), std::ios::binary);
    for (std::size_t i = 0; i < chunkCount(); ++i)
    {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        keep(i);
    }
}

ryn::bench::PassPair measurePages()
{
    std::vector<std::uint8_t> chunk(kGeometry.chunkBytes());
    std::vector<std::uint8_t> kept(chunkCount() * display::kPagesPerChunk * kGeometry.data);
    std::vector<display::PageFinding> findings;
    const auto copyOut = [&](std::size_t i)
    {
        std::uint8_t* into = kept.data() + i * display::kPagesPerChunk * kGeometry.data;
        for (std::size_t j = 0; j < display::kPagesPerChunk; ++j)
            std::memcpy(into + j * kGeometry.data, chunk.data() + j * kGeometry.stride(), kGeometry.data);
    };
    const auto ours = [&]
    {
        findings.clear();
        overChunks(chunk,
                   [&](std::size_t i)
                   {
                       display::checkPages(chunk.data(), display::kPagesPerChunk, kGeometry,
                                           i * display::kPagesPerChunk, findings);
                       copyOut(i);
                   });
        benchmark::DoNotOptimize(kept.data());
    };
    const auto reference = [&]
    {
        overChunks(chunk, copyOut);
        benchmark::DoNotOptimize(kept.data());
    };
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3);
}

// The run list of 1,000 runs over the in-process USB bus, from the request to the result on the
// GUI thread, beside a plain loop reading and copying the same records off the same bus.
wxEventLoopBase& guiLoop()
{
    static wxEventLoopBase* const loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
    return *loop;
}

struct RunListBus
{
    ryn::sim::ScopedUsbBus bus;
    std::shared_ptr<ryn::sim::FakeUsbDevice> device = bus->addDevice(0x1B5E, 1);
    std::vector<std::vector<std::uint8_t>> records;

    RunListBus()
    {
        for (std::size_t i = 0; i < kRuns; ++i)
            records.push_back({25, static_cast<std::uint8_t>(1 + i % 12),
                               static_cast<std::uint8_t>(1 + i % 28), static_cast<std::uint8_t>(i % 24), 30,
                               15, 60, 1, 0, 0, 3, 0});
    }
    void queue()
    {
        device->bulkReads.push_back(
            {{static_cast<std::uint8_t>(kRuns & 0xFF), static_cast<std::uint8_t>(kRuns >> 8)}});
        for (const auto& record : records)
            device->bulkReads.push_back({record});
    }
};

std::size_t commsRunList(RunListBus& bus)
{
    bus.queue();
    ryn::PX10Comms comms;
    comms.setDevice(bus.device->record.location);
    int code = -1;
    comms.resultSignal.connect(
        [&code](const ryn::LoggerResult& result)
        {
            code = result.code();
            guiLoop().Exit();
        });
    comms.readLogRunList();
    comms.start();
    while (code < 0)
        guiLoop().Run();
    if (code != 0)
        throw std::runtime_error("the run list was not read");
    return comms.logRunList().runs.size();
}

std::size_t copiedRunList(RunListBus& bus)
{
    bus.queue();
    std::unique_ptr<platform::devices::UsbHandle> handle = bus.bus->open(bus.device->record.location);
    std::uint8_t count[2];
    handle->bulkRead(0x82, count, sizeof count, 5000);
    struct Copied
    {
        std::uint8_t bytes[display::kRunRecordSize];
    };
    std::vector<Copied> copies(count[0] | (count[1] << 8));
    for (Copied& copy : copies)
        handle->bulkRead(0x82, copy.bytes, sizeof copy.bytes, 5000);
    return copies.size();
}

ryn::bench::PassPair measureRunList()
{
    RunListBus bus;
    if (commsRunList(bus) != kRuns)
        throw std::runtime_error("the run list misses runs");
    const auto ours = [&] { benchmark::DoNotOptimize(commsRunList(bus)); };
    const auto reference = [&] { benchmark::DoNotOptimize(copiedRunList(bus)); };
    return ryn::bench::interleavedPasses(ours, reference, kRounds * 4, 1e3);
}

void printRows(const char* name, const ryn::bench::PassPair& pair, double goal, bool speed)
{
    for (const bool cpu : {false, true})
    {
        const double ours = ryn::bench::median(pair.ours, cpu);
        const double reference = ryn::bench::median(pair.reference, cpu);
        // Speeds compare the other way round: the reference's time over ours.
        const double ratio = speed ? reference / ours : ours / reference;
        std::printf("  %-44s %-4s %10.2f %10.2f %8.3f %6.2f\n", name, cpu ? "cpu" : "wall", ours, reference,
                    ratio, goal);
    }
}

void printFreshRatios(const char* name, const ryn::bench::PassPair& pair, bool speed)
{
    for (const bool cpu : {false, true})
    {
        const double ours = ryn::bench::median(pair.ours, cpu);
        const double reference = ryn::bench::median(pair.reference, cpu);
        ryn::bench::printFreshFigure((std::string(name) + (cpu ? "_ratio_cpu" : "_ratio_wall")).c_str(),
                                     speed ? reference / ours : ours / reference);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Downloads land on a disk file system, not in a tmpfs.
    ::setenv("TMPDIR", "/var/tmp", 0);
    if (!wxInitialize())
        return 1;
    guiLoop();
    if (ryn::bench::isFreshRound(argc, argv))
    {
        printFreshRatios("pages_speed_vs_memcpy", measurePages(), true);
        printFreshRatios("runlist_time_vs_copy", measureRunList(), false);
        return 0;
    }
    const ryn::bench::PassPair pages = measurePages();
    const ryn::bench::PassPair runs = measureRunList();
    std::printf("median of %d interleaved rounds:\n  %-44s %-4s %10s %10s %8s %6s\n", kRounds, "figure",
                "time", "ours", "reference", "ratio", "goal");
    printRows("64 MiB of PX10 pages (ms; ratio is speed)", pages, 0.25, true);
    printRows("run list of 1,000 runs over USB (ms)", runs, 3.0, false);
    ryn::bench::printFreshReport("ratios (pages: our speed / memcpy's, runs: our time / copy's)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
