/*
 * Runs maths channels through their life on a fake log source: a channel is added, given a context
 * of functions, compiled, and then read in blocks of samples. Edits to scripts, layers, tables or
 * channels it reads mark it stale, and the tests check when that happens and that a new compile
 * brings the new values. Failures are expected as a status and an empty read, not as exceptions.
 * Other tests cover the sample cache, the order of locks, per-thread data up to process exit, and
 * who keeps the source alive.
 */
#include "fake_math_channels.h"
#include "last_static_object.h"
#include "log_mathchannelmaker.h"
#include "maths_builtinfunctions.h"
#include "maths_function.h"
#include "maths_lookuptable.h"
#include "maths_mathchannel.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace
{

using ryn::testing::fakeFixedRateChannel;
using ryn::testing::fakeVariableRateChannel;

// Sample i is i * 0.5, so expected values follow from the index: sample 4 is 2.0 and sample 10 is
// 5.0.
std::vector<double> mathChannelRamp(int n)
{
    std::vector<double> values;
    for (int i = 0; i < n; ++i)
        values.push_back(i * 0.5);
    return values;
}

ulvo::RCPtrConst<ryn::MathInfo> mathChannelContext()
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
    return info;
}

// The built-in functions and a table "gearbox" of one axis from 0 to 1000: `slope` times its input.
ulvo::RCPtrConst<ryn::MathInfo> gearboxContext(double slope)
{
    // Two points make the whole line: with slope 2 the cells are 0 and 2000, so an input of 2.0
    // reads 4.0 between them.
    ulvo::RCPtr<ryn::MathLookupTable> table(new ryn::MathLookupTable);
    table->setAxisCount(1);
    table->setAxisLength(0, 2);
    for (std::size_t i = 0; i < 2; ++i)
    {
        table->setAxisValue(0, i, 1000.0 * static_cast<double>(i));
        // The cell is addressed by an array of indices, one per axis; with one axis the address of
        // i serves as that array.
        table->setCell(&i, 1, 1000.0 * slope * static_cast<double>(i));
    }
    // The table is appended to a copy, so that the built-in model used by other contexts does not
    // gain it.
    ulvo::RCPtr<ryn::ConstMathFunctionModel> functions(
        new ryn::ConstMathFunctionModel(*ryn::builtinMathFunctionModel()));
    functions->append(ulvo::RCPtrConst<ryn::MathFunction>(new ryn::MathFunction(L"gearbox", table, L"")));
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = functions;
    return info;
}

// A logged channel whose reads fail the way a broken reader might.
class ThrowingLogChannel : public ryn::LogChannel
{
public:
    ThrowingLogChannel(ryn::LogDataSource* source, const ryn::LogChannelInfoPtr& info, bool foreign)
        : ryn::LogChannel(info, source), m_foreign(foreign)
    {
    }
    // The first block reads, so that linking succeeds; later ones fail.
    std::uint64_t readSamples(ryn::SampleBlock& block, std::uint64_t* nextIndex) override
    {
        // Only a block that starts at sample 0 is served, with at most 300 samples. A read that
        // starts anywhere else throws, even one within the 300.
        if (block.firstIndex == 0)
        {
            std::fill(block.values.begin(), block.values.end(),
                      ryn::PackedVar(ulvocom::Var::fromDouble(1.0)));
            if (nextIndex)
                *nextIndex = std::min<std::uint64_t>(block.count, 300);
            return std::min<std::uint64_t>(block.count, 300);
        }
        // An int does not derive from std::exception, so a handler for std::exception alone would
        // let it through.
        if (m_foreign)
            throw 42;
        throw std::runtime_error("disk went away");
    }
    // Samples lie 1 ms apart, so time 299999999 gives index 299 and time 300000000 gives 300 and
    // false. A negative time counts as sample 0, and the index is written even when the result is
    // false.
    bool findSampleIndex(std::int64_t time, std::uint64_t* index) override
    {
        *index = static_cast<std::uint64_t>(std::max<std::int64_t>(0, time / 1000000));
        return *index < 300;
    }
    std::int64_t getSampleTime(std::uint64_t index) override
    {
        return static_cast<std::int64_t>(index) * 1000000;
    }
    bool hasData() override { return true; }
    bool onChannelChanged(ryn::LogChannel*) override { return false; }
    // The end is one interval past the last sample, 300 samples of 1 ms each.
    std::int64_t getEndTime() override { return 300000000; }
    bool getStoredRange(std::uint64_t*, std::uint64_t*) override { return false; }
    bool isMaths() override { return false; }

private:
    bool m_foreign;
};

