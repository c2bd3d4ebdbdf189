// The icon value's window operations (the value itself is headless).
#include "ulvo_icon.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconbitmaps.h"
#include "ulvo_gui_wx_iconbundle.h"
#include "ulvo_gui_wx_iconsources.h"

#include <wx/bmpbndl.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <filesystem>
#include <system_error>

namespace ulvo::gui::wx
{

namespace
{

// Image files named in shared layouts: a FIFO or a device would stall the GUI thread, and a
// huge file would only be read to fail.
constexpr std::uintmax_t kIconFileMaxBytes = 64u << 20;

// Checks the type before the size. The error_code overloads make a missing file answer false
// instead of throwing, and status follows symbolic links, so a link to a regular file passes. A
// file of exactly 64 MiB is still accepted.
bool iconFileReadable(const String& path)
{
    std::error_code error;
    const std::filesystem::path file(toUtf8(path));
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size <= kIconFileMaxBytes;
}

} // namespace

wxBitmap IconSource::getBitmap(wxWindow* window)
{
    return bitmap(static_cast<int>(BitmapScalePercent(window)));
}

Icon::Icon(const wxBitmap& bitmap) : m_source(std::make_shared<IconSourceFixed>(bitmap)) {}

wxBitmap Icon::getBitmap(wxWindow* window) const
{
    // An icon without a source gives an invalid bitmap, which getSize turns into 0 by 0.
    return m_source ? m_source->getBitmap(window) : wxBitmap();
}

wxSize Icon::getSize(wxWindow* window) const
{
    const wxBitmap bitmap = getBitmap(window);
    return bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0);
}

wxBitmapBundle Icon::toBitmapBundle() const
{
    if (!m_source)
        return wxBitmapBundle();
    const wxBitmap standard = m_source->bitmap(100);
    // IconBitmapBundle starts from the 100 percent bitmap, so that one must be valid and have a
    // scale factor of exactly 1.0; any other source gets a bundle built from all its scales.
    if (!standard.IsOk() || standard.GetScaleFactor() != 1.0)
        return iconBundleOfAllScales(*m_source);
    return wxBitmapBundle::FromImpl(new IconBitmapBundle(m_source, standard));
}

bool Icon::loadFile(const String& path)
{
    // Cleared first, so a failed load does not leave the previous picture in place.
    clear();
    if (!iconFileReadable(path))
        return false;
    ensureIconImageHandlers();
    // Silences the toolkit's own messages about undecodable files until the function returns; the
    // caller learns of them from the result.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk())
        return false;
    // Name and source are set only after decoding succeeded. The file's pixels count as the 100
    // percent size.
    m_name = path;
    m_source = std::make_shared<IconSourceScaled>(wxBitmap(image, 32), 100);
    return true;
}

} // namespace ulvo::gui::wx
