/*
 * Checks what a log channel promises its users: lock order, change counting, notifications, value
 * lookup, envelope and sample rate. Tests that need a source open a fake one with a single
 * channel, "Speed", and a recording host counts the notifications that reach it. The others use
 * channels without any source.
 */
#include "fake_log_source.h"
#include "log_datachannel.h"
#include "memory_log.h"

#include "ulvo_unitsystem.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// The period is in nanoseconds and becomes a fraction of a second, so 1000000 means one sample per
// millisecond.
ryn::LogChannelInfoPtr nullChannelDefinition(std::int64_t period, std::uint64_t count)
{
    auto info = ryn::LogChannelInfo::create();
    info->name = L"Null";
    info->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(period, 1000000000));
    info->setSampleCount(count);
    return info;
}

// The open is checked with EXPECT, since ASSERT can't be used in a function that returns a value.
ulvo::RCPtr<ryn::testing::FakeLogSource> sourceWithSpeed(ryn::LogDataSourceHost* host = nullptr)
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource(host));
    source->addChannelData(ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, {1, 2, 3}));
    ulvo::String error;
    EXPECT_TRUE(source->open(L"fake", &error));
    return source;
}

TEST(ChannelLockTest, TakingAChannelLockWhileWritingItsSourceThrowsButReadingDoesNot)
{
    ulvo::testing::InstalledMemoryLog quiet;
    auto source = sourceWithSpeed();
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    {
        ryn::SourceWriteLock writing(*source);
        try
        {
            speed->setInterpolation(1);
            ADD_FAILURE() << "the channel lock was taken under the source's write lock";
        }
        catch (const ryn::LockOrderException& e)
        {
            EXPECT_EQ(e.message(), "Lock ordering violation");
        }
        // The counter shows that the refused call gave up before it changed anything.
        EXPECT_EQ(speed->changeCounter(), 0u);
    }
    {
        // A reader waiting for a channel blocks a writer that holds it: the rank check refuses
        // that too, the release build lets it pass.
        ryn::SourceReadLock reading(*source);
        if (ryn::lockorder::kChecked)
            EXPECT_THROW(speed->lookupValueIndex(ulvocom::Var::fromDouble(1.0)), ryn::LockOrderException);
        else
            EXPECT_NO_THROW(speed->lookupValueIndex(ulvocom::Var::fromDouble(1.0)));
    }
    // The refused lock left nothing behind.
    EXPECT_EQ(ryn::lockorder::heldCount(), 0);
    // Recursive: two locks need two unlocks before another thread gets in.
    speed->lock();
    // After one unlock this thread still holds the channel once, so the other thread has to wait.
    // The sleep gives it time to get in wrongly; on a slow machine the check can only pass too
    // easily, never fail without cause.
    speed->lock();
    speed->unlock();
    std::atomic<bool> entered{false};
    std::thread other(
        [&]
        {
            speed->lock();
            entered = true;
            speed->unlock();
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    speed->unlock();
    // Joining first makes sure that the other thread has finished before the flag is read again.
    other.join();
    EXPECT_TRUE(entered);
}

TEST(ChannelTest, SettersCopyTheDefinitionCountTheChangeAndNotifyOnlyOnChange)
{
    ryn::testing::RecordingSourceHost host;
    auto source = sourceWithSpeed(&host);
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    // This pointer is kept across the change to show that a setter installs a new definition: the
    // old one still says 0 after the channel says 1.
    const ryn::LogChannelInfoPtr before = speed->getInfo();

    EXPECT_FALSE(speed->setInterpolation(before->interpolation));
    EXPECT_EQ(speed->changeCounter(), 0u);
    EXPECT_TRUE(host.changedChannels.empty());

    EXPECT_TRUE(speed->setInterpolation(1));
    EXPECT_EQ(speed->changeCounter(), 1u);
    EXPECT_EQ(host.changedChannels.size(), 1u);
    EXPECT_EQ(before->interpolation, 0) << "an installed definition is never changed";
    EXPECT_EQ(speed->getInfo()->interpolation, 1);
    EXPECT_TRUE(speed->resetInterpolation());
    EXPECT_EQ(speed->getInfo()->interpolation, 0);

    // Empty units equal what the channel already has, so this is no change and returns false.
    EXPECT_FALSE(speed->setUserBaseUnits(ulvo::units::UnitID(), {1.0, 0.0}));
    EXPECT_TRUE(speed->setUserBaseUnits(ulvo::units::UnitID(L"mph", L"speed"), {0.6, 0.0}));
    EXPECT_EQ(host.unitsChangedCount, 0) << "user base units tell nobody";

    EXPECT_TRUE(speed->setDisplayUnitsIfNone(ulvo::units::UnitID(L"m/s", L"speed")));
    // The first call has set the units, so this one is turned down and the host's count stays at
    // 1.
    EXPECT_FALSE(speed->setDisplayUnitsIfNone(ulvo::units::UnitID(L"km/h", L"speed")));
    EXPECT_EQ(host.unitsChangedCount, 1);

    const std::uint32_t counter = speed->changeCounter();
    // Unlike the setters above, this sets its flag without counting a change.
    speed->markAsDistanceChannel();
    EXPECT_TRUE(speed->getInfo()->flags.bit18);
    EXPECT_EQ(speed->changeCounter(), counter);
}

TEST(ChannelTest, ValueIndexGivesTheLastTabledValueNotAboveTheKey)
{
    ryn::LogChannelPtr channel(new ryn::NullChannel(nullChannelDefinition(1000000, 300)));
    // Without a table every key gives index 0.
    EXPECT_EQ(channel->lookupValueIndex(ulvocom::Var::fromDouble(5.0)), 0u);
    ryn::ValueIndex index{{ulvocom::Var::fromDouble(0.0), 0},
                          {ulvocom::Var::fromDouble(10.0), 100},
                          {ulvocom::Var::fromDouble(20.0), 200}};
    channel->setValueIndex(index);
    // The key 15 lies between 10 and 20 and takes the entry of 10, index 100. Keys below the first
    // entry give that entry's index, and keys above the last give the last one's.
    const std::pair<double, std::uint64_t> cases[] = {
        {15.0, 100}, {10.0, 100}, {-5.0, 0}, {25.0, 200}, {0.0, 0}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(channel->lookupValueIndex(ulvocom::Var::fromDouble(key)), expected) << key;
    // Integers compare with the doubles of the table.
    EXPECT_EQ(channel->lookupValueIndex(ulvocom::Var::fromSigned(12)), 100u);
}

TEST(ChannelTest, AChannelWithoutSourceIgnoresNotificationsAndHasADefaultUnitSystem)
{
    ryn::LogChannelPtr channel(new ryn::NullChannel(nullChannelDefinition(1000000, 3)));
    EXPECT_TRUE(channel->identityName().StartsWith(L"~{"));
    // With no source there is no host to tell, so these calls must simply return.
    channel->notifyChannelChanged();
    channel->notifyUnitsChanged();
    channel->notifyLimitsChanged();
    channel->notifyPeakDataChanged();
    channel->queueLimits();
    ASSERT_TRUE(channel->getUnitSystem());
    EXPECT_TRUE(channel->getUnitSystem()->findQuantity(L"distance"));

    auto nil = nullChannelDefinition(1000000, 3);
    nil->guid = ulvo::Uuid::nil();
    EXPECT_TRUE(ryn::LogChannelPtr(new ryn::NullChannel(nil))->identityName().empty());
}

TEST(ChannelTest, SetEnvelopeRaisesTheRevisionAndHandsTheOldEnvelopeBack)
{
    ryn::testing::RecordingSourceHost host;
    auto source = sourceWithSpeed(&host);
    const ryn::LogChannelPtr speed = source->findChannel(L"Speed");
    EXPECT_EQ(speed->envelopeRevision(), 1);
    EXPECT_EQ(speed->envelopeBucketSize(), 0u);

    ryn::ChannelEnvelope envelope;
    envelope.bucketSize = 8;
    envelope.entries = {ryn::EnvelopeEntry{1.0f, 0.5f}, ryn::EnvelopeEntry{2.0f, 0.25f}};
    speed->setEnvelope(envelope);
    // The argument is swapped, not copied: the channel moves on to revision 2, and the caller's
    // variable comes back with the old state, revision 1 and no entries.
    EXPECT_EQ(speed->envelopeRevision(), 2);
    EXPECT_EQ(envelope.revision, 1);
    EXPECT_TRUE(envelope.entries.empty());
    EXPECT_EQ(speed->envelopeBucketSize(), 8u);
    EXPECT_EQ(host.peakDataChannels.size(), 1u);

    ryn::EnvelopeEntry read[4];
    // Two entries are stored, so reading from entry 1 gives one although there is room for four. A
    // start behind the end gives none.
    EXPECT_EQ(speed->readEnvelope(1, read, 4), 1u);
    EXPECT_EQ(read[0].centre, 2.0f);
    EXPECT_EQ(speed->readEnvelope(5, read, 4), 0u);
}

TEST(ChannelTest, SampleRateByRateKind)
{
    auto fixed = nullChannelDefinition(10000000, 3);
    // A period of 10000000 ns is 0.01 s, which makes 100 samples per second. Where there is no
    // fixed rate, the result tells the kind: -1 for variable, 0 for off.
    EXPECT_DOUBLE_EQ(ryn::LogChannelPtr(new ryn::NullChannel(fixed))->sampleRate(), 100.0);
    auto info = ryn::LogChannelInfo::create();
    info->logRate = ryn::LogRate(ryn::LogRate::Kind::Variable, ulvo::Rational(1, 1));
    EXPECT_EQ(ryn::LogChannelPtr(new ryn::LogDataChannel(nullptr, info, 0))->sampleRate(), -1.0);
    info->logRate = ryn::LogRate(ryn::LogRate::Kind::Off, ulvo::Rational(0, 1));
    EXPECT_EQ(ryn::LogChannelPtr(new ryn::LogDataChannel(nullptr, info, 0))->sampleRate(), 0.0);
}

} // namespace
