/*
 * Places and draws cell text and themed check boxes, and keeps small caches so that painting many
 * cells does not repeat costly font and theme work. drawCellLabel has layoutCellLabel cut and
 * place the text, then draws from the resulting rectangle, flags and size. The layout itself
 * touches no device context: it measures through the functions it is given. The caches are plain
 * statics without locks.
 */
#include "ulvo_gui_wx_celldrawing.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_gui_wx_textline.h"
#include "ulvo_textfit.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace ulvo::gui::wx
{
namespace
{

constexpr std::size_t kBoldFontCacheSize = 8;

struct BoldFontPair
{
    wxFont font;
    wxFont bold;
};

// Most recently used first.
std::vector<BoldFontPair>& boldFontCache()
{
    static std::vector<BoldFontPair> cache;
    return cache;
}

} // namespace

wxFont boldVariant(const wxFont& font)
{
    auto& cache = boldFontCache();
    // Fonts are matched by their shared data, not by comparing attributes, so copies of one font
    // hit while an equal font built separately gets its own entry. The copy kept in the entry
    // holds a reference, so that pointer cannot come to mean another font while the entry lives.
    const auto hit =
        std::find_if(cache.begin(), cache.end(),
                     [&](const BoldFontPair& pair) { return pair.font.GetRefData() == font.GetRefData(); });
    if (hit != cache.end())
    {
        // Moves the hit to the front and keeps the rest in order: A, B, C with a hit on C becomes
        // C, A, B. The entry dropped from a full cache is thus the one unused for longest.
        std::rotate(cache.begin(), hit, hit + 1);
        return cache.front().bold;
    }
    wxFont bold(font);
    bold.SetNumericWeight(wxFONTWEIGHT_BOLD);
    if (cache.size() == kBoldFontCacheSize)
        cache.pop_back();
    cache.insert(cache.begin(), BoldFontPair{font, bold});
    return bold;
}

CellLabelLayout layoutCellLabel(const String& text, const wxRect& content, int horizontal, int vertical,
                                bool ellipsize, const TextExtent& extent,
                                const ulvo::TextHeadWidths& headWidths)
{
    // Measuring lays the text out, so the last text measured is remembered.
    String measured;
    wxSize measuredSize;
    const TextExtent once = [&](const String& piece)
    {
        // A zero size counts as not yet measured. This makes the first call measure even an empty
        // text, which would otherwise match the initial empty string.
        if (piece != measured || measuredSize == wxSize())
        {
            measured = piece;
            measuredSize = extent(piece);
        }
        return measuredSize;
    };
    const ulvo::TextWidth width = [&once](const String& piece) { return once(piece).x; };
    wxRect area = content;
    CellLabelLayout layout{text, content, 0};
    const auto fit = [&](int fitWidth)
    {
        if (headWidths)
            fitTextToWidth(layout.text, fitWidth, width, headWidths);
        else
            fitTextToWidth(layout.text, fitWidth, width);
    };
    bool shortened = false;
    // Left text is cut before its height is taken, so the long text is never measured whole.
    if (ellipsize && horizontal == 0 && text.find(L'\n') == String::npos)
    {
        fit(area.width);
        shortened = true;
    }
    if (horizontal == 1)
    {
        const int textWidth = width(layout.text);
        const int x = area.x + (area.width - textWidth) / 2;
        // In a content rectangle at 10, 100 wide, a text of 60 starts at 30. One of 130 would
        // start at -5: with ellipsize the full rectangle is kept and the text is cut further down,
        // without it the text spills over both sides.
        if (!(ellipsize && x < area.x))
        {
            layout.rect.x = x;
            layout.rect.width = textWidth;
        }
        layout.flags |= wxALIGN_CENTRE_HORIZONTAL;
    }
    else if (horizontal == 2)
    {
        if (ellipsize)
        {
            fit(area.width);
            shortened = true;
        }
        // Measured after the cut, because the rectangle is built from the shown text. In 100
        // pixels from 10, a text of 40 starts at 69 and ends at 108, one short of the last pixel,
        // 109.
        const int textWidth = width(layout.text);
        area.x += area.width - textWidth - 1;
        area.width = textWidth;
        layout.rect = area;
        layout.flags |= wxALIGN_RIGHT;
    }
    if (vertical == 1)
    {
        const int textHeight = once(layout.text).y;
        const int y = area.y + (area.height - textHeight) / 2;
        // Built from area, so right-aligned text keeps its narrowed columns, while centred text
        // gets the full width back and relies on its flag to be centred when drawn.
        if (!(ellipsize && y < area.y))
            layout.rect = wxRect(area.x, y, area.width, textHeight);
        layout.flags |= wxALIGN_CENTRE_VERTICAL;
    }
    else if (vertical == 2)
    {
        const int textHeight = once(layout.text).y;
        area.y += area.height - textHeight - 1;
        area.height = textHeight;
        layout.rect.y = area.y;
        layout.rect.height = area.height;
        layout.flags |= wxALIGN_BOTTOM;
    }
    // Cuts what was left whole so far: centred text and left-aligned text with line breaks.
    if (ellipsize && !shortened)
        fit(area.width);
    layout.extent = once(layout.text);
    return layout;
}

void drawCellLabel(wxDC& dc, const String& text, const wxRect& content, int horizontal, int vertical,
                   bool ellipsize)
{
    const CellLabelLayout layout = layoutCellLabel(
        text, content, horizontal, vertical, ellipsize,
        [&dc](const String& piece) { return TextCache::shared().extent(dc, piece); },
        [&dc](const String& piece) { return textLineHeadWidths(dc, piece); });
    if (layout.text.find(L'\n') != String::npos)
    {
        dc.DrawLabel(layout.text, wxNullBitmap, layout.rect, layout.flags);
        return;
    }
    if (layout.text.empty())
        return;
    // One line placed as DrawLabel places it, without measuring the text again.
    const wxRect& rect = layout.rect;
    // GetRight and GetBottom name the last pixel inside, hence the + 1 below. A rectangle from 69
    // to 108 with a text 40 wide gives 108 + 1 - 40 = 69, the x the layout chose.
    const wxSize size = layout.extent;
    int x = rect.GetLeft();
    if (layout.flags & wxALIGN_RIGHT)
        x = rect.GetRight() + 1 - size.x;
    else if (layout.flags & wxALIGN_CENTRE_HORIZONTAL)
        x = (rect.GetLeft() + rect.GetRight() + 1 - size.x) / 2;
    int y = rect.GetTop();
    if (layout.flags & wxALIGN_BOTTOM)
        y = rect.GetBottom() + 1 - size.y;
    else if (layout.flags & wxALIGN_CENTRE_VERTICAL)
        y = (rect.GetTop() + rect.GetBottom() + 1 - size.y) / 2;
    TextCache::shared().draw(dc, layout.text, x, y);
}

wxSize checkBoxSize(wxWindow* window)
{
    // The theme is asked once per scale: asking costs a style lookup, and grids ask per cell.
    static std::vector<std::pair<double, wxSize>> sizes;
    const double scale = window ? window->GetDPIScaleFactor() : 1.0;
    for (const auto& [known, size] : sizes)
        if (known == scale)
            return size;
    const wxSize size = wxRendererNative::Get().GetCheckBoxSize(window);
    sizes.emplace_back(scale, size);
    return size;
}

wxRect checkBoxRectInCell(const wxRect& cell, int alignment, wxWindow* window)
{
    const wxSize box = checkBoxSize(window);
    wxRect area = cell;
    // Narrowing the area to the box's own width makes CentreIn move the box only vertically. At
    // scale 1, a box of 13 by 13 in a cell 20 high at x 100 lands at x 105, 3 pixels down.
    if (alignment != 1)
    {
        area.x += static_cast<int>(ScaleForDpi(window, 5));
        area.width = box.x;
    }
    return wxRect(box).CentreIn(area);
}

void drawCellCheckBox(wxWindow* window, wxDC& dc, const wxRect& cell, int state)
{
    int flags = 0;
    if (state & kCellChecked)
        flags |= wxCONTROL_CHECKED;
    if (state & kCellUndetermined)
        flags |= wxCONTROL_UNDETERMINED;
    if (state & kCellCheckBoxHot)
        flags |= wxCONTROL_CURRENT;
    if (state & kCellGreyed)
        flags |= wxCONTROL_DISABLED;
    // Centring a rectangle that already has the box's size leaves it in place, so the result of
    // checkBoxRectInCell can be passed as the cell.
    const wxRect box = wxRect(checkBoxSize(window)).CentreIn(cell);
    wxRendererNative::Get().DrawCheckBox(window, dc, box, flags);
}

} // namespace ulvo::gui::wx
