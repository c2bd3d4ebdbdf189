/*
 * Opens fake log sources filled with invented channels and checks what callers can see of them:
 * the channel tables, lookups, notifications, activation, and the queueing of limits work. Opening
 * turns channel definitions into one state object, and lookups and lists are answered from it.
 * Channels can outlive their source, so several tests drop the source first and then use a channel
 * that was kept. The locking tests hold a read lock on one thread and ask on another, with a time
 * limit in place of a hang. The limits tests put a recording scheduler or a real queue in place,
 * and whether that happens before or after the source is opened decides which jobs they see.
 */
#include "fake_log_source.h"
#include "held_read_lock.h"
#include "log_datachannel.h"
#include "log_datasourceglobal.h"
#include "log_internalchannel.h"
#include "log_limitsqueue.h"
#include "log_limitsscheduler.h"
#include "memory_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using ryn::testing::fakeFixedRateChannel;
using ryn::testing::FakeLogSource;
using ryn::testing::fakeVariableRateChannel;

// The channel data goes in before open, because opening is what builds the channels from it. A
// failed open is only recorded as a test failure: the source is still returned and the calling
// test carries on.
ulvo::RCPtr<FakeLogSource> openedSourceOf(std::vector<ryn::testing::FakeChannelData> channels,
                                          ryn::LogDataSourceHost* host = nullptr)
{
    ulvo::RCPtr<FakeLogSource> source(new FakeLogSource(host));
    // Durations and periods share one unit, in which 1000000 is a millisecond, so this log lasts
    // 2.5 seconds.
    source->setDuration(2500000000);
    for (auto& channel : channels)
        source->addChannelData(std::move(channel));
    // The text is streamed into the failure message, so a failed open shows its own reason.
    ulvo::String error;
    EXPECT_TRUE(source->open(L"fake", &error)) << error;
    return source;
}

TEST(DataSourceTest, OpeningBuildsInternalAndLoggedChannelsByTheirRates)
{
    auto zeroRate = fakeFixedRateChannel(L"ZeroRate", 0, {1.0});
    zeroRate.period = 0;
    auto empty = fakeFixedRateChannel(L"Empty", 1000000, {});
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 10000000, {1, 2, 3}),
                                  fakeVariableRateChannel(L"Gear", {0, 5, 9}, {1, 2, 3}), empty});
    // The state is fetched once, so the checks below look at one consistent set of tables even
    // where they compare several of them.
    const auto state = source->loadChannelsState();
    ASSERT_EQ(state->internal.size(), 3u);
    EXPECT_EQ(state->internal[0]->getName(), ":Time");
    EXPECT_EQ(state->internal[2]->getName(), ":Lap");
    // Three definitions go in and two channels come out, in the order given: Speed at 0 and Gear
    // at 1.
    ASSERT_EQ(state->logged.size(), 2u) << "a definition without samples makes no channel";
    EXPECT_NE(dynamic_cast<ryn::LogDataChannelFixedRate*>(state->logged[0].get()), nullptr);
    // A null cast result is the expected answer here: Gear carries its own sample times, so it
    // must not be built as a fixed-rate channel.
    EXPECT_EQ(dynamic_cast<ryn::LogDataChannelFixedRate*>(state->logged[1].get()), nullptr);
    // Speed's period is the base because it is the only fixed-rate channel that was built. Empty
    // has the shorter period of 1000000, so a base of 1000000 would mean that a dropped definition
    // still counted.
    EXPECT_EQ(source->getBasePeriod(), 10000000);
    EXPECT_EQ(source->getFastestChannel(), state->logged[0]);
    EXPECT_TRUE(source->isOpen());
    EXPECT_EQ(source->path(), "fake");
}

