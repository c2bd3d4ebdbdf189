#pragma once
// The time or distance ruler above a log view's lanes: ticks and labels of the visible range, the
// axis label in the left margin, the log's markers and, while dragging, the drag arrow.
#include "ruler_rulerbase.h"

#include "ulvo_axisticks.h"
#include "ulvo_gui_wx_axisfontmetrics.h"

#include <memory>

namespace ryn
{

class Ruler : public RulerBase
{
public:
    explicit Ruler(wxWindow* parent);

    void paint(ulvo::gui::wx::OffscreenBitmap& image) override;
    void updateTicks() override;

    void setLabel(const ulvo::String& label);
    const ulvo::String& label() const { return m_label; }
    // The generator's minor step in axis units (seconds or displayed distance), which snapping uses.
    double minorTickSpacing() const { return m_ticks.minorStepValue(); }
    ulvo::gui::wx::AxisTickGen& ticks() { return m_ticks; }

private:
    ulvo::gui::wx::AxisTickGen m_ticks;
    // Kept while the font stays, with the label sizes it has measured: every zoom step lays the
    // labels out again, mostly with texts measured before.
    std::shared_ptr<ulvo::gui::wx::AxisTickGenMetricsWxFont> m_metrics;
    wxFont m_metricsFont;
    ulvo::String m_label;
};

} // namespace ryn
