#pragma once
// A panel that shows an icon: at its natural size for the window's resolution, centred, or
// rendered at the widget's size.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_icon.h"

#include <wx/bitmap.h>

namespace ulvo::gui::wx
{

class ImageWidget : public Panel
{
public:
    ImageWidget(wxWindow* parent, const Icon& icon, long style = 0);

    void setIcon(const Icon& icon);
    // The picture follows at the next size event or `setIcon`.
    void setStretch() { m_stretch = true; }

    const wxBitmap& bitmap() const { return m_bitmap; }

protected:
    void onPaint(wxPaintEvent& event) override;

private:
    void updateBitmap();
    void onSize(wxSizeEvent& event);

    Icon m_icon;
    wxBitmap m_bitmap;
    bool m_stretch = false;
};

} // namespace ulvo::gui::wx
