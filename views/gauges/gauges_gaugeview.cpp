/*
 * Connects a gauge to a docked panel, turning project signals, dropped names and the gauge's
 * repaint requests into invalidations of a layered canvas. Loads, closings and changes of channels
 * or limits invalidate the whole canvas. A cursor change first goes through onCursorData, which
 * compares the present reading with the one stored at the last foreground paint and stops when
 * they match. Until a kind has called attachGauge, m_gauge is null and the forwarding methods
 * serve the panel alone.
 */
#include "gauges_gaugeview.h"

#include "gauges_gauge.h"
#include "gauges_viewwiring.h"

#include "project_appproject.h"
#include "views_channelpicker.h"

#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_namelistdata.h"

#include <wx/dnd.h>

#include <algorithm>

namespace ryn
{

namespace
{

// Names dragged from other programs arrive through the toolkit's drop target.
class GaugeViewDropTarget : public wxDropTarget
{
public:
    // The base class takes ownership of the data object. The view is held by a guarded pointer,
    // and a drop that finds it gone is refused.
    explicit GaugeViewDropTarget(GaugeView& view)
        : wxDropTarget(new ulvo::gui::wx::NameListClipboardData), m_view(&view)
    {
    }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult result) override
    {
        GaugeView* view = m_view.get();
        // GetData copies the dropped data into the data object; before it succeeds, the names read
        // below are not those of this drop.
        if (!view || !GetData())
            return wxDragNone;
        ulvo::gui::wx::DragInfo info;
        // The toolkit reports the drop in client coordinates, while the drag information carries a
        // screen position.
        info.current = view->ClientToScreen(wxPoint(x, y));
        ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
        const auto* data = static_cast<ulvo::gui::wx::NameListClipboardData*>(GetDataObject());
        return static_cast<wxDragResult>(view->dropChannels(data->names, event, result));
    }

private:
    ulvo::GuardedPtr<GaugeView> m_view;
};

} // namespace

GaugeView::GaugeView(wxWindow* parent, bool withoutBackground)
    : AppPanel(parent, 0, "AppPanel"), m_hasBackground(!withoutBackground)
{
    auto foreground = [this](ulvo::gui::wx::OffscreenBitmap& layer) { drawForeground(layer); };
    if (m_hasBackground)
        m_canvas.attach(
            this, [this](ulvo::gui::wx::OffscreenBitmap& layer) { paintBackground(layer); }, foreground);
    else
        m_canvas.attach(this, foreground);
    setAcceptsChannelDrops(true);
    bindDragEvents(this);
    // The window takes ownership of its drop target, so nothing here deletes it.
    SetDropTarget(new GaugeViewDropTarget(*this));
}

GaugeView::~GaugeView() = default;

void GaugeView::setProject(AppProject* project)
{
    // Has to precede the base call, which changes what project() returns; connectProject follows
    // it for the same reason. The gauge is bound last, when the view already has the new project.
    disconnectProject();
    AppPanel::setProject(project);
    connectProject();
    if (m_gauge != nullptr)
        m_gauge->setProject(project);
}

void GaugeView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    if (m_gauge != nullptr)
        m_gauge->defineProperties(model);
}

void GaugeView::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    AppPanel::onChannelRenamed(oldName, newName);
    if (m_gauge != nullptr)
        m_gauge->onChannelRenamed(oldName, newName);
}

void GaugeView::attachGauge(Gauge& gauge)
{
    // Just the address is kept: the kind owns the gauge and must keep it alive while the view uses
    // it.
    m_gauge = &gauge;
    gauge.setStoresProperties(false);
    // From here on cursor changes reach the gauge through onCursorData, which can skip those that
    // would show nothing new.
    gauge.setHostFollowsCursor(true);
    connectGaugeTitle(*this, gauge);
    gauge.setRepaintCallback([this] { redrawAll(); });
}

void GaugeView::disconnectProject()
{
    AppProject* bound = project();
    if (!bound)
        return;
    bound->cursorDataChanged.disconnectReceiver(this);
    bound->logLoaded.disconnectReceiver(this);
    bound->logClosed.disconnectReceiver(this);
    bound->channelsChanged.disconnectReceiver(this);
    bound->limitsChanged.disconnectReceiver(this);
}

void GaugeView::connectProject()
{
    AppProject* bound = project();
    if (!bound)
        return;
    bound->cursorDataChanged.connect(this, [this] { onCursorData(); });
    bound->logLoaded.connect(this, [this] { redrawAll(); });
    bound->logClosed.connect(this, [this] { redrawAll(); });
    bound->channelsChanged.connect(this, [this] { redrawAll(); });
    bound->limitsChanged.connect(this, [this] { redrawAll(); });
}

void GaugeView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    if (info)
        setConfigureCaptionButton(*info);
}

int GaugeView::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                            int proposed)
{
    // Both the count and the length are limited, since names may come from other programs. From
    // "", "Speed" and "RPM" the view binds "Speed" and stops; if no name is usable the channel
    // stays as it was.
    const std::size_t considered = std::min(names.size(), ChannelPicker::kMaxDroppedNames);
    for (std::size_t i = 0; i < considered; ++i)
    {
        if (!names[i].empty() && names[i].length() <= ChannelPicker::kMaxDroppedNameLength)
        {
            setChannel(names[i]);
            break;
        }
    }
    return proposed;
}

void GaugeView::refresh()
{
    // Without a background the foreground is the canvas's only layer, which only a full
    // invalidation draws again.
    if (m_hasBackground)
        m_canvas.invalidateOverlay();
    else
        m_canvas.invalidate();
}

void GaugeView::onCursorData()
{
    // Before the first paint there is no stored reading, so the change goes through.
    if (m_shownReading && *m_shownReading == CursorReading::of(project(), shownChannels()))
        return;
    // The gauge takes its new values before the foreground is invalidated, so the next paint shows
    // them.
    if (m_gauge != nullptr)
        m_gauge->refreshValues();
    refresh();
}

void GaugeView::drawForeground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    // Stored at the paint and not in onCursorData, so that it describes what is on screen even
    // when a load or a resize caused the drawing. Storing a reading that was not painted would
    // make onCursorData skip a needed redraw.
    m_shownReading = CursorReading::of(project(), shownChannels());
    paintForeground(layer);
}

void GaugeView::redrawAll()
{
    m_canvas.invalidate();
}

void GaugeView::markBackgroundStale()
{
    m_canvas.markStale();
}

ulvo::String GaugeView::defaultChannelName() const
{
    return defaultGaugeChannel(project());
}

} // namespace ryn
