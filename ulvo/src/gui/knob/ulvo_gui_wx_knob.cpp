/*
 * Keeps a position from 0 to 1 and maps it linearly onto a value range. Position changes go
 * through movePosition, which clamps, invalidates the canvas and reports whether anything moved,
 * so setting the same position again announces nothing. Dragging pins the pointer and turns its
 * vertical travel into positions. Listeners may destroy the knob from within a signal, so the
 * mouse code guards itself before it touches members again.
 */
#include "ulvo_gui_wx_knob.h"

#include "ulvo_gui_wx_dpi.h"

#include <wx/dc.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

constexpr double kKnobStep = 1.0 / 256;
// Pixels of vertical pointer travel for the whole range, and with Control held.
constexpr double kDragSpan = 256;
constexpr double kFineDragSpan = 2560;
constexpr int kMinimumSide = 16;

double clampedPosition(double position)
{
    return std::clamp(position, 0.0, 1.0);
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(Knob, wxControl)
    EVT_MOUSE_EVENTS(Knob::onMouse)
    EVT_MOUSE_CAPTURE_LOST(Knob::onCaptureLost)
wxEND_EVENT_TABLE()
    // clang-format on

    Knob::Knob(wxWindow* parent, RCPtr<gfx::KnobRenderer> renderer)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator,
                "control"),
      m_renderer(renderer ? std::move(renderer) : RCPtr<gfx::KnobRenderer>(new gfx::SimpleKnobRenderer()))
{
    // Gives the renderer this knob as a bare pointer, together with the canvas it paints on.
    m_renderer->attach(m_canvas, this);
    SetCursor(wxCursor(wxCURSOR_HAND));
    SetMinSize(ScaleSizeForDpi(this, wxSize(kMinimumSide, kMinimumSide)));
}

Knob::~Knob()
{
    endDrag();
}

void Knob::setPosition(double position)
{
    // The move comes first, so the knob shows the new position even while notifications are held.
    // Releasing the last hold does not announce it later.
    if (movePosition(position) && m_holdCount == 0)
        emitValueChanged();
}

void Knob::setRange(double range)
{
    // setValue divides by the range, so 0 is ignored.
    if (range != 0)
        m_range = range;
}

void Knob::setLimits(double minimum, double maximum)
{
    // A minimum above the maximum is accepted and reverses the scale: with limits 10 and 0, value
    // 10 sits at position 0 and value 0 at position 1. The position stays where it is and no
    // signal is sent.
    if (maximum - minimum == 0)
        return;
    m_minimum = minimum;
    m_range = maximum - minimum;
}

void Knob::step(int steps)
{
    setPosition(m_position + steps * kKnobStep);
}

int Knob::holdNotifications(bool hold)
{
    if (hold)
        ++m_holdCount;
    else if (m_holdCount > 0)
        --m_holdCount;
    return m_holdCount;
}

void Knob::paintBackground(wxDC& dc)
{
    const wxWindow* behind = GetParent() ? GetParent() : this;
    dc.SetBackground(wxBrush(behind->GetBackgroundColour()));
    dc.Clear();
}

void Knob::setValue(double value)
{
    // With limits 0 and 200, value 50 moves to 50 / 200 = 0.25 and 300 is clamped to 1.
    if (!movePosition((value - m_minimum) / m_range))
        return;
    // Repaints at once, before listeners run and possibly take long.
    Update();
    emitValueChanged();
}

BuddyRange Knob::range() const
{
    return {m_minimum, m_minimum + m_range, m_range * kKnobStep};
}

bool Knob::movePosition(double position)
{
    const double clamped = clampedPosition(position);
    if (clamped == m_position)
        return false;
    m_position = clamped;
    m_canvas.invalidate();
    return true;
}

void Knob::emitValueChanged()
{
    valueChanged(value());
}

void Knob::startDrag(const wxPoint& at)
{
    m_pointer.pin(this, at);
    // Set before the signal, so listeners already find the drag running.
    m_dragging = true;
    const GuardedPtr<Knob> self(this);
    dragStarted();
    if (!self)
        return;
    SetCursor(PinnedPointer::blankCursor());
    CaptureMouse();
}

void Knob::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    SetCursor(wxCursor(wxCURSOR_HAND));
    setHover(true);
    m_pointer.restore();
    if (HasCapture())
        ReleaseMouse();
    // Emitted last, as a listener may destroy the knob.
    dragEnded();
}

void Knob::setHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    m_canvas.invalidate();
}

void Knob::onMouse(wxMouseEvent& event)
{
    const GuardedPtr<Knob> self(this);
    if (event.ButtonDClick())
    {
        // The double click is announced and, unless it is the right button's, then goes on to
        // start a drag like a press.
        doubleClicked(event.GetButton());
        if (!self)
            return;
    }
    // Right-button presses are left to the parents, for context menus.
    if (event.RightDown() || event.RightUp() || event.RightDClick())
    {
        event.Skip();
        return;
    }
    // Read from each event that gets this far, so Control can be pressed or let go in the middle
    // of a drag.
    m_fine = event.ControlDown();
    if (event.ButtonDown() || event.ButtonDClick())
    {
        if (!m_dragging)
            startDrag(event.GetPosition());
        if (self)
            m_canvas.invalidate();
        return;
    }
    if (event.ButtonUp())
    {
        endDrag();
        if (self)
            m_canvas.invalidate();
        return;
    }
    if (m_dragging && (event.Dragging() || event.Moving()))
    {
        const int travelled = m_pointer.travel(event.GetY());
        if (travelled == 0)
            return;
        // 64 pixels up raise the position by 64 / 256 = 0.25, or by 0.025 with Control. Clamping
        // before the comparison makes travel beyond an end do nothing.
        const double moved = clampedPosition(m_position - travelled / (m_fine ? kFineDragSpan : kDragSpan));
        if (moved == m_position)
            return;
        setPosition(moved);
        if (self)
            Update();
        return;
    }
    if (event.Leaving())
        setHover(false);
    else
        setHover(true);
}

void Knob::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window has taken the mouse, so no release will arrive; without this the drag would
    // stay on with its cursor hidden.
    endDrag();
}

} // namespace ulvo::gui::wx
