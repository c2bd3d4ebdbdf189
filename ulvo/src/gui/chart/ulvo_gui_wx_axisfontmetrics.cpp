#include "ulvo_gui_wx_axisfontmetrics.h"

#include <wx/dcmemory.h>

namespace ulvo::gui::wx
{

AxisTickGenMetricsWxFont::AxisTickGenMetricsWxFont(const wxFont& font) : m_font(font) {}

AxisTickGenMetricsWxFont::~AxisTickGenMetricsWxFont() = default;

void AxisTickGenMetricsWxFont::begin()
{
    m_dc = std::make_unique<wxMemoryDC>();
    m_dc->SetFont(m_font);
}

void AxisTickGenMetricsWxFont::end()
{
    m_dc.reset();
}

AxisTickGenMetrics::Extent AxisTickGenMetricsWxFont::textExtent(const String& text)
{
    if (!m_dc)
        begin();
    const wxSize size = m_dc->GetTextExtent(text);
    return {size.x, size.y};
}

} // namespace ulvo::gui::wx
