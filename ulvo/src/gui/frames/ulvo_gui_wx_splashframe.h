#pragma once
// The window shown while the program starts: a borderless frame with the start-up picture drawn
// opaque over what lay behind it, fading in and out where the desktop can blend windows. Closed
// through the toolkit's Destroy it stays at least two seconds; `close` ends it at once.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ulvo::gui::wx
{

// The picture drawn over `background` (the same size), opaque where either is.
wxBitmap composeOver(const wxBitmap& picture, const wxBitmap& background);

class SplashFrame : public wxFrame, public GuardedObject
{
public:
    // Microseconds of a monotonic clock.
    using Clock = std::function<std::int64_t()>;

    static constexpr double kMinimumSeconds = 2.0;

    SplashFrame(const wxBitmap& picture, const wxRect& workArea, Clock clock = Clock());
    ~SplashFrame() override;

    // Blocks for 200 ms while it fades (only where windows can be blended).
    void fade(bool in);
    // Fades out, emits `closed` and destroys the window, however long it was shown.
    bool close();
    // Only records the request until the minimum time is up.
    bool Destroy() override;

    void onTick();
    bool destroyRequested() const { return m_destroyRequested; }
    bool minimumElapsed() const { return m_minimumElapsed; }
    const wxBitmap& shownPicture() const { return m_picture; }

    Signal0 closed;

private:
    void paint(double factor);

    Clock m_clock;
    std::int64_t m_start = 0;
    wxBitmap m_picture;
    bool m_destroyRequested = false;
    bool m_minimumElapsed = false;
    bool m_closing = false;
};

// Composes the start-up picture: text drawn on it is recorded so that it turns opaque.
class SplashCanvas
{
public:
    explicit SplashCanvas(const wxBitmap& bitmap);
    ~SplashCanvas();

    wxMemoryDC& dc() { return m_dc; }
    void setTextColour(const wxColour& colour);
    void drawCentredText(const wxRect& rect, const wxString& text);
    void addOpaqueRect(const wxRect& rect);
    // "%1.%2.%3 build %4" of the running program's file version.
    void drawVersionText(const wxRect& rect);
    // The finished picture, owned by the caller; every recorded rectangle is opaque.
    wxBitmap* finish();

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    std::vector<wxRect> m_opaque;
};

// The name the program's splash drawing knows the canvas by.
using SplashBitmapBuilder = SplashCanvas;

} // namespace ulvo::gui::wx
