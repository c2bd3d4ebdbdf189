/*
 * Renders icons from SVG documents or single path strings into transparent 32-bit bitmaps. Each
 * source keeps the parsed image for drawing and the document text for comparison and storage; for
 * path icons that text is generated alongside the image. Pixel sizes come from the document box,
 * the requested percentage and an optional base width, and the last bitmap made for a percentage
 * is cached.
 */
#include "ulvo_gui_wx_iconsourcesvg.h"

#include "ulvo_gui_colours.h"
#include "ulvo_smartcolour.h"

#include <wx/rawbmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>
#include <utility>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kSvgButtonTextColour = 18;

// The SVG document a path icon stands for, so that it compares and is stored as its picture.
std::string svgPathDocument(const char* pathData, const wxColour& colour, const SvgBounds& box)
{
    std::string escaped;
    // Working character by character means the ampersands of the inserted entities are not escaped
    // again. These three characters are the ones that would break a double-quoted attribute.
    for (const char* c = pathData; *c; ++c)
    {
        switch (*c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += *c;
        }
    }
    // Large enough for the fixed text and four numbers of up to 24 characters each; 17 significant
    // digits let a double be read back exactly.
    char head[200];
    std::snprintf(head, sizeof head,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%.17g %.17g %.17g %.17g\">", box.x,
                  box.y, box.width, box.height);
    char fill[80];
    // Starts with the quote that closes the path's d attribute. Opaque red gives #FF0000 with
    // opacity 1.
    std::snprintf(fill, sizeof fill, "\" fill=\"#%02X%02X%02X\" fill-opacity=\"%.17g\"/></svg>", colour.Red(),
                  colour.Green(), colour.Blue(), colour.Alpha() / 255.0);
    return std::string(head) + "<path d=\"" + escaped + fill;
}

} // namespace

wxBitmap transparentIconBitmap(int width, int height)
{
    if (width < 1 || height < 1)
        return wxBitmap();
    wxBitmap bitmap(width, height, 32);
    // A new bitmap's pixels are not initialised, so after switching alpha on each one is cleared
    // to fully transparent before anything is drawn.
    bitmap.UseAlpha();
    wxAlphaPixelData data(bitmap);
    if (!data)
        return wxBitmap();
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < height; ++y, row.OffsetY(data, 1))
    {
        // The inner loop advances a copy, so that row still stands at the line's start when
        // OffsetY moves it down.
        wxAlphaPixelData::Iterator pixel = row;
        for (int x = 0; x < width; ++x, ++pixel)
            pixel.Red() = pixel.Green() = pixel.Blue() = pixel.Alpha() = 0;
    }
    return bitmap;
}

IconSourceSvg::IconSourceSvg(std::unique_ptr<SvgImage> image, int baseSize, std::string text)
    : m_image(std::move(image)), m_baseSize(baseSize), m_text(std::move(text))
{
}

// The text is kept next to the parsed image because equals() and the archive description work on
// it.
std::shared_ptr<IconSourceSvg> IconSourceSvg::fromText(const std::string& text, int baseSize)
{
    std::unique_ptr<SvgImage> image = SvgImage::create();
    image->load(text);
    return std::make_shared<IconSourceSvg>(std::move(image), baseSize, text);
}

// Factor that brings the document's width to the base size: a box 16 wide with base 32 gives 2. A
// negative base means none, and a zero width is excluded because it would be divided by. Widths
// within 1e-6 of the base give exactly 1, so rounding noise cannot push a size over the next whole
// pixel.
double IconSourceSvg::baseScale(const SvgBounds& box) const
{
    if (m_baseSize >= 0 && box.width != 0 && std::abs(box.width - m_baseSize) > 1e-6)
        return m_baseSize / box.width;
    return 1.0;
}

wxBitmap IconSourceSvg::bitmap(int percent)
{
    if (percent == m_cache.percent)
        return m_cache.bitmap;
    const SvgBounds box = m_image->bounds();
    const double scale = percent / 100.0 * baseScale(box);
    const double width = box.width * scale;
    const double height = box.height * scale;
    // Rounded up so that no edge is cut off: a box 17 wide at 125 % needs 21.25 pixels and gets
    // 22. Drawing below still uses the exact 21.25, which keeps the proportions. An empty box
    // gives the null bitmap.
    wxBitmap result =
        transparentIconBitmap(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    if (result.IsOk())
    {
        result.SetScaleFactor(percent / 100.0);
        // The document box's own origin is taken care of by the fitting.
        m_image->render(result, 0, 0, width, height, 1.0);
    }
    m_cache = {percent, result};
    return result;
}

wxBitmap IconSourceSvg::scaledInside(const wxSize& size)
{
    wxBitmap result = transparentIconBitmap(size.GetWidth(), size.GetHeight());
    const SvgBounds box = m_image->bounds();
    if (!result.IsOk() || box.width == 0 || box.height == 0)
        return result;
    const double fit = std::min(size.GetWidth() / box.width, size.GetHeight() / box.height) * baseScale(box);
    m_image->render(result, size.GetWidth() / 2.0 - box.width / 2, size.GetHeight() / 2.0 - box.height / 2,
                    box.width, box.height, 1.0);
    result.SetScaleFactor(fit);
    return result;
}

bool IconSourceSvg::equals(const IconSource& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& svg = static_cast<const IconSourceSvg&>(other);
    // Compares the document text, so two documents that draw the same picture but are written
    // differently count as different.
    return svg.m_baseSize == m_baseSize && svg.m_text == m_text;
}

Icon IconFromSvgPath(const char* pathData, const wxColour& colour, const SvgBounds& box)
{
    std::unique_ptr<SvgImage> image = SvgImage::create();
    image->setViewBox(box.x, box.y, box.width, box.height);
    // The image is built directly from the path, without parsing the generated document;
    // svgPathDocument has to describe the same box, path and colour, or a stored icon would look
    // different once loaded.
    image->addPath(pathData, agg::rgba8(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()));
    return Icon(
        std::make_shared<IconSourceSvg>(std::move(image), -1, svgPathDocument(pathData, colour, box)));
}

Icon IconFromSvgPath(const char* pathData, const wxColour& colour)
{
    // For path data drawn on a 16 x 16 grid with its origin at the top left.
    return IconFromSvgPath(pathData, colour, SvgBounds{0, 0, 16, 16});
}

Icon IconFromSvgPath(const char* pathData)
{
    // The system colour is looked up once, here, and becomes fixed in both the image and its
    // document text.
    return IconFromSvgPath(pathData, toWxColour(SmartColour::SystemColour(kSvgButtonTextColour)));
}

} // namespace ulvo::gui::wx
