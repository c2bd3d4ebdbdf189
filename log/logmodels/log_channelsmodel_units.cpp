/*
 * Decides in which units channel values are shown and carries that choice to the channels. The
 * setters store it in the channel's record, then refreshUnits applies all records to the collected
 * channels, merges the units found across the layers, requests cursor data again and tells the
 * listeners. Base units are kept per canonical source unit, so storing and reading must both build
 * their key with lookupKey. unitsText turns the outcome into the text for labels.
 */
#include "log_channelsmodel.h"

#include "log_channelinfo.h"
#include "log_logcontext.h"

#include "ulvo_unitsystem.h"

#include <algorithm>
#include <optional>

namespace ryn
{
namespace
{

// The quantity of channels without units, whose unit text is empty.
const wchar_t* const kUnitless = L"unitless";

// The key's entry, made on first use. The empty key sorts first: unitless channels, the most
// common, find theirs without a search.
const ulvo::units::UnitID& baseUnitsFor(BaseUnitLookup& lookup, const ulvo::units::UnitID& key)
{
    // All three tests are needed: begin() may be read only in a map with entries, and its first
    // key is a set one when no unitless channel has been looked up yet.
    if (!key.isSet() && !lookup.empty() && !lookup.begin()->first.isSet())
        return lookup.begin()->second;
    return lookup[key];
}

} // namespace

ulvo::units::UnitID& ChannelsModel::getDisplayUnits(const ChannelName& name)
{
    return record(name).displayUnits;
}

ulvo::units::UnitID ChannelsModel::lookupKey(const LogChannelInfo& definition) const
{
    // Needs a context, which setUserBaseUnits checks before it calls this.
    return lookupKey(definition, m_context->getUnitSystem().get());
}

ulvo::units::UnitID ChannelsModel::lookupKey(const LogChannelInfo& definition,
                                             ulvo::units::UnitSystem* system)
{
    // Channels without units and channels whose canonical quantity is "unitless" share the empty
    // key, and so one entry in the lookup. Without a unit system the key stays as the definition
    // spells it.
    if (!definition.units.isSet())
        return {};
    ulvo::units::UnitID key = definition.units;
    if (system)
        system->canonicalize(key);
    return key.quantity == kUnitless ? ulvo::units::UnitID() : key;
}

void ChannelsModel::setDisplayUnits(LogChannel& channel, const ulvo::units::UnitID& units)
{
    const LogChannelInfoPtr info = channel.getInfo();
    if (!info)
        return;
    ulvo::units::UnitID& stored = record(ChannelName(info->name)).displayUnits;
    // An unchanged choice stops here, before a refresh that reaches the loaded files and the
    // listeners.
    if (stored == units)
        return;
    // Stored before the refresh, because applyUnits reads the record.
    stored = units;
    refreshUnits();
    notifyContextChanged();
}

void ChannelsModel::setUserBaseUnits(LogChannel& channel, const ulvo::units::UnitID& units)
{
    if (!m_context)
        return;
    LogChannelInfoPtr info = channel.getInfo();
    if (!info)
        return;
    // For a maths channel the units become its source units too. The definition is fetched again
    // afterwards, so that the key below is built from the one now in force.
    if (info->flags.maths)
    {
        channel.setSourceUnits(units);
        info = channel.getInfo();
    }
    ChannelProperties& properties = record(ChannelName(info->name));
    ulvo::units::UnitID& entry = properties.baseUnitLookup[lookupKey(*info)];
    // Both must match before the call may stop: the entry belongs to one source unit, while
    // userBaseUnits is a single value for the channel name. Files that log the same channel in kPa
    // and in psi have two entries but share that value.
    if (entry == units && properties.userBaseUnits == units)
        return;
    entry = units;
    properties.userBaseUnits = units;
    refreshUnits();
    notifyContextChanged();
}

void ChannelsModel::applyUnitsTo(LogChannel& channel, ChannelProperties* known)
{
    applyUnitsTo(channel, known, channel.getInfo(), m_context->getUnitSystem().get());
}

// Returns true when a setter was called, which tells the caller that its snapshot no longer
// describes the channel. A null known record is looked up by the snapshot's name.
bool ChannelsModel::applyUnitsTo(LogChannel& channel, ChannelProperties* known,
                                 const LogChannelInfoPtr& snapshot, ulvo::units::UnitSystem* system)
{
    if (!snapshot)
        return false;
    ChannelProperties& properties = known ? *known : record(snapshot->name);
    // Copied only to be canonicalised: this runs for every channel of every rebuild.
    std::optional<ulvo::units::UnitID> canonical;
    if (system && properties.displayUnits.isSet())
        system->canonicalize(canonical.emplace(properties.displayUnits));
    const ulvo::units::UnitID& display = canonical ? *canonical : properties.displayUnits;
    // The channel setters copy the definition before they compare: only a change calls them.
    const ulvo::units::UnitID& base = baseUnitsFor(properties.baseUnitLookup, lookupKey(*snapshot, system));
    bool set = false;
    // The channel's setter names run crosswise to the values here: setDisplayUnits takes the base
    // units and is checked against overrideUnits, while setUserBaseUnits below takes the display
    // units with their gain and offset.
    if (!(snapshot->overrideUnits == base))
    {
        channel.setDisplayUnits(base);
        set = true;
    }
    ulvo::units::LinearMap map;
    // Units of another quantity, or unknown ones, leave the values unconverted.
    if (canonical && display.isSet())
        system->convert(snapshot->effectiveUnits(), display, map);
    // Gain and offset are compared as well as the units, since the same display units need another
    // map when the source differs: km/h from m/s takes a gain of 3.6, km/h from km/h a gain of 1.
    if (!(snapshot->displayUnits == display) || snapshot->displayGain != map.m ||
        snapshot->displayOffset != map.c)
    {
        channel.setUserBaseUnits(display, {map.m, map.c});
        set = true;
    }
    return set;
}

// Gives each record the units its channels share across the layers, or a "mixed" marker when they
// differ. Layers in kPa and kPa merge to kPa; a third in bar makes it mixed, and a later kPa does
// not undo that.
void ChannelsModel::mergeUnits(const CollectedChannels& files)
{
    // Must be set on all records before the loop: the flag makes the first channel found replace
    // the result of the previous pass, and where it is still set afterwards no channel was found.
    for (ChannelProperties* properties : m_recordList)
        properties->mergedFirst = true;
    std::vector<LogChannelPtr> own;
    for (LogFile* file : m_context->getLayers().getLogFiles())
    {
        if (!file)
            continue;
        // A file that was already collected is read from that collection; the channels of other
        // files are gathered here.
        const auto collected =
            std::find_if(files.begin(), files.end(),
                         [file](const FileChannels& entry) { return entry.file.get() == file; });
        const bool known = collected != files.end();
        if (!known)
        {
            // The vector is reused from file to file, so the previous file's channels have to go
            // first.
            own.clear();
            file->collectChannels(own);
        }
        const std::vector<LogChannelPtr>& channels = known ? collected->channels : own;
        for (std::size_t k = 0; k < channels.size(); ++k)
        {
            const LogChannelInfoPtr info = known ? collected->definitionNow(k) : channels[k]->getInfo();
            if (!info)
                continue;
            ChannelProperties& properties = known ? record(*collected, k, *info) : record(info->name);
            const ulvo::units::UnitID& units = info->effectiveUnits();
            if (properties.mergedFirst)
            {
                properties.mergedFirst = false;
                if (!(properties.mergedUnits == units))
                    properties.mergedUnits = units;
            }
            else if (!(properties.mergedUnits == units))
            {
                properties.mergedUnits = ulvo::units::UnitID(L"mixed", L"");
            }
        }
    }
    // Names no layer shows have no merged units.
    for (ChannelProperties* properties : m_recordList)
    {
        if (properties->mergedFirst && properties->mergedUnits.isSet())
            properties->mergedUnits = ulvo::units::UnitID();
    }
}

void ChannelsModel::applyUnits()
{
    if (m_context)
        applyUnits(collectChannels(false));
}

void ChannelsModel::applyUnits(const CollectedChannels& files)
{
    // Held for the pass: every channel reads the same system.
    const auto system = m_context->getUnitSystem();
    for (const FileChannels& entry : files)
    {
        for (std::size_t k = 0; k < entry.channels.size(); ++k)
        {
            LogChannel& channel = *entry.channels[k];
            // The records may be fewer than the channels; a channel without one is passed null and
            // found by name.
            applyUnitsTo(channel, k < entry.records.size() ? entry.records[k] : nullptr, channel.getInfo(),
                         system.get());
        }
    }
    // Comes after the loop because merging reads the effective units from the definitions, which
    // the loop may have replaced.
    mergeUnits(files);
}

void ChannelsModel::applyUnitsAndZeroOffset(CollectedChannels& files)
{
    const auto system = m_context->getUnitSystem();
    for (FileChannels& entry : files)
    {
        for (std::size_t k = 0; k < entry.channels.size(); ++k)
        {
            ChannelProperties* known = k < entry.records.size() ? entry.records[k] : nullptr;
            LogChannel& channel = *entry.channels[k];
            LogChannelInfoPtr fetched;
            // Marked at once, before definitionNow is asked again, so that the zero offset starts
            // from the definition that the units left behind.
            if (applyUnitsTo(channel, known, entry.definitionNow(k, fetched), system.get()))
                entry.markReplaced(k);
            if (entry.loaded && applyZeroOffset(channel, known, entry.definitionNow(k, fetched)))
                entry.markReplaced(k);
        }
    }
    mergeUnits(files);
}

void ChannelsModel::refreshUnits()
{
    applyUnits();
    // The files' cursor values were converted with the units before; the new ones come back as
    // cursor data.
    for (const LogFilePtr& file : loadedLogFiles())
        file->requestCursorData();
    // Ranges come before the notifications, so listeners that read back find them refreshed for
    // the new units.
    refreshRanges();
    notifyAllChanged();
    m_unitsChanged();
}

ulvo::String ChannelsModel::unitsText(const ChannelName& name)
{
    const ChannelProperties& properties = record(name);
    const ulvo::units::UnitID& display = properties.displayUnits;
    // Units given as bare text, with no quantity, are shown as typed without asking the unit
    // system.
    if (display.quantity.empty() && !display.unit.empty())
        return display.unit;
    const auto system = m_context ? m_context->getUnitSystem() : nullptr;
    if (!display.quantity.empty())
    {
        const ulvo::units::UnitDefinition* unit = system ? system->findUnit(display) : nullptr;
        // A chosen unit the system does not know gives an empty text, and labelText then leaves
        // out the brackets. Merged units in the same position fall back on their own unit text.
        return unit ? unit->displayUnit : ulvo::String();
    }
    const ulvo::units::UnitDefinition* unit = system ? system->findUnit(properties.mergedUnits) : nullptr;
    return unit ? unit->displayUnit : properties.mergedUnits.unit;
}

} // namespace ryn
