#pragma once
// A bitmap whose pixel storage grows to the largest size ever asked for and never shrinks, while
// its size, kept beside it, follows the latest request. Owners draw into and copy from the top
// left `size()` area only.
#include "ulvo_gui_wx_pageprefault.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <cstdint>

class wxWindow;

namespace ulvo::gui::wx
{

class OffscreenBitmap
{
public:
    OffscreenBitmap() = default;
    OffscreenBitmap(const OffscreenBitmap&) = delete;
    OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;
    // Gives the storage back to the pixel pool for the next window of this size.
    ~OffscreenBitmap();

    // The bitmap takes this window's DPI scale factor when it is made; not owned, may be null.
    void setScaleWindow(wxWindow* window) { m_scaleWindow = window; }

    // Makes the size (w, h), reallocating only when the storage is too small for it. True when
    // the size changed; the content must then be drawn again.
    bool ensureSize(int width, int height, int depth);
    // Drops the storage: the size becomes 0 x 0 and the bitmap empty.
    void release();
    // Makes the storage that a first `ensureSize` to (w, h) takes, while its pages are faulted
    // in aside; one prepared for another size before goes back to the pixel pool. For a window's
    // first frame, whose size is known before its paint.
    void prepare(int width, int height, int depth);

    wxBitmap& bitmap() { return m_bitmap; }
    const wxBitmap& bitmap() const { return m_bitmap; }
    wxSize size() const { return m_size; }
    wxSize capacity() const { return {m_capacityWidth, m_capacityHeight}; }
    // Changes whenever the storage is dropped or made, and differs between bitmaps: an owner that
    // left its pixels in it can tell they are still there.
    std::uint64_t generation() const { return m_generation; }

private:
    void make(int depth);
    void recycle();
    void dropPrepared();

    int m_capacityWidth = 0;
    int m_capacityHeight = 0;
    wxWindow* m_scaleWindow = nullptr;
    wxBitmap m_bitmap;
    // How the storage was made, for the pool: 0 percent when made without a scale window.
    int m_capacityWidthMade = 0;
    int m_capacityHeightMade = 0;
    int m_scalePercent = 0;
    int m_depth = 0;
    wxSize m_size{0, 0};
    std::uint64_t m_generation = 0;
    // Made by `prepare`, with what `make` would have made it of.
    wxBitmap m_prepared;
    int m_preparedWidth = 0;
    int m_preparedHeight = 0;
    int m_preparedScalePercent = 0;
    int m_preparedDepth = 0;
    PagePrefault m_prefault;
};

} // namespace ulvo::gui::wx
