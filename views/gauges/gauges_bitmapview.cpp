/*
 * Hosts one bitmap gauge as a panel and forwards project, properties, archive and painting to it.
 * Repaint requests from the gauge come back as a window refresh, which leads to onPaint.
 */
#include "gauges_bitmapview.h"

#include "gauges_renderer.h"
#include "gauges_viewwiring.h"

#include "ulvo_gui_wx_bufferedpaintdc.h"

namespace ryn
{

namespace
{

// Sharing works because views paint one after another on the GUI thread, each copying its result
// to the window before the next begins.
wxBitmap& sharedBitmapViewBuffer()
{
    static wxBitmap buffer;
    return buffer;
}

} // namespace

BitmapView::BitmapView(wxWindow* parent) : AppPanel(parent, 0, "AppPanel"), m_gauge(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &BitmapView::onPaint, this);
    m_gauge.setStoresProperties(false);
    // The gauge takes the panel's title before the two are connected.
    m_gauge.setTitle(getTitle());
    connectGaugeTitle(*this, m_gauge);
    m_gauge.setRepaintCallback([this] { Refresh(false); });
}

void BitmapView::setProject(AppProject* project)
{
    AppPanel::setProject(project);
    m_gauge.setProject(project);
}

void BitmapView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    m_gauge.defineProperties(model);
}

void BitmapView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    serializeGaugeElement(archive, m_gauge);
}

void BitmapView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    // Callers may pass no info, so the button is added only when there is one.
    if (info)
        setConfigureCaptionButton(*info);
}

void BitmapView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                     wxContextMenuEvent* event)
{
    appendConfigureItem(menu, L"Configure View...", *this);
    AppPanel::addContextMenuItems(menu, style, event);
}

void BitmapView::onPaint(wxPaintEvent&)
{
    ulvo::gui::wx::BufferedPaintDC dc(sharedBitmapViewBuffer(), this);
    // Set at each paint, so the gauge follows the window's size.
    m_gauge.setRect(wxRect(GetClientSize()));
    m_gauge.paint(dc, GaugeDrawFlags());
}

} // namespace ryn
