/*
 * Builds the report as one HTML string by appending to a ReportPage from top to bottom.
 * ehlHtmlReport opens a single table, and the sections add their rows to it: start and distance,
 * extremes, filters, then a block per histogram that has bins and a width. The extremes and
 * filters sections leave out their headings too when they have nothing to show. Recorded numbers
 * come from the log's values and histograms, settings from its calibration.
 */
#include "tqcore_ehlreport.h"

#include "tqcore_enginehistorylog.h"

#include "ulvo_rounding.h"
#include "ulvo_stringarg.h"

#include <vector>

namespace tqcore
{

namespace
{

using ulvo::translate;

// Collects the markup in order. The constructor opens html and body with the theme's colours and
// finish closes them, so content belongs between the two. The table tags are the caller's to
// append.
class ReportPage
{
public:
    explicit ReportPage(const IEhlColours& colours)
        : cell_(colours.systemColour(IEhlColours::kButtonFace).toString())
    {
        html_ << L"<html><body bgcolor=\"" << colours.systemColour(IEhlColours::kWindow).toString()
              << L"\" text=\"" << colours.systemColour(IEhlColours::kWindowText).toString() << L"\" link=\""
              << colours.systemColour(IEhlColours::kHighlight).toString() << L"\">";
    }

    // The text goes in as markup, unchanged, so a literal "<" has to arrive as "&lt;", the way
    // ehlReportBinLabel writes it.
    ulvo::String cell(const ulvo::String& text) const
    {
        return L"<td bgcolor=\"" + cell_ + L"\">" + text + L"</td>";
    }
    void row(const ulvo::String& label, const ulvo::String& value)
    {
        html_ << L"<tr>" << cell(label) << cell(value) << L"</tr>";
    }
    void spacer() { html_ << L"<tr><td><br/></td><td><br/></td></tr>"; }
    void title(const ulvo::String& text)
    {
        html_ << L"<tr><td colspan=\"2\"><b>" << text << L"</b></td></tr>";
    }
    // The number of texts sets the number of columns: three for the extremes, two for the other
    // tables.
    void headings(std::initializer_list<ulvo::String> texts)
    {
        html_ << L"<tr>";
        for (const ulvo::String& text : texts)
            html_ << L"<td><b>" << text << L"</b></td>";
        html_ << L"</tr>";
    }
    void append(const ulvo::String& text) { html_ << text; }
    // Appends the closing tags at each call, so call it once, after the last row.
    ulvo::String finish()
    {
        html_ << L"</body></html>";
        return html_;
    }

private:
    ulvo::String cell_;
    ulvo::String html_;
};

// The marker for no distance is tested first, as it would otherwise be scaled like a real count. A
// count of 2000 with a scalar of 0.5 gives 1000 metres; with a scalar of 0, meaning unknown, the
// bare count is shown.
ulvo::String runDistanceText(const EHLValues& values)
{
    if (values.runDistance == EHLValues::kNoRunDistance)
        return L"~ [m]";
    const double metres = values.roadSpeedScalar == 0 ? double(values.runDistance)
                                                      : values.runDistance * values.roadSpeedScalar;
    return ulvo::toString(metres, 2) + L" [m]";
}

void appendExtremes(ReportPage& page, const EHLValues& values)
{
    static const wchar_t* const labels[] = {L"Max coolant", L"Max fuel pressure", L"Min oil pressure",
                                            L"Max oil temperature"};
    // Rows are gathered before anything is written, so that the spacer and headings appear only
    // when at least one extreme was recorded.
    std::vector<ulvo::String> rows;
    for (std::size_t i = 0; i < values.extremes.size(); ++i)
    {
        const EHLExtreme& extreme = values.extremes[i];
        // Empty means a stored month of 0. A month of 13 is not empty, so that row still appears,
        // with "Invalid" as its time.
        if (!extreme.when.isEmpty())
            rows.push_back(L"<tr>" + page.cell(translate(labels[i])) + page.cell(extreme.value.text()) +
                           page.cell(extreme.when.toString()) + L"</tr>");
    }
    if (rows.empty())
        return;
    page.spacer();
    page.headings({translate(L"Measurement"), translate(L"Value"), translate(L"Timestamp")});
    for (const ulvo::String& row : rows)
        page.append(row);
}

void appendFilters(ReportPage& page, const EHLCalibration& settings)
{
    static const wchar_t* const labels[] = {L"Coolant filter", L"Fuel pressure filter",
                                            L"Oil pressure filter", L"Oil temperature filter"};
    std::vector<std::size_t> shown;
    // The undefined type marks a filter that was never supplied, as the EHLCalibration constructor
    // leaves it. Testing the type and not the number keeps a filter set to 0 in the report.
    for (std::size_t i = 0; i < settings.filters.size(); ++i)
        if (settings.filters[i].raw.type() != ulvocom::Var::kUndefined)
            shown.push_back(i);
    if (shown.empty())
        return;
    page.spacer();
    page.headings({translate(L"Setting"), translate(L"Value")});
    for (const std::size_t i : shown)
        page.row(translate(labels[i]), settings.filters[i].text());
}

// The setting rows come from the calibration, the bin rows from the histogram's own start, width
// and bins. The two are separate copies, so edited settings change the upper rows and leave the
// bin labels as they were.
void appendHistogram(ReportPage& page, const EHLHistogram& histogram, const EHLChannelSettings& settings)
{
    page.spacer();
    page.title(translate(L"%0 Histogram").arg(histogram.name()));
    page.row(translate(L"Pedal filter"), settings.pedalFilter.text());
    page.row(translate(L"RPM Filter"), settings.rpmFilter.text());
    page.row(translate(L"Start"), settings.binStart.text());
    page.row(translate(L"Bin Width"), settings.binSize.text());
    page.row(translate(L"Bin Count"), ulvo::toString(int(settings.binCount)));
    page.headings({translate(L"Bin"), translate(L"Cumulative Time [s]")});
    const double start = histogram.binStart.toEngineering();
    const double width = histogram.binSize.toEngineering();
    // Bins hold milliseconds; dividing by 1000.0 keeps the fraction, so 1500 is 1.5 seconds.
    for (std::size_t j = 0; j < histogram.bins.size(); ++j)
        page.append(L"<tr>" + page.cell(ehlReportBinLabel(j, histogram.bins.size(), start, width)) +
                    page.cell(ulvo::toString(histogram.bins[j] / 1000.0)) + L"</tr>");
}

} // namespace

// The first bin lies below start and the last is open upwards, so bin i covers start + (i - 1) *
// width to start + i * width. With start 1000, width 500 and three bins the labels are "&lt;
// 1000", "1000...1500" and "&gt; 1500". Index 0 is tested first, so a lone bin gets the "&lt;"
// form.
ulvo::String ehlReportBinLabel(std::size_t index, std::size_t count, double start, double width)
{
    const double upper = ulvo::roundTo(double(index) * width + start, 2);
    const double lower = ulvo::roundTo(double(index) * width + start - width, 2);
    if (index == 0)
        return L"&lt; " + ulvo::toString(upper);
    if (index + 1 == count)
        return L"&gt; " + ulvo::toString(lower);
    return ulvo::toString(lower) + L"..." + ulvo::toString(upper);
}

ulvo::String ehlHtmlReport(const EngineHistoryLog& log, const IEhlColours& colours)
{
    ReportPage page(colours);
    // An empty image ends the report early with a notice, before the table is opened, so finish
    // still closes a well-formed page.
    if (log.container()->image().empty())
    {
        page.append(L"<center><font color=\"#777777\"><b>" + translate(L"No data loaded.") +
                    L"</b></font></center>");
        return page.finish();
    }
    page.append(L"<table border=0 cellspacing=2 cellpadding=5 width=\"100%\">");
    page.title(translate(L"Engine History Log"));
    const EHLValues& values = log.values();
    page.row(translate(L"Log Start"), values.logStart.toString());
    page.row(translate(L"Run Distance"), runDistanceText(values));
    appendExtremes(page, values);
    appendFilters(page, log.calibration());
    // Goes by channel id, which puts oil temperature before the pressures, unlike the stored order
    // used for the properties.
    for (int channel = 0; channel < kEhlChannelCount; ++channel)
    {
        const EHLHistogram& histogram = log.histogram(channel);
        // A zero width would give all bins the same boundary, and without bins there is nothing to
        // list.
        if (histogram.binSize.toEngineering() != 0 && !histogram.bins.empty())
            appendHistogram(page, histogram, log.calibration().channels[std::size_t(channel)]);
    }
    page.append(L"</table>");
    return page.finish();
}

} // namespace tqcore
