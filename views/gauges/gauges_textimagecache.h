#pragma once
// Value texts drawn from images kept between paints. Laying a text out costs several times
// copying its pixels, and a cursor moved back and forth shows the same few values again and
// again: each text is laid out and rendered once per font and colour, then only copied. Contexts
// that Cairo does not draw fall back to the toolkit's text calls. GUI thread only.
#include "ulvo_string.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <cstddef>
#include <list>
#include <memory>

class wxDC;

namespace ryn
{

class TextImageCache
{
public:
    explicit TextImageCache(std::size_t capacity = 64);
    ~TextImageCache();
    TextImageCache(const TextImageCache&) = delete;
    TextImageCache& operator=(const TextImageCache&) = delete;

    // The text's size in the font; the colour names the image a following `draw` copies.
    wxSize extent(wxDC& dc, const wxFont& font, const wxColour& colour, const ulvo::String& text);
    // The text with its top left at (x, y).
    void draw(wxDC& dc, const wxFont& font, const wxColour& colour, const ulvo::String& text, int x, int y);
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry;

    // The entry of the text in that font and colour, built and moved to the front; null where
    // Cairo does not draw.
    Entry* find(wxDC& dc, const wxFont& font, const wxColour& colour, const ulvo::String& text);

    std::size_t m_capacity;
    std::list<std::unique_ptr<Entry>> m_entries;
};

} // namespace ryn
