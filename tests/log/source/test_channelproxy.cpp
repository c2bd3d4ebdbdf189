// Channels that stand in front of another one: proxies that subtract a recorded zero channel, and
// copies of maths channels that read through them.
#include "fake_log_source.h"
#include "log_channelproxy.h"
#include "log_channelsamplereader.h"
#include "log_derivedmathchannel.h"
#include "log_sampleblock.h"
#include "maths_builtinfunctions.h"
#include "maths_mathchannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

namespace
{

using ryn::testing::FakeChannelData;
using ryn::testing::FakeLogSource;

// All channels share this period unless a test says otherwise, so sample i of the load and sample
// i of its zero belong to the same time and can be subtracted pairwise.
constexpr std::int64_t kProxyPeriod = 1000000;
const double kNaN = std::nan("");

const std::vector<double> kLoad = {10, 20, 30, 40, 50, 60};
// The gaps at samples 1 and 3 force both branches of the correction: sample 0 gives 10 - 1 = 9,
// while sample 1 has no valid zero and stays 20.
const std::vector<double> kZero = {1, kNaN, 3, kNaN, 5, 6};
// Load minus the zero where the zero is valid, Load itself where it is not.
const std::vector<double> kCorrected = {9, 20, 27, 40, 45, 54};

// A zeroIndex of 0 makes the source put a proxy in front of the channel, even if no zero channel
// exists; -1 leaves the channel plain.
FakeChannelData proxyChannel(const wchar_t* name, const std::vector<double>& values, std::int16_t zeroIndex)
{
    FakeChannelData data = ryn::testing::fakeFixedRateChannel(name, kProxyPeriod, values);
    data.zeroIndex = zeroIndex;
    return data;
}

// Told from several threads at once: records nothing.
class ThreadedSourceHost : public ryn::testing::RecordingSourceHost
{
public:
    // The inherited recording fills containers such as changedChannels, which parallel
    // notifications must not touch. A test that uses this host therefore cannot check which
    // changes were told.
    void channelsChanged() override {}
    void channelChanged(ryn::LogChannel*) override {}
    void unitsChanged() override {}
    void limitsChanged() override {}
    void peakDataChanged(ryn::LogChannel*) override {}
};

struct ProxyLog
{
    // Declared before the source, which holds a raw pointer to it: members are destroyed in
    // reverse order, so the log lets go of the source first.
    std::unique_ptr<ryn::testing::RecordingSourceHost> host;
    ulvo::RCPtr<FakeLogSource> source;

    // Null both for an unknown name and for a channel that is not a proxy, which lets tests use it
    // to show that a channel has none.
    ulvo::RCPtr<ryn::LogChannelProxy> proxy(const wchar_t* name) const
    {
        return ulvo::RCPtr<ryn::LogChannelProxy>(
            dynamic_cast<ryn::LogChannelProxy*>(source->findChannel(name).get()));
    }
    // Channels registered in addition to those of the file; here these are the overrides that
    // proxies create for their zero offset.
    std::vector<ryn::LogChannelPtr> added() const { return source->loadChannelsState()->added; }
};

// Channels and definitions have to be in place before open() builds the channel set, and the maths
// context is handed over only after it. The returned log owns the host and holds the source for as
// long as the test needs them.
std::unique_ptr<ProxyLog> openProxyLog(std::vector<FakeChannelData> channels,
                                       std::vector<ryn::LogChannelInfoPtr> extra = {}, bool threaded = false)
{
    ryn::installMathChannels();
    auto log = std::make_unique<ProxyLog>();
    log->host = threaded ? std::make_unique<ThreadedSourceHost>()
                         : std::make_unique<ryn::testing::RecordingSourceHost>();
    ulvo::RCPtr<ryn::MathInfo> context(new ryn::MathInfo());
    context->functions = ryn::builtinMathFunctionModel();
    context->unitSystem = ulvo::units::makeUnitSystem();
    log->host->context = context;
    log->source = new FakeLogSource(log->host.get());
    for (FakeChannelData& data : channels)
        log->source->addChannelData(std::move(data));
    for (ryn::LogChannelInfoPtr& definition : extra)
        log->source->addDefinition(std::move(definition));
    // Six samples of one period each, so 6 * 1000000 = 6000000.
    log->source->setDuration(static_cast<std::int64_t>(kLoad.size()) * kProxyPeriod);
    ulvo::String error;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void. A failed open is reported and the log is still returned.
    EXPECT_TRUE(log->source->open(L"fake", &error)) << ulvo::toUtf8(error);
    // As the log file hands its context to the maths channels of a new channel set.
    for (const ryn::LogChannelPtr& channel : log->source->loadChannelsState()->fileMaths)
        channel->setMathContext(context);
    return log;
}

std::unique_ptr<ProxyLog> openLoadLog(bool threaded = false)
{
    return openProxyLog({proxyChannel(L"Load", kLoad, 0), proxyChannel(L"~Z:Load", kZero, -1)}, {}, threaded);
}

// The default block size holds a whole test channel at once; a small one makes the reader fetch
// repeatedly and so covers the block borders. A channel without samples gives an empty vector.
std::vector<double> readAllValues(const ryn::LogChannelPtr& channel, std::uint64_t blockSize = 2048)
{
    std::vector<double> values;
    ryn::ChannelSampleReader reader(channel, blockSize);
    for (reader.rewind(); reader.isValid(); reader.next())
        values.push_back(reader.currentAsReal());
    return values;
}

// NaN == NaN for the tables.
bool sameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The size check stops the loop from indexing past the shorter vector, but it only leaves this
// helper: the calling test goes on. Values are compared exactly, which works because the tables
// hold small numbers that a double represents without rounding.
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(sameValue(actual[i], expected[i])) << "sample " << i << ": " << actual[i];
}

