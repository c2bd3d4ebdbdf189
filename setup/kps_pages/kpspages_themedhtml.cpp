/*
 * Builds small HTML pages as text, row by row, and wraps the collected body in the theme's colours
 * when the page is asked for; it also formats byte counts for reading.
 */
#include "kpspages_themedhtml.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_htmlcolours.h"

#include <array>

namespace ryn
{

void ThemedHtmlPage::addRow(const std::vector<ulvo::String>& cells)
{
    body += L"<tr>\n";
    for (const ulvo::String& cell : cells)
        body += L"<td>" + cell + L"</td>";
    body += L"\n</tr>\n";
}

ulvo::String ThemedHtmlPage::html() const
{
    // The colour is worked out at this call rather than when the page was made.
    return ulvo::gui::wx::wrapHtmlWithThemeColours(body, ulvo::gui::wx::toWxColour(background.colour()));
}

ThemedHtmlPage themedHtmlColours()
{
    // System colours 5, 8 and 13: window, window text and highlight.
    ThemedHtmlPage page;
    page.background = ulvo::gui::wx::SmartColour(5);
    page.text = ulvo::gui::wx::SmartColour(8);
    page.link = ulvo::gui::wx::SmartColour(13);
    return page;
}

ulvo::String formatByteSize(std::uint64_t bytes)
{
    static constexpr std::array<const char*, 4> kUnits = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024)
        return ulvo::String::Format("%llu B", static_cast<unsigned long long>(bytes));
    std::size_t unit = 0;
    double scale = 1024.0;
    // Stops at the largest unit, so very large counts stay in TiB. For 1572864 bytes the loop runs
    // once and the result is 1.50 MiB.
    while (unit + 1 < kUnits.size() && static_cast<double>(bytes) >= scale * 1024.0)
    {
        ++unit;
        scale *= 1024.0;
    }
    return ulvo::String::Format("%.2f %s", static_cast<double>(bytes) / scale, kUnits[unit]);
}

} // namespace ryn