TEST(DataSourceTest, OpeningTwiceOrFailingLeavesTheSourceAsItWas)
{
    ulvo::testing::InstalledMemoryLog quiet;
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 10000000, {1, 2, 3})});
    ulvo::String error;
    // The refusal must come before anything is replaced: the path and the channel table checked
    // below still belong to the first open.
    EXPECT_FALSE(source->open(L"other", &error));
    EXPECT_EQ(error, "File is already open.");
    EXPECT_EQ(source->path(), "fake");
    EXPECT_TRUE(source->findChannel(L"Speed"));

    // The two ways to fail are told apart: this source returns false with a message, while the
    // next one throws through open. Both must end up closed.
    ulvo::RCPtr<FakeLogSource> failing(new FakeLogSource());
    failing->failOpenWith(L"Invalid log file format.");
    EXPECT_FALSE(failing->open(L"bad", &error));
    EXPECT_EQ(error, "Invalid log file format.");
    EXPECT_FALSE(failing->isOpen());
    // The state can be loaded even though nothing was ever opened; it is empty rather than null.
    EXPECT_TRUE(failing->loadChannelsState()->all.empty());

    ulvo::RCPtr<FakeLogSource> throwing(new FakeLogSource());
    throwing->throwOnOpen(true);
    EXPECT_THROW(throwing->open(L"bad", &error), ulvo::Exception);
    EXPECT_FALSE(throwing->isOpen());
    // The same object is opened again on purpose. Had the exception left it half open, this call
    // would be refused as a second open.
    throwing->throwOnOpen(false);
    EXPECT_TRUE(throwing->open(L"good", &error)) << "a failed open leaves the source closed";
}

TEST(DataSourceTest, NamesSortByCodeUnitsForLookupAndWithoutCaseForLists)
{
    // U+1F600 is stored as surrogates, which sort below U+FFFD in UTF-16 units.
    auto source = openedSourceOf(
        {fakeFixedRateChannel(L"speed", 1000000, {1}), fakeFixedRateChannel(L"Speed", 1000000, {1}),
         fakeFixedRateChannel(L"\U0001F600", 1000000, {1}), fakeFixedRateChannel(L"\uFFFD", 1000000, {1})});
    // Names that differ only in case belong to two separate channels, and findChannel matches
    // exactly, which is why SPEED finds neither of them.
    EXPECT_EQ(source->findChannel(L"speed")->getName(), "speed");
    EXPECT_EQ(source->findChannel(L"Speed")->getName(), "Speed");
    EXPECT_FALSE(source->findChannel(L"SPEED"));
    // The lookups that take a list of names do ignore case, and they pass over names that match
    // nothing. Either of the two channels may be the answer, so the result is compared without
    // case too.
    EXPECT_EQ(source->findChannelByNames({L"nothing", L"SPEED"}).CmpNoCase(L"speed"), 0);
    EXPECT_EQ(source->findFirstChannel({L"SPEED"})->getName().CmpNoCase(L"speed"), 0);

    // The name table also holds identity keys and the internal channels, whose names begin with a
    // colon. Both are filtered out to leave the four names added above.
    const auto state = source->loadChannelsState();
    std::vector<ulvo::String> keys;
    for (const auto& entry : state->byName)
        if (!entry.first.StartsWith(L"~{") && !entry.first.StartsWith(L":"))
            keys.push_back(entry.first);
    // The first code units are 0x53, 0x73, 0xD83D and 0xFFFD, in rising order. Sorting by code
    // point would swap the last two, as 0x1F600 is greater than 0xFFFD.
    const std::vector<ulvo::String> expected{L"Speed", L"speed", L"\U0001F600", L"\uFFFD"};
    EXPECT_EQ(keys, expected);

    std::vector<ulvo::String> names;
    source->getChannelNames(names);
    const auto lower = std::find(names.begin(), names.end(), ulvo::String(L"speed"));
    const auto upper = std::find(names.begin(), names.end(), ulvo::String(L"Speed"));
    // Both searches must succeed before the iterators are subtracted, or the distance would be
    // measured from the end of the list.
    ASSERT_NE(lower, names.end());
    ASSERT_NE(upper, names.end());
    // Which spelling comes first is left open; only the distance of one is required, hence the
    // absolute value.
    EXPECT_EQ(std::abs(lower - upper), 1) << "names that differ in case sit side by side";
}

