// Icon descriptions in archives: how an icon was made, or its pixels when nothing else says.
#include "ulvo_icon.h"

#include "ulvo_archive.h"
#include "ulvo_base64.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_iconbitmaps.h"
#include "ulvo_gui_wx_iconsourcepng.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_logging.h"
#include "ulvo_smartcolour.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kDescriptionButtonText = 18;
const char kDarkPrefix[] = "dark-";

// Whitespace is dropped first, so base64 text broken over several indented lines decodes too. The
// unsigned char parameter matters: std::isspace is undefined for negative values, which bytes
// above 127 can be as plain char.
std::vector<std::uint8_t> descriptionBase64Bytes(std::string text)
{
    std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
    std::vector<std::uint8_t> bytes;
    base64Decode(text.data(), text.size(), bytes);
    return bytes;
}

String withoutDarkPrefix(const String& name)
{
    // 5 is the length of "dark-", so the two must change together.
    return name.StartsWith(kDarkPrefix) ? String(name.Mid(5)) : name;
}

Icon readNestedIcon(Archive& archive)
{
    Icon nested;
    archive.serializeObjectChild(L"source", nested);
    return nested;
}

// Picks the simplest source that shows the nested picture in this colour. A nested source already
// colourized with the same colour is reused, and so is a resource icon when the colour is the
// system's button text. A bare PNG resource in that colour becomes an IconSourceResource;
// everything else gets a colourizing wrapper. This keeps wrappers from piling up when an icon is
// saved and loaded repeatedly.
std::shared_ptr<IconSource> colourizedDescriptionSource(const std::shared_ptr<IconSource>& nested,
                                                        const wxColour& colour)
{
    const wxColour buttonText = toWxColour(SmartColour::SystemColour(kDescriptionButtonText));
    // Alpha is compared separately, so the outcome does not depend on whether the colour's own
    // equality covers it.
    const bool isButtonText = colour == buttonText && colour.Alpha() == buttonText.Alpha();
    if (const auto* colourized = dynamic_cast<const IconSourceColourized*>(nested.get()))
    {
        if (colourized->colour() == colour && colourized->colour().Alpha() == colour.Alpha())
            return nested;
    }
    if (isButtonText && dynamic_cast<const IconSourceResource*>(nested.get()))
        return nested;
    if (const auto* png = dynamic_cast<const IconSourcePngResource*>(nested.get()); png && isButtonText)
        return std::make_shared<IconSourceResource>(nested, png->name());
    return std::make_shared<IconSourceColourized>(nested, colour);
}

// A missing or unreadable colour text yields a default-constructed Colour; parsing goes into a
// second variable so that a failed attempt cannot leave a half-set result.
wxColour readDescriptionColour(Archive& archive)
{
    String text;
    Colour colour;
    Colour parsed;
    if (archive.namedValue(L"colour", text) && Colour::fromText(text, parsed))
        colour = parsed;
    return toWxColour(colour);
}

bool pngFromBase64(const std::string& text, wxBitmap& bitmap)
{
    const std::vector<std::uint8_t> bytes = descriptionBase64Bytes(text);
    return DecodePng(bytes.data(), bytes.size(), bitmap);
}

std::string bitmapAsPngBase64(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return std::string();
    // Keeps the toolkit from reporting a failed save to the user; the caller gets an empty text
    // instead, as for an invalid bitmap.
    wxLogNull quiet;
    wxMemoryOutputStream stream;
    if (!bitmap.ConvertToImage().SaveFile(stream, wxBITMAP_TYPE_PNG))
        return std::string();
    std::vector<char> bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return base64Encode(bytes.data(), bytes.size());
}

// The icon's name comes from the current icon, not from the nested one, whose name is dropped
// along with its Icon object.
Icon readAutoThemeDescription(Archive& archive, const Icon& current)
{
    Archive::LeaveChildGuard leave(archive);
    archive.enterChild(L"autotheme");
    const Icon nested = readNestedIcon(archive);
    // A themed resource icon is auto-themed already; a second wrapper would invert twice.
    if (dynamic_cast<const IconSourceAutoTheme*>(nested.source().get()))
        return Icon(nested.source(), current.name());
    return Icon(std::make_shared<IconSourceAutoTheme>(nested.source()), current.name());
}

Icon readColourizedDescription(Archive& archive, const Icon& current)
{
    Archive::LeaveChildGuard leave(archive);
    archive.enterChild(L"colourized");
    // The colour belongs to the "colourized" element itself, so it is read while the archive
    // stands there, before going on to the nested "source".
    const wxColour colour = readDescriptionColour(archive);
    return Icon(colourizedDescriptionSource(readNestedIcon(archive).source(), colour), current.name());
}

// Names may be stored with "_png" in place of the extension: "dark-tick_png" becomes
// "dark-tick.png" and is looked up as "tick.png", since ThemedPngIcon is given the name without
// its theme prefix. A failed lookup is logged, with the prefix still in place, and returns the
// empty icon rather than the previous one.
Icon readResourceDescription(String name)
{
    if (name.EndsWith("_png"))
        name = name.Left(name.length() - 4) + ".png";
    Icon icon = ThemedPngIcon(withoutDarkPrefix(name));
    if (icon.isEmpty())
    {
        if (logging::Logger* logger = logging::logger())
            logger->write(logging::Level::Warning, "Icon::serialize cannot find resource ", name);
    }
    return icon;
}

