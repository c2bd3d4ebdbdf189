#pragma once
// A small rotary control: press a mouse button on it and drag up or down, with the pointer held
// in place and hidden. It keeps a position between 0 and 1, mapped linearly onto a value range,
// and is painted by a knob renderer on its canvas.
#include "ulvo_guarded.h"
#include "ulvo_gui_gfx_knobrenderer.h"
#include "ulvo_gui_wx_buddyable.h"
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_pinnedpointer.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"

#include <wx/control.h>

class wxMouseCaptureLostEvent;
class wxMouseEvent;

namespace ulvo::gui::wx
{

class Knob : public wxControl, public GuardedObject, public Buddyable
{
public:
    // Without a renderer the simple one paints the knob.
    explicit Knob(wxWindow* parent, RCPtr<gfx::KnobRenderer> renderer = nullptr);
    ~Knob() override;

    double position() const { return m_position; }
    // Clamped to 0 and 1; announces the value unless notifications are held.
    void setPosition(double position);
    void setMinimum(double minimum) { m_minimum = minimum; }
    // A range of 0 is refused.
    void setRange(double range);
    void setLimits(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_minimum + m_range; }
    // Moves by `steps` of 1/256 of the travel.
    void step(int steps);
    // True holds one more level, false releases one; returns the levels now held.
    int holdNotifications(bool hold);

    bool dragging() const { return m_dragging; }
    bool hovering() const { return m_hover; }

    // Paints what lies behind the knob over its client area.
    void paintBackground(wxDC& dc);
    Canvas& canvas() { return m_canvas; }

    double value() const override { return m_range * m_position + m_minimum; }
    // Sets the position for the value from a coupled control, repaints at once and announces a
    // change once, also while notifications are held.
    void setValue(double value) override;
    BuddyRange range() const override;

    Signal<double> valueChanged;
    Signal<> dragStarted;
    Signal<> dragEnded;
    // The mouse button of a double click.
    Signal<int> doubleClicked;

private:
    // False when the position stayed; the canvas is then left alone.
    bool movePosition(double position);
    void emitValueChanged();
    void startDrag(const wxPoint& at);
    void endDrag();
    void setHover(bool hover);

    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    Canvas m_canvas;
    RCPtr<gfx::KnobRenderer> m_renderer;
    double m_position = 0.0;
    bool m_dragging = false;
    bool m_hover = false;
    bool m_fine = false;
    PinnedPointer m_pointer;
    double m_minimum = 0.0;
    double m_range = 1.0;
    int m_holdCount = 0;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