TEST(DataSourceTest, EveryChannelIsReachableByItsIdentityNameAndListedOncePerKey)
{
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1})});
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->identityName().length(), 34u);
    // The identity name is a second key in the same table, so the ordinary name lookup accepts it
    // as well.
    EXPECT_EQ(source->findChannel(speed->identityName()), speed);
    EXPECT_EQ(source->findChannelById(speed->identity()), speed);

    std::vector<ryn::LogChannelPtr> channels;
    source->getChannels(channels);
    // getChannels returns one entry per key, not per channel, so a caller that wants each channel
    // once must remove the duplicates or use the all list. Here three internal channels and Speed
    // make four channels and eight entries.
    EXPECT_EQ(std::count(channels.begin(), channels.end(), speed), 2);
    EXPECT_EQ(channels.size(), 2 * source->loadChannelsState()->all.size());
}

TEST(DataSourceTest, DefinitionsAreListedOncePerChannelInTheOrderOfTheirNames)
{
    // Identity keys ("~{...") sort between ASCII names and the others.
    auto source = openedSourceOf({fakeFixedRateChannel(L"\u00C5ngstr\u00F6m", 1000000, {1}),
                                  fakeFixedRateChannel(L"Speed", 1000000, {1})});
    // Unlike getChannels, this list names each channel once although the table holds two keys for
    // it.
    std::vector<ryn::LogChannelInfoPtr> infos;
    source->getChannelInfos(infos);
    std::vector<ulvo::String> names;
    for (const ryn::LogChannelInfoPtr& info : infos)
        names.push_back(info->name);
    // The colon (0x3A) sorts before S (0x53), and the A with a ring (0xC5) after the tilde (0x7E)
    // that starts identity keys. Walking the table therefore meets that last channel by its
    // identity key first, yet its place must still follow from its name.
    const std::vector<ulvo::String> expected{L":Lap", L":LapTime", L":Time", L"Speed", L"\u00C5ngstr\u00F6m"};
    EXPECT_EQ(names, expected);
}

TEST(DataSourceTest, FastestChannelTiesGoToTheFirstNameAndVariableRatesGiveOneMillisecond)
{
    // B is added first, so A can win the tie only by its name and not by the order of adding.
    auto tied = openedSourceOf(
        {fakeFixedRateChannel(L"B", 5000000, {1, 2}), fakeFixedRateChannel(L"A", 5000000, {1, 2})});
    EXPECT_EQ(tied->getFastestChannel()->getName(), "A");

    auto variable = openedSourceOf({fakeVariableRateChannel(L"Gear", {0, 5}, {1, 2})});
    // With no fixed-rate channel there is no period to take over: the base falls back to 1000000
    // and the fastest channel is null, which callers must allow for.
    EXPECT_EQ(variable->getBasePeriod(), 1000000);
    EXPECT_FALSE(variable->getFastestChannel());
}

TEST(DataSourceTest, ReadersKeepTheirSnapshotWhileRunTimeChannelsComeAndGo)
{
    // The host is declared before the source, so it is destroyed after it and the pointer the
    // source was given stays valid throughout.
    ryn::testing::RecordingSourceHost host;
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})}, &host);
    // This snapshot is kept across the changes below, to be compared with the tables that replace
    // it.
    const auto before = source->loadChannelsState();

    auto definition = ryn::LogChannelInfo::create();
    definition->name = L"Added";
    definition->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(1, 1000));
    definition->setSampleCount(4);
    ryn::LogChannelPtr added(new ryn::NullChannel(definition));
    source->addChannel(added);
    // Adding the same channel twice keeps one entry, but the host is told both times: a count of 2
    // with a single added channel.
    source->addChannel(added);
    EXPECT_EQ(host.channelsChangedCount, 2);
    EXPECT_EQ(source->loadChannelsState()->added.size(), 1u);
    EXPECT_EQ(source->findChannel(L"Added"), added);
    EXPECT_FALSE(before->byName.count(L"Added")) << "an old snapshot never changes";

    source->removeChannel(added);
    // The test's own pointer keeps the channel alive after its removal, so its detached state can
    // still be asked for.
    EXPECT_TRUE(added->isDetached());
    EXPECT_FALSE(source->findChannel(L"Added"));
    EXPECT_EQ(host.channelsChangedCount, 3);
}

