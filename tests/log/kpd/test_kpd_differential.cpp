// The simulated logger is the processor's oracle: what it was told to log, the processed log
// read by the ulvo log reader must hold, sample for sample and tick for tick.
#include "kpd_processor.h"
#include "kpd_sim_fixture.h"
#include "kpd_sim_processing.h"
#include "ulvolog_session.h"

#include "brindle5/brindle5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <set>

namespace
{

using kpdtest::channel;
using kpdtest::KpdSetupBuilder;
using ryn::kps::FakeLogger;

// The product is taken modulo 2^64 before the XOR, as * binds tighter than ^. The multiplier is
// odd, so two ticks of one name never share a value, and the +1 keeps tick 0 from yielding the
// bare seed. The simulator and diffRecordBytes both call this function, so std::hash need only be
// stable within one program run.
std::uint64_t diffValue(const std::string& name, std::uint64_t tick)
{
    const std::uint64_t seed = std::hash<std::string>{}(name);
    return (tick + 1) * 0x9E3779B97F4A7C15ull ^ seed;
}

// The record bytes the logger writes for a channel at a tick.
std::vector<std::uint8_t> diffRecordBytes(const kpdtest::KpdChannel& c, std::uint64_t tick)
{
    // Bytes past the eighth stay zero, since a value has 64 bits. A 40-byte record therefore
    // carries eight changing bytes at most.
    std::vector<std::uint8_t> store(c.storeSize());
    const std::uint64_t v = diffValue(c.name, tick);
    // Lowest byte first: shifting by 8 * i puts bits 0 to 7 in store[0], whatever the byte order
    // of the machine running the test.
    for (std::size_t i = 0; i < store.size() && i < 8; ++i)
        store[i] = static_cast<std::uint8_t>(v >> (8 * i));
    std::vector<std::uint8_t> out;
    if (c.mask)
    {
        // Bit n of the mask picks byte n of the store, and the picked bytes are packed without
        // gaps. Mask 0x0B has bits 0, 1 and 3 set, so record "m" holds store bytes 0, 1 and 3 in
        // its three bytes.
        for (unsigned bit = 0; bit < 8; ++bit)
            if (c.mask & (1u << bit))
                out.push_back(store[bit]);
        out.resize(c.size);
        return out;
    }
    out.assign(c.size, 0);
    // Without a mask the record is a plain slice: "off" has size 2 and byteOffset 3, so it takes
    // store bytes 3 and 4. Whatever reaches past the store stays zero.
    for (std::size_t i = 0; i < c.size && c.byteOffset + i < store.size(); ++i)
        out[i] = store[c.byteOffset + i];
    return out;
}

// One expected sample. The time is the step count since the start of its run, while the bytes come
// from the logger's own tick, so the two must be kept apart.
struct DiffSample
{
    std::uint64_t ticks; // run-relative
    std::vector<std::uint8_t> bytes;
};

// The knobs of one configuration. Each parameter overrides only what it tests. Designated
// initializers must follow the declaration order, so a new field's place here decides where it may
// stand in the list at the end.
struct DiffCase
{
    const char* name;
    std::uint32_t pageSize = 4096;
    std::uint64_t resolution = 1000000;
    // Zero leaves the builder's own wrap untouched.
    std::uint64_t timeWrap = 0;
    // One entry per run, in steps. The burst and event steps below all lie under 200, so the
    // default runs of 300 and 200 steps each contain them all.
    std::vector<std::uint64_t> runs{300, 200};
    bool burst = false;
    bool events = false;
    bool only8057 = false;
    bool bigRecord = false;
    // Runs of eight and more two-byte records, split by a wider one.
    bool wordColumns = false;
    bool loop = false;
    std::uint64_t pages = 256;
    // Zero-based index of the page write that fails, counted over the whole life of the logger; -1
    // means none.
    int failWrite = -1;
};

// GoogleTest finds this by argument lookup and prints the case by name instead of dumping its raw
// bytes.
void PrintTo(const DiffCase& c, std::ostream* out)
{
    *out << c.name;
}

// A logger whose one page write fails once, as a full card would.
class FailingLogger : public FakeLogger
{
public:
    using FakeLogger::FakeLogger;
    int failAt = -1;
    // Counts every attempt, the failed one included, and is not reset between runs, so the failure
    // happens once.
    int writes = 0;

