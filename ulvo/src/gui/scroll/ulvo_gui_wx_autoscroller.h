#pragma once
// Scrolls a window while a drag holds the pointer near or past one of its edges: the deeper the
// pointer, the shorter the pause between steps. Steps are checked on the ticks of the shared
// animation timer. GUI thread only.
#include "ulvo_clock.h"
#include "ulvo_guarded.h"

#include <wx/gdicmn.h>

class wxWindow;

namespace ulvo::gui::wx
{

class AnimTimer;

class AutoScroller : public GuardedObject
{
public:
    // Called for each step with the last pointer position (screen coordinates), wxVERTICAL or
    // wxHORIZONTAL and the direction (-1 or +1).
    using ScrollFunction = void (*)(void* context, const wxPoint& position, int orientation, int direction);

    AutoScroller();
    ~AutoScroller() override;
    AutoScroller(const AutoScroller&) = delete;
    AutoScroller& operator=(const AutoScroller&) = delete;

    void setScrollFunction(void* context, ScrollFunction function);
    void setEdgeZone(int pixels) { m_edgeZone = pixels; }
    int edgeZone() const { return m_edgeZone; }

    // Follows the pointer; the first call starts the ticks and steps at once.
    void update(wxWindow* window, const wxPoint& screenPosition);
    void stop();
    bool isRunning() const { return m_timer.valid(); }

    // One animation frame: takes every step whose pause has run out.
    void onTick();

    int horizontalDirection() const { return m_horizontalDirection; }
    int verticalDirection() const { return m_verticalDirection; }
    // Seconds between steps.
    double horizontalInterval() const { return m_horizontalInterval; }
    double verticalInterval() const { return m_verticalInterval; }

private:
    struct Axis
    {
        MillisecondClock clock;
        std::uint32_t start = 0;
        void restart();
        double elapsedSeconds();
    };

    void measure();
    // False when the scroller died during the step.
    bool step(int orientation, int direction);

    wxWindow* m_window = nullptr;
    // Set while scrolling runs; the connection to its tick ends with the scroller.
    GuardedPtr<AnimTimer> m_timer;
    Axis m_horizontal;
    Axis m_vertical;
    double m_horizontalInterval = 0.0;
    double m_verticalInterval = 0.0;
    int m_horizontalDirection = 0;
    int m_verticalDirection = 0;
    wxPoint m_position;
    void* m_context = nullptr;
    ScrollFunction m_function = nullptr;
    int m_edgeZone = 20;
};

} // namespace ulvo::gui::wx