// The counterpart of the pixel entry written below, which stores the 100 % bitmap; that is why the
// scaled source is given 100 as its native scale. Missing or undecodable data gives an empty icon.
Icon readDataDescription(const std::string& data)
{
    wxBitmap bitmap;
    if (data.empty() || !pngFromBase64(data, bitmap))
        return Icon();
    return Icon(std::make_shared<IconSourceScaled>(bitmap, 100));
}

// The first entry found decides, in this order; none leaves the icon as it was.
Icon readIconDescription(Archive& archive, const Icon& current)
{
    String name;
    // Stays -1 when the entry is missing, which the ICO and SVG sources take as having no base
    // size.
    int baseSize = -1;
    archive.namedValue(L"name", name);
    archive.namedValue(L"base_size", baseSize);
    if (archive.hasChild(L"autotheme"))
        return readAutoThemeDescription(archive, current);
    if (archive.hasChild(L"colourized"))
        return readColourizedDescription(archive, current);
    if (std::string ico; archive.childText(L"ico", ico))
    {
        const std::vector<std::uint8_t> bytes = descriptionBase64Bytes(ico);
        return Icon(std::make_shared<IconSourceIco>(std::vector<unsigned char>(bytes.begin(), bytes.end()),
                                                    baseSize));
    }
    if (std::string svg; archive.childText(L"svg", svg))
        return Icon(IconSourceSvg::fromText(svg, baseSize));
    if (!name.empty())
        return readResourceDescription(name);
    // The presence of the entry decides, not its content: an empty path gives an empty icon and
    // does not fall through to "data".
    if (String path; archive.namedValue(L"src", path))
    {
        Icon file;
        if (!path.empty())
            file.loadFile(path);
        return file;
    }
    if (std::string data; archive.childText(L"data", data))
        return readDataDescription(data);
    return current;
}

void writeWrappedDescription(Archive& archive, const wchar_t* element,
                             const std::shared_ptr<IconSource>& inner, const String* colour)
{
    Archive::LeaveChildGuard leave(archive);
    archive.enterChild(element);
    if (colour)
    {
        // namedValue takes a variable it can also read into, so the constant text has to be
        // copied.
        String text = *colour;
        archive.namedValue(L"colour", text);
    }
    Icon nested(inner);
    archive.serializeObjectChild(L"source", nested);
}

void writeVectorOrIcoDescription(Archive& archive, int baseSize, const wchar_t* element, std::string text)
{
    archive.namedValue(L"base_size", baseSize);
    archive.childText(element, text);
}

// Writes the entries readIconDescription looks for. The source's type is tested before the icon's
// name, so an SVG or ICO icon with a name is stored by its content and not as a path. Pixels come
// last, because only the 100 % bitmap is kept and the other scales are lost. An icon with neither
// source nor name writes nothing, which on loading leaves the target icon as it was.
void writeIconDescription(Archive& archive, const Icon& icon)
{
    IconSource* source = icon.source().get();
    if (auto* autoTheme = dynamic_cast<IconSourceAutoTheme*>(source))
    {
        writeWrappedDescription(archive, L"autotheme", autoTheme->base(), nullptr);
    }
    else if (auto* colourized = dynamic_cast<IconSourceColourized*>(source))
    {
        const String colour = fromWxColour(colourized->colour()).toString();
        writeWrappedDescription(archive, L"colourized", colourized->inner(), &colour);
    }
    else if (auto* ico = dynamic_cast<IconSourceIco*>(source))
    {
        writeVectorOrIcoDescription(archive, ico->baseSize(), L"ico",
                                    base64Encode(ico->bytes().data(), ico->bytes().size()));
    }
    else if (auto* svg = dynamic_cast<IconSourceSvg*>(source))
    {
        writeVectorOrIcoDescription(archive, svg->baseSize(), L"svg", svg->sourceText());
    }
    else if (dynamic_cast<IconSourcePngResource*>(source) || dynamic_cast<IconSourceResource*>(source))
    {
        // Stored without the theme prefix, so that the archive does not depend on the theme active
        // while saving.
        String resource = withoutDarkPrefix(source->name());
        archive.namedValue(L"name", resource);
    }
    else if (!icon.name().empty())
    {
        // An icon loaded from an image file carries its path.
        String path = icon.name();
        archive.namedValue(L"src", path);
    }
    else if (source)
    {
        std::string text = bitmapAsPngBase64(source->bitmap(100));
        archive.childText(L"data", text);
    }
}

} // namespace

// Loading replaces the whole icon, source and name together; the current icon is passed in because
// some descriptions keep its name or, when nothing is found, all of it.
void Icon::serialize(Archive& archive)
{
    if (archive.isLoading())
        *this = readIconDescription(archive, *this);
    else
        writeIconDescription(archive, *this);
}

} // namespace ulvo::gui::wx