// Googletest builds a new fixture for each test, so channels added to the source in one test are
// not there in the next.
class MathChannelTest : public ::testing::Test
{
protected:
    // Speed has 1000 samples 1 ms apart, from 0 to 499.5. Gear changes at 0, 5, 7 and 20 ms, which
    // gives the tests a channel without a fixed interval.
    MathChannelTest()
        : source(ryn::testing::openFakeSource(
              {fakeFixedRateChannel(L"Speed", 1000000, mathChannelRamp(1000)),
               fakeVariableRateChannel(L"Gear", {0, 5000000, 7000000, 20000000}, {1, 2, 3, 4})}))
    {
    }

    ryn::LogChannelInfoPtr definition(const ulvo::String& name, const ulvo::String& script)
    {
        ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
        info->name = name;
        info->script = script;
        return info;
    }

    // Adds the channel to the source and hands over the context, but does not compile; the caller
    // must do so before reading. Without the context a compile fails, which one test relies on.
    ulvo::RCPtr<ryn::MathChannel> add(const ryn::LogChannelInfoPtr& info, bool withContext = true)
    {
        ulvo::RCPtr<ryn::MathChannel> channel(new ryn::MathChannel(info, source.get()));
        source->addChannel(channel);
        if (withContext)
            channel->setMathContext(context);
        return channel;
    }

    ulvo::RCPtr<ryn::MathChannel> add(const ulvo::String& name, const ulvo::String& script,
                                      bool cached = false)
    {
        ryn::LogChannelInfoPtr info = definition(name, script);
        // This flag is what makes the channel keep its results in a sample cache.
        info->flags.calculatedDistance = cached;
        return add(info);
    }

    // The values of a read, and its times when asked.
    static std::vector<ryn::PackedVar> read(ryn::LogChannel& channel, std::uint64_t first,
                                            std::uint64_t count, std::vector<std::int64_t>* times = nullptr)
    {
        // The block is sized for the full request, then cut to the number of samples delivered, so
        // callers see no unfilled tail.
        ryn::SampleBlock block;
        block.resize(count, times != nullptr);
        block.firstIndex = first;
        // Starting from 0 makes the check below strict: an empty read at sample 1000 passes only
        // if the channel itself sets the next index to 1000.
        std::uint64_t next = 0;
        const std::uint64_t n = channel.readSamples(block, &next);
        EXPECT_EQ(next, first + n);
        block.values.resize(n);
        if (times)
            times->assign(block.times.begin(), block.times.begin() + static_cast<std::ptrdiff_t>(n));
        return block.values;
    }

    // Asks for the stored status without compiling or reading, so it shows what the last operation
    // left behind.
    static ryn::MathStatus status(ryn::LogChannel& channel)
    {
        ulvo::String text;
        ulvo::String detail;
        ryn::MathStatus result;
        channel.getStatus(text, detail, result);
        return result;
    }

    static ulvo::String errorText(ryn::LogChannel& channel)
    {
        ulvo::String text;
        ulvo::String detail;
        ryn::MathStatus result;
        channel.getStatus(text, detail, result);
        return text;
    }

    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    // The context is shared by the fixture's channels and holds no lookup tables, so tests that
    // need one bring their own.
    ulvo::RCPtrConst<ryn::MathInfo> context = mathChannelContext();
};

