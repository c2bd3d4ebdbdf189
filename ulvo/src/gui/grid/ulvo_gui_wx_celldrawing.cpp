#include "ulvo_gui_wx_celldrawing.h"

#include "ulvo_gui_textfit.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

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

int textWidthOn(const wxDC& dc, const String& text)
{
    return dc.GetTextExtent(text).x;
}

} // namespace

wxFont boldVariant(const wxFont& font)
{
    auto& cache = boldFontCache();
    const auto hit =
        std::find_if(cache.begin(), cache.end(),
                     [&](const BoldFontPair& pair) { return pair.font.GetRefData() == font.GetRefData(); });
    if (hit != cache.end())
    {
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

void drawCellLabel(wxDC& dc, const String& text, const wxRect& content, int horizontal, int vertical,
                   bool ellipsize)
{
    wxRect area = content;
    wxRect label = content;
    String shown = text;
    bool shortened = false;
    int flags = 0;
    if (horizontal == 1)
    {
        const int width = textWidthOn(dc, shown);
        const int x = area.x + (area.width - width) / 2;
        if (!(ellipsize && x < area.x))
        {
            label.x = x;
            label.width = width;
        }
        flags |= wxALIGN_CENTRE_HORIZONTAL;
    }
    else if (horizontal == 2)
    {
        if (ellipsize)
        {
            fitTextToWidth(shown, area.width, dc);
            shortened = true;
        }
        const int width = textWidthOn(dc, shown);
        area.x += area.width - width - 1;
        area.width = width;
        label.x = area.x;
        label.width = area.width;
        flags |= wxALIGN_RIGHT;
    }
    if (vertical == 1)
    {
        const int height = dc.GetTextExtent(shown).y;
        const int y = area.y + (area.height - height) / 2;
        if (!(ellipsize && y < area.y))
            label = wxRect(area.x, y, area.width, height);
        flags |= wxALIGN_CENTRE_VERTICAL;
    }
    else if (vertical == 2)
    {
        const int height = dc.GetTextExtent(shown).y;
        area.y += area.height - height - 1;
        area.height = height;
        label.y = area.y;
        label.height = area.height;
        flags |= wxALIGN_BOTTOM;
    }
    if (ellipsize && !shortened)
        fitTextToWidth(shown, area.width, dc);
    dc.DrawLabel(shown, wxNullBitmap, label, flags);
}

wxSize checkBoxSize(wxWindow* window)
{
    return wxRendererNative::Get().GetCheckBoxSize(window);
}

wxRect checkBoxRectInCell(const wxRect& cell, int alignment, wxWindow* window)
{
    const wxSize box = checkBoxSize(window);
    wxRect area = cell;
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
    const wxRect box = wxRect(checkBoxSize(window)).CentreIn(cell);
    wxRendererNative::Get().DrawCheckBox(window, dc, box, flags);
}

} // namespace ulvo::gui::wx
