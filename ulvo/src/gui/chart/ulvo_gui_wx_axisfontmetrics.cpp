/*
 * Sizes label texts for one font and remembers the results in a map that objects built for an
 * equal font share. textExtent() looks there first and opens a memory device context only for an
 * unknown text. That context serves further misses until end() drops it, while the sizes stay
 * behind for later passes.
 */
#include "ulvo_gui_wx_axisfontmetrics.h"

#include <wx/dcmemory.h>

namespace ulvo::gui::wx
{

namespace
{
constexpr std::size_t kMaxRememberedExtents = 4096;
constexpr std::size_t kMaxRememberedFonts = 16;
} // namespace

std::shared_ptr<AxisTickGenMetricsWxFont::Extents> AxisTickGenMetricsWxFont::sharedExtents(const wxFont& font)
{
    // Measured on the GUI thread only, as every device context is.
    static std::vector<std::pair<wxFont, std::shared_ptr<Extents>>> fonts;
    for (const auto& [known, extents] : fonts)
        if (known == font)
            return extents;
    // Dropping the oldest entry only ends its sharing: objects that already hold that map keep it
    // alive through their own pointer.
    if (fonts.size() >= kMaxRememberedFonts)
        fonts.erase(fonts.begin());
    return fonts.emplace_back(font, std::make_shared<Extents>()).second;
}

AxisTickGenMetricsWxFont::AxisTickGenMetricsWxFont(const wxFont& font)
    : m_font(font), m_extents(sharedExtents(font))
{
}

AxisTickGenMetricsWxFont::~AxisTickGenMetricsWxFont() = default;

void AxisTickGenMetricsWxFont::begin()
{
    // The device context is opened by the first text not measured before.
}

void AxisTickGenMetricsWxFont::end()
{
    m_dc.reset();
}

AxisTickGenMetrics::Extent AxisTickGenMetricsWxFont::textExtent(const String& text)
{
    Extents& extents = *m_extents;
    if (const auto known = extents.find(text); known != extents.end())
        return known->second;
    if (!m_dc)
    {
        m_dc = std::make_unique<wxMemoryDC>();
        m_dc->SetFont(m_font);
    }
    const wxSize size = m_dc->GetTextExtent(text);
    // This empties the map for every axis sharing it; sizes are returned by value, so no caller is
    // left with a reference into it.
    if (extents.size() >= kMaxRememberedExtents)
        extents.clear();
    return extents.emplace(text, Extent{size.x, size.y}).first->second;
}

} // namespace ulvo::gui::wx
