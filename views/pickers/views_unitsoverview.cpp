/*
 * Builds one HTML string by appending to it in page order: the page opening, then a heading and a
 * table for each quantity, then a row for each unit. Text taken from the unit model is escaped
 * before it enters the markup, while colours and tag text go in as they are. The colours arrive in
 * a struct, so one builder makes both the themed page and the plain one.
 */
#include "views_unitsoverview.h"

#include "ulvo_colourtext.h"
#include "ulvo_domxml.h"
#include "ulvo_gui_colours.h"

namespace ryn
{

namespace
{

ulvo::String escaped(const ulvo::String& text)
{
    return ulvo::DomXmlFormat::escapeXmlText(text);
}

// The value goes between the quotes unescaped, so it must not hold a double quote itself. The
// leading space lets calls be chained straight after a tag name.
ulvo::String attribute(const wchar_t* name, const ulvo::String& value)
{
    return ulvo::String(L" ") + name + L"=\"" + value + L"\"";
}

ulvo::String colourText(const wxColour& colour)
{
    return ulvo::ColourRgba<unsigned char>{colour.Red(), colour.Green(), colour.Blue()}.toString();
}

void appendUnitRow(ulvo::String& page, const ulvo::units::UnitQuantity& quantity,
                   const ulvo::units::UnitDefinition& unit)
{
    page += L"<tr>";
    page += L"<td valign=\"top\">" + escaped(unit.longName) + L"</td>";
    page += L"<td valign=\"top\">" + escaped(unit.displayUnit) + L"</td>";
    // The name is the quantity's id and the unit's id joined by a colon: ids "speed" and "km/h"
    // show as speed:km/h.
    page += L"<td valign=\"top\">" + escaped(quantity.id) + L":" + escaped(unit.id.unit);
    if (!unit.aliases.empty())
    {
        page += L"<br><br><i>Aliases:</i>";
        for (const ulvo::String& alias : unit.aliases)
            page += L"<br>" + escaped(alias);
    }
    page += L"</td></tr>";
}

void appendQuantity(ulvo::String& page, const ulvo::units::UnitQuantity& quantity,
                    const UnitsOverviewColours& colours)
{
    page += L"<p><b>" + escaped(quantity.displayText()) + L" Units</b><br>";
    page += L"<table width=\"100%\" border=\"1\" cellpadding=\"5\" cellspacing=\"0\"";
    // The table tag is still open here, so a themed page can add its border colours to it; a plain
    // page leaves them to the renderer.
    if (!colours.plain)
    {
        page += L" bordercolor =\"" + colours.border + L"\"";
        page +=
            attribute(L"bordercolorlight", colours.border) + attribute(L"bordercolordark", colours.border);
    }
    page += L">";
    page += L"<tr><th align=\"left\" width=\"50%\">Name</th><th align=\"left\" width=\"20%\">Unit</th>"
            L"<th align=\"left\" width=\"30%\">Math/Script Name</th></tr>";
    for (const ulvo::units::UnitDefinition& unit : quantity.units)
        appendUnitRow(page, quantity, unit);
    page += L"</table></p><br><br>";
}

} // namespace

UnitsOverviewColours themeUnitsOverviewColours()
{
    using ulvo::gui::wx::SystemColour;
    // Filled by position, in the struct's order of background, text, border, link and plain, so
    // reordering the fields would mix up the colours without an error.
    return {colourText(SystemColour(wxSYS_COLOUR_WINDOW)), colourText(SystemColour(wxSYS_COLOUR_WINDOWTEXT)),
            colourText(SystemColour(wxSYS_COLOUR_BTNSHADOW)),
            colourText(SystemColour(wxSYS_COLOUR_HIGHLIGHT)), false};
}

ulvo::String unitsOverviewHtml(const ulvo::units::UnitsModel& units, const UnitsOverviewColours& colours)
{
    ulvo::String page = L"<html><body";
    if (!colours.plain)
        page += attribute(L"bgcolor", colours.background) + attribute(L"text", colours.text) +
                attribute(L"link", colours.link);
    page += L">";
    page += L"<h2>Units Overview</h2><h3>" + escaped(L"Ulvo Ryndesk") + L"</h3>";
    for (int q = 0; q < units.quantityCount(); ++q)
        appendQuantity(page, units.quantityAt(q), colours);
    page += L"</body></html>";
    return page;
}

} // namespace ryn
