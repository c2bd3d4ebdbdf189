/*
 * Moves a bitmap to and from an archive as Base64 text of PNG data, the archive's isLoading
 * choosing the direction. The overload for shared pointers wraps the plain one and decides what a
 * missing or invalid bitmap means for the pointer. Both PNG directions make sure that the
 * toolkit's handler is registered before they use it.
 */
#include "ulvo_gui_wx_bitmapserialize.h"

#include "ulvo_archive.h"
#include "ulvo_base64.h"
#include "ulvo_exception.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <string>
#include <vector>

namespace ulvo
{
namespace
{

void ensurePngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

std::string pngBase64(const wxBitmap& bitmap)
{
    ensurePngHandler();
    wxMemoryOutputStream stream;
    // A failed encoding gives the same empty text that loads as the null bitmap.
    if (!bitmap.ConvertToImage().SaveFile(stream, wxBITMAP_TYPE_PNG))
        return std::string();
    std::vector<char> bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return base64Encode(bytes.data(), bytes.size());
}

wxBitmap bitmapFromPngBase64(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    if (!decodeBase64Bytes(text, bytes))
        return wxBitmap();
    const wxImage image = pngImageFromBytes(bytes);
    return image.IsOk() ? wxBitmap(image, 32) : wxBitmap();
}

} // namespace

bool decodeBase64Bytes(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    try
    {
        // The decoder reports bad text by throwing; here that becomes a plain false, so loading
        // goes on.
        base64Decode(text.data(), text.size(), bytes);
        return true;
    }
    catch (const Exception&)
    {
        return false;
    }
}

wxImage pngImageFromBytes(const std::vector<std::uint8_t>& bytes)
{
    ensurePngHandler();
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk())
        return wxImage();
    return image;
}

void serialize(Archive& archive, wxBitmap& bitmap)
{
    if (!archive.isLoading())
    {
        if (!bitmap.IsOk())
            return;
        std::string data = pngBase64(bitmap);
        archive.childText(L"data", data);
        return;
    }
    // The old form is looked for first. A name that is set leaves `bitmap` as it was, which for
    // the shared overload is a fresh invalid one and so ends as a null pointer.
    if (String name; archive.childText(L"name", name) && !name.empty())
    {
        wxLogWarning("Named bitmap resources have been replaced by Icon resources: \"%s\"",
                     static_cast<const wxString&>(name));
        return;
    }
    std::string data;
    archive.childText(L"data", data);
    bitmap = data.empty() ? wxBitmap() : bitmapFromPngBase64(data);
}

void serialize(Archive& archive, std::shared_ptr<wxBitmap>& bitmap)
{
    if (!archive.isLoading())
    {
        if (bitmap)
            serialize(archive, *bitmap);
        return;
    }
    // Loaded into a new object, not into the one pointed to: other holders of the old bitmap keep
    // their picture.
    auto loaded = std::make_shared<wxBitmap>();
    serialize(archive, *loaded);
    bitmap = loaded->IsOk() ? std::move(loaded) : nullptr;
}

} // namespace ulvo