// Channels take their sample count, rate, times and end from the channel they read, both at a
// fixed and at a variable rate.
TEST_F(MathChannelTest, ReadsFollowTheTimeBase)
{
    auto doubled = add(L"Doubled", L"'Speed' * 2");
    ASSERT_TRUE(doubled->compile().ok);
    const ryn::LogChannelInfoPtr info = doubled->getInfo();
    EXPECT_EQ(info->sampleCount(), 1000u);
    EXPECT_EQ(info->getDataType().kind(), ryn::LogRate::Kind::Fixed);
    // The end lies one interval after the last sample, which is at 999000000.
    EXPECT_EQ(doubled->getEndTime(), 1000000000);
    EXPECT_EQ(doubled->getSampleTime(7), 7000000);

    std::vector<std::int64_t> times;
    // A hundred samples are asked for from 990, but just ten are left, so the read comes back
    // short rather than failing.
    const auto values = read(*doubled, 990, 100, &times);
    ASSERT_EQ(values.size(), 10u);
    for (std::size_t k = 0; k < values.size(); ++k)
    {
        EXPECT_EQ(values[k].type, 72);
        // Speed is half its index, so doubling it gives the index back.
        EXPECT_DOUBLE_EQ(values[k].toDouble(), (990 + k) * 1.0);
        EXPECT_EQ(times[k], static_cast<std::int64_t>(990 + k) * 1000000);
    }
    EXPECT_TRUE(read(*doubled, 1000, 10).empty());

    std::uint64_t index = 0;
    // A time between samples belongs to the one before it, so the last sample covers 999000000 up
    // to, but not including, 1000000000.
    EXPECT_TRUE(doubled->findSampleIndex(999999999, &index));
    EXPECT_EQ(index, 999u);
    EXPECT_FALSE(doubled->findSampleIndex(1000000000, &index));
    EXPECT_FALSE(doubled->findSampleIndex(-1, &index));

    auto flag = add(L"Fast", L"'Speed' > 100");
    ASSERT_TRUE(flag->compile().ok);
    // Sample 200 is exactly 100.0, which is not greater than 100; sample 201, at 100.5, is the
    // first that is. The four flags are therefore 0, 0, 1, 1.
    const auto flags = read(*flag, 199, 4);
    ASSERT_EQ(flags.size(), 4u);
    EXPECT_EQ(flags[0].type, 136);
    EXPECT_EQ(flags[0].payload(), 0u);
    EXPECT_EQ(flags[3].payload(), 1u);

    auto gear = add(L"NextGear", L"'Gear' + 1");
    ASSERT_TRUE(gear->compile().ok);
    EXPECT_EQ(gear->getInfo()->getDataType().kind(), ryn::LogRate::Kind::Variable);
    // Ten samples are asked for and Gear has four; their uneven times pass through to the result
    // unchanged.
    const auto gears = read(*gear, 0, 10, &times);
    ASSERT_EQ(gears.size(), 4u);
    EXPECT_EQ(gears[3].toDouble(), 5.0);
    EXPECT_EQ(times, (std::vector<std::int64_t>{0, 5000000, 7000000, 20000000}));
    EXPECT_EQ(gear->getSampleTime(2), 7000000);
    EXPECT_EQ(gear->getEndTime(), source->findChannel(L"Gear")->getEndTime());
}

// A script that reads no channel has no time base to take its length from, so it counts as a
// single sample, and a read from index 1 is already past the end.
TEST_F(MathChannelTest, AConstantScriptIsOneSampleAtTimeZero)
{
    auto constant = add(L"Three", L"1 + 2");
    ASSERT_TRUE(constant->compile().ok);
    EXPECT_EQ(constant->getInfo()->getDataType().kind(), ryn::LogRate::Kind::Constant);
    EXPECT_EQ(constant->getInfo()->sampleCount(), 1u);
    std::vector<std::int64_t> times;
    const auto values = read(*constant, 0, 5, &times);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].toDouble(), 3.0);
    EXPECT_EQ(times[0], 0);
    EXPECT_TRUE(read(*constant, 1, 5).empty());
    EXPECT_EQ(read(*constant, 0, 1).size(), 1u);
}

