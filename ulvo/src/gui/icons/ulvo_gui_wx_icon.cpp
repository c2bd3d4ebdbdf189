// The icon value's window operations (the value itself is headless).
#include "ulvo_icon.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconbitmaps.h"
#include "ulvo_gui_wx_iconsources.h"

#include <wx/bmpbndl.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

// Image files named in shared layouts: a FIFO or a device would stall the GUI thread, and a
// huge file would only be read to fail.
constexpr std::uintmax_t kIconFileMaxBytes = 64u << 20;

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
    static constexpr std::array<int, 6> percents = {100, 125, 150, 200, 300, 400};
    std::vector<wxBitmap> bitmaps;
    for (const int percent : percents)
    {
        wxBitmap bitmap = m_source->bitmap(percent);
        if (!bitmap.IsOk())
            continue;
        // A copy: the source keeps its own bitmap untouched.
        bitmap = wxBitmap(bitmap.ConvertToImage());
        bitmap.SetScaleFactor(percent / 100.0);
        bitmaps.push_back(bitmap);
    }
    return bitmaps.empty() ? wxBitmapBundle()
                           : wxBitmapBundle::FromBitmaps(wxVector<wxBitmap>(bitmaps.begin(), bitmaps.end()));
}

bool Icon::loadFile(const String& path)
{
    clear();
    if (!iconFileReadable(path))
        return false;
    ensureIconImageHandlers();
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk())
        return false;
    m_name = path;
    m_source = std::make_shared<IconSourceScaled>(wxBitmap(image, 32), 100);
    return true;
}

} // namespace ulvo::gui::wx
