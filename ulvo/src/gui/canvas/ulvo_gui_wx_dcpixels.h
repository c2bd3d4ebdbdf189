#pragma once
// The pixels of the bitmap a memory device context draws into, reached in place: on GTK 3 the
// context draws into the bitmap's cairo image surface, whose 32-bit words hold blue, green and red
// in their low bytes. Taking them out through the toolkit's raw-data access would convert the
// whole bitmap to a pixbuf and back on every pass.
#include <wx/dc.h>
#include <wx/region.h>

namespace ulvo::gui::wx
{

class DCPixels
{
public:
    // Finishes the drawing so far; empty when the context draws into no image surface.
    explicit DCPixels(wxDC& dc);
    // Tells cairo the pixels changed, so later drawing and copies see them.
    ~DCPixels();
    DCPixels(const DCPixels&) = delete;
    DCPixels& operator=(const DCPixels&) = delete;

    explicit operator bool() const { return m_data != nullptr; }
    // The top row; each pixel 4 bytes: blue, green, red and one left alone.
    unsigned char* data() const { return m_data; }
    int stride() const { return m_stride; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The fourth byte is no alpha: a word copied as it is shows as the toolkit's copy would.
    bool opaque() const { return m_opaque; }

    static constexpr int kBytesPerPixel = 4;

private:
    void* m_surface = nullptr;
    unsigned char* m_data = nullptr;
    int m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_opaque = false;
};

// Copies the rectangles of `area` from `from` into `to`, both opaque, word for word as the
// toolkit's copy between such images does. The rows of a large area are shared with helper threads:
// a first copy into fresh storage faults its pages in, which one thread would pay for alone.
void copyPixels(const DCPixels& from, const DCPixels& to, const wxRegion& area);

} // namespace ulvo::gui::wx
