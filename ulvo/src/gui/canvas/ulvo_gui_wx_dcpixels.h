#pragma once
// The pixels of the bitmap a memory device context draws into, reached in place: on GTK 3 the
// context draws into the bitmap's cairo image surface, whose 32-bit words hold blue, green and red
// in their low bytes. Taking them out through the toolkit's raw-data access would convert the
// whole bitmap to a pixbuf and back on every pass.
#include <wx/dc.h>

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

    static constexpr int kBytesPerPixel = 4;

private:
    void* m_surface = nullptr;
    unsigned char* m_data = nullptr;
    int m_stride = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace ulvo::gui::wx
