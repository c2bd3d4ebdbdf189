#pragma once
// An in-memory data source for tests: channels at a fixed rate (times from the index) or with
// stored times, typed values or raw words, markers and a duration, all set before opening.
// Reads copy whole runs, so it also serves as the fast source of benchmarks.
#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_sampleblock.h"
#include "maths_mathinfo.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace ryn::testing
{

struct FakeChannelData
{
    ulvo::String name;
    // Nanoseconds between samples; 0 for a channel with stored times.
    std::int64_t period = 0;
    std::vector<std::int64_t> times;
    std::vector<PackedVar> values;
    // The same samples as doubles, for real blocks, when every value is one; empty otherwise.
    std::vector<double> reals;
    // Raw words of `rawType` when not empty; the definition then decodes them.
    std::int32_t rawType = static_cast<std::int32_t>(ulvocom::Var::kDouble);
    std::vector<std::uint8_t> rawBytes;
    ulvo::RCPtr<LogSensorInfo> sensor;
    ulvo::units::UnitID units;
    // 0 or more for a channel recorded with a zero channel.
    std::int16_t zeroIndex = -1;
    // One value for all time.
    bool constant = false;

    std::uint64_t sampleCount() const
    {
        if (!rawBytes.empty())
            return rawBytes.size() / LogChannelInfo::rawSizeOf(rawType);
        return values.size();
    }
};

inline FakeChannelData fakeFixedRateChannel(const ulvo::String& name, std::int64_t period,
                                            const std::vector<double>& values)
{
    FakeChannelData data;
    data.name = name;
    data.period = period;
    for (double value : values)
        data.values.emplace_back(ulvocom::Var::fromDouble(value));
    data.reals = values;
    return data;
}

inline FakeChannelData fakeVariableRateChannel(const ulvo::String& name, std::vector<std::int64_t> times,
                                               const std::vector<double>& values)
{
    FakeChannelData data;
    data.name = name;
    data.times = std::move(times);
    for (double value : values)
        data.values.emplace_back(ulvocom::Var::fromDouble(value));
    data.reals = values;
    return data;
}

class FakeLogSource : public LogDataSource
{
public:
    explicit FakeLogSource(LogDataSourceHost* host = nullptr) : LogDataSource(host) {}
    ~FakeLogSource() override = default;

    // Before open.
    void addChannelData(FakeChannelData data) { m_data.push_back(std::move(data)); }
    // A definition without samples of its own (maths, or derived from maths), listed after the
    // data channels.
    void addDefinition(LogChannelInfoPtr definition) { m_extraDefinitions.push_back(std::move(definition)); }
    void setDuration(std::int64_t duration) { m_duration = duration; }
    void setFileMarkers(std::deque<Marker> markers) { m_fileMarkers = std::move(markers); }
    void setFileLapBeacon(std::uint8_t beacon) { m_fileLapBeacon = beacon; }
    // The channel of that name becomes the log's distance channel.
    void setDistanceChannelName(const ulvo::String& name) { m_distanceName = name; }
    void failOpenWith(const ulvo::String& message) { m_failure = message; }
    // Channels held as doubles are then also read as columns, as a WNLOG source reads its floats.
    void offerRealColumns(bool offer) { m_offerColumns = offer; }
    // Column reads asked of the source, from any thread.
    std::atomic<int> columnReads = 0;
    void throwOnOpen(bool doThrow) { m_throwOnOpen = doThrow; }

    // The definition made for channel `index` by open.
    const LogChannelInfoPtr& definition(std::size_t index) const { return m_definitions.at(index); }
    int closeCount() const { return m_closeCount; }
    std::vector<bool> activeChanges;

    bool isStreamed() override { return false; }
    void getNotesText(ulvo::String& text) override { text = m_notes; }
    void getNotesXml(ulvo::String& text) override { text = m_notesXml; }
    void setNotesText(const ulvo::String& text) override { m_notes = text; }
    void setNotesXml(const ulvo::String& text) override { m_notesXml = text; }
    void setLoggerVersion(const std::string&) override {}
    void setLoggerSerial(const std::string&) override {}
    bool save(ulvo::String* error, const ulvo::String& path) override
    {
        savedTo = path;
        if (error)
            *error = L"saved";
        return true;
    }
    ulvo::String savedTo;
    void updateChannelInfo(LogChannelInfoPtr) override {}

    std::uint64_t readSamples(std::uint64_t channelIndex, SampleBlock& block,
                              std::uint64_t* nextIndex) override
    {
        const FakeChannelData& data = m_data.at(channelIndex);
        const std::uint64_t total = data.sampleCount();
        const std::uint64_t first = block.firstIndex;
        if (nextIndex)
            *nextIndex = first;
        if (first >= total)
            return 0;
        const std::uint64_t n = std::min(block.count, total - first);
        if (!data.rawBytes.empty() && !block.rawBytes.empty())
        {
            const std::uint64_t stride = LogChannelInfo::rawSizeOf(data.rawType);
            std::memcpy(block.rawBytes.data(), data.rawBytes.data() + first * stride,
                        std::min<std::uint64_t>(n * stride, block.rawBytes.size()));
        }
        else if (data.rawBytes.empty() && block.wantsReals() && data.reals.size() == data.values.size())
        {
            std::memcpy(block.reals.data(), data.reals.data() + first, n * sizeof(double));
            block.realsFilled = true;
        }
        else if (data.rawBytes.empty())
        {
            std::memcpy(static_cast<void*>(block.values.data()), data.values.data() + first,
                        n * sizeof(PackedVar));
        }
        if (!block.times.empty() && data.period == 0 && first < data.times.size())
            std::memcpy(block.times.data(), data.times.data() + first,
                        std::min<std::uint64_t>({n, block.times.size(), data.times.size() - first}) *
                            sizeof(std::int64_t));
        else if (!block.times.empty())
            for (std::uint64_t i = 0; i < n && i < block.times.size(); ++i)
                block.times[i] = timeOf(data, first + i);
        if (nextIndex)
            *nextIndex = first + n;
        return n;
    }

    bool readsRealColumn(std::uint64_t channelIndex, const RawSampleLayout& layout) override
    {
        if (!m_offerColumns || channelIndex >= m_data.size() || layout.decodeRawType != 0)
            return false;
        const FakeChannelData& data = m_data[channelIndex];
        return data.rawBytes.empty() && !data.values.empty() && data.reals.size() == data.values.size();
    }

    std::uint64_t readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                  std::uint64_t count, ColumnReadHelpers) override
    {
        ++columnReads;
        for (const RealColumn& column : columns)
        {
            const std::vector<double>& reals = m_data.at(column.channelIndex).reals;
            count = first < reals.size() ? std::min<std::uint64_t>(count, reals.size() - first) : 0;
        }
        for (const RealColumn& column : columns)
            if (count > 0)
                std::memcpy(column.out, m_data[column.channelIndex].reals.data() + first,
                            count * sizeof(double));
        return count;
    }

    bool findSampleIndex(std::uint64_t channelIndex, std::int64_t time, std::uint64_t* index) override
    {
        const FakeChannelData& data = m_data.at(channelIndex);
        const std::uint64_t total = data.sampleCount();
        if (data.period > 0)
        {
            const std::int64_t q = time / data.period;
            if (q < 0 || static_cast<std::uint64_t>(q) >= total)
                return false;
            *index = static_cast<std::uint64_t>(q);
            return true;
        }
        const auto after = std::upper_bound(data.times.begin(), data.times.end(), time);
        if (after == data.times.begin())
            return false;
        *index = static_cast<std::uint64_t>(after - data.times.begin()) - 1;
        return true;
    }

    std::int64_t getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex) override
    {
        return timeOf(m_data.at(channelIndex), sampleIndex);
    }

    bool getStoredRange(LogChannel&, std::uint64_t*, std::uint64_t*) override { return false; }
    std::int64_t getEndTime(LogChannel&) override { return m_duration; }
    bool convertToVmf(vmf::File&) override { return false; }
    std::shared_ptr<LoggerSetup> getLoggerSetup() override { return nullptr; }
    bool exportRange(const LogExportRequest& request, const ProgressReport& progress,
                     const std::atomic<bool>& keepGoing) override
    {
        return exportHook ? exportHook(request, progress, keepGoing) : false;
    }
    // What an export does; without one the format cannot be exported.
    std::function<bool(const LogExportRequest&, const ProgressReport&, const std::atomic<bool>&)> exportHook;
    ulvo::String getFileExtension() override { return L".fake"; }

    bool openImpl(const ulvo::String&, ulvo::String& error, ChannelsStateImpl& state) override
    {
        if (m_throwOnOpen)
            throw ulvo::Exception(L"fake open failed");
        if (!m_failure.empty())
        {
            error = m_failure;
            return false;
        }
        m_definitions.clear();
        for (const FakeChannelData& data : m_data)
            m_definitions.push_back(makeDefinition(data));
        m_definitions.insert(m_definitions.end(), m_extraDefinitions.begin(), m_extraDefinitions.end());
        m_lapBeacon = m_fileLapBeacon;
        m_savedLapBeacon = m_fileLapBeacon;
        m_savedMarkers = m_fileMarkers;
        ulvo::RCPtr<LogDataMarkerInfo> markers(new LogDataMarkerInfo());
        markers->markers = m_fileMarkers;
        recomputeMarkerTimes(markers->markers);
        publishMarkers(std::move(markers));
        buildChannelTables(state);
        rebuildIndexes(state);
        if (const auto found = state.byName.find(m_distanceName); found != state.byName.end())
            state.distanceChannel = LogChannelPtr(found->second);
        buildLaps();
        return true;
    }

    void closeImpl() override { ++m_closeCount; }

    void getInfo(LogDataSourceInfo& info) override
    {
        info.channelCount = m_definitions.size();
        info.mathsCount = 0;
        info.duration = m_duration;
        info.lapBeacon = m_lapBeacon;
    }

    LogChannelInfoPtr getChannelInfo(std::uint64_t index) override
    {
        return index < m_definitions.size() ? m_definitions[index] : nullptr;
    }
    LogChannelInfoPtr getMathsInfo(std::uint64_t) override { return nullptr; }
    void onActiveChanged(bool active) override { activeChanges.push_back(active); }