TEST(DataSourceTest, ClosingDetachesEveryChannelAndTheLastReleaseToo)
{
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})});
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    // The open log and its channel are both still referenced here, so the detaching comes from
    // close itself and not from a destructor.
    source->close();
    EXPECT_TRUE(speed->isDetached());
    EXPECT_FALSE(source->isOpen());
    EXPECT_EQ(source->closeCount(), 1);

    auto released = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})});
    const ryn::LogChannelPtr kept = released->findChannel(L"Speed");
    // This drops the only reference to the source without a close before it; the channel in kept
    // does not keep its source alive.
    released.reset();
    EXPECT_TRUE(kept->isDetached());
    // The source is gone: the channel reads nothing instead of following a dangling pointer.
    EXPECT_FALSE(kept->getSource());
    ryn::SampleBlock block;
    block.firstIndex = 0;
    block.resize(2, false);
    // The value 99 is a marker: finding 0 afterwards proves that the call wrote the next index
    // even though it read nothing.
    std::uint64_t next = 99;
    EXPECT_EQ(kept->readSamples(block, &next), 0u);
    EXPECT_EQ(next, 0u);
}

// Channels of every kind outlive their source: each still locks and reads nothing.
TEST(DataSourceTest, ChannelsOfEveryKindLockAndReadNothingOnceTheSourceIsGone)
{
    auto source = openedSourceOf(
        {fakeFixedRateChannel(L"Speed", 1000000, {1, 2}), fakeVariableRateChannel(L"Gear", {0, 5}, {1, 2})});
    std::vector<ryn::LogChannelPtr> kept;
    // One fixed-rate, one variable-rate and two internal channels, so that each kind's own way of
    // reaching its source is tried after the source has gone.
    for (const wchar_t* name : {L"Speed", L"Gear", L":Time", L":Lap"})
        kept.push_back(source->findChannel(name));
    source.reset();
    for (const ryn::LogChannelPtr& channel : kept)
    {
        SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
        // The guard lives only inside the macro's statement, so the lock is released again before
        // the reads that follow.
        EXPECT_NO_THROW(ryn::ChannelLock guard(*channel));
        ryn::SampleBlock block;
        block.firstIndex = 0;
        block.resize(2, true);
        std::uint64_t next = 99;
        EXPECT_EQ(channel->readSamples(block, &next), 0u);
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        // With no source there is no stored range either; the false result tells the caller not to
        // use the two indexes.
        EXPECT_FALSE(channel->getStoredRange(&first, &second));
    }
}

// Holds every sample read until it is let go, and says when it is destroyed.
class HeldReadSource : public FakeLogSource
{
public:
    // Only a reference to the flag is kept, so the flag must outlive the source. The test declares
    // it first for that reason.
    explicit HeldReadSource(std::atomic<bool>& destroyed) : m_destroyed(destroyed) {}
    // Set on entering the destructor, so a false flag shows that destruction has not even begun.
    ~HeldReadSource() override { m_destroyed = true; }

    std::uint64_t readSamples(std::uint64_t channelIndex, ryn::SampleBlock& block,
                              std::uint64_t* nextIndex) override
    {
        // Set before the wait begins, so a test that sees it knows that the read is inside the
        // source and stays there until letGo is set.
        reading = true;
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FakeLogSource::readSamples(channelIndex, block, nextIndex);
    }

    // One thread sets these flags while another polls them, so they have to be atomic.
    std::atomic<bool> reading{false};
    std::atomic<bool> letGo{false};

private:
    std::atomic<bool>& m_destroyed;
};

