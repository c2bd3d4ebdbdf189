/*
 * Keeps the display properties of each channel name and carries changes to them into the channels
 * of the loaded log files. Lookups by name end in getChannelColour() when no record exists yet, so
 * even a plain query can create one and use up a palette colour. The setters share a pattern:
 * return if the stored value is equal, otherwise store, apply to channels or ranges where needed,
 * then notify. Storing comes first because the apply steps read the record again. m_properties
 * owns the records, while the other containers hold pointers into it that reindexRecords() renews
 * after loading.
 */
#include "log_channelsmodel.h"

#include "log_channelinfo.h"
#include "log_logcontext.h"

#include "ulvo_archive.h"

namespace ryn
{

ChannelProperties& ChannelsModel::getChannelColour(const ChannelName& name)
{
    if (const auto indexed = m_records.find(name); indexed != m_records.end())
        return *indexed->second;
    // An empty name gets the one shared blank record, reset on each request. Whatever was written
    // through an earlier reference is gone after the next empty lookup.
    if (name.empty())
    {
        m_noChannel = ChannelProperties();
        return m_noChannel;
    }
    // m_records, m_recordList and the target caches keep the address of this entry, so
    // m_properties must not move its entries while they are in use.
    const auto [found, added] = m_properties.try_emplace(name);
    if (m_records.emplace(name, &found->second).second)
        m_recordList.push_back(&found->second);
    // Only a new record takes a colour; without a context it keeps its default one.
    if (added && m_context)
    {
        Palette& palette = m_context->getPalette();
        // The position wraps before use, not after the increment, so a palette that has shrunk
        // since is handled too. With 12 channel colours the twelfth new name uses position 11 and
        // leaves 12; the thirteenth starts again at 0.
        if (m_palettePosition >= palette.channelColourCount())
            m_palettePosition = 0;
        found->second.colour = palette.colour(static_cast<unsigned>(m_palettePosition), 0);
        ++m_palettePosition;
    }
    return found->second;
}

// Looks up by the plain string first. On a miss it goes through getChannelColour(), which creates
// the record.
ChannelProperties& ChannelsModel::record(const ulvo::String& name)
{
    const auto indexed = m_records.find(name);
    return indexed != m_records.end() ? *indexed->second : getChannelColour(ChannelName(name));
}

ChannelProperties& ChannelsModel::record(const FileChannels& entry, std::size_t k,
                                         const LogChannelInfo& definition)
{
    // The collected records may be shorter than the channel list, or null at k; both cases fall
    // back to the lookup by name.
    ChannelProperties* known = k < entry.records.size() ? entry.records[k] : nullptr;
    return known ? *known : record(definition.name);
}

// Must run whenever loading may have replaced the entries of m_properties: each container emptied
// or reset here would otherwise keep pointers to records that may no longer exist.
void ChannelsModel::reindexRecords()
{
    m_records.clear();
    m_recordList.clear();
    m_recordTargets.clear();
    for (auto& [name, properties] : m_properties)
    {
        m_records.emplace(name, &properties);
        m_recordList.push_back(&properties);
    }
    // The rows themselves stay valid, so only their record pointers are dropped; rangedRecord()
    // fills them in again on demand.
    for (auto& [name, entry] : m_rowIndex)
        entry.record = nullptr;
    m_rangeTargets.clear();
    // Loaded records carry no computed ranges.
    m_ranged.clear();
}

void ChannelsModel::notifyDisplayProperties()
{
    m_displayPropertiesChanged();
    notifyAllChanged();
    notifyContextChanged();
}

ulvo::gui::wx::SmartColour& ChannelsModel::setChannelColour(const ChannelName& name,
                                                            const ulvo::gui::wx::SmartColour& colour)
{
    ulvo::gui::wx::SmartColour& stored = record(name).colour;
    if (stored == colour)
        return stored;
    stored = colour;
    notifyDisplayProperties();
    return stored;
}

ulvo::gui::wx::Colour ChannelsModel::rowColour(int row)
{
    // A row outside the list yields the empty name, and so the colour of the blank record.
    return record(rowName(row)).colour.colour();
}

bool ChannelsModel::getGlobalColourOverride(const ChannelName& name)
{
    return record(name).globalColourOverride;
}

void ChannelsModel::setGlobalColourOverride(const ChannelName& name, bool flag)
{
    bool& stored = record(name).globalColourOverride;
    if (stored == flag)
        return;
    stored = flag;
    notifyDisplayProperties();
}

void ChannelsModel::setGlobalColourOnAll(bool flag)
{
    if (m_globalColourOnAll == flag)
        return;
    // The overrides of the single names are left as they are, so switching this off brings them
    // back into effect.
    m_globalColourOnAll = flag;
    m_globalColourOnAllChanged(flag);
    notifyDisplayProperties();
}

bool ChannelsModel::usesGlobalColour(const ChannelName& name)
{
    return m_globalColourOnAll || record(name).globalColourOverride;
}

bool ChannelsModel::rowUsesGlobalColour(int row)
{
    return usesGlobalColour(rowName(row));
}

std::pair<ulvo::gui::wx::SmartColour*, bool> ChannelsModel::colourAndGlobalFlag(const ChannelName& name)
{
    ChannelProperties& properties = record(name);
    // The second lookup inside usesGlobalColour() returns the same record, so the colour pointer
    // stays valid for the empty name as well.
    return {&properties.colour, usesGlobalColour(name)};
}

// Gives direct access to the stored limits. Writing through the reference neither merges ranges
// nor notifies, and handing the edited object to setLimits() afterwards compares equal and does
// nothing.
ChannelLimits& ChannelsModel::getLimits(const ChannelName& name)
{
    return record(name).limits;
}

ChannelLimits& ChannelsModel::getAlarms(const ChannelName& name)
{
    return record(name).alarms;
}

void ChannelsModel::setLimits(const ChannelName& name, const ChannelLimits& limits)
{
    ChannelLimits& stored = record(name).limits;
    if (stored == limits)
        return;
    stored = limits;
    recomputeRanges(&name, collectChannels(true));
    notifyAllChanged();
    m_displayPropertiesChanged();
    notifyContextChanged();
}

void ChannelsModel::setAlarms(const ChannelName& name, const ChannelLimits& alarms)
{
    ChannelLimits& stored = record(name).alarms;
    if (stored == alarms)
        return;
    // Alarms need no merge: isAlarm() tests them against the cursor value each time it is asked.
    stored = alarms;
    notifyAllChanged();
    m_alarmsChanged();
    notifyContextChanged();
}

void ChannelsModel::getViewRange(const ChannelName& name, double* min, double* max)
{
    // The numbers are passed on whether or not that end of the range is enabled; either pointer
    // may be null.
    const ChannelLimits& range = record(name).viewRange;
    if (min)
        *min = range.min.value;
    if (max)
        *max = range.max.value;
}

double ChannelsModel::viewRangeMin(const ChannelName& name)
{
    return record(name).viewRange.min.value;
}

double ChannelsModel::viewRangeMax(const ChannelName& name)
{
    return record(name).viewRange.max.value;
}

bool ChannelsModel::isAlarm(const ChannelName& name, unsigned layer)
{
    const ChannelLimits& alarms = record(name).alarms;
    const CursorChannelValue* value = valueIn(name, static_cast<int>(layer));
    // A layer without a value for this channel raises no alarm.
    return value && alarms.test(value->displayValue) != 0;
}

void ChannelsModel::refreshRanges()
{
    recomputeRanges(nullptr, collectChannels(true));
    refreshCursorValues();
}

void ChannelsModel::recomputeRanges(const ChannelName* only, const CollectedChannels& loaded)
{
    for (ChannelProperties* properties : m_ranged)
        clearComputedRanges(*properties);
    m_ranged.clear();
    // A merge of every row keeps each channel's target for the next one, by place.
    if (!only)
        m_rangeTargets.resize(loaded.size());
    for (std::size_t f = 0; f < loaded.size(); ++f)
    {
        const FileChannels& entry = loaded[f];
        if (!entry.loaded)
            continue;
        // Merges for a single name bypass the cache, since their null results mean "another name"
        // and not "no row".
        std::vector<RangeTarget>* targets = only ? nullptr : &m_rangeTargets[f];
        if (targets)
            targets->resize(entry.channels.size());
        for (std::size_t k = 0; k < entry.channels.size(); ++k)
        {
            const LogChannelInfoPtr info =
                k < entry.infos.size() ? entry.infos[k] : entry.channels[k]->getInfo();
            if (!info || info->name.empty())
                continue;
            ChannelProperties* properties = nullptr;
            // A fresh slot holds a null definition and cannot match, as info is not null here. A
            // cached null record is a valid answer too: the channel has no row, and the lookup is
            // spared.
            if (targets && (*targets)[k].definition == info)
            {
                properties = (*targets)[k].record;
            }
            else
            {
                properties = rangedRecord(only, entry, k, *info);
                if (targets)
                    (*targets)[k] = {info, properties};
            }
            if (properties)
                mergeRange(*properties, *info);
        }
    }
}

ChannelProperties* ChannelsModel::rangedRecord(const ChannelName* only, const FileChannels& entry,
                                               std::size_t k, const LogChannelInfo& definition)
{
    if (only)
        return only->text() == definition.name ? &record(entry, k, definition) : nullptr;
    const auto row = m_rowIndex.find(definition.name);
    if (row == m_rowIndex.end())
        return nullptr;
    if (k < entry.records.size() && entry.records[k])
        return entry.records[k];
    // The pointer is null until first needed and after reindexRecords(); keeping it spares the
    // lookup for the same name in further files.
    if (!row->second.record)
        row->second.record = &record(definition.name);
    return row->second.record;
}

void ChannelsModel::mergeRange(ChannelProperties& properties, const LogChannelInfo& definition)
{
    const auto anySet = [&properties]
    {
        return properties.viewRange.min.enabled || properties.viewRange.max.enabled ||
               properties.autoRange.min.enabled || properties.autoRange.max.enabled;
    };
    // Comparing before and after enters a record once only. If two files both have the channel,
    // the first merge turns the state from unset to set and adds it; the second finds it set
    // already.
    const bool before = anySet();
    mergeChannelRange(properties, definition);
    if (!before && anySet())
        m_ranged.push_back(&properties);
}

int ChannelsModel::getDecimalPlacesSetting(const ChannelName& name)
{
    return m_context ? record(name).decimalPlaces : 0;
}

void ChannelsModel::setDecimalPlaces(const ChannelName& name, int places)
{
    if (!m_context)
        return;
    std::int32_t& stored = record(name).decimalPlaces;
    if (stored == places)
        return;
    stored = places;
    notifyDisplayProperties();
}

int ChannelsModel::decimalPlacesFor(const ChannelName& name)
{
    if (!m_context)
        return 0;
    const int setting = record(name).decimalPlaces;
    // Zero is a real setting; only a negative one defers to the main log file. With a definition
    // of 2 places, a setting of 0 gives 0 and a setting of -1 gives 2.
    if (setting >= 0)
        return setting;
    LogFile* main = m_context->getMainLogFile();
    if (!main || !main->isLoaded())
        return 0;
    const LogChannelInfoPtr info = main->getChannelInfo(name.text());
    return info ? info->decimalPlaces() : 0;
}

void ChannelsModel::setInterpolation(const ChannelName& name, int mode)
{
    std::int32_t& stored = record(name).interpolation;
    if (stored == mode)
        return;
    // Must be stored before the loop, because applyInterpolation() takes the mode from the record.
    stored = mode;
    for (const LogFilePtr& file : loadedLogFiles())
    {
        if (const LogChannelPtr channel = file->findChannel(name.text()))
        {
            if (const LogChannelInfoPtr info = channel->getInfo())
                applyInterpolation(*channel, *info);
        }
    }
    notifyContextChanged();
    notifyAllChanged();
    m_interpolationChanged(name);
}

// The channel setters copy the definition before they compare: only a change calls them.
void ChannelsModel::applyInterpolation(LogChannel& channel, const LogChannelInfo& definition)
{
    // Channels whose name starts with a tilde keep their interpolation, even though
    // setInterpolation() stores the mode and notifies for them.
    if (definition.name.StartsWith(L"~"))
        return;
    applyInterpolation(channel, definition, record(definition.name));
}

bool ChannelsModel::applyInterpolation(LogChannel& channel, const LogChannelInfo& definition,
                                       const ChannelProperties& properties)
{
    const std::int32_t mode = properties.interpolation;
    if (mode == interpolation::kDefault)
    {
        // The default mode is resolved per channel: a definition at 2 whose own default is 1 is
        // reset, one already at 1 is left alone.
        if (definition.interpolation == definition.defaultInterpolation)
            return false;
        channel.resetInterpolation();
        return true;
    }
    if (definition.interpolation == mode)
        return false;
    channel.setInterpolation(mode);
    return true;
}

void ChannelsModel::applyZeroOffset(LogChannel& channel, ChannelProperties* known)
{
    // Fetches the definition at this moment, since an earlier setter call may have replaced one
    // that was collected before.
    applyZeroOffset(channel, known, channel.getInfo());
}

bool ChannelsModel::applyZeroOffset(LogChannel& channel, ChannelProperties* known,
                                    const LogChannelInfoPtr& info)
{
    if (!info)
        return false;
    const bool own = (known ? *known : record(info->name)).zeroOffset;
    // Both flags travel in one call, so a difference in either is enough. With own false and
    // global true, a channel holding false and false is still updated.
    if (info->flags.zeroOffset == own && info->flags.zeroOffsetGlobal == m_zeroOffsetGlobal)
        return false;
    channel.setZeroOffset(own, m_zeroOffsetGlobal);
    return true;
}

void ChannelsModel::applyZeroOffsetToAll(const CollectedChannels& loaded)
{
    for (const FileChannels& entry : loaded)
    {
        if (!entry.loaded)
            continue;
        for (std::size_t k = 0; k < entry.channels.size(); ++k)
            applyZeroOffset(*entry.channels[k], k < entry.records.size() ? entry.records[k] : nullptr);
    }
}

void ChannelsModel::applyZeroOffsetTo(const ChannelName& name)
{
    for (const LogFilePtr& file : loadedLogFiles())
    {
        if (const LogChannelPtr channel = file->findChannel(name.text()))
            applyZeroOffset(*channel, nullptr);
    }
}

void ChannelsModel::setZeroOffset(const ChannelName& name, bool flag)
{
    bool& stored = record(name).zeroOffset;
    if (stored == flag)
        return;
    stored = flag;
    applyZeroOffsetTo(name);
    notifyContextChanged();
    notifyAllChanged();
}

void ChannelsModel::setZeroOffsetGlobal(bool flag)
{
    if (m_zeroOffsetGlobal == flag)
        return;
    m_zeroOffsetGlobal = flag;
    // The global flag is stored in every channel beside its own flag, so a change has to reach all
    // loaded files and not just the listed names.
    applyZeroOffsetToAll(collectChannels(true));
    notifyContextChanged();
    notifyAllChanged();
}

// One sequence of calls serves both loading and saving, so a change of order here affects both
// directions.
void ChannelsModel::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"is_global_colour_on_all", m_globalColourOnAll);
    archive.namedValue(L"zero_offset_global", m_zeroOffsetGlobal);
    if (!archive.isStructured())
        serializeChannelProperties(archive, m_properties);
    else
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"properties"))
            serializeChannelProperties(archive, m_properties);
    }
    // Runs even if the properties child was not found. Loading does no more than this here: it
    // sends no notifications and calls no channel setters.
    if (archive.isLoading())
        reindexRecords();
}

} // namespace ryn
