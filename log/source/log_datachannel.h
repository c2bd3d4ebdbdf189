#pragma once
// Channels stored in a log file: read through the data source by their index in the source's
// channel definitions; the fixed-rate kind answers time and index questions by arithmetic. The
// null channel is a fixed-rate channel without data, all of whose values are unset.
#include "log_channel.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace ryn
{

class LogDataChannel : public LogChannel
{
public:
    LogDataChannel(LogDataSource* source, LogChannelInfoPtr info, std::uint64_t channelIndex);

    // Each call pins the source and holds its read lock; a source that went reads as empty.
    std::uint64_t readSamples(SampleBlock& block, std::uint64_t* nextIndex) override;
    bool findSampleIndex(std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t index) override;
    bool hasData() override;
    bool onChannelChanged(LogChannel* changed) override;
    std::int64_t getEndTime() override;
    bool getStoredRange(std::uint64_t* first, std::uint64_t* second) override;
    bool isMaths() override;

    std::uint64_t channelIndex() const { return m_channelIndex; }

private:
    static constexpr std::uint64_t kEndUnknown = std::numeric_limits<std::uint64_t>::max();

    std::uint64_t m_channelIndex;
    // The source's fixed end, once a read found one: reads from there need neither visit nor lock.
    std::atomic<std::uint64_t> m_fixedEnd{kEndUnknown};
};

class LogDataChannelFixedRate : public LogDataChannel
{
public:
    // Throws ulvo::Exception "LogDataChannelFixedRate: Variable rate channel." for a
    // variable-rate definition.
    LogDataChannelFixedRate(LogDataSource* source, LogChannelInfoPtr info, std::uint64_t channelIndex);

    bool findSampleIndex(std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t index) override;
    std::int64_t getEndTime() override;

    std::int64_t period() const { return m_period; }

private:
    std::int64_t m_period;
    std::uint64_t m_sampleCount;
};

class NullChannel : public LogChannel
{
public:
    // Throws ulvo::Exception "NullChannel: Cannot be a variable rate channel." for a
    // variable-rate definition.
    explicit NullChannel(LogChannelInfoPtr info);

    // Zero raw bytes and times, unset values; times of the samples delivered.
    std::uint64_t readSamples(SampleBlock& block, std::uint64_t* nextIndex) override;
    bool findSampleIndex(std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t index) override;
    bool hasData() override;
    bool onChannelChanged(LogChannel* changed) override;
    std::int64_t getEndTime() override;
    bool getStoredRange(std::uint64_t* first, std::uint64_t* second) override;
    bool isMaths() override;

private:
    std::int64_t m_period;
    std::uint64_t m_sampleCount;
};

} // namespace ryn
