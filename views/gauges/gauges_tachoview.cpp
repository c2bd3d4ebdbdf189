#include "gauges_tachoview.h"

#include "gauges_bitmapsurface.h"
#include "gauges_renderer.h"
#include "gauges_tachoconfigdialog.h"
#include "gauges_viewwiring.h"

#include "tools_placedialog.h"

#include "ulvo_archive.h"

namespace ryn
{

namespace
{

constexpr int kTachoViewMinimumSide = 40;
// A scale that needs more has too many numbers to read at any size.
constexpr int kTachoViewLargestLegibleSide = 800;

} // namespace

TachoView::TachoView(wxWindow* parent) : GaugeView(parent), m_gauge(this)
{
    m_gauge.setTitle(getTitle());
    attachGauge(m_gauge);
    SetMinSize(wxSize(kTachoViewMinimumSide, kTachoViewMinimumSide));
    // The dial is drawn again only after a setting changed.
    m_gauge.setRepaintCallback(
        [this]
        {
            if (m_gauge.needsRerender())
                markBackgroundStale();
            GaugeView::refresh();
        });
    m_gauge.renderer().changed.connect(this, [this] { onRendererChanged(); });
}

TachoView::~TachoView()
{
    // The dialog edits the gauge, which goes before the view's child windows.
    delete m_dialog.get();
}

wxSize TachoView::legibleSize() const
{
    wxSize size = GetMinSize();
    while (std::max(size.x, size.y) < kTachoViewLargestLegibleSide &&
           !m_gauge.renderer().tickLabelsApart(wxRect(size)))
        size += size / 10;
    return size;
}

void TachoView::onRendererChanged()
{
    InvalidateBestSize();
    TachoConfigDialog* dialog = m_dialog.get();
    if (dialog && dialog->IsShown())
        dialog->refresh();
    AppPanel::notifyPropertiesPanel(this);
}

void TachoView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"ren"))
            m_gauge.renderer().serializeBackgroundImage(archive);
    }
    if (archive.isLoading())
        m_gauge.invalidate();
}

void TachoView::refreshView()
{
    redrawAll();
}

void TachoView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                    wxContextMenuEvent* event)
{
    appendConfigureItem(menu, L"Configure Gauge...", *this);
    AppPanel::addContextMenuItems(menu, style, event);
}

void TachoView::configure()
{
    TachoConfigDialog* dialog = m_dialog.get();
    if (dialog)
        dialog->refresh();
    else
    {
        dialog = new TachoConfigDialog(*this);
        m_dialog = dialog;
    }
    placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
}

void TachoView::bindDefaultChannel()
{
    if (!m_gauge.valueSource().channelName().empty())
        return;
    const ulvo::String name = defaultChannelName();
    if (name.empty())
        return;
    setChannel(name);
    setTitle(name);
}

void TachoView::setChannel(const ulvo::String& name)
{
    m_gauge.setChannel(ChannelName(name));
    InvalidateBestSize();
}

void TachoView::paintBackground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.clearRerender();
    GaugeBitmapSurface binding(layer.bitmap());
    if (binding.isBound())
        m_gauge.renderer().drawBackground(binding.surface(), wxRect(layer.size()), GaugeDrawFlags{});
}

void TachoView::paintForeground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.setDirty(false);
    GaugeBitmapSurface binding(layer.bitmap());
    if (binding.isBound())
        m_gauge.renderer().drawValue(binding.surface(), wxRect(layer.size()), GaugeDrawFlags{});
}

} // namespace ryn
