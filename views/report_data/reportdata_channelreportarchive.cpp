// The channel report's configuration in a saved view: "channels" and "options", and the least
// form's values on the element itself.
#include "reportdata_channelreportmodel.h"

#include "ulvo_archive.h"

#include <limits>

namespace
{

// Saving and loading share this table, so renaming a key here also stops it matching views that
// were saved under the old one.
constexpr std::pair<const wchar_t*, ChannelReportOptions::Flag> kFlagKeys[] = {
    {L"show_overlays", ChannelReportOptions::ShowOverlays},
    {L"show_layer_delta", ChannelReportOptions::ShowLayerDelta},
    {L"segments_as_subgroup", ChannelReportOptions::SegmentsAsSubgroup},
    {L"stats_as_subgroup", ChannelReportOptions::StatsAsSubgroup},
    {L"show_in_and_out_laps", ChannelReportOptions::ShowInAndOutLaps},
    {L"channels_as_columns", ChannelReportOptions::ChannelsAsColumns},
};

void serializeFlags(ulvo::Archive& archive, ChannelReportOptions& options)
{
    for (const auto& [key, flag] : kFlagKeys)
    {
        // Starting from the current flag serves both directions: it is the value to write when
        // saving, and when loading a key that yields nothing leaves the flag untouched.
        bool on = options.flag(flag);
        if (archive.namedValue(key, on) && archive.isLoading())
            options.setFlag(flag, on);
    }
}

// `last` must be the highest enumerator in use, since the stored number is accepted from 0 up to
// it. An enumerator added behind it needs the new bound at every call, for saving and for both
// loading passes.
template<class E>
void serializeEnum(ulvo::Archive& archive, const wchar_t* key, E& value, int last)
{
    int stored = static_cast<int>(value);
    if (archive.namedValueWithin(key, stored, 0, last) && archive.isLoading())
        value = static_cast<E>(stored);
}

// Items whose kind names no level, and repeats of a kind, are dropped.
void readAxis(ulvo::Archive& archive, const wchar_t* name, const wchar_t* showKey,
              std::vector<ChannelReportAxisItem>& items, std::vector<ChannelReportAxis>& seen)
{
    // Declared ahead of the enterChild call so that it covers the early return too.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(name))
        return;
    items.clear();
    for (ulvo::Archive::ChildIterator it(archive, L"item"); it.next();)
    {
        int id = -1;
        // An item without the show key counts as shown.
        bool shown = true;
        archive.namedValue(showKey, shown);
        if (!archive.namedValueWithin(L"id", id, AxisLayer, AxisChannel))
            continue;
        const auto kind = static_cast<ChannelReportAxis>(id);
        // `seen` is shared by both axes, so a kind can sit on only one of them and the axis read
        // first wins: with A and B in the rows and B and C in the columns, the columns keep only
        // C.
        if (std::find(seen.begin(), seen.end(), kind) != seen.end())
            continue;
        seen.push_back(kind);
        items.push_back({kind, shown});
    }
}

void writeAxis(ulvo::Archive& archive, const wchar_t* name, const std::vector<ChannelReportAxisItem>& items)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    archive.enterChild(name);
    unsigned length = static_cast<unsigned>(items.size());
    archive.namedValue(L"length", length);
    for (const ChannelReportAxisItem& item : items)
    {
        // Scoped to the loop body, so each item is left before the next is entered and the items
        // become siblings.
        ulvo::Archive::LeaveChildGuard leaveItem(archive);
        archive.enterChild(L"item");
        bool shown = item.shown;
        int id = item.kind;
        archive.namedValue(L"show", shown);
        archive.namedValue(L"id", id);
    }
}

// Overrides only the statistics whose keys are found and keeps the rest of `mask`. Starting from
// 0, a filter that stores just two keys as true yields exactly those two statistics.
std::uint32_t readFilter(ulvo::Archive& archive, std::uint32_t mask)
{
    const auto& keys = channelReportStatKeys();
    for (int k = 0; k < kChannelReportStatCount; ++k)
    {
        bool on = statMaskTest(mask, k);
        if (archive.namedValue(keys[static_cast<std::size_t>(k)], on))
            statMaskSet(mask, k, on);
    }
    return mask;
}

void writeChannels(ulvo::Archive& archive, const std::vector<ChannelReportChannel>& channels)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    archive.enterChild(L"channels");
    if (!channels.empty())
    {
        unsigned length = static_cast<unsigned>(channels.size());
        archive.namedValue(L"length", length);
    }
    const auto& keys = channelReportStatKeys();
    for (const ChannelReportChannel& channel : channels)
    {
        ulvo::Archive::LeaveChildGuard leaveItem(archive);
        archive.enterChild(L"item");
        {
            // The inner scope leaves "channel" before "filter" is entered, which makes both of
            // them children of the item.
            ulvo::Archive::LeaveChildGuard leaveName(archive);
            archive.enterChild(L"channel");
            ulvo::String name = channel.name;
            archive.namedValue(L"name", name);
        }
        ulvo::Archive::LeaveChildGuard leaveFilter(archive);
        archive.enterChild(L"filter");
        for (int k = 0; k < kChannelReportStatCount; ++k)
        {
            bool on = statMaskTest(channel.mask, k);
            archive.namedValue(keys[static_cast<std::size_t>(k)], on);
        }
    }
}