TEST(ChannelProxyTest, TheProxyReadsTheChannelLessItsZeroWhereTheZeroIsValid)
{
    const auto log = openLoadLog();
    const auto proxy = log->proxy(L"Load");
    ASSERT_TRUE(proxy) << "the proxy owns the channel's name";
    // The proxy has taken over the plain name, so the logged channel is reached through target()
    // or looked up by its identity name.
    const ryn::LogChannelPtr logged = proxy->target();
    EXPECT_EQ(log->source->findChannel(logged->identityName()), logged);
    EXPECT_FALSE(log->proxy(L"~Z:Load")) << "a channel without zero index gets no proxy";

    const ryn::LogChannelPtr zero = log->source->findChannel(L"~Z:Load");
    const ryn::LogChannelPtr override = proxy->zeroOffsetChannel();
    ASSERT_TRUE(override);
    // The script has to use identity names: the plain name finds the proxy, whose values come from
    // this very script. For sample 1 is_valid fails, the subtrahend becomes 0 and the result is 20
    // - 0 = 20.
    EXPECT_EQ(override->getInfo()->script, L"'" + logged->identityName() + L"' - if (is_valid('" +
                                               zero->identityName() + L"'),'" + zero->identityName() +
                                               L"',0)");
    EXPECT_FALSE(override->getInfo()->flags.listed);
    EXPECT_EQ(log->added(), std::vector<ryn::LogChannelPtr>{override});

    for (const std::uint64_t blockSize : {2048, 1})
        expectValues(readAllValues(proxy, blockSize), kCorrected);
    // The correction lives in the override alone; the target still delivers the logged values.
    expectValues(readAllValues(logged), kLoad);
}

