// ECU definition files: a generated 3.34 definition of 10,000 items loaded from memory and saved
// to memory, in MB/s of its bytes, beside the floor a load cannot go below: a memcpy of the same
// bytes and one SHA-256 pass over them (the signature check hashes every byte once). Ours and
// the reference alternate round by round; wall and CPU time are both given, and the ratios again
// from fresh processes (median and worst).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"

#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_table.h"

#include "ulvo_sha256.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Times = ryn::bench::PassTimes;
using Pair = ryn::bench::PassPair;
using ryn::bench::median;

// The type of an item follows its index modulo 8, so 10,000 items come out as 1,250 tables, 1,250
// maps, 2,500 options and 5,000 parameters.
constexpr int kItems = 10000;
constexpr int kRounds = 11;

// Parameters, options, tables and maps in the proportions of real definitions.
std::vector<std::uint8_t> generatedDefinition()
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ort->setTypeText("BENCH01");
    ort->setVersionText("1.00");
    for (int i = 0; i < kItems; ++i)
    {
        // References lie 8 apart, so no two items share one: item 0 is at 0x10000 and item 9999 at
        // 0x23878.
        const ulvocom::EcuDataRef ref{0x10000 + i * 8, 2, 0};
        const std::wstring name = L"Item " + std::to_wstring(i);
        std::unique_ptr<ulvocom::ComType> item;
        switch (i % 8)
        {
        case 0:
            item = std::make_unique<ulvocom::Table>(ort.get(), name, ref);
            break;
        case 1:
            item = std::make_unique<ulvocom::Map>(ort.get(), name, ref);
            break;
        case 2:
        case 3:
            item = std::make_unique<ulvocom::Option>(ort.get(), name, ref);
            break;
        default:
            item = std::make_unique<ulvocom::Parameter>(ort.get(), name, ref);
        }
        // These settings are the same on every item; what varies is the type, the name and the
        // reference.
        item->setUnits({"rpm", "speed"});
        item->setMultiplier(ulvocom::Var::fromDouble(0.25));
        item->setAttribute("group", "engine");
        ort->addItem(std::move(item));
    }
    ulvocom::OrtArchive archive;
    archive.setVersion(ulvocom::kOrtVersionNewest);
    ort->serialize(archive);
    // The bytes are copied out because the archive is local and goes when the function returns.
    return {archive.data().begin(), archive.data().end()};
}

Pair interleaved(const std::function<void()>& ours, const std::function<void()>& reference)
{
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3);
}

struct Figures
{
    std::size_t bytes = 0;
    Pair load;
    Pair save;
};

// Load has to be measured before save: the save passes serialize the definition that the last load
// pass left in `loaded`.
Figures measure()
{
    const std::vector<std::uint8_t> file = generatedDefinition();
    std::vector<std::uint8_t> copy(file.size());
    const auto floor = [&]
    {
        std::memcpy(copy.data(), file.data(), file.size());
        std::uint8_t digest[ulvo::hash::Sha256::kDigestSize];
        ulvo::hash::sha256(copy.data(), copy.size(), digest);
        // Reading the digest and the copy gives both results a use, so the compiler cannot drop
        // the memcpy or the hash as dead work. The empty line it may print has no meaning.
        if (digest[0] == 0x5A && copy[1] == 0x5A)
            std::puts("");
    };
    ulvocom::OrtPtr loaded;
    const auto load = [&]
    {
        // Each pass starts from an empty definition. The assignment also lets go of the one from
        // the pass before, so that release counts as load time from the second pass on.
        loaded = ulvocom::OrtPtr(new ulvocom::Ort);
        ulvocom::OrtArchive archive;
        archive.openMemory(file.data(), file.size());
        loaded->serialize(archive);
    };
    Figures figures;
    figures.bytes = file.size();
    figures.load = interleaved(load, floor);
    const auto save = [&]
    {
        // A new archive for each pass keeps one save from reusing what the one before had written.
        ulvocom::OrtArchive archive;
        archive.setVersion(ulvocom::kOrtVersionNewest);
        loaded->serialize(archive);
    };
    // The floor runs again here, so that the save ratio compares passes that alternated with each
    // other and not with the earlier load passes.
    figures.save = interleaved(save, floor);
    return figures;
}

// Prints four figures, load and save by wall and by CPU time. Each is a ratio of two medians, not
// a median of per-round ratios.
int freshRound()
{
    const Figures figures = measure();
    for (const bool cpu : {false, true})
    {
        const std::string kind = cpu ? "cpu" : "wall";
        ryn::bench::printFreshFigure(("load_ratio_" + kind).c_str(),
                                     median(figures.load.ours, cpu) / median(figures.load.reference, cpu));
        ryn::bench::printFreshFigure(("save_ratio_" + kind).c_str(),
                                     median(figures.save.ours, cpu) / median(figures.save.reference, cpu));
    }
    return 0;
}

// Takes the pair's times as milliseconds, hence the factor 1e3 to reach MB/s. With 5 MB, 20 ms for
// ours and 4 ms for the floor, the row shows 250.0, 1250.0 and a ratio of 5.00. The goal is
// printed beside the ratio and not checked.
void printRow(const char* what, const Pair& pair, std::size_t bytes, double goal)
{
    for (const bool cpu : {false, true})
    {
        const double ours = median(pair.ours, cpu);
        const double reference = median(pair.reference, cpu);
        const double megabytes = static_cast<double>(bytes) / 1e6;
        std::printf("  %-26s %-4s %10.1f %10.1f %8.2f %6.1f\n", what, cpu ? "cpu" : "wall",
                    megabytes / ours * 1e3, megabytes / reference * 1e3, ours / reference, goal);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // This test comes first so that a fresh process prints its ratios and ends, without going on
    // to start processes of its own.
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    const Figures figures = measure();
    std::printf(
        "%d items, %zu bytes; MB/s, median of %d interleaved rounds:\n  %-26s %-4s %10s %10s %8s %6s\n",
        kItems, figures.bytes, kRounds, "figure", "time", "ours", "floor", "ratio", "goal");
    printRow("load from memory", figures.load, figures.bytes, 10);
    printRow("save to memory", figures.save, figures.bytes, 10);
    ryn::bench::printFreshReport("ratios ours / floor", ryn::bench::runFreshProcesses());
    return 0;
}
