#pragma once
// Cached two-layer drawing for a window: a base image drawn only when its content is stale, and
// an overlay image, a copy of the base with short-lived marks (cursors, selections, hover) drawn
// over it. Paint events only copy images to the screen. The owner embeds one canvas, attaches it
// once and from then on only says what became stale. GUI thread only.
#include "ulvo_gui_wx_offscreenbitmap.h"
#include "ulvo_gui_wx_screenupload.h"

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/region.h>

#include <cstdint>
#include <functional>

class wxDC;
class wxEraseEvent;
class wxPaintEvent;
class wxSizeEvent;
class wxWindow;

namespace ulvo::gui::wx
{

class Canvas : public wxEvtHandler
{
public:
    // Draws a layer into its image; only the image's `size()` at the top left is shown. An empty
    // function is an unset delegate.
    using PaintDelegate = std::function<void(OffscreenBitmap& image)>;
    // Asked after the base delegate ran: true when it left the base image as it was and the
    // overlay's marks are those last drawn, so the overlay image already holds the frame.
    using OverlayCheck = std::function<bool()>;
    // Where the overlay delegate is about to draw, in client pixels.
    using OverlayExtent = std::function<wxRegion()>;

    Canvas() = default;
    ~Canvas() override = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Without an overlay delegate the canvas works with the base layer alone.
    void attach(wxWindow* window, PaintDelegate base, PaintDelegate overlay = {},
                OverlayCheck overlayKept = {});

    // The content changed: both layers are drawn again.
    void invalidate();
    // As `invalidate`, at the next paint, which the owner asks for itself.
    void markStale();
    // Only the overlay's marks changed, over the whole client area.
    void invalidateOverlay();
    // Only the overlay's marks inside `rect` changed; stale rectangles gather until the next paint.
    void invalidateOverlayRect(const wxRect& rect);
    // The first erase of the shown window paints the whole content on a cleared background;
    // call before `attach`.
    void setEraseBackgroundOnce() { m_eraseOnce = true; }
    // Marks that cover little of the window: the overlay image is refreshed from the base and
    // shown only inside their extent, the base image everywhere else.
    void limitOverlayTo(OverlayExtent extent) { m_overlayExtent = std::move(extent); }

    // Brings the images up to date and copies the shown one to `dc`. Owners with a paint handler
    // of their own call it with their paint context and then draw on top.
    void paint(wxDC& dc, bool useUpdateRegion);
    // Shows `rect` of the base image again. The window is drawn only in its paint events, so the
    // rectangle is refreshed from the base and repainted there; `dc` is not drawn on.
    void blitBaseRect(const wxRect& rect, wxDC& dc);
    // Takes a cursor line 3 pixels wide at (x, y) off the window by repainting that column from
    // the image last shown; `dc` is not drawn on.
    void restoreColumn(wxDC& dc, int x, int y, int height);

    // Maps the screen store the running paint copies through, at most once per store; a delegate
    // calls it while other threads work for it, so that a new store is faulted in meanwhile.
    void prepareUpload();
    // The screen store is written through `runEach`, see ScreenUpload::setRunEach.
    void setUploadRunEach(ScreenUpload::RunEach runEach) { m_upload.setRunEach(std::move(runEach)); }

    wxWindow* window() const { return m_window; }
    // The base layer's image, for an owner that draws some of it ahead of a paint it marked stale.
    OffscreenBitmap& baseImage() { return m_base.image; }

private:
    struct Layer
    {
        bool dirty = true;
        PaintDelegate delegate;
        OffscreenBitmap image;
    };

    wxSize clientSize() const;
    wxRect clientRect() const { return wxRect(clientSize()); }
    void updateLayerSizes();
    // Runs the delegate of a dirty layer; true when it ran.
    static bool runDelegate(Layer& layer);
    void refreshOverlayFromBase(const wxRect& client, const wxRegion& area, bool& full);
    // The overlay image as its delegate last left it, over the base image still as it was then.
    bool overlayStillShown(const wxRect& client) const;
    // The image's shown area, or the part of it inside the update region's box.
    wxRegion shownArea(const OffscreenBitmap& image, bool updateRegionOnly) const;
    void copyToDC(const OffscreenBitmap& image, wxDC& dc, bool updateRegionOnly);
    // The base image with the overlay image over its extent.
    void copyLimitedToDC(wxDC& dc, bool updateRegionOnly);
    // Clears the client area the image does not cover.
    void fillOutside(const OffscreenBitmap& image, wxDC& dc) const;

    void onSize(wxSizeEvent& event);
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent& event);

    wxWindow* m_window = nullptr;
    Layer m_base;
    Layer m_overlay;
    ScreenUpload m_upload;
    OverlayCheck m_overlayKept;
    OverlayExtent m_overlayExtent;
    // Where the overlay image holds the base with the marks last drawn, with an extent set.
    wxRegion m_overlayArea;
    // The overlay storage and size its delegate last drew over in full; 0 before any.
    std::uint64_t m_overlayDrawnGeneration = 0;
    wxSize m_overlayDrawnSize;
    wxRect m_damage{0, 0, 0, 0};
    // The context of the paint whose delegates run, null outside them.
    wxDC* m_paintDC = nullptr;
    bool m_eraseOnce = false;
};

} // namespace ulvo::gui::wx
