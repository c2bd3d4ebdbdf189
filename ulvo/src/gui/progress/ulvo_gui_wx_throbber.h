#pragma once
// The small animated busy indicator: a square panel that, while running, draws one of four
// spinners with anti-aliasing into its canvas image on every tick of the shared animation timer.
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_panel.h"

#include <wx/image.h>

#include <cstdint>
#include <functional>

namespace ulvo::gui::wx
{

enum class ThrobberStyle : int
{
    Dots = 0,
    GradientRing = 1,
    Ring = 2,
    Arc = 3,
};

// Halfway between the background and black or white, whichever contrasts with it.
wxColour throbberIndicatorColour(const wxColour& background);

// One frame: rotation and sweep phases in [0, 1).
wxImage renderThrobber(const wxSize& size, const wxColour& background, const wxColour& indicator,
                       ThrobberStyle style, double rotationPhase, double sweepPhase);

class Throbber : public Panel
{
public:
    // Milliseconds of a clock that may wrap.
    using Clock = std::function<std::uint32_t()>;

    static constexpr double kRotationPeriod = 1000.0;
    static constexpr double kSweepPeriod = 2200.0;

    explicit Throbber(wxWindow* parent);
    ~Throbber() override;

    void setSquareSize(int size);
    void setRunning(bool running);
    bool running() const { return m_running; }
    void setStyle(ThrobberStyle style);
    ThrobberStyle style() const { return m_style; }
    // Tests step time themselves.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    bool SetForegroundColour(const wxColour& colour) override;
    virtual void onTick();
    virtual void onIdle(wxIdleEvent& event);

    int redraws() const { return m_redraws; }
    // The image last drawn.
    wxImage frame() const;

private:
    void redraw();
    void draw(OffscreenBitmap& image);

    bool m_running = false;
    std::uint32_t m_lastRedraw = 0;
    Canvas m_canvas;
    ThrobberStyle m_style = ThrobberStyle::Arc;
    bool m_ownColour = false;
    bool m_idleSeen = false;
    Clock m_clock;
    int m_redraws = 0;
};

} // namespace ulvo::gui::wx