// A read takes no counted reference of its source: the last release waits for it instead.
TEST(DataSourceTest, TheLastReleaseWaitsForAReadUnderWay)
{
    std::atomic<bool> destroyed{false};
    ulvo::RCPtr<HeldReadSource> source(new HeldReadSource(destroyed));
    source->addChannelData(fakeFixedRateChannel(L"Speed", 1000000, {1, 2}));
    ulvo::String error;
    ASSERT_TRUE(source->open(L"fake", &error)) << error;
    // A raw pointer, because the counted one is reset on another thread below. It stays usable
    // until letGo is set, since the read under way holds the destruction back.
    HeldReadSource* held = source.get();
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    // The lambda reads through the channel alone and holds nothing of the source, so the same call
    // can be repeated once the source is gone.
    const auto readAll = [&]
    {
        ryn::SampleBlock block;
        block.firstIndex = 0;
        block.resize(2, false);
        return speed->readSamples(block, nullptr);
    };
    std::uint64_t got = 0;
    std::thread reader([&] { got = readAll(); });
    // The release must not start before the read is inside the source, or there would be nothing
    // for it to wait for.
    while (!held->reading)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread releaser([&] { source.reset(); });
    // Gives the releasing thread time to reach the wait. If it is slow, the check below proves
    // less, but it does not fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(destroyed);
    held->letGo = true;
    // Both threads are joined before got is read: it is a plain variable, and the join makes the
    // reader's write visible here.
    reader.join();
    releaser.join();
    EXPECT_EQ(got, 2u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(readAll(), 0u);
}

TEST(DataSourceTest, ActivationFollowsTheRequestOnlyWhileItIsEnabled)
{
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})});
    source->setActivationEnabled(false);
    source->setActive(false);
    // The request is dropped while activation is disabled: the source stays active and no change
    // is recorded.
    EXPECT_TRUE(source->isActive());
    EXPECT_TRUE(source->activeChanges.empty());

    source->setActivationEnabled(true);
    source->setActive(false);
    EXPECT_FALSE(source->isActive());
    source->setActive(true);
    // Only real changes are recorded, so the request made while disabled adds nothing and two
    // entries remain.
    EXPECT_EQ(source->activeChanges, (std::vector<bool>{false, true}));
}

// The layers ask for the activation a source already has after every change: the answer does not
// wait for a reader of the source.
TEST(DataSourceTest, AnActivationThatChangesNothingDoesNotWaitForAReader)
{
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})});
    HeldReadLock held(*source);
    // The explicit launch policy forces a second thread. Run lazily on this one, the call would
    // not start during the timed wait.
    auto asked = std::async(std::launch::async, [&] { source->setActive(source->isActive()); });
    // A call that needed the source for itself would still be blocked by the held read lock after
    // ten seconds, and answered would be false.
    const bool answered = asked.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Released before the untimed wait, so that a blocked call can finish and the test fails
    // instead of hanging.
    held.release();
    asked.wait();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(source->activeChanges.empty());
}

// The loader hands the laps again after each load; a writer waiting for the readers would hold up
// every new reader behind it.
TEST(DataSourceTest, LapsThatChangeNothingDoNotWaitForAReader)
{
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})});
    const auto current = source->ownLapInfo();
    ASSERT_TRUE(current);
    // A copy with equal contents, so setLaps has to compare the values to find that nothing
    // changed; its false result below says so.
    const std::vector<ryn::LapRecord> laps = current->laps;
    HeldReadLock held(*source);
    auto asked = std::async(std::launch::async, [&] { return source->setLaps(laps); });
    const bool answered = asked.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    held.release();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(asked.get());
}

TEST(DataSourceTest, NotificationsReachEveryChannelAndThenTheHost)
{
    ryn::testing::RecordingSourceHost host;
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})}, &host);
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    // One change of a channel reaches the host exactly once, with that channel as the argument. A
    // change of units is counted apart from it.
    EXPECT_TRUE(speed->setInterpolation(1));
    EXPECT_EQ(host.changedChannels, std::vector<ryn::LogChannel*>{speed.get()});
    EXPECT_TRUE(speed->setDisplayUnits(ulvo::units::UnitID(L"km/h", L"speed")));
    EXPECT_EQ(host.unitsChangedCount, 1);
    EXPECT_EQ(source->getDisplayName(), "fake log");
}

