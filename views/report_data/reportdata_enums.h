#pragma once
// The reports' enumerations with their text tables: what a double click zooms to and where it
// puts the cursor, the time report's kind, the channel report's time ranges, its minimum and
// maximum marking and the kinds of its header levels. Texts are matched without regard to case;
// a text that names no value reads as the table's fallback.
#include "ulvo_propertypolicies.h"

#include <cstdint>

enum DClickZoom : std::int32_t
{
    DClickZoomOff = 0,
    DClickZoomRange = 1,
    DClickZoomLayer = 2,
    DClickZoomGroup = 3,
};

enum DClickSetCursor : std::int32_t
{
    DClickSetCursorNone = 0,
    DClickSetCursorSample = 1,
    DClickSetCursorStart = 2,
    DClickSetCursorEnd = 3,
};

enum TimeReportType : std::int32_t
{
    TimeReportSplitTimes = 0,
    TimeReportSegmentTimes = 1,
    TimeReportCorners = 2,
    TimeReportStraights = 3,
};

enum ReportTimeFilter : std::int32_t
{
    ReportTimeSelection = 0,
    ReportTimeAll = 1,
    ReportTimeLaps = 2,
    ReportTimeSplits = 3,
    ReportTimeSegments = 4,
    ReportTimeCorners = 5,
    ReportTimeStraights = 6,
};

enum ChannelReportMinMaxMode : std::int32_t
{
    MinMaxOff = 0,
    MinMaxStatistic = 1,
    MinMaxRow = 2,
    MinMaxColumn = 3,
};

enum ChannelReportAxis : std::int32_t
{
    AxisLayer = 0,
    AxisGroup = 1,
    AxisSegment = 2,
    AxisStatistic = 3,
    AxisChannel = 4,
};

void fillEnumLabels(ulvo::EnumLabelTable<DClickZoom>& table);
void fillEnumLabels(ulvo::EnumLabelTable<DClickSetCursor>& table);
void fillEnumLabels(ulvo::EnumLabelTable<TimeReportType>& table);
void fillEnumLabels(ulvo::EnumLabelTable<ReportTimeFilter>& table);
void fillEnumLabels(ulvo::EnumLabelTable<ChannelReportMinMaxMode>& table);
void fillEnumLabels(ulvo::EnumLabelTable<ChannelReportAxis>& table);

// The enumeration's policy for properties: saved texts are read without regard to case.
template<class E>
struct ReportEnumPolicy : ulvo::EnumPolicy<E>
{
    std::optional<E> parse(const ulvo::String& text) const
    {
        return ulvo::EnumLabelTable<E>::instance().valueNoCase(text);
    }
    std::optional<E> fromVariant(const ulvo::Variant& value) const
    {
        if (value.kind() == ulvo::Variant::Kind::String || value.kind() == ulvo::Variant::Kind::Utf8String)
            return parse(value.toString());
        return static_cast<E>(value.toInt());
    }
};

// The text of a value and the value of a text (any case; the fallback for no value).
template<class E>
ulvo::String reportEnumText(E value)
{
    return ulvo::EnumLabelTable<E>::instance().label(value);
}
template<class E>
E reportEnumValue(const ulvo::String& text)
{
    return ulvo::EnumLabelTable<E>::instance().valueNoCase(text);
}