// Each way a compile can be refused has its own message, and a refused channel must look empty: no
// data, no samples, and reads that return nothing.
TEST_F(MathChannelTest, CompileStatusTable)
{
    auto selfReading = add(L"Loop", L"'Loop' + 1");
    // P names Q before Q exists, which is fine because names are looked up at compile. Compiling P
    // leads to Q and from there back to P, and it is P that the message names.
    auto first = add(L"P", L"'Q' + 1");
    auto second = add(L"Q", L"'P' * 2");
    ryn::LogChannelInfoPtr secret = definition(L"Hidden", L"'Speed' * 1234.5678");
    secret->flags.mathsPermitted = 0;
    auto refused = add(secret);
    auto waiting = add(definition(L"Early", L"'Speed'"), false);
    auto broken = add(L"Broken", L"'Speed' +");

    struct Row
    {
        ryn::MathChannel* channel;
        int position;
        ulvo::String message;
    };
    // Position -1 marks a refusal that belongs to no place in the script, unlike the syntax error
    // checked further down.
    const Row rows[] = {
        {selfReading.get(), -1, L"Recursive channel reference [Loop]"},
        {first.get(), -1, L"Recursive channel reference [P]"},
        {refused.get(), -1, L"Maths is not allowed on this file"},
        {waiting.get(), -1, L"Waiting for maths context..."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.channel->getName().ToStdString());
        const ryn::MathStatus compiled = row.channel->compile();
        EXPECT_FALSE(compiled.ok);
        EXPECT_EQ(compiled.first, row.position);
        EXPECT_EQ(compiled.message, row.message);
        // A failed compile still settles the channel; it is not stale again until something
        // changes.
        EXPECT_FALSE(row.channel->isStale());
        EXPECT_FALSE(row.channel->hasData());
        EXPECT_EQ(row.channel->getInfo()->sampleCount(), 0u);
        EXPECT_TRUE(read(*row.channel, 0, 10).empty());
    }
    // The refusal must not reveal the script, so its constant may not appear in the message.
    EXPECT_FALSE(ulvo::String(status(*refused).message).Contains(L"1234"));

    const ryn::MathStatus parse = broken->compile();
    EXPECT_FALSE(parse.ok);
    // For a syntax error the status points into the script; the exact position and text are left
    // open here.
    EXPECT_GE(parse.first, 0);
    EXPECT_FALSE(parse.message.empty());

    // The context's arrival asks for a compile, which then succeeds.
    waiting->setMathContext(context);
    EXPECT_TRUE(waiting->isStale());
    EXPECT_TRUE(waiting->compile().ok);
    EXPECT_EQ(read(*waiting, 3, 1).at(0).toDouble(), 1.5);
    // A second compile on the same thread meets no stale recursion entry.
    waiting->setScript(L"'Speed' + 1");
    EXPECT_TRUE(waiting->compile().ok);
}

// An exception thrown while the source is read must end as a status and an empty read. Both kinds
// are tried: one with a message to keep, and one that has none to give.
TEST_F(MathChannelTest, EvaluationFailuresAreRecordedNeverRaised)
{
    for (const bool foreign : {false, true})
    {
        ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
        info->name = foreign ? L"Odd" : L"Flaky";
        info->setRawType(static_cast<std::int32_t>(ulvocom::Var::kDouble));
        // One sample every 1/1000 second, in step with the 1 ms spacing that ThrowingLogChannel
        // reports.
        info->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(1, 1000));
        info->setSampleCount(300);
        source->addChannel(ryn::LogChannelPtr(new ThrowingLogChannel(source.get(), info, foreign)));
        auto reader = add(ulvo::String(L"Reads") + info->name, L"'" + info->name + L"' * 2");
        ASSERT_TRUE(reader->compile().ok);
        EXPECT_EQ(read(*reader, 0, 10).size(), 10u);
        // This read begins past sample 0, so the source throws and no samples come back, not even
        // some of the ten.
        EXPECT_TRUE(read(*reader, 290, 10).empty());
        EXPECT_EQ(errorText(*reader), foreign ? L"Unknown error" : L"disk went away");
        EXPECT_FALSE(status(*reader).ok);
        // The block that read well before now gives nothing too, because the recorded failure
        // holds for later reads.
        EXPECT_TRUE(read(*reader, 0, 10).empty());
    }
}

// Between an edit and the next compile a channel reads as empty, so results of the old script
// can't be taken for those of the new one. The cached pass also checks that the old 10.0 does not
// come back from the cache: after compiling, sample 10 is 5.0 * 4 = 20.0.
TEST_F(MathChannelTest, EditedScriptsReadNothingUntilCompiled)
{
    for (const bool cached : {false, true})
    {
        auto channel = add(cached ? L"EditedCached" : L"Edited", L"'Speed' * 2", cached);
        ASSERT_TRUE(channel->compile().ok);
        EXPECT_EQ(read(*channel, 10, 1).at(0).toDouble(), 10.0);
        channel->setScript(L"'Speed' * 4");
        EXPECT_TRUE(channel->isStale());
        EXPECT_TRUE(read(*channel, 10, 1).empty());
        ASSERT_TRUE(channel->compile().ok);
        EXPECT_EQ(read(*channel, 10, 1).at(0).toDouble(), 20.0);
    }
}

