#pragma once
// What a linked maths program reads: per layer the readers of the channels its script names, the
// distance channel and the alignment values, and the time base whose sample times the program's
// results follow. Owned by the program and cloned with it; one thread at a time.
#include "maths_channelaccess.h"
#include "maths_layerrecord.h"

#include "log_channelsamplereader.h"
#include "log_channelvaluemapper.h"
#include "log_datachannel.h"

#include <list>
#include <optional>
#include <set>

namespace ryn
{

struct MathLayerState
{
    MathLayerRecord record;
    // The reader of each names-table entry in this layer, bound on first use.
    std::vector<ChannelSampleReader*> readers;
    ChannelValueMapper distance;
    bool hasDistance = false;
    double startDistance = 0.0;
    std::int64_t timeShift = 0;
    std::int64_t startTime = 0;
};

// What the functions a script calls and the way it reads layers ask of the link.
struct MathLinkFlags
{
    bool needsTimeBase = false;
    bool needsHistory = false;
    bool usesLaps = false;
    bool usesDistance = false;
    bool usesLayers = false;
    bool usesFilters = false;
    bool cacheResults = false;
    bool alignByDistance = false;
};

class MathChannelLink : public MathChannelAccess
{
public:
    // The synthetic time base's channel name.
    static const wchar_t* const kSyntheticTimeBaseName;

    MathChannelLink(std::vector<MathLayerRecord> records, std::vector<ulvo::String> names, LogChannel* owner);

    std::unique_ptr<MathChannelAccess> clone(std::vector<MathInstruction>& instructions) const override;

    bool hasTimeBase() const override { return m_timeBase.has_value(); }
    std::int64_t timeBaseIndex() override;
    std::int64_t timeBaseTime() override;
    std::int64_t timeBaseSampleCount() override;
    std::int64_t timeAtSample(std::int64_t index) override;
    void timesAtSamples(std::int64_t first, std::int64_t count, std::int64_t* times) override;
    std::int64_t indexAtTime(std::int64_t time) override;
    bool seekTimeBase(std::int64_t index) override;
    double timeBasePeriod() override;

    MathValue channelValue(const MathValue& reference, std::int64_t time) override;
    MathValue channelRawValue(const MathValue& reference, std::int64_t time) override;
    bool readChannelBlock(const MathValue& reference, MathRegister& reg, std::int64_t first,
                          std::int64_t firstTime) override;
    bool readChannelRawBlock(const MathValue& reference, MathRegister& reg, std::int64_t first,
                             std::int64_t firstTime) override;
    // Samples `first` to `first + count - 1` of the time base as the channel a reference names
    // gives them by index, the values readChannelBlock puts in lanes; false when the channel
    // cannot be read by index (another rate, no time base).
    bool readChannelReals(const MathValue& reference, std::int64_t first, std::int64_t count, double* out);
    // The reader of the channel a reference names when readChannelReals reads it by index; null
    // when it cannot.
    ChannelSampleReader* indexedReader(const MathValue& reference);
    MathChannelTiming channelOf(const MathValue& reference) override;

    void selectLayer(std::int32_t layer) override;
    std::int64_t mapTime(std::int64_t time, std::int32_t layer) override;

    double distanceAt(std::int64_t time) override { return layerDistanceAt(time); }
    bool lapAt(std::int64_t time, MathLap& lap) override;
    bool lapNumbered(std::int64_t index, MathLap& lap) override;
    double lapStartDistance(std::size_t lap) override;
    double lapEndDistance(std::size_t lap) override;
    std::int64_t layerTimeOrigin() override { return layerState(m_current).record.timeOrigin; }
    double layerDistanceOffset() override { return layerState(m_current).record.distanceOffset; }

    std::int32_t layerCount() const { return static_cast<std::int32_t>(m_layers.size()); }
    std::int32_t currentLayer() const { return m_current; }
    MathLayerState& layerState(std::int32_t layer) { return m_layers.at(static_cast<std::size_t>(layer)); }
    // The current layer's reader of a names-table entry; raises when the layer cannot supply it.
    ChannelSampleReader& channelInLayer(std::size_t nameIndex);
    const std::vector<ulvo::String>& names() const { return m_names; }
    void setName(std::size_t index, const ulvo::String& name) { m_names.at(index) = name; }

    // A reader of its own for a channel the program reads.
    ChannelSampleReader& bindReader(const LogChannelPtr& channel);
    const std::list<ChannelSampleReader>& boundReaders() const { return m_readers; }
    void setTimeBase(const LogChannelPtr& channel, std::uint64_t blockSize);
    const LogChannelPtr& timeBaseChannel() const;
    // A fixed-rate channel without data of `count` samples `period` apart, as the time base.
    void makeSyntheticTimeBase(std::int64_t period, std::int64_t count);
    const ulvo::RCPtr<NullChannel>& syntheticTimeBase() const { return m_synthetic; }
    void setSecondaryTimeBase(const LogChannelPtr& channel);
    const std::optional<ChannelSampleReader>& secondaryTimeBase() const { return m_secondary; }
    double timeBaseRate() const { return m_timeBaseRate; }
    void rewindTimeBase();

    LogChannel* owner() const { return m_owner; }
    MathLinkFlags& flags() { return m_flags; }
    const MathLinkFlags& flags() const { return m_flags; }
    std::set<ulvo::String>& channelNames() { return m_channelNames; }

    bool readsChannel(const LogChannel* channel) const;
    void boundChannels(std::vector<LogChannelPtr>& channels) const;
    // No channel read waits for its own compile.
    bool sourcesReady() const;
    void resetReaders();
    // The current layer's distance at a time of that layer.
    double layerDistanceAt(std::int64_t time);

private:
    ChannelSampleReader& readerOf(const MathValue& reference);
    double lapDistance(std::size_t lap, bool end);

    std::vector<MathLayerState> m_layers;
    std::vector<ulvo::String> m_names;
    std::list<ChannelSampleReader> m_readers;
    std::optional<ChannelSampleReader> m_timeBase;
    std::optional<ChannelSampleReader> m_secondary;
    ulvo::RCPtr<NullChannel> m_synthetic;
    std::set<ulvo::String> m_channelNames;
    LogChannel* m_owner;
    MathLinkFlags m_flags;
    double m_timeBaseRate = -1.0;
    std::int32_t m_current = 0;
};

} // namespace ryn
