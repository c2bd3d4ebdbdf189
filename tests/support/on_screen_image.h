#pragma once
// What the display shows of a window, read back from the X server: a capture draws the window
// again into an image, laying it out on the way, and never sees what a paint put on the screen.
#include <gdk/gdk.h>
#include <wx/image.h>

namespace ulvo::testing
{

// The size's top left part of the window-system window; black where nothing was read.
inline wxImage onScreen(GdkWindow* window, wxSize size)
{
    wxImage image(size);
    GdkPixbuf* shown = window != nullptr ? gdk_pixbuf_get_from_window(window, 0, 0, size.x, size.y) : nullptr;
    if (!shown)
        return image;
    const int channels = gdk_pixbuf_get_n_channels(shown);
    const int stride = gdk_pixbuf_get_rowstride(shown);
    const guchar* rows = gdk_pixbuf_get_pixels(shown);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            const guchar* at = rows + y * stride + x * channels;
            image.SetRGB(x, y, at[0], at[1], at[2]);
        }
    g_object_unref(shown);
    return image;
}

} // namespace ulvo::testing