TEST_F(MathChannelTest, CachedReadsMatchComputedOnesInMemoryAndOnFile)
{
    auto plain = add(L"Plain", L"sin('Speed') * 'Speed'");
    ASSERT_TRUE(plain->compile().ok);
    const auto expected = read(*plain, 0, 1000);
    ASSERT_EQ(expected.size(), 1000u);
    // One MiB holds all 1000 samples, while 64 bytes can't, which pushes the cache into a file.
    for (const std::uint64_t memoryBytes : {std::uint64_t(1) << 20, std::uint64_t(64)})
    {
        // The limits are shared settings reached by reference, so they are copied here and put
        // back at the end of the pass.
        const ryn::SampleCacheLimits saved = ryn::sampleCacheLimits();
        ryn::sampleCacheLimits().memoryBytes = memoryBytes;
        auto cached = add(memoryBytes > 64 ? L"InMemory" : L"OnFile", L"sin('Speed') * 'Speed'", true);
        ASSERT_TRUE(cached->compile().ok);
        EXPECT_EQ(cached->evaluator().cacheIsFileBacked(), memoryBytes == 64);
        // Pieces out of order, then the whole again from the cache.
        for (const std::uint64_t first : {500u, 100u, 0u, 900u, 450u})
            EXPECT_EQ(
                read(*cached, first, 70),
                std::vector<ryn::PackedVar>(expected.begin() + first,
                                            expected.begin() + std::min<std::uint64_t>(first + 70, 1000)));
        // The pieces read so far leave gaps, and 450 to 519 overlaps 500 to 569. This read must
        // join cached samples with new ones, and the next one finds them all read before.
        EXPECT_EQ(read(*cached, 0, 1000), expected);
        EXPECT_EQ(read(*cached, 0, 1000), expected);
        ryn::sampleCacheLimits() = saved;
    }
}

// The evaluator's lock comes before the channel's lock. Taking it for writing while the channel is
// locked could deadlock against a thread that takes them in the proper order, so it throws
// instead.
TEST_F(MathChannelTest, WritingTheEvaluationUnderTheChannelLockIsRefused)
{
    auto channel = add(L"Locked", L"'Speed'");
    ryn::ChannelLock guard(*channel);
    EXPECT_EQ(ulvo::testing::thrownMessage([&] { channel->evaluator().lock().lockWrite(); }),
              L"Lock ordering violation");
    // Compiling with the channel lock held on the same thread must not raise that error; the
    // status it returns is not looked at here.
    EXPECT_EQ(ulvo::testing::thrownMessage([&] { channel->compile(); }), L"no exception");
}

TEST_F(MathChannelTest, AThreadThatEndsLeavesNoData)
{
    auto channel = add(L"Threaded", L"'Speed' + 1");
    ASSERT_TRUE(channel->compile().ok);
    auto& registry = ryn::MathChannelTlsRegistry::instance();
    // Counted before the worker starts, so that any entry the worker left behind would show in the
    // final count.
    const std::size_t before = registry.threadCount();
    std::vector<ryn::PackedVar> fromThread;
    std::thread worker([&] { fromThread = read(*channel, 0, 1000); });
    worker.join();
    EXPECT_EQ(fromThread, read(*channel, 0, 1000));
    registry.threadExit();
    // The read above gives this thread an entry if it had none, and threadExit removes it. A count
    // of 1 before thus ends at 0, as does a count of 0; an entry left by the worker would make it
    // 1.
    EXPECT_EQ(registry.threadCount(), before > 0 ? before - 1 : 0);
}

// Exits with 0 when a thread that evaluates maths while the process exits, once every static
// object went, finds the per-thread data of the threads still running and gives its own back.
void exitEvaluatingOnALateThread()
{
    // Keys only: the registry never looks at the evaluator.
    static const int keys[2] = {};
    // The addresses of two static ints serve as two distinct keys and must not be dereferenced as
    // evaluators.
    const auto* running = reinterpret_cast<const ryn::MathChannelEvaluator*>(&keys[0]);
    const auto* late = reinterpret_cast<const ryn::MathChannelEvaluator*>(&keys[1]);
    std::promise<void> evaluated;
    // Still evaluating when the process ends.
    std::thread(
        [running, &evaluated]
        {
            ryn::MathChannelTlsRegistry::instance().get(running);
            evaluated.set_value();
            // Nothing sets this promise, and the temporary lives until the whole expression ends,
            // so the wait does not return and the thread keeps its entry.
            std::promise<void>().get_future().wait();
        })
        .detach();
    // Waits until the running thread has its entry; otherwise the count of 2 expected later would
    // depend on timing.
    evaluated.get_future().wait();
    ulvo::testing::lastStaticObject.work = [late]
    {
        auto& registry = ryn::MathChannelTlsRegistry::instance();
        std::size_t during = 0;
        std::thread(
            [&]
            {
                registry.get(late);
                // Counted inside the late thread while its own entry exists: the running thread's
                // and this one make 2. After the join, 1 must remain.
                during = registry.threadCount();
            })
            .join();
        // _Exit ends the process at once with the verdict. Calling std::exit again from within
        // exit processing would be undefined.
        std::_Exit(during == 2 && registry.threadCount() == 1 ? 0 : 1);
    };
    // Starts the destruction of static objects, during which the work set above runs.
    std::exit(0);
}

