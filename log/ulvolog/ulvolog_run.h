#pragma once
// One log run of a ulvo log document: its logger equipment and timestamp resolution, the group
// data with records and streams, the channel entries found from the streams, and its markers.
#include "ulvolog_record.h"

#include "log_channelinfo.h"
#include "log_marker.h"
#include "log_mathlibrary.h"

#include "brindle5/brindle5.h"
#include "ulvo_rational.h"
#include "ulvo_string.h"
#include "ulvo_uuid.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ryn
{

class UlvoLogChannelEntry
{
public:
    UlvoLogChannelEntry(const UlvoLogStream& stream, LogChannelInfo::Ptr info, BL5_Item channelItem);

    const ulvo::String& name() const { return m_name; }
    const UlvoLogStream& stream() const { return *m_stream; }
    const LogChannelInfo::Ptr& info() const { return m_info; }
    BL5_Item channelItem() const { return m_channelItem; }
    std::uint64_t sampleCount() const { return m_stream->sampleCount(); }

    std::uint64_t readSamples(SampleBlock& block, std::uint64_t& position, std::uint64_t destination) const
    {
        return m_stream->readSamples(block, position, destination);
    }
    std::pair<bool, std::int64_t> timeOfIndex(std::uint64_t index) const
    {
        return m_stream->timeOfIndex(index);
    }
    UlvoIndexAnswer indexOfTime(std::int64_t time) const { return m_stream->indexOfTime(time); }

private:
    ulvo::String m_name;
    const UlvoLogStream* m_stream;
    LogChannelInfo::Ptr m_info;
    BL5_Item m_channelItem;
};

class UlvoLogRun
{
public:
    using MarkerIterator = std::deque<Marker>::const_iterator;

    // ulvo::Exception when neither the run nor the document has logger equipment, and for
    // format errors of the streams.
    UlvoLogRun(BL5_Item runItem, BL5_Item globalEquipment);
    UlvoLogRun(const UlvoLogRun&) = delete;
    UlvoLogRun& operator=(const UlvoLogRun&) = delete;

    BL5_Item item() const { return m_item; }
    BL5_Item equipment() const { return m_equipment; }
    const ulvo::Rational& resolution() const { return m_resolution; }
    const std::vector<std::unique_ptr<UlvoLogGroupData>>& groupData() const { return m_groupData; }
    const std::vector<std::unique_ptr<UlvoLogChannelEntry>>& entries() const { return m_entries; }
    const UlvoLogChannelEntry* findEntry(const ulvo::String& name) const;
    const std::vector<LogChannelInfo::Ptr>& extraDefinitions() const { return m_extraDefinitions; }

    std::int64_t durationNs() const;
    std::uint8_t lapBeacon() const;
    // Appends the run's markers, times shifted by `runStart`.
    void readMarkers(LogDataMarkerInfo& list, std::int64_t runStart);
    // Writes the markers into the run's marker items, reusing the item each was read from while
    // it belongs to this run, and deletes the marker items not written.
    void writeMarkers(MarkerIterator first, MarkerIterator end, std::uint8_t lapBeacon,
                      std::int64_t runStart);

private:
    void buildChannels();
    void collectStreamChannels(const UlvoLogStream& stream);
    void searchStreamSources(const UlvoLogStream& stream);
    void addStreamChannel(BL5_Item channel, const UlvoLogStream& stream);
    LogChannelInfo::Ptr makeDefinition(BL5_Item channel);
    ulvo::String uniqueName(const ulvo::String& name) const;
    UlvoLogChannelEntry& appendEntry(const UlvoLogStream& stream, const LogChannelInfo::Ptr& info,
                                     BL5_Item channel);
    void addDerivedChannels(BL5_Item channel, const LogChannelInfo::Ptr& definition,
                            const UlvoLogStream& stream, std::set<BL5_Item>& visited);
    // Parents of the references to `target` under the equipment, by slot 1 to 64.
    std::vector<BL5_Item> referringParents(BL5_Item target) const;
    void writeMarker(BL5_Item item, const Marker& marker, std::int64_t runStart);
    BL5_Item markerItemFor(const Marker& marker);

    BL5_Item m_item;
    BL5_Item m_equipment = nullptr;
    std::vector<std::unique_ptr<UlvoLogGroupData>> m_groupData;
    std::vector<std::unique_ptr<UlvoLogChannelEntry>> m_entries;
    std::map<ulvo::String, UlvoLogChannelEntry*> m_names;
    std::vector<LogChannelInfo::Ptr> m_extraDefinitions;
    MathLibrary m_maths;
    ulvo::Rational m_resolution{1, 1};
    // The marker item each marker was read from or last written to.
    std::map<ulvo::Uuid, BL5_Item> m_markerItems;
};

} // namespace ryn
