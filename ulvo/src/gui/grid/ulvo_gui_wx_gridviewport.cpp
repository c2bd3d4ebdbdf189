#include "ulvo_gui_wx_gridviewport.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_messagedelegateserver.h"

#include <gtk/gtk.h>
#include <wx/weakref.h>

namespace ulvo::gui::wx
{

namespace
{

// GTK asks for the tip of the widget under the pointer even while a menu holds the pointer, and
// a menu opens beside the pointer: the cell's tip would come back over the menu. A grid out of
// sight shows none either.
gboolean noTipUnderAMenu(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, gpointer data)
{
    GtkWidget* grab = gtk_grab_get_current();
    const bool menuOpen = grab != nullptr && GTK_IS_MENU_SHELL(grab);
    if (!menuOpen && static_cast<GridViewport*>(data)->IsShownOnScreen())
        return FALSE;
    g_signal_stop_emission_by_name(widget, "query-tooltip");
    return FALSE;
}

} // namespace

GridViewport::GridViewport(AbstractGrid* grid, int style) : Panel(grid, style | wxWANTS_CHARS), m_grid(grid)
{
    SetMinSize(wxSize(128, 16));
    // Set once the window is realised; the viewport is never erased, it paints every pixel.
    const wxWeakRef<GridViewport> self(this);
    MessageDelegateServer::instance().post(new MessageDelegate0(
        [self]
        {
            if (GridViewport* viewport = self.get())
                viewport->SetBackgroundStyle(wxBG_STYLE_PAINT);
        }));
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN,     wxEVT_LEFT_UP,      wxEVT_LEFT_DCLICK,  wxEVT_MIDDLE_DOWN,  wxEVT_MIDDLE_UP,
          wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN,   wxEVT_RIGHT_UP,     wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN,
          wxEVT_AUX1_UP,       wxEVT_AUX1_DCLICK,  wxEVT_AUX2_DOWN,    wxEVT_AUX2_UP,      wxEVT_AUX2_DCLICK,
          wxEVT_MOTION,        wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL,   wxEVT_MAGNIFY})
        Bind(type, &GridViewport::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &GridViewport::onCaptureLost, this);
    Bind(wxEVT_CHAR_HOOK, &GridViewport::onCharHook, this);
    Bind(wxEVT_KEY_DOWN, &GridViewport::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &GridViewport::onKeyUp, this);
    g_signal_connect(GetHandle(), "query-tooltip", G_CALLBACK(noTipUnderAMenu), this);
}

void GridViewport::ScrollWindow(int, int, const wxRect*)
{
    Refresh(false);
    m_grid->onViewportScrolled();
}

void GridViewport::onPaint(wxPaintEvent&)
{
    m_grid->onViewportPaint();
}

void GridViewport::onMouse(wxMouseEvent& event)
{
    if (event.ButtonDown() || event.ButtonDClick())
        m_grid->finishReturnMove();
    const GuardedPtr<AbstractGrid> grid(m_grid);
    m_grid->onViewportMouse(event);
    // The viewport has no scroll helper of its own: the grid's scrolls for the wheel.
    if (event.GetEventType() == wxEVT_MOUSEWHEEL && grid)
        grid->HandleOnMouseWheel(event);
    event.Skip();
}

void GridViewport::onCaptureLost(wxMouseCaptureLostEvent& event)
{
    m_grid->onViewportCaptureLost(event);
}

void GridViewport::onCharHook(wxKeyEvent& event)
{
    m_grid->finishReturnMove();
    m_grid->onViewportCharHook(event);
}

void GridViewport::onKeyDown(wxKeyEvent& event)
{
    m_grid->onKeyDown(event);
}

void GridViewport::onKeyUp(wxKeyEvent& event)
{
    m_grid->onKeyUp(event);
}

} // namespace ulvo::gui::wx
