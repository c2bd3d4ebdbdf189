#pragma once
// The channels every data source offers without storing them: ":Time" (seconds since the start
// of the log), ":LapTime" (seconds since the start of the current lap) and ":Lap" (the current
// lap number), computed from the sample index and the laps of the log at one fixed period.
#include "log_channel.h"
#include "log_packedvar.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace ryn
{

class LogDataLapInfo;

class InternalChannel : public LogChannel
{
public:
    bool hasData() override;
    bool onChannelChanged(LogChannel* changed) override;
    // The end of the whole log as its laps give it; 0 without laps.
    std::int64_t getEndTime() override;
    bool getStoredRange(std::uint64_t* first, std::uint64_t* second) override;

protected:
    InternalChannel(LogDataSource* source, LogChannelInfoPtr info);
};

class InternalChannelFixedRate : public InternalChannel
{
public:
    // Reads from the definition's current sample count, values from fillValues.
    std::uint64_t readSamples(SampleBlock& block, std::uint64_t* nextIndex) override;
    bool findSampleIndex(std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t index) override;
    std::int64_t getEndTime() override;
    bool isMaths() override;
    // Limits worked out from other laps than the source's current ones become provisional and
    // are queued again.
    bool onLapsChanged() override;
    std::uint64_t limitsBasis() const override { return m_lapsChanges.load(); }
    // Not for reads that saw no laps: the log file hands out its laps only once loaded.
    bool limitsCacheable(std::uint64_t basis) const override;
    // From the period and the laps: each lap's values are evenly spaced.
    bool derivesLimits() const override { return true; }
    bool finishDerivedLimits() override;

    std::int64_t period() const { return m_period; }

    // The values of the samples of one lap, `lap` -1 without laps (`laps` null or empty): the
    // seconds since `origin` when `timed`, else `constant`.
    struct LapRunValues
    {
        bool timed = true;
        std::int64_t origin = 0;
        double constant = 0.0;
    };

protected:
    // The definition of an internal channel of `name` at period `period` ns.
    InternalChannelFixedRate(LogDataSource* source, const wchar_t* name, std::int64_t period);

    virtual LapRunValues lapRunValues(int lap, const LogDataLapInfo* laps) const = 0;
    // The values of samples one period apart from time `start` on; `laps` is the source's lap
    // information taken once per read. By lapRunValues as doubles unless overridden.
    virtual void fillValues(std::int64_t start, std::span<PackedVar> values, const LogDataLapInfo* laps) const;
    // The same values as doubles, for channels whose values are doubles; false for the others.
    virtual bool fillReals(std::int64_t start, std::span<double> reals, const LogDataLapInfo* laps) const;
    virtual bool followsLaps() const { return true; }

private:
    static constexpr std::int64_t kNoLapsRead = -2;

    // The source's laps for a read, marked as read; none for values that follow no laps.
    ulvo::RCPtr<LogDataLapInfo> lapsForRead(const LogDataSource& source);

    std::int64_t m_period;
    std::uint64_t m_sampleCount;
    // The generation of the laps of the first read since the limits were last queued again; -1
    // for no laps. Sequentially consistent with the publication of laps, which comes before
    // the notice of their change.
    std::atomic<std::int64_t> m_lapsRead{kNoLapsRead};
    // Times the limits were queued again for other laps.
    std::atomic<std::uint64_t> m_lapsChanges{0};
};

class InternalChannelTime : public InternalChannelFixedRate
{
public:
    InternalChannelTime(LogDataSource* source, std::int64_t period);

private:
    LapRunValues lapRunValues(int lap, const LogDataLapInfo* laps) const override;
    bool followsLaps() const override { return false; }
};

class InternalChannelLapTime : public InternalChannelFixedRate
{
public:
    InternalChannelLapTime(LogDataSource* source, std::int64_t period);

private:
    LapRunValues lapRunValues(int lap, const LogDataLapInfo* laps) const override;
};

class InternalChannelLap : public InternalChannelFixedRate
{
public:
    InternalChannelLap(LogDataSource* source, std::int64_t period);

private:
    LapRunValues lapRunValues(int lap, const LogDataLapInfo* laps) const override;
    void fillValues(std::int64_t start, std::span<PackedVar> values,
                    const LogDataLapInfo* laps) const override;
    bool fillReals(std::int64_t, std::span<double>, const LogDataLapInfo*) const override { return false; }
};

} // namespace ryn