// Stands in for the limits queue and records each call without computing anything. It installs
// itself when constructed and uninstalls itself when destroyed, so a test declares it before its
// sources: they are opened and destroyed while it is in place.
class RecordingLimitsScheduler : public ryn::LimitsScheduler
{
public:
    RecordingLimitsScheduler() { ryn::installLimitsScheduler(this); }
    ~RecordingLimitsScheduler() override { ryn::installLimitsScheduler(nullptr); }
    // The jobs returned here belong to the caller, and destroying them is what runs their
    // destructors. That lets a test queue work from inside the caller's own call.
    ryn::ReleasedLimitsJobs enqueue(ryn::LogChannel* channel) override
    {
        queued.push_back(channel);
        return released();
    }
    void prioritise(ryn::LogChannel* channel) override { prioritised.push_back(channel); }
    ryn::ReleasedLimitsJobs remove(ryn::LogChannel* channel) override
    {
        removed.push_back(channel);
        return released();
    }
    bool hasJobFor(std::vector<const ryn::LogChannel*>) override { return false; }

    std::vector<ryn::LogChannel*> queued, prioritised, removed;
    // The next call hands back a job that, let go, queues this channel again, as a cancelled pass
    // does with the channels it took over.
    ryn::LogChannel* requeuedOnRelease = nullptr;

private:
    struct RequeuingJob : ryn::LimitThreadTask
    {
        explicit RequeuingJob(ryn::LogChannel* channel) : channel(channel) {}
        // The work is in the destructor, so the channel is queued again at the moment the last
        // holder lets the job go.
        ~RequeuingJob() override { channel->queueLimits(); }
        const void* subject() const override { return channel; }
        bool isFinished() const override { return false; }
        bool wantsPeakData() const override { return false; }
        void compute(const ryn::LimitsJobControl&) override {}
        ryn::LogChannel* channel;
    };
    ryn::ReleasedLimitsJobs released()
    {
        ryn::ReleasedLimitsJobs jobs;
        // The pointer is cleared before the job exists. The job's destructor leads back into
        // enqueue, which must then find null and return an empty list; otherwise each job would
        // produce another without end.
        if (ryn::LogChannel* channel = std::exchange(requeuedOnRelease, nullptr))
            jobs.push_back(std::make_shared<RequeuingJob>(channel));
        return jobs;
    }
};

// Answers as a queue does when a pass on another thread takes the channel's job over while it is
// asked: the channel is claimed and its job is no longer queued.
class TakingOverLimitsScheduler : public RecordingLimitsScheduler
{
public:
    bool hasJobFor(std::vector<const ryn::LogChannel*>) override
    {
        // The claim happens during the question and the answer is still no, so a caller that
        // checked for a claim only beforehand would miss the job altogether.
        if (takenOver)
            takenOver->claimLimits();
        return false;
    }
    ryn::LogChannel* takenOver = nullptr;
};

TEST(DataSourceTest, AChannelWhoseJobIsTakenOverWhileAskedIsStillPending)
{
    TakingOverLimitsScheduler scheduler;
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})});
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    EXPECT_FALSE(speed->limitsPending()) << "neither a job nor a pass";
    scheduler.takenOver = speed.get();
    // limitsPending must notice the claim made while it was asking the scheduler, although the
    // scheduler reports no job.
    EXPECT_TRUE(speed->limitsPending());
    // Gives back the claim made during the question above. takenOver is then cleared too, or the
    // next question would claim the channel again.
    speed->releaseLimits();
    scheduler.takenOver = nullptr;
    EXPECT_FALSE(speed->limitsPending());
}

