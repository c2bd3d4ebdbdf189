#pragma once
// Windows that stand over the layout only while a drag runs: landing hints, dock sites, the
// rubber band, the drag frame. They are pop-ups that never take the focus. With a compositing
// manager they are translucent; without one each shows its own way: as an outline ring in its
// colour, as an opaque area, or as a capture of what lies below blended with its colour.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/popupwin.h>
#include <wx/region.h>

#include <optional>

enum class DockOverlayMode
{
    Translucent,
    Ring,
    Solid,
    Blended,
};

// Whether overlays may be translucent: the forced answer, else whether the X screen is
// composited. Tests force false to get the fallbacks of every overlay.
bool dockOverlayCompositing();
// An empty value goes back to asking the screen.
void forceDockOverlayCompositing(std::optional<bool> composited);

// Width of the outline ring: 3 pixels at 100 %.
int dockOverlayRingWidth(const wxWindow* window);
// The ring of `width` pixels just inside `rect`; the whole rectangle when it has no room for a
// hole. Empty for an empty rectangle.
wxRegion dockOverlayRing(const wxRect& rect, int width);
// The pixels of a bitmap that are at least half opaque (or inside its mask).
wxRegion dockOverlayShapeOfBitmap(const wxBitmap& bitmap);
// Each pixel moved alpha / 255 of the way towards the colour.
wxBitmap dockOverlayBlend(const wxBitmap& bitmap, const wxColour& colour, unsigned char alpha);

class DockOverlay : public wxPopupWindow
{
public:
    // `fallback` is how the overlay shows without a compositor.
    DockOverlay(wxWindow* parent, const wxString& name, DockOverlayMode fallback = DockOverlayMode::Ring);

    DockOverlayMode mode() const { return m_mode; }
    wxColour colour() const { return m_colour; }
    unsigned char alpha() const { return m_alpha; }
    // The painted and clickable part, in window coordinates; none stands for the whole window.
    const std::optional<wxRect>& area() const { return m_area; }

    void setColour(const wxColour& colour);
    // The opacity when translucent and the blend share when blended.
    void setAlpha(unsigned char alpha);
    void setArea(const wxRect& area);
    void clearArea();
    // What lies below the overlay, for the blended look; sized like the window.
    void setBackdrop(const wxBitmap& backdrop);
    // Shapes the window by the bitmap instead of the area (dock sites by their icon).
    void setShapeBitmap(const wxBitmap& bitmap);

    // An overlay with an empty area stays hidden until it gets one.
    bool Show(bool show = true) override;
    bool AcceptsFocus() const override { return false; }

protected:
    // A ring or whole-window shape follows the new size at once.
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    // The base fills the area in its look; kinds draw on top.
    virtual void paintOverlay(wxDC& dc);
    wxRect effectiveArea() const;

private:
    void applyShape();
    void applyVisibility();
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);

    DockOverlayMode m_mode;
    wxColour m_colour;
    unsigned char m_alpha = 255;
    std::optional<wxRect> m_area;
    wxBitmap m_backdrop;
    wxBitmap m_blended;
    wxBitmap m_shapeBitmap;
    bool m_wantShown = false;
};
