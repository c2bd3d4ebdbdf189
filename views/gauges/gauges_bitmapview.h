#pragma once
// The dockable view of one bitmap gauge, which fills it. A still picture needs no layers: the
// view paints through one buffer that every bitmap view shares, and is never erased first.
#include "gauges_bitmapgauge.h"

#include "workspace_apppanel.h"

namespace ryn
{

class BitmapView : public AppPanel
{
public:
    explicit BitmapView(wxWindow* parent);

    // The gauge alone is bound: the picture follows no cursor.
    void setProject(AppProject* project) override;
    // The view's properties, then the gauge's.
    void defineProperties(ulvo::PropertyModel& model) override;
    // The common part, then the gauge inside "gauge".
    void serialize(ulvo::Archive& archive) override;
    void configure() override { m_gauge.configure(); }
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;

    BitmapGauge& gauge() { return m_gauge; }

private:
    void onPaint(wxPaintEvent& event);

    BitmapGauge m_gauge;
};

} // namespace ryn
