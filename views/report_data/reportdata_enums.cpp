/*
 * Fills one text-to-value table per report enumeration; the argument's type picks the overload.
 * Each overload adds its texts and then names the value that stands in for a text matching none of
 * them. The same text can stand in two tables with different values: "Split Times" is 0 as a time
 * report type and 3 as a time range of the channel report.
 */
#include "reportdata_enums.h"

void fillEnumLabels(ulvo::EnumLabelTable<DClickZoom>& table)
{
    table.add(L"Off", DClickZoomOff);
    table.add(L"Range", DClickZoomRange);
    table.add(L"Layer", DClickZoomLayer);
    table.add(L"Group", DClickZoomGroup);
    // An unknown text therefore zooms to the group; it does not switch the zoom off.
    table.setFallback(DClickZoomGroup);
}

void fillEnumLabels(ulvo::EnumLabelTable<DClickSetCursor>& table)
{
    table.add(L"", DClickSetCursorNone);
    table.add(L"Sample", DClickSetCursorSample);
    table.add(L"Start", DClickSetCursorStart);
    table.add(L"End", DClickSetCursorEnd);
    table.setFallback(DClickSetCursorSample);
}

void fillEnumLabels(ulvo::EnumLabelTable<TimeReportType>& table)
{
    table.add(L"Split Times", TimeReportSplitTimes);
    table.add(L"Segment Times", TimeReportSegmentTimes);
    table.add(L"Corners", TimeReportCorners);
    table.add(L"Straights", TimeReportStraights);
    table.setFallback(TimeReportSplitTimes);
}

void fillEnumLabels(ulvo::EnumLabelTable<ReportTimeFilter>& table)
{
    table.add(L"Selection", ReportTimeSelection);
    table.add(L"All", ReportTimeAll);
    table.add(L"Laps", ReportTimeLaps);
    table.add(L"Split Times", ReportTimeSplits);
    table.add(L"Segment Times", ReportTimeSegments);
    table.add(L"Corners", ReportTimeCorners);
    table.add(L"Straights", ReportTimeStraights);
    // The fallback is value 3, not the first entry, so reordering the entries above does not
    // change it.
    table.setFallback(ReportTimeSplits);
}

void fillEnumLabels(ulvo::EnumLabelTable<ChannelReportMinMaxMode>& table)
{
    table.add(L"Off", MinMaxOff);
    table.add(L"Statistic", MinMaxStatistic);
    table.add(L"Row", MinMaxRow);
    table.add(L"Column", MinMaxColumn);
    table.setFallback(MinMaxStatistic);
}

void fillEnumLabels(ulvo::EnumLabelTable<ChannelReportAxis>& table)
{
    table.add(L"Layer", AxisLayer);
    table.add(L"Group", AxisGroup);
    table.add(L"Segment", AxisSegment);
    table.add(L"Statistic", AxisStatistic);
    table.add(L"Channel", AxisChannel);
    table.setFallback(AxisLayer);
}
