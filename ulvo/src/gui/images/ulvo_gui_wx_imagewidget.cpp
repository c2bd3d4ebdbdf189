#include "ulvo_gui_wx_imagewidget.h"

#include <wx/dcclient.h>

namespace ulvo::gui::wx
{

ImageWidget::ImageWidget(wxWindow* parent, const Icon& icon, long style)
    : Panel(parent, style, wxS("ulvopanel")), m_icon(icon)
{
    // A picture takes no input: as a childless panel it would take a dialog's first focus, and
    // Return and Space would reach no button.
    setFocusMode(1);
    Bind(wxEVT_SIZE, &ImageWidget::onSize, this);
    updateBitmap();
}

void ImageWidget::setIcon(const Icon& icon)
{
    m_icon = icon;
    updateBitmap();
}

void ImageWidget::updateBitmap()
{
    if (m_icon.isEmpty())
        m_bitmap = wxBitmap();
    else if (m_stretch)
        m_bitmap = m_icon.source()->scaledInside(GetSize());
    else
    {
        m_bitmap = m_icon.getBitmap(this);
        if (m_bitmap.IsOk())
            SetMinSize(m_bitmap.GetLogicalSize());
    }
    Refresh();
}

void ImageWidget::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_stretch)
        updateBitmap();
}

void ImageWidget::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(effectiveBackgroundColour()));
    dc.Clear();
    if (!m_bitmap.IsOk())
        return;
    const wxSize client = GetClientSize();
    const wxSize size = m_bitmap.GetLogicalSize();
    // Centred, overhanging equally on both sides when larger than the widget.
    dc.DrawBitmap(m_bitmap, (client.x - size.x) / 2, (client.y - size.y) / 2, true);
}

} // namespace ulvo::gui::wx
