// The setup schema: a generated schema of 2,000 classes (chains of three levels of inheritance,
// 20 properties each) is built, then the class of each of 100,000 setup items is looked up. The
// reference reads the same schema items and setup items with the storage library alone: every
// value of every definition item, and each setup item's class name. Rounds alternate which goes
// first; wall and CPU time are kept apart. Goal: ours at most 5x the reference. After the rounds,
// the first round of five fresh processes: the median and the worst ratio.
#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_schema.h"
#include "setup_schemacache.h"
#include "setup_setupfile.h"

#include "bench_pairedrounds.h"
#include "bench_tempfolder.h"
#include "ulvo_brindleitem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// Compares building a Schema and resolving item classes through it with walking the same items by
// bare storage calls. One BenchSetup per process holds the generated items for both sides, and
// runRound() times the two one after the other and returns their ratio. Given --fresh-round,
// main() does a single round, prints the ratio and leaves. Otherwise it runs the benchmark and
// then starts this same program again with that flag, reading each child's ratio through a pipe.
extern char** environ;

namespace
{

constexpr int kClasses = 2000;
constexpr int kProperties = 20;
constexpr int kItems = 100000;
constexpr int kFreshProcesses = 5;

using namespace ryn::kps;
using ryn::bench::benchNow;
using ryn::bench::BenchTimes;
using ryn::bench::timeWork;

std::string benchClassName(int index)
{
    return "kps.bench.class" + std::to_string(index);
}

// A setup carrying the schema body and 100,000 items naming its classes.
class BenchSetup
{
public:
    BenchSetup()
        : m_cache(ulvo::fromUtf8((m_folder / "cache").c_str()), "",
                  [](const std::string&, int, std::uint64_t) { return false; })
    {
        m_setup.attachSchemaCache(m_cache);
        const BL5_Item root = BL5_getRoot(m_setup.handle());
        const BL5_Item body = Brindle5::Item::appendItem(root, TID_SCHEMA);
        for (int c = 0; c < kClasses; ++c)
        {
            const BL5_Item definition = Brindle5::Item::appendItem(body, TID_CLASS);
            BL5_setUtf8(definition, VID_NAME, benchClassName(c).c_str());
            // Class 3 is a base, 4 names 3, 5 names 4, and 6 starts the next chain. Only the bases
            // carry an item type, so the derived classes have none of their own.
            if (c % 3 != 0)
                BL5_setUtf8(definition, VID_CLASS_NAME, benchClassName(c - 1).c_str());
            else
            {
                // Stays within 200 to 699. Types repeat while names do not: classes 0 and 1500
                // both get 200.
                const std::uint16_t type = static_cast<std::uint16_t>(200 + c % 500);
                BL5_setValue(definition, VID_ITEM_TYPE, &type, sizeof type);
            }
            for (int p = 0; p < kProperties; ++p)
            {
                const BL5_Item property = Brindle5::Item::appendItem(definition, TID_PROPERTY);
                // Each class uses the same ids, 8001 to 8020, so a derived class declares the ids
                // of its bases again. The value below is at most 1999 + 19 = 2018 and fits 16
                // bits.
                const std::uint16_t vid = static_cast<std::uint16_t>(8001 + p);
                const std::uint16_t value = static_cast<std::uint16_t>(c + p);
                BL5_setValue(property, VID_VALUE_ID, &vid, sizeof vid);
                BL5_setValue(property, 8024, &value, sizeof value);
            }
        }
        const BL5_Item logger = m_setup.createLoggerItem();
        for (int i = 0; i < kItems; ++i)
        {
            const BL5_Item item = Brindle5::Item::appendItem(logger, 240);
            // Each class is named by 50 items, and neighbouring items name different classes, so
            // two lookups in a row never ask for the same one.
            BL5_setUtf8(item, VID_CLASS_NAME, benchClassName(i % kClasses).c_str());
            m_items.push_back(item);
        }
        m_body = body;
    }

    // Builds a new schema and asks it for every item's class.
    std::size_t ours()
    {
        // Built inside the timed work, so each call pays for a new Schema. The cache object is the
        // same one from round to round.
        Schema schema(&m_setup, Item(BL5_getRoot(m_setup.handle())), m_cache);
        std::size_t found = 0;
        for (const BL5_Item item : m_items)
            found += schema.classOf(Item(item)) != nullptr;
        return found;
    }

