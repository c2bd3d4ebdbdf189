#include "shell_layoutsettle.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <utility>

namespace ryn
{

namespace
{

// The frame that gives the sizes owed, and one more for the layouts those sizes set off; a window
// that keeps laying out (an animation) settles then too.
constexpr int kMostFrames = 2;

void layoutCallback(GdkFrameClock*, gpointer watch)
{
    static_cast<LayoutSettleWatch*>(watch)->onLayout();
}

void afterPaintCallback(GdkFrameClock*, gpointer watch)
{
    static_cast<LayoutSettleWatch*>(watch)->onAfterPaint();
}

} // namespace

LayoutSettleWatch::LayoutSettleWatch(std::function<void()> settled) : m_settled(std::move(settled)) {}

LayoutSettleWatch::~LayoutSettleWatch()
{
    cancel();
}

void LayoutSettleWatch::start(wxWindow& window)
{
    cancel();
    GtkWidget* widget = window.GetHandle();
    GdkFrameClock* clock =
        widget != nullptr && gtk_widget_get_mapped(widget) ? gtk_widget_get_frame_clock(widget) : nullptr;
    if (clock == nullptr)
    {
        m_settled();
        return;
    }
    m_clock = g_object_ref(clock);
    m_layoutHandler = g_signal_connect(clock, "layout", G_CALLBACK(layoutCallback), this);
    m_paintHandler = g_signal_connect(clock, "after-paint", G_CALLBACK(afterPaintCallback), this);
    m_laidOut = false;
    m_frames = 0;
    requestFrame();
}

void LayoutSettleWatch::cancel()
{
    if (m_clock == nullptr)
        return;
    g_signal_handler_disconnect(m_clock, m_layoutHandler);
    g_signal_handler_disconnect(m_clock, m_paintHandler);
    g_object_unref(m_clock);
    m_clock = nullptr;
}

void LayoutSettleWatch::requestFrame()
{
    gdk_frame_clock_request_phase(static_cast<GdkFrameClock*>(m_clock), GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
}

void LayoutSettleWatch::onAfterPaint()
{
    if (m_laidOut && ++m_frames < kMostFrames)
    {
        m_laidOut = false;
        requestFrame();
        return;
    }
    cancel();
    m_settled();
}

} // namespace ryn
