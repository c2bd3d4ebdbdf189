#pragma once
// Large pixel stores that a closed window gives back, handed to the next window asking for the
// same size. A new view's first frame then draws into memory already mapped instead of paying a
// page fault per 4 KiB. Only the GUI thread uses the pool; other threads neither take nor give.
#include <wx/bitmap.h>

#include <cstddef>
#include <vector>

namespace ulvo::gui::wx
{

class PixelPool
{
public:
    static PixelPool& instance();

    // A bitmap made as `OffscreenBitmap` makes them, recycled when one of that size, scale and
    // depth is kept; its pixels are undefined, as a new bitmap's are. `fresh`, when given, tells
    // whether the bitmap was made anew, its pixels zero.
    wxBitmap takeBitmap(int width, int height, int scalePercent, int depth, bool* fresh = nullptr);
    // Keeps the bitmap when nothing else shares its storage.
    void giveBitmap(wxBitmap&& bitmap, int width, int height, int scalePercent, int depth);

    // Frees everything kept; the application calls it while the toolkit still runs.
    void clear();

    std::size_t keptBytes() const { return m_bytes; }

private:
    struct KeptBitmap
    {
        wxBitmap bitmap;
        int width = 0;
        int height = 0;
        int scalePercent = 0;
        int depth = 0;
        std::size_t bytes = 0;
    };

    void trim();

    std::vector<KeptBitmap> m_bitmaps;
    std::size_t m_bytes = 0;
};

} // namespace ulvo::gui::wx
