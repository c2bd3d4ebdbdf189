/*
 * Keeps returned bitmaps in a short list, newest at the front, and hands one out again when width,
 * height, scale and depth all match. Taking an entry removes it, so the pool never holds a bitmap
 * it has handed out. Giving one back puts it at the front, adds its computed size to the running
 * total and trims from the back. Off the main thread a take makes a new bitmap and a give keeps
 * nothing, so the list and the total need no lock.
 */
#include "ulvo_gui_wx_pixelpool.h"

#include <wx/thread.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// A view's full-screen images, twice at most: enough to reopen a view.
constexpr std::size_t kMaxKeptBytes = 64u << 20;
constexpr std::size_t kMaxKeptBitmaps = 4;
// Small stores fault in a few pages only: not worth keeping.
constexpr std::size_t kMinKeptBytes = 256u << 10;

std::size_t bitmapBytes(int width, int height, int scalePercent)
{
    // A scale of 0 or less counts as 1. Four bytes are counted per pixel whatever the depth: 1000
    // by 500 at 150 percent gives 1500 * 750 * 4 = 4500000.
    const double scale = scalePercent > 0 ? scalePercent / 100.0 : 1.0;
    return static_cast<std::size_t>(width * scale) * static_cast<std::size_t>(height * scale) * 4;
}

bool sharesStorage(const wxBitmap& bitmap)
{
    const wxObjectRefData* data = bitmap.GetRefData();
    // With a count above 1 another wxBitmap would see what the next owner draws. A bitmap without
    // data is turned away too.
    return !data || data->GetRefCount() != 1;
}

wxBitmap makeBitmap(int width, int height, int scalePercent, int depth)
{
    wxBitmap bitmap;
    if (scalePercent > 0)
        bitmap.CreateWithDIPSize(wxSize(width, height), scalePercent / 100.0, depth);
    else
        bitmap.Create(width, height, depth);
    if (depth == 32 && bitmap.IsOk())
        bitmap.UseAlpha();
    return bitmap;
}

} // namespace

PixelPool& PixelPool::instance()
{
    // Never destroyed: bitmaps must not outlive the toolkit, so `clear` frees them at exit.
    static PixelPool* pool = new PixelPool;
    return *pool;
}

wxBitmap PixelPool::takeBitmap(int width, int height, int scalePercent, int depth, bool* fresh)
{
    if (fresh)
        *fresh = false;
    if (wxIsMainThread())
    {
        const auto kept = std::find_if(m_bitmaps.begin(), m_bitmaps.end(),
                                       [&](const KeptBitmap& k) {
                                           return k.width == width && k.height == height &&
                                                  k.scalePercent == scalePercent && k.depth == depth;
                                       });
        if (kept != m_bitmaps.end())
        {
            wxBitmap bitmap = std::move(kept->bitmap);
            // Read before the erase, which invalidates `kept`.
            m_bytes -= kept->bytes;
            m_bitmaps.erase(kept);
            return bitmap;
        }
    }
    if (fresh)
        *fresh = true;
    return makeBitmap(width, height, scalePercent, depth);
}

void PixelPool::giveBitmap(wxBitmap&& bitmap, int width, int height, int scalePercent, int depth)
{
    const std::size_t bytes = bitmapBytes(width, height, scalePercent);
    // A store above the byte cap is refused here, because `trim` would drop every older one and
    // then the new one as well.
    if (!wxIsMainThread() || !bitmap.IsOk() || sharesStorage(bitmap) || bytes < kMinKeptBytes ||
        bytes > kMaxKeptBytes)
        return;
    m_bitmaps.insert(m_bitmaps.begin(),
                     KeptBitmap{std::move(bitmap), width, height, scalePercent, depth, bytes});
    m_bytes += bytes;
    trim();
}

void PixelPool::clear()
{
    m_bitmaps.clear();
    m_bytes = 0;
}

// Drops the oldest stores until the counts and the byte cap hold.
void PixelPool::trim()
{
    while (!m_bitmaps.empty() && (m_bitmaps.size() > kMaxKeptBitmaps || m_bytes > kMaxKeptBytes))
    {
        m_bytes -= m_bitmaps.back().bytes;
        m_bitmaps.pop_back();
    }
}

} // namespace ulvo::gui::wx
