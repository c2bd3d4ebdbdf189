/*
 * Declares a table model that answers for text, tips, colours and icons by view row, reading
 * channels through a guarded pointer to a ChannelsModel. Two numberings run side by side: view
 * rows, which also count detail rows and the separator, and channel rows, which channelRowOf
 * derives from them. Display options can come from a setter or from an archive. The six detail
 * switches share one array, and their named getters and setters only forward to it.
 */
#pragma once
// The rows of the channel list: optional cursor detail rows (time and distance), a separator, then
// the project's channels reordered and filtered from the channels model, one value column per
// layer. It holds no channel data of its own beyond the row order. GUI thread only.
#include "log_channelsmodel.h"

#include "ulvo_guarded.h"
#include "ulvo_model.h"
#include "ulvo_string.h"

#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

class LogFileModel;

// Layout options arrive from saved files: these bound them.
constexpr int kMaxLayerColumnsLimit = 256;
constexpr int kMaxTimePrecision = 6;
// The lower bound is below zero, so code that uses the time precision as a count of digits has to
// deal with -1 first.
constexpr int kMinTimePrecision = -1;
constexpr int kMaxDistancePrecision = 3;
constexpr unsigned kMaxChannelListReserve = 4096;

// Detail row kinds, in their fixed order.
enum ChannelListDetailKind
{
    // The kinds double as indexes into m_showDetail, so they must run from zero without gaps, with
    // kDetailKindCount last as the size of that array.
    kDetailTime = 0,
    kDetailLapTime,
    kDetailLayerTime,
    kDetailDistance,
    kDetailLapDistance,
    kDetailLayerDistance,
    kDetailKindCount
};

// The explicit channel list in an archive: "length", then "item" children with a "name" each.
void serializeChannelNameList(ulvo::Archive& archive, std::vector<ulvo::String>& names);

class ChannelViewModel : public ulvo::Model
{
public:
    ChannelViewModel();
    ~ChannelViewModel() override;
    ChannelViewModel(const ChannelViewModel&) = delete;
    ChannelViewModel& operator=(const ChannelViewModel&) = delete;

    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    // The header's tooltips say what a click does.
    ulvo::Variant columnHeaderData(const ulvo::ModelIndex& index, int role) const override;

    void setChannelsModel(ChannelsModel* model);
    ChannelsModel* channelsModel() const { return m_channelsModel.get(); }
    LogFileModel* logData() const;
    void rebuildRows();

    int detailRowCount() const;
    // Detail rows, plus the separator when there are any.
    int firstChannelRow() const;
    // Translates past the rows above the channels. With three detail rows, firstChannelRow() is 3
    // + 1 = 4: view rows 0 to 2 are details, 3 is the separator and 4 is the first channel. With
    // no detail rows it is 0 and there is no separator.
    int channelRowOf(int viewRow) const;
    ulvo::String channelNameAt(int viewRow) const;
    int detailKindAt(int viewRow) const;
    ulvo::gui::wx::Colour rowColour(int viewRow) const;
    bool showsColourSwatch(int viewRow) const;
    int iconKind(int viewRow) const;
    bool hasWarning(const ulvo::ModelIndex& index) const;
    // The warning of the channel in that layer, empty for none.
    ulvo::String warningText(const ulvo::String& name, int layer) const;
    void cellValueText(ulvo::String& out, double& value, bool& alarm, const ulvo::String& name, int layer,
                       int deltaLayer) const;
    ulvo::String labelWithUnits(const ulvo::String& name) const;
    bool isOutOfLimits(const ulvo::String& name, int layer) const;
    ChannelProperties* channelSettings(const ulvo::String& name) const;

    bool showAll() const { return m_showAll; }
    int sort() const { return m_sort; }
    // This and rows() hand out the live vectors, not copies, so take a copy before calling
    // anything that may change them while you iterate.
    const std::vector<ulvo::String>& channels() const { return m_channels; }
    const std::vector<int>& rows() const { return m_rows; }
    int maxLayerColumns() const { return m_maxLayerColumns; }
    int deltaLayer() const { return m_deltaLayer; }
    int timePrecision() const { return m_timePrecision; }
    int distancePrecision() const { return m_distancePrecision; }
    bool showRawValues() const { return m_showRawValues; }
    bool showRawHex() const { return m_showRawHex; }
    bool showCursorDetails() const { return m_showCursorDetails; }
    // The index is not checked: kind must be 0 to kDetailKindCount - 1, that is 0 to 5.
    bool showDetail(int kind) const { return m_showDetail[kind]; }
    bool showTime() const { return m_showDetail[kDetailTime]; }
    bool showLapTime() const { return m_showDetail[kDetailLapTime]; }
    bool showLayerTime() const { return m_showDetail[kDetailLayerTime]; }
    bool showDistance() const { return m_showDetail[kDetailDistance]; }
    bool showLapDistance() const { return m_showDetail[kDetailLapDistance]; }
    bool showLayerDistance() const { return m_showDetail[kDetailLayerDistance]; }

    void setShowAll(bool flag);
    void setSort(int mode);
    void setChannels(const std::vector<ulvo::String>& names);
    void setMaxLayerColumns(int count);
    void setDistancePrecision(int decimals);
    void setTimePrecision(int decimals);
    void setShowRawValues(bool flag);
    void setShowRawHex(bool flag);
    void setShowCursorDetails(bool flag);
    void setShowDetail(int kind, bool flag);
    void setShowTime(bool flag) { setShowDetail(kDetailTime, flag); }
    void setShowLapTime(bool flag) { setShowDetail(kDetailLapTime, flag); }
    void setShowLayerTime(bool flag) { setShowDetail(kDetailLayerTime, flag); }
    void setShowDistance(bool flag) { setShowDetail(kDetailDistance, flag); }
    void setShowLapDistance(bool flag) { setShowDetail(kDetailLapDistance, flag); }
    void setShowLayerDistance(bool flag) { setShowDetail(kDetailLayerDistance, flag); }
    void toggleDeltaLayer(int layer);
    void insertChannelAfter(const ulvo::String& name, const ulvo::String& after);

    void serialize(ulvo::Archive& archive);

private:
    int layerCount() const;
    void sortRowsByName(ChannelsModel& model, bool descending);
    void clampOptions();
    ulvo::String detailLabel(int kind) const;
    ulvo::String detailValue(int kind, int layer) const;
    ulvo::String channelTip(int channelRow, int column) const;

    // Observes the model without owning it, so channelsModel() can return null and its callers
    // must check.
    ulvo::GuardedPtr<ChannelsModel> m_channelsModel;
    bool m_showAll = true;
    int m_maxLayerColumns = 2;
    int m_sort = 1;
    std::vector<ulvo::String> m_channels;
    // Row numbers have a meaning only against the model they were built from, unlike the names in
    // m_channels, so they need rebuilding when the channels change.
    std::vector<int> m_rows;
    bool m_showRawValues = false;
    bool m_showRawHex = false;
    bool m_showCursorDetails = true;
    int m_deltaLayer = -1;
    // Indexed by ChannelListDetailKind. A kind added to the enum lengthens the array, but without
    // a seventh value here its switch would start as false.
    bool m_showDetail[kDetailKindCount] = {true, true, true, true, true, true};
    int m_distancePrecision = 0;
    int m_timePrecision = 3;
};

} // namespace ryn
