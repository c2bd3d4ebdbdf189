// The display logger's configuration report over a generated setup of 2,000 outputs from four
// sources (the logger's own, serial, main CAN and auxiliary CAN fragments on a disk file system,
// under /var/tmp unless TMPDIR says otherwise, never tmpfs), against writing the same final text
// with plain std::string appends; and the logged-channels matrix rebuilt with 2,000 rows of six
// sources against one 16 ms frame. The report ends with 5 fresh processes, ours and the reference
// alternating, wall and CPU time, median and worst.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "px10pages_channelmodel.h"
#include "px10pages_report.h"

#include "px10_items.h"
#include "px10_legacysetup.h"

#include "ulvo_brindleitem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace ryn::px10;

constexpr int kPerSource = 500;
constexpr int kRows = 2000;
constexpr int kSources = 6;
constexpr const char* kFolderVariable = "RYN_BENCH_PX10_REPORT_FOLDER";

BL5_Item add(BL5_Item parent, std::uint16_t tid, const std::string& name)
{
    BL5_Item item = appendChild(parent, tid);
    setText(item, kVidName, ulvo::fromUtf8(name.c_str()));
    return item;
}

bool saveTo(Brindle5::LegacySession& session, const std::filesystem::path& path)
{
    const std::u16string name = Brindle5::toUtf16(ulvo::fromUtf8(path.c_str()));
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(name.c_str());
    return session.save(location) == BL5_OK;
}

// A fragment of 500 output channels, each scaled by a sensor from an input of its own; the CAN
// inputs fill eight-byte messages two bytes a field.
void writeFragment(const std::filesystem::path& path, bool main, const std::string& label, bool can)
{
    Brindle5::LegacySession session;
    session.create();
    BL5_Item scope = main ? add(session.root(), kTidConfig, "PX10") : session.root();
    if (!main)
        add(scope, kTidComms, label + " bus");
    for (int i = 0; i < kPerSource; ++i)
    {
        const std::string base = label + " channel " + std::to_string(i);
        BL5_Item input = add(scope, kTidInput, base + " raw");
        set16(input, kVidId, static_cast<std::uint16_t>(i));
        if (can)
        {
            set16(input, kVidCanId, static_cast<std::uint16_t>(0x100 + i / 4));
            set8(input, kVidByteMask, static_cast<std::uint8_t>(0x3 << (2 * (i % 4))));
        }
        BL5_Item sensor = add(scope, kTidSensor, base + " scale");
        setDouble(sensor, kVidGain, 0.5 + i % 7);
        setDouble(sensor, kVidOffset, -double(i % 3));
        BL5_Item channel = add(scope, kTidChannel, base + " (" + label + ")");
        set16(channel, kVidOutput, 1);
        linkTo(channel, 65, sensor);
        linkTo(channel, 1, input);
    }
    if (!saveTo(session, path))
        std::abort();
    ryn::bench::settleFile(path);
}

const std::filesystem::path& benchFolder()
{
    static const std::filesystem::path folder = []
    {
        if (const char* given = std::getenv(kFolderVariable))
            return std::filesystem::path(given);
        const std::filesystem::path made = ryn::bench::makeDiskFolder("ryn-bench-px10report");
        const std::filesystem::path fragments = made / "setup/px10frags";
        for (const char* sub : {"px10", "comms/serial", "comms/can", "comms/can_aux"})
            std::filesystem::create_directories(fragments / sub);
        writeFragment(fragments / "px10/main.px10df", true, "PX10", false);
        writeFragment(fragments / "comms/serial/gps.px10cf", false, "GPS", false);
        writeFragment(fragments / "comms/can/ecu.px10cf", false, "ECU", true);
        writeFragment(fragments / "comms/can_aux/aux.px10cf", false, "AUX", true);
        ::setenv(kFolderVariable, made.c_str(), 1);
        return made;
    }();
    ::setenv("RYN_DATA_DIR", folder.c_str(), 1);
    return folder;
}

