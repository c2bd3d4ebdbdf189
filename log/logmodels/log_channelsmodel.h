#pragma once
// The project's list of channel names: one row per listed, visible channel name of the loaded log
// files in order of first appearance, a column of names and one column per active layer with the
// channel's value at the shared cursor. Beside the rows it keeps, per name, the display
// properties and unit preferences that every view shares, pushes them into the channels of the
// open files, and formats labels and values for the views. GUI thread only.
#include "log_channelname.h"
#include "log_channelproperties.h"

#include "log_channel.h"
#include "log_cursordata.h"
#include "log_events.h"
#include "log_layers.h"
#include "log_modelevents.h"

#include "ulvo_elementmodel.h"
#include "ulvo_eventhandlers.h"
#include "ulvo_modelselection.h"
#include "ulvo_signal.h"
#include "ulvo_uuid.h"

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ulvo::units
{
class UnitSystem;
}

namespace ryn
{

class LogContext;

// Rows give no text of their own: the model answers its cells itself, and sorting through the
// traits keeps the rebuild order.
class ChannelTraits : public ulvo::ModelTraits<ChannelName>
{
public:
    ulvo::String getDisplayText(const ChannelName&, int) const override { return {}; }
};

// Kinds of the rows of the channel list's kind icons besides a definition's own kinds.
constexpr int kKindTimeRow = 8;
constexpr int kKindDistanceRow = 9;

class ChannelsModel : public ulvo::RandomAccessModel<ChannelName, std::deque<ChannelName>, ChannelTraits>,
                      public ulvo::gui::wx::ModelEditorFactory,
                      public ulvo::EventHandler<events::LogLoaded>,
                      public ulvo::EventHandler<events::LogClosed>,
                      public ulvo::EventHandler<events::LimitsChanged>,
                      public ulvo::EventHandler<events::CursorData>,
                      public ulvo::EventHandler<events::LayerConfigChanged>,
                      public ulvo::EventHandler<events::LayersChanged>
{
public:
    // Registers with the context and rebuilds; without a context the model stays empty.
    explicit ChannelsModel(LogContext* context);
    ~ChannelsModel() override;
    ChannelsModel(const ChannelsModel&) = delete;
    ChannelsModel& operator=(const ChannelsModel&) = delete;

    // Cells: "Channel" and the active layers' names; the label, then the values at the cursor.
    int columnCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override;
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    wxWindow* createEditor(wxWindow*, ulvo::Model&, const ulvo::ModelIndex&,
                           const ulvo::gui::wx::ModelEditorStyle&, ulvo::ModelEditorHost*) override
    {
        return nullptr;
    }

    // Rows.
    // The shared empty name outside the rows.
    const ChannelName& rowName(int row) const;
    const ChannelName* rowNamePtr(int row) const;
    const ChannelName* findRowName(const ChannelName& name) const;
    ulvo::ModelIndex findRow(const ChannelName& name) const;
    // The display value at the cursor; 0 where the layer or the value is missing.
    double cursorValue(const ChannelName& name, unsigned layer) const;
    // The layer's log has a value of the channel at the cursor: where it has none, the texts
    // show noValueText().
    bool hasCursorValue(const ChannelName& name, int layer) const;
    LogContext* context() const { return m_context; }
    void notifyContextChanged();
    LogChannelPtr findChannel(const ChannelName& name) const;
    ulvo::ModelSelection& selection() { return m_selection; }

    void rebuild();
    void refreshCursorValues();

    // Colours.
    // The name's record, made on first use with the palette's next channel colour; the empty
    // name is given a blank one that is not kept.
    ChannelProperties& getChannelColour(const ChannelName& name);
    ulvo::gui::wx::SmartColour& setChannelColour(const ChannelName& name,
                                                 const ulvo::gui::wx::SmartColour& colour);
    ulvo::gui::wx::Colour rowColour(int row);
    bool getGlobalColourOverride(const ChannelName& name);
    void setGlobalColourOverride(const ChannelName& name, bool flag);
    bool isGlobalColourOnAll() const { return m_globalColourOnAll; }
    void setGlobalColourOnAll(bool flag);
    bool usesGlobalColour(const ChannelName& name);
    bool rowUsesGlobalColour(int row);
    std::pair<ulvo::gui::wx::SmartColour*, bool> colourAndGlobalFlag(const ChannelName& name);

    // View range and alarms.
    ChannelLimits& getLimits(const ChannelName& name);
    ChannelLimits& getAlarms(const ChannelName& name);
    void setLimits(const ChannelName& name, const ChannelLimits& limits);
    void setAlarms(const ChannelName& name, const ChannelLimits& alarms);
    void getViewRange(const ChannelName& name, double* min, double* max);
    double viewRangeMin(const ChannelName& name);
    double viewRangeMax(const ChannelName& name);
    bool isAlarm(const ChannelName& name, unsigned layer);
    // Every row's ranges again, then the values at the cursor.
    void refreshRanges();

    // Decimals, interpolation and zero offset.
    int getDecimalPlacesSetting(const ChannelName& name);
    void setDecimalPlaces(const ChannelName& name, int places);
    // The setting, else the main log file's definition; 0 without either.
    int decimalPlacesFor(const ChannelName& name);
    void setInterpolation(const ChannelName& name, int mode);
    void setZeroOffset(const ChannelName& name, bool flag);
    bool isZeroOffsetGlobal() const { return m_zeroOffsetGlobal; }
    void setZeroOffsetGlobal(bool flag);

    // The model-wide switches and the properties, inside the project's "channels" element.
    void serialize(ulvo::Archive& archive);

    // Units.
    ulvo::units::UnitID& getDisplayUnits(const ChannelName& name);
    void setDisplayUnits(LogChannel& channel, const ulvo::units::UnitID& units);
    void setUserBaseUnits(LogChannel& channel, const ulvo::units::UnitID& units);
    // Every channel of every file takes its name's units; then the layers' units are merged.
    void applyUnits();
    void refreshUnits();
    ulvo::String unitsText(const ChannelName& name);

    // Cell texts.
    void labelText(ulvo::String& out, const ChannelName& name);
    ulvo::String getLabelWithUnits(const ChannelName& name);
    // Empty for a layer that does not exist, "-" where it has no value.
    void cursorValueText(ulvo::String& out, const ChannelName& name, int layer);
    void rawValueText(ulvo::String& out, const ChannelName& name, int layer);
    // The value in a layer or its difference to the reference layer (-1 for none), in the raw
    // mode 0 engineering, 1 raw decimal, 2 raw hexadecimal; the alarm follows the layer's value.
    const ulvo::String& cellText(ulvo::String& out, double& number, bool& alarm, const ChannelName& name,
                                 int layer, int referenceLayer, int rawMode);
    // The definition's kind of the row's channel; 0 when none is found.
    int rowKind(int row);
    bool cellTip(const ulvo::ModelIndex& index, ulvo::String& out);

    ulvo::Signal<>& cursorValuesChanged() { return m_cursorValuesChanged; }
    ulvo::Signal<>& channelsRebuilt() { return m_channelsRebuilt; }
    ulvo::Signal<>& displayPropertiesChanged() { return m_displayPropertiesChanged; }
    ulvo::Signal<>& alarmsChanged() { return m_alarmsChanged; }
    ulvo::Signal<>& unitsChanged() { return m_unitsChanged; }
    ulvo::Signal<ChannelName, ChannelName>& channelRenamed() { return m_channelRenamed; }
    ulvo::Signal<ChannelName>& interpolationChanged() { return m_interpolationChanged; }
    ulvo::Signal<bool>& globalColourOnAllChanged() { return m_globalColourOnAllChanged; }

    void handleEvent(const events::LogLoaded&) override { rebuild(); }
    void handleEvent(const events::LogClosed&) override { rebuild(); }
    void handleEvent(const events::LayerConfigChanged&) override { rebuild(); }
    void handleEvent(const events::LayersChanged&) override { rebuild(); }
    void handleEvent(const events::LimitsChanged&) override { refreshRanges(); }
    void handleEvent(const events::CursorData&) override { refreshCursorValues(); }

private:
    // One layer's values at the cursor, found by channel name. Clearing keeps the storage: the
    // next refresh brings the same names in the same order, which then cost no lookup.
    class LayerValues
    {
    public:
        const CursorChannelValue* find(const ulvo::String& name) const;
        // Overwrites the value of that name or appends it; `position` is its place in the
        // incoming list.
        void put(const CursorChannelValue& value, std::size_t position);
        // Empties the list for a new one, which usually brings the same names in the same order.
        void restart()
        {
            m_kept = m_count;
            m_count = 0;
            m_inOrder = true;
        }

    private:
        std::vector<CursorChannelValue> m_values;
        std::size_t m_count = 0;
        // While every value since the restart landed in its old slot, the old names from m_count
        // to m_kept are unique and indexed: the next value of the same name takes its slot as is.
        std::size_t m_kept = 0;
        bool m_inOrder = false;
        // Hints, checked against the slot's name: slots are reused after a clear.
        std::unordered_map<ulvo::String, std::size_t, ChannelNameHash, ChannelNameEqual> m_index;
    };

    // One file's channels, collected once for the passes of a rebuild, with the definitions and
    // records the first pass found (empty, or null where it found none).
    struct FileChannels
    {
        LogFilePtr file;
        bool loaded = false;
        std::vector<LogChannelPtr> channels;
        std::vector<LogChannelInfoPtr> infos;
        std::vector<ChannelProperties*> records;
        // Set where a setter may have replaced the definition read into `infos`.
        std::vector<bool> replaced;

        // The definition of channel k now: the one read first, unless it was replaced.
        LogChannelInfoPtr definitionNow(std::size_t k) const
        {
            const bool current = k < infos.size() && !(k < replaced.size() && replaced[k]);
            return current ? infos[k] : channels[k]->getInfo();
        }
        // As above without a copy while the one read first holds; `fetched` keeps a new one.
        const LogChannelInfoPtr& definitionNow(std::size_t k, LogChannelInfoPtr& fetched) const
        {
            const bool current = k < infos.size() && !(k < replaced.size() && replaced[k]);
            return current ? infos[k] : (fetched = channels[k]->getInfo());
        }
        void markReplaced(std::size_t k)
        {
            if (k < replaced.size())
                replaced[k] = true;
        }
    };
    using CollectedChannels = std::vector<FileChannels>;
    template<class T>
    using ByName = std::unordered_map<ChannelName, T, ChannelNameHash, ChannelNameEqual>;

    // Sorted by identity; the last channel seen of an identity names it.
    using Identities = std::vector<std::pair<ulvo::Uuid, ChannelName>>;
    using RenamePairs = std::vector<std::pair<ChannelName, ChannelName>>;

    std::vector<LogFilePtr> loadedLogFiles() const;
    CollectedChannels collectChannels(bool loadedOnly) const;
    bool layerHasLiveFile(int layer) const;
    LogFile* layerLogFile(int layer) const;
    const CursorChannelValue* valueIn(const ChannelName& name, int layer) const;
    void resetRows(std::deque<ChannelName> rows);
    // Sorts `seen` (identity, name) in order of sighting into m_identities, taking names over
    // from `previous` where they stayed.
    void collectIdentities(const std::vector<std::pair<ulvo::Uuid, const ulvo::String*>>& seen,
                           Identities& previous);
    void dropLiveRenames(RenamePairs& renames) const;

    // Properties.
    ChannelProperties& record(const ChannelName& name) { return getChannelColour(name); }
    ChannelProperties& record(const ulvo::String& name);
    ChannelProperties& record(const FileChannels& entry, std::size_t k, const LogChannelInfo& definition);
    void reindexRecords();
    void notifyDisplayProperties();
    // The ranges of one name, or of every row for null.
    void recomputeRanges(const ChannelName* only, const CollectedChannels& loaded);
    // The record a merge of the ranges of `only`, or of every row, takes channel k into; null
    // for a channel outside it.
    ChannelProperties* rangedRecord(const ChannelName* only, const FileChannels& entry, std::size_t k,
                                    const LogChannelInfo& definition);
    // Merges and notes the record for the next clearing.
    void mergeRange(ChannelProperties& properties, const LogChannelInfo& definition);
    void applyInterpolation(LogChannel& channel, const LogChannelInfo& definition);
    // For a shown name whose record is at hand; true where it called a setter.
    bool applyInterpolation(LogChannel& channel, const LogChannelInfo& definition,
                            const ChannelProperties& properties);
    void applyZeroOffset(LogChannel& channel, ChannelProperties* known);
    // With the channel's current definition; true where it called a setter.
    bool applyZeroOffset(LogChannel& channel, ChannelProperties* known, const LogChannelInfoPtr& info);
    void applyZeroOffsetToAll(const CollectedChannels& loaded);
    void applyZeroOffsetTo(const ChannelName& name);

    // Units.
    void applyUnitsTo(LogChannel& channel, ChannelProperties* known);
    // With the channel's current definition; true where it called a setter.
    bool applyUnitsTo(LogChannel& channel, ChannelProperties* known, const LogChannelInfoPtr& snapshot,
                      ulvo::units::UnitSystem* system);
    void applyUnits(const CollectedChannels& files);
    // As applyUnits and then applyZeroOffsetToAll, in one pass over the channels: neither step
    // reads what the other changes.
    void applyUnitsAndZeroOffset(CollectedChannels& files);
    void mergeUnits(const CollectedChannels& files);
    ulvo::units::UnitID lookupKey(const LogChannelInfo& definition) const;
    static ulvo::units::UnitID lookupKey(const LogChannelInfo& definition, ulvo::units::UnitSystem* system);

    // Texts.
    void engineeringText(ulvo::String& out, const ulvocom::Var& value, const ChannelName& name, int layer);
    void valueText(ulvo::String& out, const ChannelName& name, int layer, bool raw);
    void differenceText(ulvo::String& out, double& number, const CursorChannelValue& p,
                        const CursorChannelValue& q, int rawMode, int decimals);

    LogContext* m_context;
    std::vector<LayerValues> m_layerValues;
    ChannelPropertiesMap m_properties;
    // The records by hash; the ordered map keeps them for the archive's name order.
    ByName<ChannelProperties*> m_records;
    // The same records in a list, for the passes over all of them.
    std::vector<ChannelProperties*> m_recordList;
    // What the empty name, which is no channel, is given: blank, and neither kept nor saved.
    ChannelProperties m_noChannel;
    // Per file and channel of the last rebuild, the record of the definition's name (null for a
    // hidden one): the same definition has the same name, so it costs no lookup.
    struct RecordTarget
    {
        LogChannelInfoPtr definition;
        ChannelProperties* record = nullptr;
    };
    std::vector<std::vector<RecordTarget>> m_recordTargets;
    std::uint64_t m_rowPass = 0;
    Identities m_identities;
    // The identities of the last rebuild in order of sighting, as words, and the places of the
    // ones that name them in identity order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_seenWords;
    std::vector<std::size_t> m_survivors;
    // A row and its name's record, null until looked up (the record map was replaced).
    struct RowEntry
    {
        int row = 0;
        ChannelProperties* record = nullptr;
    };
    ByName<RowEntry> m_rowIndex;
    // The keys of m_rowIndex in row order: a rebuild with the same rows keeps the index.
    std::vector<const ChannelName*> m_indexedRows;
    // Every record whose computed ranges are set: the next merge clears just these.
    std::vector<ChannelProperties*> m_ranged;
    // Per file and channel of the last merge of every row, the record the definition's ranges
    // went into (null for none). Definitions are replaced, never changed, so the same one has
    // the same name; new rows or reloaded records drop the lot.
    struct RangeTarget
    {
        LogChannelInfoPtr definition;
        ChannelProperties* record = nullptr;
    };
    std::vector<std::vector<RangeTarget>> m_rangeTargets;
    CursorData m_cursorScratch;
    mutable ulvo::String m_scratch;
    ulvo::Signal<> m_cursorValuesChanged;
    ulvo::Signal<> m_channelsRebuilt;
    ulvo::Signal<> m_displayPropertiesChanged;
    ulvo::Signal<> m_alarmsChanged;
    ulvo::Signal<> m_unitsChanged;
    ulvo::Signal<ChannelName, ChannelName> m_channelRenamed;
    ulvo::Signal<ChannelName> m_interpolationChanged;
    ulvo::ModelSelection m_selection;
    std::uint64_t m_palettePosition = 0;
    bool m_globalColourOnAll = false;
    ulvo::Signal<bool> m_globalColourOnAllChanged;
    bool m_zeroOffsetGlobal = true;
};

} // namespace ryn