    // The same items read with the storage library alone.
    std::size_t reference() const
    {
        std::size_t read = 0;
        std::vector<std::uint16_t> vids(64);
        unsigned char buffer[256];
        // Depth first with an explicit stack: an item is popped, its values are read and its
        // children pushed. That covers the body, 2,000 definitions and 40,000 properties, 42,001
        // items in all.
        std::vector<BL5_Item> stack{m_body};
        while (!stack.empty())
        {
            const BL5_Item at = stack.back();
            stack.pop_back();
            const int count = BL5_getValueList(at, vids.data(), static_cast<int>(vids.size()));
            // The second bound keeps the index inside vids should the reported count exceed its 64
            // slots; the loop over types does the same for its 8.
            for (int v = 0; v < count && v < static_cast<int>(vids.size()); ++v)
                read += static_cast<std::size_t>(
                    BL5_getValue(at, vids[static_cast<std::size_t>(v)], buffer, sizeof buffer));
            std::uint16_t types[8];
            const int typeCount = BL5_getTypeList(at, types, 8);
            for (int t = 0; t < typeCount && t < 8; ++t)
                for (int i = 0; i < BL5_getItemCount(at, types[t]); ++i)
                    stack.push_back(BL5_getItem(at, types[t], i));
        }
        // The longest name, kps.bench.class1999, takes 19 characters and a terminator.
        char name[64];
        for (const BL5_Item item : m_items)
            read += static_cast<std::size_t>(BL5_getUtf8(item, VID_CLASS_NAME, name, sizeof name));
        return read;
    }

private:
    // The order of these members matters: they are initialized as declared, and m_cache needs the
    // path in m_folder. On destruction m_setup goes before the cache attached to it.
    std::filesystem::path m_folder = ryn::bench::makeTempFolder("ryn-bench-kpschema");
    SchemaCache m_cache;
    SetupFile m_setup;
    BL5_Item m_body = nullptr;
    std::vector<BL5_Item> m_items;
};

BenchSetup& benchSetup()
{
    static BenchSetup setup;
    return setup;
}

double runRound(BenchTimes& ours, BenchTimes& reference, bool oursFirst)
{
    // Fetched before either timing, so building the setup on the first call counts for neither
    // side.
    BenchSetup& setup = benchSetup();
    const auto runOurs = [&] { benchmark::DoNotOptimize(setup.ours()); };
    const auto runReference = [&] { benchmark::DoNotOptimize(setup.reference()); };
    if (oursFirst)
    {
        timeWork(runOurs, ours);
        timeWork(runReference, reference);
    }
    else
    {
        timeWork(runReference, reference);
        timeWork(runOurs, ours);
    }
    return ours.wall / reference.wall;
}

void BM_SchemaLoadAndClassOf(benchmark::State& state)
{
    runPairedRounds(state, runRound);
}
BENCHMARK(BM_SchemaLoadAndClassOf)->Unit(benchmark::kMillisecond)->Iterations(6);

// Children run one at a time, each waited for before the next starts, so they do not compete with
// each other. A failed pipe, spawn or wait ends the report without printing any figures.
void reportFreshProcesses()
{
    std::vector<double> ratios;
    for (int p = 0; p < kFreshProcesses; ++p)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end; the read end, which the child
        // has no use for, is closed there.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // On Linux this path leads to the running program itself. The strings are arrays because
        // argv takes pointers to non-const char.
        char self[] = "/proc/self/exe";
        char flag[] = "--fresh-round";
        char* argv[] = {self, flag, nullptr};
        pid_t child = 0;
        const int started = posix_spawn(&child, self, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        // The loop ends once every write end is closed. The parent has just closed its own;
        // otherwise read() would go on waiting after the child had exited.
        std::string text;
        char chunk[128];
        for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
            text.append(chunk, static_cast<std::size_t>(n));
        ::close(pipeEnds[0]);
        int status = 0;
        // The spawn result is tested first, because after a failure child names no process to wait
        // for.
        if (started != 0 || ::waitpid(child, &status, 0) != child)
            return;
        ratios.push_back(std::strtod(text.c_str(), nullptr));
    }
    // Once sorted, index 5 / 2 = 2 is the third of five ratios, the median, and the last is the
    // worst.
    std::sort(ratios.begin(), ratios.end());
    std::printf("\nfirst round in %d fresh processes, ours / storage library alone (goal <= 5): median %.3f, "
                "worst %.3f\n",
                kFreshProcesses, ratios[ratios.size() / 2], ratios.back());
}

} // namespace

int main(int argc, char** argv)
{
    // Dumps and cache on a disk file system, never in the user's data.
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    // A fresh-round child inherits the environment but runs this too, so it replaces the inherited
    // folder with one of its own.
    const std::filesystem::path data = ryn::bench::makeTempFolder("ryn-bench-kpschema-data");
    ::setenv("RYN_DATA_DIR", data.c_str(), 1);
    // Ours goes first here, so the schema is built before the reference has walked the items in
    // this process. The number must stay the first thing on standard output, since the parent
    // parses the text with strtod.
    if (argc == 2 && std::strcmp(argv[1], "--fresh-round") == 0)
    {
        BenchTimes ours;
        BenchTimes reference;
        std::printf("%.6f\n", runRound(ours, reference, true));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportFreshProcesses();
    return 0;
}