// Both forms: "item" children holding "channel" and "filter", or the least form's "channel"
// children with a "stats" bit set.
bool readChannels(ulvo::Archive& archive, std::vector<ChannelReportChannel>& channels, std::uint32_t fallback)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"channels"))
        return false;
    // Reached only once "channels" was entered: a view without that child keeps the present list,
    // while an empty child empties it.
    channels.clear();
    for (ulvo::Archive::ChildIterator it(archive, L"item"); it.next();)
    {
        ChannelReportChannel channel;
        {
            ulvo::Archive::LeaveChildGuard leaveName(archive);
            if (archive.enterChild(L"channel"))
                archive.namedValue(L"name", channel.name);
        }
        // An item without a filter keeps the mask of a default-constructed channel; `fallback`
        // applies to the least form only.
        ulvo::Archive::LeaveChildGuard leaveFilter(archive);
        if (archive.enterChild(L"filter"))
            channel.mask = readFilter(archive, 0);
        channels.push_back(std::move(channel));
    }
    for (ulvo::Archive::ChildIterator it(archive, L"channel"); it.next();)
    {
        ChannelReportChannel channel{{}, fallback};
        archive.namedValue(L"name", channel.name);
        // The mask travels as a signed int over the full int range, so a set top bit survives:
        // 0x80000000 is stored as -2147483648 and casts back to the same bits.
        int bits = static_cast<int>(fallback);
        if (archive.namedValueWithin(L"stats", bits, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()))
            channel.mask = static_cast<std::uint32_t>(bits);
        channels.push_back(std::move(channel));
    }
    return true;
}

} // namespace

// Saving writes the nested form only and returns early. Loading reads the element's own values
// first and "options" after them, so where both hold a key the nested one wins.
void ChannelReportModel::serialize(ulvo::Archive& archive)
{
    ChannelReportOptions& options = m_request.options;
    if (!archive.isLoading())
    {
        writeChannels(archive, m_request.channels);
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"options");
        serializeFlags(archive, options);
        serializeEnum(archive, L"time_filter", options.timeFilter, ReportTimeStraights);
        serializeEnum(archive, L"min_max_mode", options.minMaxMode, MinMaxColumn);
        writeAxis(archive, L"row_axis", options.rowAxis);
        writeAxis(archive, L"col_axis", options.colAxis);
        return;
    }
    // The least form keeps its values on the element itself.
    serializeFlags(archive, options);
    serializeEnum(archive, L"time_filter", options.timeFilter, ReportTimeStraights);
    serializeEnum(archive, L"min_max_mode", options.minMaxMode, MinMaxColumn);
    // Has to be read before the channels, as it is the mask for least form channels that carry no
    // "stats" of their own.
    int leastDefault = static_cast<int>(kDefaultMask);
    archive.namedValueWithin(L"default_stats", leastDefault, std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max());
    std::vector<ChannelReportAxis> seen;
    // The axes are read into copies and reach the options only if an axis child was found, so a
    // view without any keeps the current layout. If just one axis is present, the other ends up
    // empty.
    std::vector<ChannelReportAxisItem> rows = options.rowAxis;
    std::vector<ChannelReportAxisItem> columns = options.colAxis;
    bool axesRead = false;
    if (archive.hasChild(L"row_axis") || archive.hasChild(L"col_axis"))
    {
        rows.clear();
        columns.clear();
        readAxis(archive, L"row_axis", L"shown", rows, seen);
        readAxis(archive, L"col_axis", L"shown", columns, seen);
        axesRead = true;
    }
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"options"))
        {
            serializeFlags(archive, options);
            serializeEnum(archive, L"time_filter", options.timeFilter, ReportTimeStraights);
            serializeEnum(archive, L"min_max_mode", options.minMaxMode, MinMaxColumn);
            if (archive.hasChild(L"row_axis") || archive.hasChild(L"col_axis"))
            {
                // Without this reset, kinds already read from the element would count as repeats
                // and be dropped from the axes under "options".
                seen.clear();
                rows.clear();
                columns.clear();
                readAxis(archive, L"row_axis", L"show", rows, seen);
                readAxis(archive, L"col_axis", L"show", columns, seen);
                axesRead = true;
            }
        }
    }
    // Runs after the guard above has left "options", because "channels" is a child of the element
    // itself. A missing child is no failure here, so the result is ignored.
    readChannels(archive, m_request.channels, static_cast<std::uint32_t>(leastDefault));
    if (axesRead)
    {
        options.rowAxis = std::move(rows);
        options.colAxis = std::move(columns);
        // Both axes can be empty although their children exist, for example when every item was
        // dropped; the legacy layout then fills in before the axes are normalised.
        if (options.rowAxis.empty() && options.colAxis.empty())
            options.legacyAxes();
        options.normaliseAxes();
    }
    scheduleUpdate();
}