TEST(DataSourceTest, LimitsAreQueuedForOpenSourcesThatAreActiveOrCannotBeDeactivated)
{
    RecordingLimitsScheduler scheduler;
    auto source = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})});
    // A copy of the list, which keeps the channels alive for the calls made after close.
    const auto all = source->loadChannelsState()->all;
    // Opening queues each channel once, which is seen only because the scheduler was installed
    // first.
    EXPECT_EQ(scheduler.queued.size(), all.size());

    source->setActive(false);
    EXPECT_EQ(scheduler.removed.size(), all.size());
    scheduler.queued.clear();
    source->queueLimits(all.front().get());
    EXPECT_TRUE(scheduler.queued.empty()) << "an inactive source queues nothing";
    // The source was deactivated above, but once activation is disabled that no longer counts, and
    // the channel is queued.
    source->setActivationEnabled(false);
    source->queueLimits(all.front().get());
    EXPECT_EQ(scheduler.queued.size(), 1u);

    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    speed->requestLimits();
    speed->requestLimits();
    EXPECT_TRUE(speed->getInfo()->flags.priority);
    EXPECT_EQ(speed->changeCounter(), 1u) << "the flag is set once";
    EXPECT_EQ(scheduler.prioritised.size(), 2u) << "but the channel moves to the front each time";

    source->close();
    scheduler.queued.clear();
    source->queueLimits(all.front().get());
    EXPECT_TRUE(scheduler.queued.empty()) << "a closed source queues nothing";
}

// Queueing limits shares the source with its readers: it waits for no reader in a long block, so
// that readers after it never wait behind it as they would behind a writer.
TEST(DataSourceTest, QueueingLimitsDoesNotWaitForAReader)
{
    RecordingLimitsScheduler scheduler;
    auto source = openedSourceOf(
        {fakeFixedRateChannel(L"Speed", 1000000, {1, 2}), fakeFixedRateChannel(L"Brake", 1000000, {3, 4})});
    const auto all = source->loadChannelsState()->all;
    // Opening has already queued every channel; clearing the record leaves only what the other
    // thread adds.
    scheduler.queued.clear();
    HeldReadLock held(*source);
    auto asked = std::async(std::launch::async,
                            [&]
                            {
                                for (const ryn::LogChannelPtr& channel : all)
                                    channel->queueLimits();
                            });
    const bool answered = asked.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    held.release();
    asked.wait();
    EXPECT_TRUE(answered);
    // The record is a plain vector filled on the other thread, so it is read only after the wait
    // for that thread's result.
    EXPECT_EQ(scheduler.queued.size(), all.size());
}

TEST(DataSourceTest, JobsLetGoByAQueueOrCancelCallMayQueueTheirChannelsAgain)
{
    RecordingLimitsScheduler scheduler;
    auto source = openedSourceOf(
        {fakeFixedRateChannel(L"Speed", 1000000, {1, 2}), fakeFixedRateChannel(L"Brake", 1000000, {3, 4})});
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    const ryn::LogChannelPtr brake = source->findChannel(L"Brake");
    ASSERT_TRUE(speed && brake);
    using Channels = std::vector<ryn::LogChannel*>;

    scheduler.queued.clear();
    // Arms the next scheduler call only: the job it returns queues Brake as soon as speed's call
    // lets it go.
    scheduler.requeuedOnRelease = brake.get();
    EXPECT_NO_THROW(speed->queueLimits());
    // The order shows the nesting: Speed is recorded first, then Brake from within the same call,
    // which must therefore allow itself to be entered again.
    EXPECT_EQ(scheduler.queued, (Channels{speed.get(), brake.get()}));

    scheduler.queued.clear();
    scheduler.requeuedOnRelease = brake.get();
    EXPECT_NO_THROW(speed->cancelLimits());
    // Cancelling records nothing in queued for Speed itself, so Brake, queued by the job let go,
    // stands alone.
    EXPECT_EQ(scheduler.queued, Channels{brake.get()});

    // Hiding the log cancels every channel's job; what those let go queues nothing for it.
    scheduler.queued.clear();
    scheduler.requeuedOnRelease = brake.get();
    EXPECT_NO_THROW(source->setActive(false));
    EXPECT_FALSE(source->isActive());
    // The job still tries to queue Brake, but by the time it is let go the source already counts
    // as inactive and turns the request down.
    EXPECT_TRUE(scheduler.queued.empty());
}