TEST(MathChannelTlsRegistry, AThreadThatEvaluatesWhileTheProcessExitsFindsItsData)
{
    // A process of its own, which ends by exiting.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process runs the test binary afresh instead of going on from a fork,
    // which matters when threads are involved. The earlier style is put back below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitEvaluatingOnALateThread(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// The programs of a source's maths channels, shared and per thread, name the source as their
// layer without keeping it: the source owns the channels.
TEST_F(MathChannelTest, CompiledChannelsLetTheirSourceGo)
{
    auto implicit = add(L"Implicit", L"'Speed' * 2");
    auto explicitLayer = add(L"Explicit", L"'Speed' * 3");
    // Names the source outright as the layer, where the first channel falls back on the source it
    // belongs to.
    explicitLayer->setLayerRecords({ryn::makeLayerRecord(source)}, 0);
    // The braced list holds its own references to the channels, which go away when the loop ends
    // and so don't affect the release below.
    for (const auto& channel : {implicit, explicitLayer})
    {
        ASSERT_TRUE(channel->compile().ok);
        EXPECT_EQ(read(*channel, 0, 10).size(), 10u);
    }
    // The link is taken while the source exists but does not keep it alive. If a compiled program
    // held the source, the two would keep each other and pinSource would still find it.
    const ryn::SourceLink link = source->link();
    implicit = nullptr;
    explicitLayer = nullptr;
    source = nullptr;
    EXPECT_EQ(ryn::pinSource(link), nullptr);
}

TEST_F(MathChannelTest, ChangesReachTheChannelsThatReadThem)
{
    auto base = add(L"Base", L"'Speed' + 1");
    auto top = add(L"Top", L"'Base' * 10");
    // Base has not been compiled by itself; compiling Top takes care of it on the way.
    ASSERT_TRUE(top->compile().ok);
    // Neither its own change nor that of a channel it does not read concerns Top.
    EXPECT_FALSE(top->onChannelChanged(top.get()));
    EXPECT_FALSE(top->onChannelChanged(source->findChannel(L"Gear").get()));
    std::vector<ryn::LogChannelPtr> dependencies;
    top->collectDependencies(dependencies);
    // Top's script names just Base, so the second entry must have been reached through Base's own
    // script.
    ASSERT_EQ(dependencies.size(), 2u);
    EXPECT_EQ(dependencies[0].get(), base.get());

    base->setScript(L"'Speed' + 2");
    ASSERT_TRUE(base->compile().ok);
    EXPECT_TRUE(top->isStale());
    ASSERT_TRUE(top->compile().ok);
    // Sample 4 of Speed is 2.0, so the new Base gives 4.0 and Top gives 40.0.
    EXPECT_EQ(read(*top, 4, 1).at(0).toDouble(), 40.0);

    // The edit is made on a clone, so that updateDefinition can compare it with the definition
    // still in use. Handing over the same one again reports no change.
    ryn::LogChannelInfoPtr next = ryn::LogChannelInfo::clone(*top->getInfo());
    next->script = L"'Base' * 100";
    next->flags.enabled = 0;
    EXPECT_TRUE(top->updateDefinition(next));
    EXPECT_EQ(top->getScript(), L"'Base' * 100");
    EXPECT_FALSE(top->getInfo()->flags.enabled);
    EXPECT_FALSE(top->updateDefinition(next));
}

TEST_F(MathChannelTest, CompilesNestAtMostTwoHundredAndFiftySixDeep)
{
    std::vector<ulvo::RCPtr<ryn::MathChannel>> chain;
    // N0 reads Speed and each later channel reads the one before it, so compiling N299 has to go
    // down through the whole chain.
    for (int i = 0; i < 300; ++i)
        chain.push_back(add(L"N" + ulvo::toString(i),
                            i == 0 ? ulvo::String(L"'Speed'") : L"'N" + ulvo::toString(i - 1) + L"' + 1"));
    ryn::MathStatus result;
    std::thread deep([&] { result = chain.back()->compile(); });
    deep.join();
    EXPECT_FALSE(result.ok);
    // N299 is the first level and N44 the 256th (299 - 44 + 1), so N43 is the one refused.
    EXPECT_EQ(result.message, L"Maths channels nested too deeply [N43]");
    // N200 needs 201 levels, which fits, and the failed attempt from above does not hinder it.
    // Sample 2 of N0 is 1.0, and 200 additions of 1 make 201.0.
    EXPECT_TRUE(chain[200]->compile().ok);
    EXPECT_EQ(read(*chain[200], 2, 1).at(0).toDouble(), 201.0);
}

TEST_F(MathChannelTest, SourcesMakeMathChannelsThroughTheInstalledMaker)
{
    ryn::LogChannelInfoPtr stored = definition(L"Stored", L"'Speed' / 2");
    stored->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(1, 100));
    // With no maker installed nothing is made. The maker is shared by the whole process, so the
    // real one has to be installed again for what follows.
    ryn::installMathChannelMaker(nullptr);
    EXPECT_FALSE(ryn::makeMathChannel(stored, source.get()));
    ryn::installMathChannels();
    const ryn::LogChannelPtr made = ryn::makeMathChannel(stored, source.get());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isMaths());
    EXPECT_EQ(made->identity(), stored->guid);
    const ryn::LogChannelInfoPtr info = made->getInfo();
    // The channel works on its own copy of the definition: the stored rate is reset to Undefined
    // until a compile finds the real one, while the caller's definition keeps its Fixed rate.
    EXPECT_NE(info.get(), stored.get());
    EXPECT_TRUE(info->flags.maths);
    EXPECT_EQ(info->rawType(), 72);
    EXPECT_TRUE(info->sensor());
    EXPECT_EQ(info->getDataType().kind(), ryn::LogRate::Kind::Undefined);
    EXPECT_EQ(stored->getDataType().kind(), ryn::LogRate::Kind::Fixed);
}

