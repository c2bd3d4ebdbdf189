#pragma once
// Copies of an image onto a window's paint context through a pixel store kept for the window.
// On X the store is shared memory the server reads in place: a plain blit has cairo copy the
// pixels into a new shared segment, faulted in, filled and dropped again on every paint.
#include <wx/bitmap.h>
#include <wx/region.h>

#include <cstddef>
#include <functional>
#include <initializer_list>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class wxDC;

namespace ulvo::gui::wx
{

class ScreenUpload
{
public:
    ScreenUpload() = default;
    ~ScreenUpload();
    ScreenUpload(const ScreenUpload&) = delete;
    ScreenUpload& operator=(const ScreenUpload&) = delete;

    struct Piece
    {
        const wxBitmap* image;
        wxRegion region;
    };

    // Copies each piece's region of its image to `dc`, later pieces over earlier ones, when `dc`
    // draws onto an X drawable; false, with nothing drawn, for any other context and for a small
    // update while the server still reads the last copy. The images are all of one size.
    bool copy(wxDC& dc, std::initializer_list<Piece> pieces);
    // Makes the store ready for images of `size` copied to `dc`, so that a copy to come finds it
    // mapped; nothing when `dc` draws onto no X drawable.
    void prepare(wxDC& dc, const wxSize& size);
    void release();

    // Runs job(0) to job(count - 1), side by side or not, and returns once all have ended.
    using RunEach = std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;
    // Large areas are written into the store through `runEach`, bands of rows side by side.
    void setRunEach(RunEach runEach) { m_runEach = std::move(runEach); }

private:
    bool ensureStore(cairo_surface_t* target, int width, int height);
    // Writes the region of the image into the store; false when its pixels are out of reach.
    bool put(const Piece& piece, cairo_t* cr);

    // Where a dc draws onto an X drawable, null for any other context.
    static cairo_t* xlibContext(wxDC& dc);
    // Whether the server may not have read the last copy yet, as far as its replies and events
    // so far tell: writing the store would wait for it.
    bool stillRead(cairo_surface_t* target) const;

    cairo_surface_t* m_store = nullptr;
    // The request through which the server reads the last copy; 0 before any.
    unsigned long m_readThrough = 0;
    RunEach m_runEach;
};

} // namespace ulvo::gui::wx
