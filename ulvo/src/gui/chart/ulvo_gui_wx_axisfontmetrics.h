#pragma once
// Measures axis tick labels in a window font, for axes drawn by hand into a device context.
#include "ulvo_axisticks.h"

#include <wx/font.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class wxMemoryDC;

namespace ulvo::gui::wx
{

class AxisTickGenMetricsWxFont : public AxisTickGenMetrics
{
public:
    explicit AxisTickGenMetricsWxFont(const wxFont& font);
    ~AxisTickGenMetricsWxFont() override;

    void begin() override;
    void end() override;
    Extent textExtent(const String& text) override;

private:
    using Extents = std::unordered_map<String, Extent, StringHash>;
    // The extents measured in `font` by every axis so far.
    static std::shared_ptr<Extents> sharedExtents(const wxFont& font);

    wxFont m_font;
    std::unique_ptr<wxMemoryDC> m_dc;
    // Measuring through pango is most of an axis's cost, and the same labels recur every frame and
    // on every axis in the font, a new window's included.
    std::shared_ptr<Extents> m_extents;
};

} // namespace ulvo::gui::wx