// A limits job of one channel that runs until released.
class HeldLimitsJob : public ryn::LimitThreadTask
{
public:
    explicit HeldLimitsJob(const ryn::LogChannel* channel) : m_channel(channel) {}
    // The channel's address is the link by which a source recognises the jobs of its own channels.
    const void* subject() const override { return m_channel; }
    bool isFinished() const override { return false; }
    bool wantsPeakData() const override { return false; }
    // Ends when held is cleared or when the queue asks it to stop, and sets finished in both
    // cases, so that flag alone does not tell the two apart.
    void compute(const ryn::LimitsJobControl& control) override
    {
        started = true;
        while (held && !control.shouldStop())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished = true;
    }

    std::atomic<bool> held{true};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};

private:
    const ryn::LogChannel* m_channel;
};

// Polls until the condition holds or ten seconds have passed. The condition is tested before the
// deadline, so one that already holds returns at once without a sleep.
bool waitForHeldJob(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(DataSourceTest, ASourceIsBusyWhileALimitsJobOfItsChannelsIsQueuedOrRunning)
{
    // Opened before the queue starts, so that only the jobs below exist.
    auto source = openedSourceOf(
        {fakeFixedRateChannel(L"Speed", 1000000, {1, 2}), fakeFixedRateChannel(L"Gear", 1000000, {3, 4})});
    auto other = openedSourceOf({fakeFixedRateChannel(L"Speed", 1000000, {1, 2})});
    // A single worker, so the second job cannot start until the first has ended.
    ryn::LimitsQueue queue(1);
    queue.start();
    EXPECT_FALSE(source->isBusy());

    auto running = std::make_shared<HeldLimitsJob>(source->findChannel(L"Speed").get());
    auto waiting = std::make_shared<HeldLimitsJob>(source->findChannel(L"Gear").get());
    queue.enqueue(running);
    ASSERT_TRUE(waitForHeldJob([&] { return running->started.load(); }));
    EXPECT_TRUE(source->isBusy()) << "a running job";
    EXPECT_FALSE(other->isBusy()) << "not another source's";
    // Queued while the first job still occupies the worker, so the source has work left when that
    // job is released.
    queue.enqueue(waiting);
    running->held = false;
    ASSERT_TRUE(waitForHeldJob([&] { return waiting->started.load(); }));
    EXPECT_TRUE(source->isBusy()) << "the second job, running after the first";
    waiting->held = false;
    // Polled rather than checked once, as the worker needs a moment after the job is released to
    // leave compute and report itself free.
    ASSERT_TRUE(waitForHeldJob([&] { return !source->isBusy(); }));
    EXPECT_TRUE(waiting->finished);
    queue.shutdown();
}

TEST(GlobalDataSourceTest, OpensWithAnythingHoldsOnlyInternalChannelsAndRefusesToSave)
{
    ulvo::RCPtr<ryn::LogDataSourceGlobal> source(new ryn::LogDataSourceGlobal(nullptr));
    EXPECT_TRUE(source->isGlobal());
    // Preset to some text, so that finding it empty after open proves that a successful open
    // clears it.
    ulvo::String error = L"stale";
    ASSERT_TRUE(source->open(L"", &error));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(source->getMarkerInfo()->markers.empty());
    // The same three internal channels that a log file's source has, and no logged ones; readInfo
    // below accordingly reports a channel count of 0.
    EXPECT_EQ(source->loadChannelsState()->all.size(), 3u);

    EXPECT_FALSE(source->save(&error, L"x"));
    EXPECT_EQ(error, "Cannot save global maths data source");
    EXPECT_FALSE(source->saveAs(L"x", nullptr));

    ryn::LogDataSourceInfo info;
    source->readInfo(info);
    EXPECT_EQ(info.channelCount, 0u);
    EXPECT_EQ(info.duration, 0);
    EXPECT_EQ(info.lapBeacon, 255);
    EXPECT_EQ(info.mathsAllowed, 1);

    ryn::SampleBlock block;
    std::uint64_t next = 7;
    // Index 12 lies beyond the three channels. The read returns nothing and resets next from 7 to
    // 0 instead of leaving it untouched.
    EXPECT_EQ(source->readSamples(12, block, &next), 0u);
    EXPECT_EQ(next, 0u);
}

} // namespace
