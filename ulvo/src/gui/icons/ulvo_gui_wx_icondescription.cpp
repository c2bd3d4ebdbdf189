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

std::vector<std::uint8_t> descriptionBase64Bytes(std::string text)
{
    std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
    std::vector<std::uint8_t> bytes;
    base64Decode(text.data(), text.size(), bytes);
    return bytes;
}

String withoutDarkPrefix(const String& name)
{
    return name.StartsWith(kDarkPrefix) ? String(name.Mid(5)) : name;
}

Icon readNestedIcon(Archive& archive)
{
    Icon nested;
    archive.serializeObjectChild(L"source", nested);
    return nested;
}

std::shared_ptr<IconSource> colourizedDescriptionSource(const std::shared_ptr<IconSource>& nested,
                                                        const wxColour& colour)
{
    const wxColour buttonText = toWxColour(SmartColour::SystemColour(kDescriptionButtonText));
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
    wxLogNull quiet;
    wxMemoryOutputStream stream;
    if (!bitmap.ConvertToImage().SaveFile(stream, wxBITMAP_TYPE_PNG))
        return std::string();
    std::vector<char> bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return base64Encode(bytes.data(), bytes.size());
}

} // namespace

void Icon::serialize(Archive& archive)
{
    if (archive.isLoading())
    {
        String name;
        int baseSize = -1;
        archive.namedValue(L"name", name);
        archive.namedValue(L"base_size", baseSize);
        if (archive.hasChild(L"autotheme"))
        {
            Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"autotheme");
            const Icon nested = readNestedIcon(archive);
            // A themed resource icon is auto-themed already; a second wrapper would invert twice.
            if (dynamic_cast<const IconSourceAutoTheme*>(nested.source().get()))
                m_source = nested.source();
            else
                m_source = std::make_shared<IconSourceAutoTheme>(nested.source());
        }
        else if (archive.hasChild(L"colourized"))
        {
            Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"colourized");
            const wxColour colour = readDescriptionColour(archive);
            m_source = colourizedDescriptionSource(readNestedIcon(archive).source(), colour);
        }
        else if (std::string ico; archive.childText(L"ico", ico))
        {
            const std::vector<std::uint8_t> bytes = descriptionBase64Bytes(ico);
            m_source = std::make_shared<IconSourceIco>(std::vector<unsigned char>(bytes.begin(), bytes.end()),
                                                       baseSize);
            m_name = String();
        }
        else if (std::string svg; archive.childText(L"svg", svg))
        {
            m_source = IconSourceSvg::fromText(svg, baseSize);
            m_name = String();
        }
        else if (!name.empty())
        {
            if (name.EndsWith("_png"))
                name = name.Left(name.length() - 4) + ".png";
            *this = ThemedPngIcon(withoutDarkPrefix(name));
            if (isEmpty())
            {
                if (logging::Logger* logger = logging::logger())
                    logger->write(logging::Level::Warning, "Icon::serialize cannot find resource ", name);
            }
        }
        else if (String path; archive.namedValue(L"src", path))
        {
            if (path.empty() || !loadFile(path))
                clear();
        }
        else if (std::string data; archive.childText(L"data", data))
        {
            wxBitmap bitmap;
            clear();
            if (!data.empty() && pngFromBase64(data, bitmap))
                m_source = std::make_shared<IconSourceScaled>(bitmap, 100);
        }
        return;
    }

    IconSource* source = m_source.get();
    if (auto* autoTheme = dynamic_cast<IconSourceAutoTheme*>(source))
    {
        Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"autotheme");
        Icon base(autoTheme->base());
        archive.serializeObjectChild(L"source", base);
    }
    else if (auto* colourized = dynamic_cast<IconSourceColourized*>(source))
    {
        Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"colourized");
        String colour = fromWxColour(colourized->colour()).toString();
        archive.namedValue(L"colour", colour);
        Icon inner(colourized->inner());
        archive.serializeObjectChild(L"source", inner);
    }
    else if (auto* ico = dynamic_cast<IconSourceIco*>(source))
    {
        int baseSize = ico->baseSize();
        archive.namedValue(L"base_size", baseSize);
        std::string text = base64Encode(ico->bytes().data(), ico->bytes().size());
        archive.childText(L"ico", text);
    }
    else if (auto* svg = dynamic_cast<IconSourceSvg*>(source))
    {
        int baseSize = svg->baseSize();
        archive.namedValue(L"base_size", baseSize);
        std::string text = svg->sourceText();
        archive.childText(L"svg", text);
    }
    else if (dynamic_cast<IconSourcePngResource*>(source) || dynamic_cast<IconSourceResource*>(source))
    {
        String resource = withoutDarkPrefix(source->name());
        archive.namedValue(L"name", resource);
    }
    else if (!m_name.empty())
    {
        String path = m_name;
        archive.namedValue(L"src", path);
    }
    else if (source)
    {
        std::string text = bitmapAsPngBase64(source->bitmap(100));
        archive.childText(L"data", text);
    }
}

} // namespace ulvo::gui::wx