TEST_F(MathChannelTest, TheSourcesLayerListReachesItsMathsChannels)
{
    std::vector<double> tens;
    // Speed in the second source is ten times its index, so a value read tells directly which
    // sample it came from.
    for (int i = 0; i < 1000; ++i)
        tens.push_back(i * 10.0);
    auto other = ryn::testing::openFakeSource({fakeFixedRateChannel(L"Speed", 1000000, tens)});
    auto layered = add(L"Second", L"layer(2) 'Speed'");
    const auto layerOf = [](const ryn::LogDataSourcePtr& from, std::int64_t alignment, std::int64_t offset)
    {
        auto record = std::make_shared<ryn::LayerOffsetRecord>();
        record->source = from;
        record->alignment = alignment;
        record->timeOffset = offset;
        return record;
    };
    // The second layer's time runs 3 ms ahead by its alignment and 1 ms by its own offset.
    ryn::LayerList layers = {layerOf(source, 0, 0), layerOf(other, 3000000, 1000000)};
    source->setLayers(layers, 0);
    ASSERT_TRUE(layered->compile().ok) << ulvo::toUtf8(errorText(*layered));
    // Time 2 ms plus 3 ms of alignment plus 1 ms of offset is 6 ms in the second layer, whose
    // sample 6 is 60. Without the offset it is sample 5, hence 50 below.
    EXPECT_EQ(read(*layered, 2, 1).at(0).toDouble(), 60.0);

    // The same list again changes nothing; another offset or mode compiles again.
    source->setLayers(layers, 0);
    EXPECT_FALSE(layered->isStale());
    layers[1] = layerOf(other, 3000000, 0);
    source->setLayers(layers, 0);
    EXPECT_TRUE(layered->isStale());
    ASSERT_TRUE(layered->compile().ok);
    EXPECT_EQ(read(*layered, 2, 1).at(0).toDouble(), 50.0);
    source->setLayers(layers, 1);
    EXPECT_TRUE(layered->isStale());

    // A layer the list does not have fails the reads, naming the layer.
    source->setLayers({layerOf(source, 0, 0)}, 0);
    // The result is not checked, because the missing layer is expected to show in the read and the
    // stored status.
    layered->compile();
    EXPECT_TRUE(read(*layered, 2, 1).empty());
    EXPECT_EQ(errorText(*layered), L"Invalid layer: '2'");
    // Empties the list, whose record names this same source.
    source->setLayers({}, 0);
}

