/*
 * Splits a data range into the segments to export and gives each a name and a colour. A single lap
 * or a range of another kind gives one segment, a lap range one per lap. The column set-up
 * supplies the texts by which a list shows these segments.
 */
#include "track_kmlsegments.h"

#include "ulvo_stringarg.h"

namespace ryn
{
namespace
{

std::uint32_t paletteEntry(const std::vector<std::uint32_t>& palette, std::int64_t entry)
{
    if (palette.empty())
        return 0xFF000000;
    const auto size = std::int64_t(palette.size());
    // The second modulo brings negative entries into range: with 8 colours, entry -1 gives 7 and
    // entry 10 gives 2.
    return palette[std::size_t(((entry % size) + size) % size)];
}

KmlSegment segmentOf(const ulvo::String& name, const DataRange& range, std::uint32_t colour)
{
    KmlSegment segment;
    segment.name = name;
    segment.dataRange = range;
    segment.colour = colour;
    return segment;
}

ulvo::String lapName(std::int32_t lap)
{
    // The number is put in after translation, so a translation can place it anywhere in the
    // phrase.
    return ulvo::translate(L"Lap %0").arg(ulvo::String::Format(L"%d", lap));
}

// The names are keys that the caller translates. Laps and lap ranges are handled before this is
// called.
const wchar_t* kindName(DataRangeMode mode)
{
    switch (mode)
    {
    case DataRangeMode::EntireLog:
        return L"All";
    case DataRangeMode::MainLayer:
        return L"MainLayer";
    case DataRangeMode::Selection:
        return L"Selection";
    case DataRangeMode::ViewRange:
        return L"ViewRange";
    case DataRangeMode::FixedTimeRange:
        return L"TimeRange";
    default:
        return L"Name";
    }
}

} // namespace

// The order in which the columns are added sets their indices, and getDisplayText relies on it: 0
// is the name and 1 the data range.
KmlSegmentConfigTraits::KmlSegmentConfigTraits()
{
    addColumn(ulvo::translate(L"Name")).textFunction = [](const KmlSegment& row) { return row.name; };
    addColumn(ulvo::translate(L"Data range")).textFunction = [](const KmlSegment& row)
    { return row.dataRange.description(); };
    addColumn(ulvo::translate(L"Colour")).textFunction = [](const KmlSegment&) { return ulvo::String(); };
}

ulvo::String KmlSegmentConfigTraits::getDisplayText(const KmlSegment& row, int column) const
{
    if (column == 0)
        return row.name;
    return column == 1 ? row.dataRange.description() : ulvo::String();
}

std::vector<KmlSegment> kmlSegmentsFor(const DataRange& range, const std::vector<std::uint32_t>& palette)
{
    if (range.mode == DataRangeMode::Lap)
        return {segmentOf(lapName(range.lap), range, paletteEntry(palette, range.lap))};
    if (range.mode != DataRangeMode::LapRange)
        return {segmentOf(ulvo::translate(kindName(range.mode)), range, paletteEntry(palette, 0))};
    std::vector<KmlSegment> segments;
    // Both ends are included: laps 2 to 4 give three segments with palette entries 2, 3 and 4. If
    // the end lies before the start, the list is empty.
    for (std::int32_t lap = range.lap; lap <= range.lapEnd; ++lap)
    {
        // A copy, so that the range's other settings carry over to each lap.
        DataRange single = range;
        single.mode = DataRangeMode::Lap;
        single.lap = lap;
        single.lapEnd = lap;
        segments.push_back(segmentOf(lapName(lap), single, paletteEntry(palette, lap)));
    }
    return segments;
}

} // namespace ryn
