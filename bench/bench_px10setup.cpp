// A display-logger setup composed from a main fragment of 40 screens and 400 channel choices:
// building and saving it, against the storage library copying the same fragment document into a
// new session and saving that. Files lie on a disk file system (under /var/tmp unless TMPDIR says
// otherwise, never tmpfs). The report ends with 5 fresh processes, ours and the reference
// alternating, wall and CPU time, median and worst.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "px10_items.h"
#include "px10_legacysetup.h"

#include "ulvo_brindleitem.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace ryn::px10;

constexpr int kScreens = 40;
constexpr int kChannels = 400;
constexpr const char* kFolderVariable = "RYN_BENCH_PX10_FOLDER";

BL5_Item add(BL5_Item parent, std::uint16_t tid, const std::string& name)
{
    BL5_Item item = appendChild(parent, tid);
    setText(item, kVidName, ulvo::fromUtf8(name.c_str()));
    return item;
}

std::u16string wide(const std::filesystem::path& path)
{
    return Brindle5::toUtf16(ulvo::fromUtf8(path.c_str()));
}

bool saveTo(Brindle5::LegacySession& session, const std::filesystem::path& path)
{
    const std::u16string name = wide(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(name.c_str());
    return session.save(location) == BL5_OK;
}

// Screens 1 to 9 and 20 to 24 displayed, 26 selectable ones; every screen shows ten gauges. Each
// channel has its sensor and its input; every tenth has its min and max channels.
void writeMainFragment(const std::filesystem::path& path)
{
    Brindle5::LegacySession session;
    session.create();
    BL5_Item config = add(session.root(), kTidConfig, "PX10");
    BL5_Item system = add(config, kTidScreen, "system");
    set16(system, kVidId, 0);
    set16(add(system, kTidElement, "LOGGER"), kVidKind, 30);
    std::vector<std::string> names;
    for (int c = 0; names.size() < kChannels; ++c)
    {
        const std::string base = "channel " + std::to_string(c);
        names.push_back(base + " (ECU)");
        if (c % 10 == 0)
        {
            names.push_back("min " + base + " (ECU)");
            names.push_back("max " + base + " (ECU)");
        }
    }
    names.resize(kChannels);
    for (int s = 0; s < kScreens; ++s)
    {
        const int id = s < 9 ? s + 1 : s < 14 ? s + 11 : 128 + s;
        BL5_Item screen = add(config, kTidScreen, "screen " + std::to_string(s));
        set16(screen, kVidId, static_cast<std::uint16_t>(id));
        for (int e = 0; e < 10; ++e)
            set16(add(screen, kTidElement, "channel " + std::to_string((s * 10 + e) % 300) + "1"), kVidKind,
                  3);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        BL5_Item input = add(config, kTidInput, "input " + std::to_string(i));
        set16(input, kVidId, static_cast<std::uint16_t>(i));
        BL5_Item sensor = add(config, kTidSensor, "sensor " + std::to_string(i));
        setDouble(sensor, kVidRpmMax, 50.0 * double(i % 40));
        BL5_Item channel = add(config, kTidChannel, names[i]);
        set16(channel, kVidOutput, 1);
        linkTo(channel, 65, sensor);
        linkTo(channel, 1, input);
    }
    for (int a = 0; a < 8; ++a)
    {
        BL5_Item alarm = add(config, kTidAlarm, "channel " + std::to_string(a) + " alarm");
        setDouble(appendChild(alarm, kTidAlarmCondition), kVidThreshold, 100);
    }
    if (!saveTo(session, path))
        std::abort();
}

const std::filesystem::path& benchFolder()
{
    static const std::filesystem::path folder = []
    {
        if (const char* given = std::getenv(kFolderVariable))
            return std::filesystem::path(given);
        const std::filesystem::path made = ryn::bench::makeDiskFolder("ryn-bench-px10setup");
        const std::filesystem::path fragments = made / "setup/px10frags/px10";
        std::filesystem::create_directories(fragments);
        const std::filesystem::path main = fragments / "race.px10df";
        writeMainFragment(main);
        ryn::bench::settleFile(main);
        ::setenv(kFolderVariable, made.c_str(), 1);
        return made;
    }();
    ::setenv("RYN_DATA_DIR", folder.c_str(), 1);
    return folder;
}

// The setup as a user leaves it: every channel logged, eight screens chosen.
struct Setup
{
    Setup()
    {
        setup.loadPx10Fragments();
        if (setup.channels().size() != kChannels)
            std::abort();
        setup.selectedScreens = {128 + 14, 128 + 15, -1, 128 + 16, 128 + 17};
    }
    ryn::LegacySetup setup;
};

std::size_t buildOurs(ryn::LegacySetup& setup, const std::filesystem::path& target)
{
    if (!setup.saveCopy(ulvo::fromUtf8(target.c_str())))
        std::abort();
    return setup.channels().size();
}

std::size_t copyReference(ryn::LegacySetup& setup, const std::filesystem::path& target)
{
    Brindle5::LegacySession session;
    session.create();
    BL5_copyItem(setup.mainSlot().root(), session.root());
    if (!saveTo(session, target))
        std::abort();
    return static_cast<std::size_t>(BL5_getItemCount(session.root(), kTidConfig));
}

void BM_Px10BuildAndSave(benchmark::State& state)
{
    Setup made;
    const std::filesystem::path target = benchFolder() / "ours.px10";
    for (auto _ : state)
        benchmark::DoNotOptimize(buildOurs(made.setup, target));
}
BENCHMARK(BM_Px10BuildAndSave)->Unit(benchmark::kMillisecond);

// The reference: the same fragment document copied into a new session and saved.
void BM_Px10CopyFragmentAndSave(benchmark::State& state)
{
    Setup made;
    const std::filesystem::path target = benchFolder() / "reference.px10";
    for (auto _ : state)
        benchmark::DoNotOptimize(copyReference(made.setup, target));
}
BENCHMARK(BM_Px10CopyFragmentAndSave)->Unit(benchmark::kMillisecond);

void runFreshRound()
{
    benchFolder();
    Setup made;
    const std::filesystem::path target = benchFolder() / "fresh.px10";
    ryn::bench::printAlternatingFreshPair(
        "px10", "reference", 5, [&] { benchmark::DoNotOptimize(buildOurs(made.setup, target)); },
        [&] { benchmark::DoNotOptimize(copyReference(made.setup, target)); });
}

} // namespace

int main(int argc, char** argv)
{
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv,
        "PX10 setup of 40 screens and 400 channels: build and save / copy the fragment and "
        "save (goal <= 3)",
        runFreshRound, [] { benchFolder(); });
}