    std::uint8_t writeBlock(std::uint32_t header, ryn::kps::LoggerCore& core, bool text) override
    {
        // The comparison uses the count before the increment: failAt 5 hits the sixth call. That
        // call never reaches FakeLogger, so its page is not stored by it. The default -1 matches
        // nothing, as the count starts at 0.
        if (writes++ == failAt)
            return ryn::kps::KPD_ERR_INTERNAL;
        return FakeLogger::writeBlock(header, core, text);
    }
};

// Builds the setup that the test's own clock model relies on. The divisors 1, 2, 3 and the
// optional 6 have the least common multiple 6; a divisor that doesn't divide 6 would also need a
// new cycle length in the test.
KpdSetupBuilder diffSetup(const DiffCase& c)
{
    KpdSetupBuilder setup;
    setup.pageSize = c.pageSize;
    setup.resolution = c.resolution;
    if (c.timeWrap)
        setup.timeWrap = c.timeWrap;
    setup.triggers = {static_cast<std::uint16_t>(c.burst ? 1 : 0)};
    kpdtest::KpdTable table;
    table.write8000 = !c.only8057;
    table.burstLength = c.burst ? 30 : 0;
    kpdtest::KpdChannel offset = channel("off", 2, 0, 6);
    offset.byteOffset = 3;
    // Each group is divisor, offset, records. Within the six-clock cycle the first is due at every
    // clock, the second at 1, 3 and 5, the third at 0 and 3.
    table.groups = {{1, 0, {channel("a", 2), channel("m", 3, 0x0B)}},
                    {2, 1, {channel("c", 4), offset}},
                    {3, 0, {channel("d", 8)}}};
    // Each of these records is 40 bytes and the pair 80, so with 64-byte pages the group can't fit
    // into one page. It is due once per cycle, at clock 2.
    if (c.bigRecord)
        table.groups.push_back({6, 2, {channel("big1", 40, 0, 40), channel("big2", 40, 0, 40)}});
    if (c.wordColumns)
    {
        kpdtest::KpdGroup words{1, 0, {}};
        // Gives w0 to w9, then the four-byte "wide", then w11 to w18: ten two-byte records, the
        // splitter, and eight more.
        for (int i = 0; i < 19; ++i)
            words.channels.push_back(i == 10 ? channel("wide", 4) : channel("w" + std::to_string(i), 2));
        table.groups.push_back(words);
    }
    setup.tables = {table};
    if (c.events)
    {
        setup.triggers.push_back(2);
        kpdtest::KpdTable events;
        // An index into setup.triggers, so it names the entry pushed just above, not a trigger
        // type.
        events.trigger = 1;
        events.groups = {{1, 0, {channel("e", 2), channel("f", 4)}}};
        setup.tables.push_back(events);
    }
    return setup;
}

struct DiffExpectation
{
    // Per run, per record name, the samples in order.
    std::vector<std::map<std::string, std::vector<DiffSample>>> runs;
};

class KpdDifferential : public ::testing::TestWithParam<DiffCase>
{
};

// With 30 steps each, the bursts cover steps 5 to 34, 100 to 129 and 140 to 169. They must not
// overlap, because the model tracks one burst at a time.
std::set<std::uint64_t> diffBurstStarts()
{
    return {5, 100, 140};
}

// Two pairs of neighbouring steps and one lone step, so events come both back to back and far
// apart.
std::set<std::uint64_t> diffEventSteps()
{
    return {3, 4, 50, 51, 190};
}

// Steps the logger and a small model of its clock side by side, then processes the log and
// compares every stream with the model. The model must note its samples before each step(), since
// the step moves the tick on.
TEST_P(KpdDifferential, ProcessedLogHoldsWhatTheLoggerWasToldToLog)
{
    const DiffCase& c = GetParam();
    const KpdSetupBuilder setup = diffSetup(c);
    kpdtest::SimRun sim;
    FailingLogger& logger = sim.load<FailingLogger>(setup, c.pages, c.loop, diffValue);
    logger.failAt = c.failWrite;

    DiffExpectation expected;
    const kpdtest::KpdTable& table = setup.tables[0];
    // Group indexes run on through the tables in order, so the event group follows the clocked
    // ones: index 3 with the three basic groups, 4 once bigRecord or wordColumns adds one.
    std::uint32_t eventGroup = static_cast<std::uint32_t>(table.groups.size());
    for (std::uint64_t ticks : c.runs)
    {
        auto& run = expected.runs.emplace_back();
        ASSERT_EQ(logger.start(), 0);
        std::uint64_t clock = 0;
        // Without bursts the table is sampled from the first step; with them nothing is expected
        // until startBurst.
        bool bursting = !c.burst;
        std::uint64_t burstLeft = 0;
        for (std::uint64_t s = 0; s < ticks; ++s)
        {
            const std::uint64_t tick = logger.tick();
            // The burst is started before this step's samples are noted, so step s is itself the
            // first of the 30. The table clock restarts at 0 with each burst.
            if (c.burst && diffBurstStarts().count(s))
            {
                ASSERT_EQ(logger.startBurst(0, tick), 0);
                bursting = true;
                burstLeft = 30;
                clock = 0;
            }
            if (c.events && diffEventSteps().count(s))
            {
                ASSERT_EQ(logger.recordGroup(1, tick, static_cast<std::uint16_t>(eventGroup)), 0);
                for (const kpdtest::KpdChannel& ch : setup.tables[1].groups[0].channels)
                    run[ch.name].push_back({s, diffRecordBytes(ch, tick)});
            }
            if (bursting)
            {
                for (const kpdtest::KpdGroup& group : table.groups)
                    if (clock >= group.offset && (clock - group.offset) % group.divisor == 0)
                        for (const kpdtest::KpdChannel& ch : group.channels)
                            run[ch.name].push_back({s, diffRecordBytes(ch, tick)});
                clock = (clock + 1) % 6;
                // The counter is touched only in burst cases, thanks to the short circuit;
                // otherwise it would count down from 0 and wrap. The burst begun at step 5 reaches
                // zero at step 34, after that step's samples.
                if (c.burst && --burstLeft == 0)
                    bursting = false;
            }
            const std::uint8_t result = logger.step();
            // A step may report the internal error only in the case that injects a failed write;
            // logging is expected to go on after it.
            ASSERT_TRUE(result == 0 || (c.failWrite >= 0 && result == ryn::kps::KPD_ERR_INTERNAL))
                << int(result);
        }
        ASSERT_EQ(logger.stop(), 0);
    }
    ryn::kps::RunRecord listed[64];
    std::uint32_t listedCount = 0;
    ASSERT_EQ(logger.listRuns(listed, listedCount), 0);
    // Pages of the two passes over memory differ in the wrap bit: a looped run lists in two parts.
    EXPECT_EQ(listedCount, c.runs.size() + (c.loop ? 1 : 0));
    ASSERT_EQ(logger.saveRunList(kpdtest::text(sim.runList)), 0);
    logger.closeLogFile();

    const std::string output = sim.folder / "processed.kpd";
    kpdtest::SimProcessing run(sim, output);
    ASSERT_TRUE(run.process()) << ::testing::PrintToString(run.messages);
    if (c.loop)
    {
        // Memory written round and round: every page in use, the newest ones first. Read from
        // address 0 the times step back at the oldest page, which the processor reports.
        EXPECT_EQ(std::filesystem::file_size(sim.memory), c.pages * c.pageSize);
        return;
    }
    // This holds for the failed write too: the lost page has to show up as an overrun, not as
    // corruption.
    EXPECT_FALSE(run.processor.corruptionFlag()) << ::testing::PrintToString(run.messages);

    ryn::UlvoLogSession session;
    ASSERT_TRUE(session.open(kpdtest::text(output))) << session.errorText().ToStdString();
    ASSERT_EQ(session.runs().size(), c.runs.size());
    // The log's duration in ticks is exact; in seconds as the nearest real.
    std::uint64_t runTicks = 0, logTicks = 0;
    double seconds = 0;
    for (const auto& run : session.runs())
    {
        std::uint64_t duration = 0;
        BL5_getValue(run->item(), 13524, &duration, 8);
        runTicks += duration;
    }
    BL5_getValue(BL5_getRoot(session.handle()), 13524, &logTicks, 8);
    BL5_getValue(BL5_getRoot(session.handle()), 12000, &seconds, 8);
    // The duration at the root must be the plain sum over the runs, so time between runs does not
    // count.
    EXPECT_EQ(logTicks, runTicks);
    EXPECT_EQ(seconds, static_cast<double>(runTicks) / static_cast<double>(c.resolution));
    // Bursts leave the logger's clock where the last one ended.
    if (c.failWrite < 0 && !c.burst)
    {
        std::uint64_t lastTicks = 0;
        for (std::uint64_t t : c.runs)
            lastTicks += t;
        EXPECT_EQ(runTicks, lastTicks) << "each run lasts until the clock step after its last";
    }
    for (std::size_t r = 0; r < c.runs.size(); ++r)
    {
        const ryn::UlvoLogRun& run = *session.runs()[r];
        std::size_t checked = 0;
        for (const auto& groupData : run.groupData())
            for (const auto& record : groupData->records())
                for (const ryn::UlvoLogStream& stream : record->streams())
                {
                    // A stream carries no name of its own here: the name is read from the item
                    // that its first link refers to, and it is the key into the expectation.
                    const BL5_Item link = BL5_getItem(stream.item(), 244, 0);
                    char name[64] = {};
                    BL5_getUtf8(BL5_getReference(link, 1), 1002, name, sizeof name);
                    // An unknown name yields an empty list, so a stream with samples under it
                    // fails the size checks below.
                    const auto& want = expected.runs[r][name];
                    // A failed page write loses samples, so that case may hold fewer than
                    // expected. What is left must still match by tick.
                    const bool exact = c.failWrite < 0;
                    if (exact)
                        ASSERT_EQ(stream.sampleCount(), want.size()) << "run " << r << " record " << name;
                    else
                        ASSERT_LE(stream.sampleCount(), want.size()) << "run " << r << " record " << name;
                    const std::uint64_t count = stream.sampleCount();
                    const std::uint16_t size = static_cast<std::uint16_t>(stream.data().elementSize());
                    std::vector<std::uint8_t> bytes(count * size);
                    if (count > 0)
                        stream.data().read(0, count, bytes.data());
                    // After a gap the sample index no longer lines up with the expected one, so
                    // samples are looked up by their time.
                    std::map<std::uint64_t, const DiffSample*> byTick;
                    for (const DiffSample& sample : want)
                        byTick[sample.ticks] = &sample;
                    for (std::size_t i = 0; i < count; ++i)
                    {
                        const std::vector<std::uint8_t> got(bytes.begin() + i * size,
                                                            bytes.begin() + (i + 1) * size);
                        // Times come back in nanoseconds, and ticks can be recovered exactly only
                        // if a tick is a whole number of them. At 1000000 ticks a second one tick
                        // is 1000 ns, so 5000 ns is tick 5. 32768 does not divide 10^9, so there
                        // the bytes are compared in order and times are left out. The index stays
                        // in range because of the count check above.
                        if (1000000000u % c.resolution != 0)
                        {
                            ASSERT_EQ(got, want[i].bytes) << name << " sample " << i;
                            continue;
                        }
                        const auto [known, ns] = stream.timeOfIndex(i);
                        ASSERT_TRUE(known) << name << " sample " << i;
                        const auto ticks = static_cast<std::uint64_t>(ns) / (1000000000u / c.resolution);
                        ASSERT_TRUE(byTick.count(ticks)) << name << " sample " << i << " at tick " << ticks;
                        ASSERT_EQ(got, byTick[ticks]->bytes)
                            << name << " sample " << i << " at tick " << ticks;
                        // With nothing lost the order must match as well: the lookup alone would
                        // accept samples that were swapped along with their times.
                        if (exact)
                        {
                            ASSERT_EQ(ticks, want[i].ticks) << name << " sample " << i;
                        }
                    }
                    ++checked;
                }
        // The expectation has an entry for each record that was sampled, so a record missing from
        // the output leaves the count short.
        EXPECT_EQ(checked, expected.runs[r].size());
        // A multiset, because the number of events of each type matters and not just their
        // presence.
        std::multiset<int> events;
        for (int e = 0; e < BL5_getItemCount(run.item(), 137); ++e)
        {
            std::uint8_t type = 0;
            BL5_getValue(BL5_getItem(run.item(), 137, e), 1074, &type, 1);
            events.insert(type);
        }
        EXPECT_EQ(events.count(2), 1u) << "one log start per run";
        // Write index 5 falls in the first run: its 300 steps log at least five bytes each, 1500
        // in all, while six 64-byte pages hold 384.
        if (c.failWrite >= 0 && r == 0)
        {
            EXPECT_TRUE(events.count(5) == 1 && events.count(6) == 1) << "the failed write is an overrun";
        }
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. LoopUntilFull has 16 pages of 64 bytes, 1024 in all, and its 900 steps write at
// least 4500 bytes, so memory goes round more than once. It uses a single run because the loop
// adds one to the listed count.
INSTANTIATE_TEST_SUITE_P(
    Configurations, KpdDifferential,
    ::testing::Values(
        DiffCase{.name = "Pages4096"}, DiffCase{.name = "Pages64", .pageSize = 64},
        DiffCase{.name = "Only8057", .pageSize = 64, .only8057 = true},
        DiffCase{.name = "Wrap1000", .pageSize = 64, .timeWrap = 1000, .runs = {700, 900}, .pages = 1024},
        DiffCase{.name = "Burst", .pageSize = 64, .burst = true},
        DiffCase{.name = "Events", .pageSize = 64, .events = true},
        DiffCase{.name = "RecordLargerThanPage", .pageSize = 64, .bigRecord = true},
        DiffCase{.name = "WordColumns", .runs = {900, 300}, .wordColumns = true, .pages = 1024},
        DiffCase{.name = "Resolution32768", .pageSize = 64, .resolution = 32768},
        DiffCase{.name = "WriteFailure", .pageSize = 64, .failWrite = 5},
        DiffCase{.name = "LoopUntilFull", .pageSize = 64, .runs = {900}, .loop = true, .pages = 16}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

} // namespace

namespace
{

// Random record tables at random page sizes: every page split of trigger data, group packets
// and events, written by the logger and cut apart by the processor, gives the same samples.
TEST(KpdPacketProperty, RandomTablesAtEveryPageSplit)
{
    // The seed is fixed and mt19937's sequence is set by the standard, so a failing round comes
    // back on every run. An added or moved random() call changes all tables drawn after it.
    std::mt19937 random(61);
    for (int round = 0; round < 24; ++round)
    {
        KpdSetupBuilder setup;
        // Page sizes from 32 to 191 bytes, odd ones included, so that packet borders fall at many
        // different places.
        setup.pageSize = 32 + static_cast<std::uint32_t>(random() % 160);
        setup.triggers = {0, 2};
        kpdtest::KpdTable table;
        const int groups = 1 + static_cast<int>(random() % 4);
        for (int g = 0; g < groups; ++g)
        {
            kpdtest::KpdGroup group;
            group.divisor = 1 + random() % 4;
            // Always below the divisor, as the record table check demands; a divisor of 1 leaves
            // only offset 0.
            group.offset = random() % group.divisor;
            const int records = 1 + static_cast<int>(random() % 3);
            for (int r = 0; r < records; ++r)
            {
                const auto size = static_cast<std::uint16_t>(1 + random() % 12);
                // Round, group and record number make the name unique. It is the key of the
                // expectation and seeds diffValue, so records don't share their values.
                group.channels.push_back(channel(
                    "r" + std::to_string(round) + "g" + std::to_string(g) + "c" + std::to_string(r), size));
            }
            table.groups.push_back(group);
        }
        kpdtest::KpdTable events;
        events.trigger = 1;
        events.groups = {
            {1, 0, {channel("ev" + std::to_string(round), static_cast<std::uint16_t>(1 + random() % 6))}}};
        setup.tables = {table, events};

        kpdtest::SimRun sim;
        FakeLogger& logger = sim.load(setup, 4096, false, diffValue);
        // The table repeats after the least common multiple of its divisors, for example 12 for 2,
        // 3 and 4. There are no bursts here, so the clock is simply the step modulo that cycle.
        std::uint64_t lcm = 1;
        for (const kpdtest::KpdGroup& group : table.groups)
            lcm = std::lcm(lcm, static_cast<std::uint64_t>(group.divisor));
        std::map<std::string, std::vector<std::vector<std::uint8_t>>> expected;
        ASSERT_EQ(logger.start(), 0);
        for (std::uint64_t s = 0; s < 150; ++s)
        {
            const std::uint64_t tick = logger.tick();
            // About one step in seven records an event. The draw happens at each step, so the
            // event pattern differs from round to round.
            if (random() % 7 == 0)
            {
                ASSERT_EQ(logger.recordGroup(1, tick, static_cast<std::uint16_t>(table.groups.size())), 0);
                for (const kpdtest::KpdChannel& ch : events.groups[0].channels)
                    expected[ch.name].push_back(diffRecordBytes(ch, tick));
            }
            const std::uint64_t clock = s % lcm;
            for (const kpdtest::KpdGroup& group : table.groups)
                if (clock >= group.offset && (clock - group.offset) % group.divisor == 0)
                    for (const kpdtest::KpdChannel& ch : group.channels)
                        expected[ch.name].push_back(diffRecordBytes(ch, tick));
            ASSERT_EQ(logger.step(), 0);
        }
        ASSERT_EQ(logger.stop(), 0);
        logger.closeLogFile();

        kpdtest::SimProcessing run(sim, sim.folder / "out.kpd");
        ASSERT_TRUE(run.process()) << round << ::testing::PrintToString(run.messages);
        ASSERT_FALSE(run.processor.corruptionFlag()) << round << ::testing::PrintToString(run.messages);
        ryn::UlvoLogSession session;
        ASSERT_TRUE(session.open(kpdtest::text(sim.folder / "out.kpd"))) << session.errorText().ToStdString();
        ASSERT_EQ(session.runs().size(), 1u);
        std::size_t checked = 0;
        for (const auto& groupData : session.runs()[0]->groupData())
            for (const auto& record : groupData->records())
                for (const ryn::UlvoLogStream& stream : record->streams())
                {
                    char name[64] = {};
                    BL5_getUtf8(BL5_getReference(BL5_getItem(stream.item(), 244, 0), 1), 1002, name,
                                sizeof name);
                    // The expected samples are joined into one byte string, so a single comparison
                    // covers count, order and content. Sample times are not compared in this test.
                    std::vector<std::uint8_t> want;
                    for (const auto& sample : expected[name])
                        want.insert(want.end(), sample.begin(), sample.end());
                    std::vector<std::uint8_t> bytes(stream.sampleCount() * stream.data().elementSize());
                    // A stream without samples is valid, for instance if no event was drawn, and
                    // then there is nothing to read.
                    if (!bytes.empty())
                        stream.data().read(0, stream.sampleCount(), bytes.data());
                    ASSERT_EQ(bytes, want)
                        << "round " << round << " page " << setup.pageSize << " record " << name;
                    ++checked;
                }
        // Compared with the channels of the setup rather than with the expectation, so a record
        // that never got a sample needs its stream too.
        EXPECT_EQ(checked, setup.channels().size());
    }
}

} // namespace
