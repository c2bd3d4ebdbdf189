#pragma once
// What both report views share: their double-click settings and action, the report colours on a
// grid and its headers, text widths for column sizing and copying text to the clipboard.
#include "reportdata_enums.h"

#include "log_laps.h"

#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

class AppProject;
class ReportCornerControl;
class wxDC;
class wxFont;
class wxWindow;

namespace ulvo::gui::wx
{
class AbstractGrid;
}

struct ReportDClickSettings
{
    bool select = false;
    DClickZoom zoom = DClickZoomOff;
    DClickSetCursor setCursor = DClickSetCursorSample;
    bool centre = true;
};

// What a double-clicked cell offers: its own range, the ranges the zoom kinds go to, and the time
// of its value (none for values without a time of their own).
struct ReportDClickTarget
{
    ryn::TimeRange range{0, 0};
    ryn::TimeRange layer{0, 0};
    ryn::TimeRange group{0, 0};
    std::int64_t sampleTime = std::numeric_limits<std::int64_t>::max();
};

// Select, zoom, move the cursor and centre, as the settings ask; empty ranges are never used.
void runReportDoubleClick(AppProject& project, const ReportDClickSettings& settings,
                          const ReportDClickTarget& target);

// The nine report colours a view follows.
class ReportColours
{
public:
    ReportColours();
    // Body, both headers and the corner.
    void apply(ulvo::gui::wx::AbstractGrid& grid, ulvo::gui::wx::AbstractGrid* columnHeader,
               ulvo::gui::wx::AbstractGrid* rowHeader, ReportCornerControl& corner) const;

private:
    ulvo::gui::wx::SmartColour m_background;
    ulvo::gui::wx::SmartColour m_background2;
    ulvo::gui::wx::SmartColour m_gridline;
    ulvo::gui::wx::SmartColour m_text;
    ulvo::gui::wx::SmartColour m_selection;
    ulvo::gui::wx::SmartColour m_selectionText;
    ulvo::gui::wx::SmartColour m_headerBackground;
    ulvo::gui::wx::SmartColour m_headerGridline;
    ulvo::gui::wx::SmartColour m_headerText;
};

// Text widths for sizing columns: each character is measured once and its advance reused,
// which differs from the shaped width by kerning only, well inside the columns' padding.
class ReportTextMeasure
{
public:
    explicit ReportTextMeasure(const wxFont& font);
    ~ReportTextMeasure();
    int width(const ulvo::String& text);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Plain text, CR LF and tabs kept, replacing the clipboard's contents.
void copyReportText(const ulvo::String& text);
// The Parts' padding around a measured text.
constexpr int kReportColumnPadding = 20;