private:
    static std::int64_t timeOf(const FakeChannelData& data, std::uint64_t index)
    {
        if (data.period > 0)
            return static_cast<std::int64_t>(index) * data.period;
        return index < data.times.size() ? data.times[index] : 0;
    }

    static LogChannelInfoPtr makeDefinition(const FakeChannelData& data)
    {
        LogChannelInfoPtr info = LogChannelInfo::create();
        info->name = data.name;
        info->setRawType(data.rawType);
        info->flags.decodeRaw = data.rawBytes.empty() ? 0 : 1;
        info->logRate = data.constant ? LogRate(LogRate::Kind::Constant, ulvo::Rational(1, 1))
                        : data.period > 0
                            ? LogRate(LogRate::Kind::Fixed, ulvo::Rational(data.period, 1000000000))
                            : LogRate(LogRate::Kind::Variable, ulvo::Rational(1, 1));
        info->setSampleCount(data.sampleCount());
        if (data.sensor)
            info->setSensor(data.sensor);
        info->units = data.units;
        info->zeroIndex = data.zeroIndex;
        return info;
    }

    std::vector<FakeChannelData> m_data;
    std::vector<LogChannelInfoPtr> m_definitions;
    std::vector<LogChannelInfoPtr> m_extraDefinitions;
    std::int64_t m_duration = 0;
    std::deque<Marker> m_fileMarkers;
    std::uint8_t m_fileLapBeacon = 0;
    ulvo::String m_distanceName;
    ulvo::String m_failure;
    bool m_throwOnOpen = false;
    bool m_offerColumns = false;
    int m_closeCount = 0;
    ulvo::String m_notes;
    ulvo::String m_notesXml;
};

