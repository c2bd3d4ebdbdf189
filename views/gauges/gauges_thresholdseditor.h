#pragma once
// The dialog in which a thresholds property's bands are edited: the band panel above OK and Cancel.
#include "gauges_thresholdspanel.h"

#include "ulvo_gui_wx_dialog.h"

namespace ryn
{

class GaugeThresholdsEditor : public ulvo::gui::wx::Dialog
{
public:
    // Resizable, 500 x 300 at 96 dots per inch, centred.
    explicit GaugeThresholdsEditor(wxWindow* parent);

    // The bands only; the state colours are neither taken nor written.
    void setThresholds(const GaugeThresholds& thresholds) { m_panel->setThresholds(thresholds); }
    void thresholds(GaugeThresholds& out) const { m_panel->thresholds(out); }

    GaugeThresholdsPanel& panel() { return *m_panel; }

private:
    GaugeThresholdsPanel* m_panel;
};

} // namespace ryn
