#pragma once
// The dockable view of one label gauge, which fills it.
#include "gauges_gaugeview.h"
#include "gauges_labelgauge.h"

namespace ryn
{

class LabelView : public GaugeView
{
public:
    explicit LabelView(wxWindow* parent);

    // The common part, then the gauge inside "gauge".
    void serialize(ulvo::Archive& archive) override;
    void configure() override { m_gauge.configure(); }
    void refreshView() override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    ValueSource* valueSource() override { return m_gauge.valueSource(); }
    void bindDefaultChannel() override { m_gauge.bindDefaultChannel(); }
    void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) override;
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override;

    LabelGauge& gauge() { return m_gauge; }

private:
    LabelGauge m_gauge;
};

} // namespace ryn
