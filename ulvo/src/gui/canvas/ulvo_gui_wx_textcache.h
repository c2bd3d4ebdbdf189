#pragma once
// Texts drawn from images kept between paints, shared by every view. Laying a text out costs
// several times copying its pixels, and a cursor moved back and forth shows the same few values,
// labels and axis numbers again and again: each text is laid out and rendered once per font,
// colour and device scale, then only copied; a text never shown before is put together from the
// glyphs of its characters where it can be. The images live in a least-recently-used list
// bounded in bytes, emptied when the system colours or a window's DPI change. Contexts that Cairo
// does not draw, decorated fonts, several lines, a solid text background, subpixel antialiasing
// and transforms other than a scale fall back to the toolkit's text calls. GUI thread only.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

class wxDC;

namespace ulvo::gui::wx
{

class GlyphComposer;

class TextCache : public GuardedObject
{
public:
    static constexpr std::size_t kDefaultCapacity = 4 * 1024 * 1024;

    explicit TextCache(std::size_t capacityBytes = kDefaultCapacity);
    ~TextCache() override;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The cache of the process, emptied when the toolkit reports new system colours.
    static TextCache& shared();

    // The text's size in the font, as `wxDC::GetTextExtent` gives it; the colour names the image a
    // following `draw` copies.
    wxSize extent(wxDC& dc, const wxFont& font, const wxColour& colour, const String& text);
    // The text with its top left at (x, y).
    void draw(wxDC& dc, const wxFont& font, const wxColour& colour, const String& text, int x, int y);
    // The text turned by `degrees` counter-clockwise about its top left at (x, y), as
    // `wxDC::DrawRotatedText` draws it.
    void drawRotated(wxDC& dc, const wxFont& font, const wxColour& colour, const String& text, int x, int y,
                     double degrees);
    // The same in the context's font and text colour; a solid text background goes to the
    // toolkit, which fills it.
    wxSize extent(wxDC& dc, const String& text);
    void draw(wxDC& dc, const String& text, int x, int y);
    void drawRotated(wxDC& dc, const String& text, int x, int y, double degrees);

    // The images' bytes and those of the glyphs new texts are put together from.
    std::size_t bytes() const;
    std::size_t capacity() const { return m_capacity; }
    std::size_t size() const { return m_entries.size(); }
    std::size_t hits() const { return m_hits; }
    std::size_t misses() const { return m_misses; }
    // Drops every image; the counts stay.
    void clear();

private:
    struct Key;
    struct KeyHash
    {
        std::size_t operator()(const Key* key) const;
    };
    struct KeyEqual
    {
        bool operator()(const Key* a, const Key* b) const;
    };
    struct Entry;
    using Entries = std::list<Entry>;

    // The entry of the text, built on a miss and moved to the front; null where the toolkit draws.
    Entry* find(wxDC& dc, const wxFont& font, const wxColour& colour, const String& text, double degrees);
    Entry* insert(Key&& key, wxDC& dc);
    // Copies the image with the text's origin at (x, y); false where that is no device pixel.
    bool paint(wxDC& dc, const Entry& entry, int x, int y);
    void evictTo(std::size_t bytes);

    std::size_t m_capacity;
    std::size_t m_bytes = 0;
    std::size_t m_hits = 0;
    std::size_t m_misses = 0;
    Entries m_entries;
    std::unordered_map<const Key*, Entries::iterator, KeyHash, KeyEqual> m_index;
    std::unique_ptr<GlyphComposer> m_composer;
};

} // namespace ulvo::gui::wx