TEST_F(MathChannelTest, LayersAndDefinitionsInvalidateOnlyWhenTheyChange)
{
    auto channel = add(L"Layered", L"'Speed' * 3");
    ryn::MathLayerRecord record = ryn::makeLayerRecord(source);
    channel->setLayerRecords({record}, 0);
    ASSERT_TRUE(channel->compile().ok);
    // An equal record with the same mode changes nothing, so the channel keeps its compiled
    // program; a change of mode alone makes it stale.
    channel->setLayerRecords({record}, 0);
    EXPECT_FALSE(channel->isStale());
    channel->setLayerRecords({record}, 1);
    EXPECT_TRUE(channel->isStale());
    ASSERT_TRUE(channel->compile().ok);
    // NaN is unequal even to itself, so a comparison by value sees a change each time this record
    // is handed over, and the channel has to compile again.
    record.distanceOffset = std::nan("");
    channel->setLayerRecords({record}, 1);
    ASSERT_TRUE(channel->compile().ok);
    channel->setLayerRecords({record}, 1);
    EXPECT_TRUE(channel->isStale()) << "a NaN offset never equals the stored one";

    ryn::LogChannelInfoPtr adjustment = definition(L"Trimmed", ulvo::String());
    // An adjustment has no script of its own; one is built from its base channel and offset.
    // Sample 2 of Speed is 1.0, and the offset of 1.5 makes it 2.5.
    adjustment->flags.adjustment = 1;
    adjustment->adjustmentBase = L"Speed";
    adjustment->offset = ulvocom::Var::fromDouble(1.5);
    auto adjusted = add(adjustment);
    EXPECT_EQ(adjusted->getScript(), adjustment->buildAdjustmentScript());
    ASSERT_TRUE(adjusted->compile().ok);
    EXPECT_EQ(read(*adjusted, 2, 1).at(0).toDouble(), 2.5);
    ryn::LogChannelInfoPtr renamed = ryn::LogChannelInfo::clone(*adjustment);
    renamed->name = L"Trimmed speed";
    // A new name alone counts as a change of definition, though the script built from it stays the
    // same.
    EXPECT_TRUE(adjusted->updateDefinition(renamed));
    EXPECT_EQ(adjusted->getName(), L"Trimmed speed");
    EXPECT_EQ(adjusted->getScript(), adjustment->buildAdjustmentScript());

    ASSERT_TRUE(channel->compile().ok);
    // The compiled script does not use the table, so its change is ignored. The failed channel
    // below is made stale by it even though its script names no table, which gives it another
    // chance to compile.
    EXPECT_FALSE(channel->onLookupTableChanged(L"gearbox"));
    auto failing = add(L"Failing", L"'Nowhere' + 1");
    EXPECT_FALSE(failing->compile().ok);
    EXPECT_TRUE(failing->onLookupTableChanged(L"gearbox"));
    EXPECT_TRUE(failing->isStale());
}

// The loader and the GUI thread both hand contexts over: one the loader took before a table was
// edited may arrive after the edit, before the context holding it or after that one.
TEST_F(MathChannelTest, AnEditedTableIsReadWhicheverContextArrivesLast)
{
    for (const bool oldContextLast : {false, true})
    {
        SCOPED_TRACE(oldContextLast ? "old context last" : "old context first, compiled with");
        const ulvo::RCPtrConst<ryn::MathInfo> old = gearboxContext(2);
        // Added without the fixture's context, which has no gearbox table.
        auto channel = add(definition(oldContextLast ? L"Late" : L"Early", L"gearbox('Speed')"), false);
        channel->setMathContext(old);
        ASSERT_TRUE(channel->compile().ok);
        ASSERT_EQ(read(*channel, 4, 1).at(0).toDouble(), 4.0);

        // The notice comes after the old context was made and before the edited one, which is what
        // lets the channel tell them apart whatever order they arrive in.
        ASSERT_TRUE(channel->onLookupTableChanged(L"gearbox"));
        // Made after the edit, as the log file makes it.
        const ulvo::RCPtrConst<ryn::MathInfo> edited = gearboxContext(3);
        if (oldContextLast)
        {
            channel->setMathContext(edited);
            // The older context arrives last and must not put the table from before the edit back
            // in use.
            channel->setMathContext(old);
        }
        else
        {
            channel->setMathContext(old);
            // Compiling with the old context must not settle the matter: the edited one that
            // follows still has to take effect.
            ASSERT_TRUE(channel->compile().ok);
            channel->setMathContext(edited);
        }
        ASSERT_TRUE(channel->compile().ok);
        // Sample 4 of Speed is 2.0, so the edited slope of 3 gives 6.0, where the old table would
        // give 4.0.
        EXPECT_EQ(read(*channel, 4, 1).at(0).toDouble(), 6.0);
    }
}

} // namespace