// The setup with all four sources and every output logged, and the logged page's matrix of it.
struct Setup
{
    Setup()
    {
        benchFolder();
        setup.loadPx10Fragments();
        setup.selectSerialFragment(setup.serialFragments().at(0));
        setup.selectCanFragment(setup.canFragments().at(0));
        setup.selectAuxFragment(0, setup.auxFragments().at(0));
        setup.rebuildChannels();
        if (setup.catalogue().size() != 4 * kPerSource)
            std::abort();
        model.findOrAddColumn(L"PX10");
        for (const ryn::Px10ChannelInfo& output : setup.catalogue())
            model.addChannel(output.name, false, true);
        const ulvo::String report = ryn::px10ConfigurationReport(setup, model);
        // The reference writes the same text in the same pieces, one per tag.
        const std::string text = report.utf8_string();
        for (std::size_t at = 0; at < text.size();)
        {
            const std::size_t next = text.find('<', at + 1);
            pieces.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next == std::string::npos ? text.size() : next;
        }
    }
    ryn::LegacySetup setup;
    ryn::SetupPX10ChannelModel model;
    std::vector<std::string> pieces;
};

std::size_t buildReport(Setup& made)
{
    return ryn::px10ConfigurationReport(made.setup, made.model).length();
}

std::size_t appendPieces(const Setup& made)
{
    std::string text;
    for (const std::string& piece : made.pieces)
        text += piece;
    benchmark::DoNotOptimize(text.data());
    return text.size();
}

// What the logged page does on every refresh: clear, add each channel, set its check mark.
struct Matrix
{
    Matrix()
    {
        for (int row = 0; row < kRows; ++row)
            for (int source = 0; source < kSources; ++source)
                names.push_back(ulvo::String::Format(L"output %d (S%d)", row, source));
    }
    std::size_t rebuild()
    {
        model.clear();
        const ulvo::SignalBlocker blocker(model.changed);
        for (const ulvo::String& name : names)
            model.addChannel(name, false, true);
        bool on = false;
        for (const ulvo::String& name : names)
            model.setChecked(name, on = !on);
        model.reset();
        return static_cast<std::size_t>(model.rowCount());
    }
    std::vector<ulvo::String> names;
    ryn::SetupPX10ChannelModel model;
};

void BM_Px10Report(benchmark::State& state)
{
    Setup made;
    for (auto _ : state)
        benchmark::DoNotOptimize(buildReport(made));
}
BENCHMARK(BM_Px10Report)->Unit(benchmark::kMillisecond);

// The reference: the report's final text appended piece by piece.
void BM_Px10ReportAppendReference(benchmark::State& state)
{
    Setup made;
    for (auto _ : state)
        benchmark::DoNotOptimize(appendPieces(made));
}
BENCHMARK(BM_Px10ReportAppendReference)->Unit(benchmark::kMillisecond);

void BM_Px10ChannelMatrixRebuild(benchmark::State& state)
{
    Matrix matrix;
    for (auto _ : state)
        benchmark::DoNotOptimize(matrix.rebuild());
}
BENCHMARK(BM_Px10ChannelMatrixRebuild)->Unit(benchmark::kMillisecond);

void runFreshRound()
{
    Setup made;
    ryn::bench::printAlternatingFreshPair(
        "report", "append", 5, [&] { benchmark::DoNotOptimize(buildReport(made)); },
        [&] { benchmark::DoNotOptimize(appendPieces(made)); });
    Matrix matrix;
    ryn::bench::printFreshTimed("matrix_first", [&] { return matrix.rebuild(); });
}

} // namespace

int main(int argc, char** argv)
{
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv,
        "PX10 report of 2,000 outputs: report / plain appends (goal <= 5); "
        "matrix of 2,000 x 6 cells rebuilt (goal <= 16 ms)",
        runFreshRound, [] { benchFolder(); });
}
