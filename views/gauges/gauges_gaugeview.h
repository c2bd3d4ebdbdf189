#pragma once
// The base of the dockable views that show one gauge filling the view. The gauge is painted in
// two cached layers: a background of scales and dials drawn again only when it goes stale, and a
// foreground of values drawn over a copy of it whenever a cursor move changes what it shows. The
// view follows the project's cursor, loads, channels and limits, binds dropped channel names and
// offers the caption's "Configure..." button.
#include "gauges_cursorreading.h"

#include "workspace_apppanel.h"

#include "ulvo_gui_wx_canvas.h"
#include "ulvo_string.h"

#include <optional>
#include <vector>

namespace ryn
{

class Gauge;
class ValueSource;

class GaugeView : public AppPanel
{
public:
    // A view without a background painter draws its foreground alone.
    explicit GaugeView(wxWindow* parent, bool withoutBackground = false);
    ~GaugeView() override;

    // Binds the attached gauge too.
    void setProject(AppProject* project) override;
    // The view's properties, then the attached gauge's.
    void defineProperties(ulvo::PropertyModel& model) override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    // Binds the first usable name; answers the proposed result.
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;

    virtual void bindDefaultChannel() {}
    // New cursor data: only the foreground is drawn again.
    virtual void refresh();
    // The gauge's single value source, or none.
    virtual ValueSource* valueSource() = 0;
    virtual void setChannel(const ulvo::String& name) {}
    // The channels whose values at the cursor the foreground shows; none for a view that shows
    // nothing of the cursor.
    virtual std::vector<ChannelName> shownChannels() { return {}; }
    // Each draws into its layer's top left `size()`.
    virtual void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) {}
    virtual void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) {}

    // Both layers are drawn again.
    void redrawAll();
    // The background is drawn again at the next paint, which the caller asks for.
    void markBackgroundStale();
    // The gauge base's rule over the view's project (defaultGaugeChannel).
    ulvo::String defaultChannelName() const;

protected:
    // Called at the end of a kind's constructor: the view archives the gauge's properties with
    // its own, the titles follow each other and the gauge's repaints draw both layers again.
    void attachGauge(Gauge& gauge);
    Gauge* attachedGauge() const { return m_gauge; }

private:
    void disconnectProject();
    void connectProject();
    // Only a move that changes what the foreground shows draws it again.
    void onCursorData();
    void drawForeground(ulvo::gui::wx::OffscreenBitmap& layer);

    ulvo::gui::wx::Canvas m_canvas;
    // What the foreground last drawn showed of the cursor; none before the first.
    std::optional<CursorReading> m_shownReading;
    bool m_hasBackground;
    Gauge* m_gauge = nullptr;
};

} // namespace ryn