// A host that records what its source tells it.
class RecordingSourceHost : public LogDataSourceHost
{
public:
    ulvo::RCPtrConst<MathInfo> getMathInfo() override { return context; }
    void collectLogFiles(std::vector<LogFile*>&) override {}
    ulvo::Signal<>& mathInfoChanged() override { return m_mathInfoChanged; }
    void* settingsBlock() override { return nullptr; }
    void channelsChanged() override { ++channelsChangedCount; }
    void channelChanged(LogChannel* channel) override { changedChannels.push_back(channel); }
    void unitsChanged() override { ++unitsChangedCount; }
    void limitsChanged() override { ++limitsChangedCount; }
    void peakDataChanged(LogChannel* channel) override { peakDataChannels.push_back(channel); }
    ulvo::RCPtrConst<MathInfo> mathInfo() override { return context; }
    ulvo::RCPtr<LogDataLapInfo> lapInfo() override { return laps; }
    ulvo::String displayName() override { return L"fake log"; }
    ulvocom::OrtPtr openOrt(const ulvocom::EcuIdentity&) override { return nullptr; }

    int channelsChangedCount = 0;
    int unitsChangedCount = 0;
    // Limits are published from the limits helpers, several at a time.
    std::atomic<int> limitsChangedCount = 0;
    std::vector<LogChannel*> changedChannels;
    std::vector<LogChannel*> peakDataChannels;
    ulvo::RCPtr<LogDataLapInfo> laps;
    // What the host answers for the maths information; none by default.
    ulvo::RCPtrConst<MathInfo> context;

private:
    ulvo::Signal<> m_mathInfoChanged;
};

} // namespace ryn::testing
