#include "ulvo_gui_wx_axisfontmetrics.h"

#include <wx/dcmemory.h>

namespace ulvo::gui::wx
{

namespace
{
constexpr std::size_t kMaxRememberedExtents = 4096;
}

AxisTickGenMetricsWxFont::AxisTickGenMetricsWxFont(const wxFont& font) : m_font(font) {}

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
    if (const auto known = m_extents.find(text); known != m_extents.end())
        return known->second;
    if (!m_dc)
    {
        m_dc = std::make_unique<wxMemoryDC>();
        m_dc->SetFont(m_font);
    }
    const wxSize size = m_dc->GetTextExtent(text);
    if (m_extents.size() >= kMaxRememberedExtents)
        m_extents.clear();
    return m_extents.emplace(text, Extent{size.x, size.y}).first->second;
}

} // namespace ulvo::gui::wx