TEST(ChannelProxyTest, TheProxyReadsTheChannelItselfWhileZeroOffsetDoesNotApply)
{
    struct Case
    {
        const char* what;
        std::vector<FakeChannelData> channels;
        // Runs after the log is open, so except in the first case an override already exists and
        // has to be taken down again.
        std::function<void(ryn::LogChannelProxy&)> change;
    };
    const auto withZero = []
    {
        return std::vector<FakeChannelData>{proxyChannel(L"Load", kLoad, 0),
                                            proxyChannel(L"~Z:Load", kZero, -1)};
    };
    // The first argument of setZeroOffset is the channel's own setting, the second the global one;
    // an override needs both.
    const Case cases[] = {
        {"no zero channel", {proxyChannel(L"Load", kLoad, 0)}, [](ryn::LogChannelProxy&) {}},
        {"off for the channel", withZero(), [](ryn::LogChannelProxy& p) { p.setZeroOffset(false, true); }},
        {"off globally", withZero(), [](ryn::LogChannelProxy& p) { p.setZeroOffset(true, false); }},
        // The override reads the target, but the target's own setting still decides.
        {"off in the target's definition", withZero(),
         [](ryn::LogChannelProxy& p) { p.target()->setZeroOffset(false, true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Opened anew for each case, so a setting changed by one cannot leak into the next.
        const auto log = openProxyLog(c.channels);
        const auto proxy = log->proxy(L"Load");
        ASSERT_TRUE(proxy);
        c.change(*proxy);
        EXPECT_FALSE(proxy->zeroOffsetChannel());
        EXPECT_TRUE(log->added().empty()) << "no override is left registered";
        expectValues(readAllValues(proxy), kLoad);
    }
}

TEST(ChannelProxyTest, SwitchingTheGlobalSettingRemovesAndRestoresTheOverride)
{
    const auto log = openLoadLog();
    const auto proxy = log->proxy(L"Load");
    // Keeping this reference lets the test ask the override for its state after the proxy has
    // dropped it.
    const ryn::LogChannelPtr first = proxy->zeroOffsetChannel();
    ASSERT_TRUE(first);
    // Created before the switch on purpose: it has already laid out a block for the override and
    // must cope with the change.
    ryn::ChannelSampleReader reader(proxy);
    reader.rewind();
    EXPECT_EQ(reader.currentAsReal(), kCorrected[0]);

    // Forgets what opening the log told, so the count below covers the switch only.
    log->host->changedChannels.clear();
    ASSERT_TRUE(proxy->setZeroOffset(true, false));
    EXPECT_FALSE(proxy->zeroOffsetChannel());
    EXPECT_TRUE(first->isDetached());
    EXPECT_TRUE(log->added().empty());
    EXPECT_GE(std::count(log->host->changedChannels.begin(), log->host->changedChannels.end(), proxy.get()),
              2)
        << "the switch and the removed override are both told";
    // The reader that saw the override lays out its next block for the channel again.
    reader.seekIndex(ryn::SampleBlock::kNoIndex);
    reader.rewind();
    EXPECT_EQ(reader.currentAsReal(), kLoad[0]);

    ASSERT_TRUE(proxy->setZeroOffset(true, true));
    ASSERT_TRUE(proxy->zeroOffsetChannel());
    // The old override is still held by first, so its address cannot be reused and a different
    // pointer proves a new object.
    EXPECT_NE(proxy->zeroOffsetChannel(), first);
    expectValues(readAllValues(proxy), kCorrected);
}

TEST(ChannelProxyTest, ABlockPreparedForAnotherRawTypeGetsNothing)
{
    const auto log = openLoadLog();
    const auto proxy = log->proxy(L"Load");
    // The corrected samples are delivered as doubles: a block laid out for floats gets 0 samples,
    // and one laid out for doubles is filled with the 4 it has room for.
    for (const auto& [rawType, expected] : {std::pair{ulvocom::Var::kFloat, 0u}, {ulvocom::Var::kDouble, 4u}})
    {
        ryn::RawSampleLayout layout;
        layout.outputType = static_cast<std::int32_t>(rawType);
        ryn::SampleBlock block;
        block.setLayout(layout);
        block.resize(4, false);
        block.firstIndex = 0;
        EXPECT_EQ(proxy->readSamples(block, nullptr), expected) << rawType;
    }
}

TEST(ChannelProxyTest, ARawChannelWithASensorIsConvertedOnce)
{
    FakeChannelData raw;
    raw.name = L"Pressure";
    raw.period = kProxyPeriod;
    raw.zeroIndex = 0;
    raw.rawType = static_cast<std::int32_t>(ulvocom::Var::kU16);
    // Stored low byte first: 300 is 0x012C and becomes 0x2C, 0x01.
    for (const std::uint16_t word : {100, 200, 300})
        raw.rawBytes.insert(raw.rawBytes.end(), {std::uint8_t(word & 0xff), std::uint8_t(word >> 8)});
    raw.sensor = new ryn::LogSensorInfo();
    raw.sensor->flags |= ryn::LogSensorInfo::kKindRational;
    // Scales as 0.5 * raw + 1, so 100 becomes 51. A second conversion would turn that into 26.5,
    // which is how the test would notice it.
    raw.sensor->scaling =
        ulvocom::RationalFunction(ulvocom::Var::fromDouble(0.5), ulvocom::Var::fromDouble(1.0));
    const auto log = openProxyLog({raw});
    const auto proxy = log->proxy(L"Pressure");
    ASSERT_TRUE(proxy);
    EXPECT_FALSE(proxy->zeroOffsetChannel());
    expectValues(readAllValues(proxy), readAllValues(proxy->target()));
    // The comparison with the target alone would also pass if both were converted wrongly, hence
    // the fixed numbers.
    expectValues(readAllValues(proxy), {51, 101, 151});
}

// A maths definition of the file and a copy of it with its own name.
struct DerivedDefinitions
{
    ryn::LogChannelInfoPtr maths;
    ryn::LogChannelInfoPtr copy;
};

DerivedDefinitions derivedDefinitions()
{
    DerivedDefinitions d;
    d.maths = ryn::LogChannelInfo::create();
    d.maths->initMaths();
    d.maths->name = L"Doubled";
    d.maths->script = L"'Load' * 2";
    // Derived once the maths definition has its name and script; the copy then gets a name of its
    // own so that both can be found in the source.
    d.copy = ryn::LogChannelInfo::createDerived(d.maths);
    d.copy->name = L"Doubled copy";
    return d;
}

TEST(DerivedMathChannelTest, ACopyOfAMathsChannelReadsThroughItAndFollowsItsChanges)
{
    const DerivedDefinitions d = derivedDefinitions();
    // Load has no zero index here, so the script reads the plain channel and no proxy plays a
    // part.
    const auto log = openProxyLog({proxyChannel(L"Load", kLoad, -1)}, {d.maths, d.copy});
    const ryn::LogChannelPtr maths = log->source->findChannel(L"Doubled");
    const ryn::LogChannelPtr copy = log->source->findChannel(L"Doubled copy");
    ASSERT_TRUE(maths && copy);
    ASSERT_TRUE(dynamic_cast<ryn::DerivedMathChannel*>(copy.get()));
    EXPECT_TRUE(copy->isMaths());
    EXPECT_EQ(log->source->loadChannelsState()->derived, std::vector<ryn::LogChannelPtr>{copy});

    // Cleared so that a notification found for the copy can only stem from compiling the maths
    // channel.
    log->host->changedChannels.clear();
    const ryn::MathStatus status = maths->compile();
    ASSERT_TRUE(status.ok) << ulvo::toUtf8(status.message);
    EXPECT_EQ(copy->sampleCount(), maths->sampleCount());
    EXPECT_EQ(copy->sampleCount(), kLoad.size());
    EXPECT_NE(std::find(log->host->changedChannels.begin(), log->host->changedChannels.end(), copy.get()),
              log->host->changedChannels.end());
    expectValues(readAllValues(copy), {20, 40, 60, 80, 100, 120});

    const std::uint32_t counter = copy->changeCounter();
    // The copy answers to its maths channel, not to that channel's inputs: a change of Load is
    // declined and leaves the counter as it was.
    EXPECT_FALSE(copy->onChannelChanged(log->source->findChannel(L"Load").get()));
    EXPECT_EQ(copy->changeCounter(), counter);
}

TEST(DerivedMathChannelTest, ACopyWhoseMathsChannelIsGoneReadsAsEmpty)
{
    const DerivedDefinitions d = derivedDefinitions();
    ulvo::RCPtr<FakeLogSource> source(new FakeLogSource());
    // Built directly on a source without any channels, so the definition it derives from has no
    // channel to read through.
    const ryn::LogChannelPtr copy(new ryn::DerivedMathChannel(source.get(), d.copy));
    EXPECT_FALSE(copy->hasData());
    EXPECT_EQ(copy->getEndTime(), 0);
    std::uint64_t index = 7;
    EXPECT_FALSE(copy->findSampleIndex(0, &index));
    EXPECT_TRUE(readAllValues(copy).empty());
}

// Zero offset switched on and off while the channel's own settings change and readers read:
// every value read is either the raw or the corrected one, and the end state follows the last
// settings with no override left registered beside the one in use.
TEST(ChannelProxyStressTest, TogglingWhileTheTargetChangesEndsAsTheSettingsSay)
{
    const auto log = openLoadLog(true);
    const auto proxy = log->proxy(L"Load");
    const ryn::LogChannelPtr target = proxy->target();
    // An even number, so the last toggle has i = 59, which is odd and switches the global setting
    // off.
    constexpr int kToggles = 60;
    std::atomic<bool> writing{true};
    std::atomic<int> badValues{0};

    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back(
            [&]
            {
                while (writing.load())
                {
                    // With blocks smaller than the channel, a toggle can fall between two blocks
                    // of one pass. The result may mix raw and corrected values, so each sample is
                    // judged by itself.
                    const std::vector<double> values = readAllValues(proxy, 2);
                    for (std::size_t i = 0; i < values.size() && i < kLoad.size(); ++i)
                        if (!sameValue(values[i], kLoad[i]) && !sameValue(values[i], kCorrected[i]))
                            ++badValues;
                }
            });
    std::atomic<bool> toggling{true};
    std::thread toggler(
        [&]
        {
            for (int i = 0; i < kToggles; ++i)
                proxy->setZeroOffset(true, i % 2 == 0);
            toggling.store(false);
        });
    // Up to the last toggle, so that its update races with changes of the target.
    std::thread changer(
        [&]
        {
            // Alternates between 0 and 1 so that successive calls ask for a different setting.
            for (int i = 0; toggling.load(); ++i)
                target->setInterpolation(i % 2);
        });
    // The order matters: the changer stops only once the toggler has finished, and the readers run
    // until both are done. The checks start after the last join, with no other thread left.
    toggler.join();
    changer.join();
    writing.store(false);
    for (std::thread& reader : readers)
        reader.join();

    EXPECT_EQ(badValues.load(), 0);
    // The last toggle switched the global setting off.
    EXPECT_FALSE(proxy->zeroOffsetChannel());
    EXPECT_TRUE(log->added().empty());
    expectValues(readAllValues(proxy), kLoad);

    proxy->setZeroOffset(true, true);
    const ryn::LogChannelPtr override = proxy->zeroOffsetChannel();
    ASSERT_TRUE(override);
    // Exactly one entry: none of the 30 overrides asked for by the even toggles has stayed behind.
    EXPECT_EQ(log->added(), std::vector<ryn::LogChannelPtr>{override});
    expectValues(readAllValues(proxy), kCorrected);
}

} // namespace
