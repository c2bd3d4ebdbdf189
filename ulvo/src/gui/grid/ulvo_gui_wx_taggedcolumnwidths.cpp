/*
 * Moves column widths between a grid, a map keyed by tag and an XML text. Saving writes from the
 * map and not from the grid, so capture has to run first; loading parses the text into the map and
 * then applies it. Columns without a tag are passed over in both directions.
 */
#include "ulvo_gui_wx_taggedcolumnwidths.h"

#include "ulvo_archive.h"
#include "ulvo_archivexml.h"
#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_variant.h"

#include <climits>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace ulvo
{

namespace
{

// General format, six significant digits, whatever the process locale.
String widthText(float width)
{
    // The classic locale writes a point as decimal separator; a decimal comma would be taken for
    // the separator between pieces when the text is read back.
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << width;
    return String(out.str());
}

} // namespace

int TaggedGridColumnWidths::tagOf(gui::wx::AbstractGrid& grid, int column)
{
    Model* model = grid.model();
    if (!model)
        return -1;
    bool ok = false;
    // Row -1 addresses the header. A value that is no number and a negative one both end as -1,
    // which callers read as "no tag".
    const int tag = model->data(ModelIndex(-1, column), RoleColumnTag).toInt(&ok);
    return ok && tag >= 0 ? tag : -1;
}

void TaggedGridColumnWidths::captureColumn(gui::wx::AbstractGrid& grid, int column)
{
    const int tag = tagOf(grid, column);
    if (tag >= 0)
        m_widths[tag] = grid.columnAxis()->itemSize(column);
}

// Adds to the map without emptying it: widths of tags the grid does not show stay remembered. If
// two columns share a tag, the later one wins.
void TaggedGridColumnWidths::capture(gui::wx::AbstractGrid& grid)
{
    for (int column = 0; column < grid.columnAxis()->count(); ++column)
        captureColumn(grid, column);
}

void TaggedGridColumnWidths::applyColumn(gui::wx::AbstractGrid& grid, int column) const
{
    const int tag = tagOf(grid, column);
    if (tag < 0)
        return;
    if (const auto found = m_widths.find(tag); found != m_widths.end())
        grid.setColWidth(column, found->second);
}

void TaggedGridColumnWidths::apply(gui::wx::AbstractGrid& grid) const
{
    for (int column = 0; column < grid.columnAxis()->count(); ++column)
        applyColumn(grid, column);
}

String TaggedGridColumnWidths::widthsText() const
{
    String text;
    for (const auto& [tag, width] : m_widths)
    {
        if (!text.empty())
            text += L',';
        // Widths 80 for tag 3 and 120.5 for tag 7 become "3:80,7:120.5".
        text += String::Format("%d:", tag) + widthText(width);
    }
    return text;
}

// Pieces without a tag and a width that both parse, and widths of 0 or less, are skipped: a
// piece read as 0 would hide a column.
void TaggedGridColumnWidths::parseWidths(const String& text)
{
    // The null escape character turns off wxSplit's backslash escapes, so the text is cut at every
    // comma.
    for (const wxString& piece : wxSplit(text, L',', L'\0'))
    {
        const wxArrayString parts = wxSplit(piece, L':', L'\0');
        long tag = -1;
        double width = 0.0;
        // ToCDouble expects a decimal point in any locale, which matches what widthText writes.
        if (parts.size() < 2 || !parts[0].ToLong(&tag) || !parts[1].ToCDouble(&width))
            continue;
        // From "3:80,x:5,7:0,3:90" only tag 3 remains, with width 90, since a later piece replaces
        // an earlier one. The upper bound keeps the cast to int from changing the tag.
        if (tag >= 0 && tag <= INT_MAX && width > 0.0)
            m_widths[static_cast<int>(tag)] = static_cast<float>(width);
    }
}

void TaggedGridColumnWidths::serialize(const String& elementName, gui::wx::AbstractGrid& grid,
                                       Archive& archive)
{
    if (!archive.isLoading() && m_widths.empty())
        return;
    const Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(elementName.wc_str()))
        return;
    gui::GridAxis& axis = *grid.columnAxis();
    // Starts as the grid's present size, which is what saving writes; loading passes the same
    // variable to receive the stored value.
    int total = axis.totalSize();
    String text = archive.isLoading() ? String() : widthsText();
    archive.namedValue(L"total", total);
    archive.namedValue(L"w", text);
    if (!archive.isLoading())
        return;
    axis.setAvailableLength(total);
    parseWidths(text);
    apply(grid);
}

void TaggedGridColumnWidths::loadFromText(gui::wx::AbstractGrid& grid, const String& xml)
{
    // serialize reads both values before it touches the grid, so a runtime_error while parsing or
    // reading changes no width. Exceptions of other types still reach the caller.
    try
    {
        ArchiveXml archive(Archive::kLoading);
        archive.fromString(xml);
        serialize(L"tagged_cols", grid, archive);
    }
    catch (const std::runtime_error&)
    {
    }
}

String TaggedGridColumnWidths::saveToText(gui::wx::AbstractGrid& grid)
{
    String text;
    try
    {
        ArchiveXml archive(Archive::kSaving);
        serialize(L"tagged_cols", grid, archive);
        archive.toString(text, false);
    }
    catch (const std::runtime_error&)
    {
        return String();
    }
    return text;
}

std::shared_ptr<SettingsProperty> TaggedGridColumnWidths::settings(const String& key,
                                                                   gui::wx::AbstractModelGrid* grid)
{
    return std::make_shared<SettingsPropertyLambda>(
        key,
        [grid]
        {
            // A fresh object for each read, so no widths linger from an earlier one.
            TaggedGridColumnWidths widths;
            widths.capture(*grid);
            return Variant(widths.saveToText(*grid));
        },
        [grid](const Variant& value) { TaggedGridColumnWidths().loadFromText(*grid, value.toString()); });
}

} // namespace ulvo
