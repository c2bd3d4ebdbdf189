/*
 * Asks the desktop's MIME database for the icon of a file extension, and falls back to the art
 * provider's plain file picture. Both are brought to the requested square size, and the answer is
 * kept in a map that lives until the program ends.
 */
#include "ulvo_gui_wx_filetypebitmap.h"

#include <wx/artprov.h>
#include <wx/iconloc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mimetype.h>

#include <map>
#include <memory>
#include <utility>

namespace ulvo::gui::wx
{
namespace
{

wxBitmap scaledTo(const wxBitmap& bitmap, int size)
{
    if (!bitmap.IsOk() || (bitmap.GetWidth() == size && bitmap.GetHeight() == size))
        return bitmap;
    // Scaling works on a wxImage, so the bitmap is converted there and back. Both sides become
    // `size`, so a picture that is not square is stretched.
    return wxBitmap(bitmap.ConvertToImage().Rescale(size, size, wxIMAGE_QUALITY_HIGH));
}

wxBitmap desktopBitmap(const String& extension, int size)
{
    if (extension.empty() || !wxTheMimeTypesManager)
        return {};
    // An unknown extension is no error here.
    const wxLogNull quiet;
    const std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(extension));
    wxIconLocation location;
    if (!type || !type->GetIcon(&location) || !location.IsOk())
        return {};
    const wxIcon icon(location);
    if (!icon.IsOk())
        return {};
    return scaledTo(wxBitmap(icon), size);
}

} // namespace

wxBitmap fileTypeBitmap(const String& extension, int iconFlags)
{
    // Extensions compare without case, as file names on the program's other platform do.
    static std::map<std::pair<String, bool>, wxBitmap> cache;
    // The size is part of the key, so "PDF" and "pdf" share the entry ("pdf", small) but the large
    // picture has its own.
    const bool small = (iconFlags & kFileTypeSmallIcon) != 0;
    const auto key = std::make_pair(extension.toLowerAscii(), small);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    const int size = small ? 16 : 32;
    wxBitmap bitmap = desktopBitmap(extension, size);
    if (!bitmap.IsOk())
        bitmap = scaledTo(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(size, size)), size);
    // A null bitmap is stored too, so a failed search is not repeated for that key.
    cache.emplace(key, bitmap);
    return bitmap;
}

} // namespace ulvo::gui::wx
