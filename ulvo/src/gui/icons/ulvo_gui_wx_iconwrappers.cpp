/*
 * Changes how an icon looks by putting one source in front of another: a request for a percentage
 * goes inward, and the bitmap that comes back is recoloured, inverted, laid on a background or
 * passed on as it is. The wrappers that change pixels keep the last bitmap together with its
 * percentage, so only a new percentage costs work. They cannot fit a picture into a given size,
 * whereas the resource and theme wrappers can if their inner source does. The free functions build
 * wrapped icons around an existing icon's source, which is shared, not copied.
 */
#include "ulvo_gui_wx_iconwrappers.h"

#include "ulvo_exception.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconcolours.h"

#include <wx/image.h>

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kGrayTextColour = 17;
constexpr int kButtonFaceColour = 15;
constexpr int kButtonTextColour = 18;

// Compares by content through the virtual equals, so two chains built separately from like parts
// are equal. Two absent sources are equal too, and an absent one differs from a present one.
bool wrappedSourcesEqual(const std::shared_ptr<IconSource>& left, const std::shared_ptr<IconSource>& right)
{
    if (!left || !right)
        return left == right;
    return left->equals(*right);
}

// Asked anew on each call, so that a change of theme shows at the next request for a bitmap.
bool darkThemeRuns()
{
    return App::themeMode() == 1;
}

// Source pixels over destination pixels, both straight alpha.
void iconBlendOver(unsigned char* rgb, unsigned char* alpha, const unsigned char* sourceRgb,
                   double sourceAlpha)
{
    // Half-transparent black over opaque white: out is 0.5 + 1 * 0.5 = 1, and each channel is (0 *
    // 0.5 + 255 * 1 * 0.5) / 1 = 127.5, stored as 128. Where both are fully transparent, out is 0
    // and the division is skipped.
    const double destinationAlpha = *alpha / 255.0;
    const double out = sourceAlpha + destinationAlpha * (1 - sourceAlpha);
    for (int c = 0; c < 3; ++c)
    {
        const double mixed =
            out > 0 ? (sourceRgb[c] * sourceAlpha + rgb[c] * destinationAlpha * (1 - sourceAlpha)) / out
                    : 0.0;
        // The cast cuts off the fraction, so adding 0.5 first rounds to the nearest value.
        rgb[c] = static_cast<unsigned char>(std::clamp(mixed + 0.5, 0.0, 255.0));
    }
    *alpha = static_cast<unsigned char>(std::clamp(out * 255 + 0.5, 0.0, 255.0));
}

// The image must already have an alpha channel and the position must lie inside it; neither is
// checked here.
void iconPaintPixel(wxImage& image, int x, int y, const Colour& colour)
{
    const unsigned char rgb[3] = {colour.red, colour.green, colour.blue};
    iconBlendOver(image.GetData() + (static_cast<long>(y) * image.GetWidth() + x) * 3,
                  image.GetAlpha() + static_cast<long>(y) * image.GetWidth() + x, rgb, colour.alpha / 255.0);
}

} // namespace

IconSourceResource::IconSourceResource(std::shared_ptr<IconSource> inner, const String& name)
    : m_inner(std::move(inner)), m_name(name)
{
}

wxBitmap IconSourceResource::bitmap(int percent)
{
    return m_inner ? m_inner->bitmap(percent) : wxBitmap();
}

wxBitmap IconSourceResource::scaledInside(const wxSize& size)
{
    return m_inner ? m_inner->scaledInside(size) : wxBitmap();
}

// Without an inner source the answer is 100, as in the other wrappers.
int IconSourceResource::nativePercent() const
{
    return m_inner ? m_inner->nativePercent() : 100;
}

bool IconSourceResource::equals(const IconSource& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& resource = static_cast<const IconSourceResource&>(other);
    return resource.m_name == m_name && wrappedSourcesEqual(resource.m_inner, m_inner);
}

IconSourceAutoTheme::IconSourceAutoTheme(std::shared_ptr<IconSource> base) : m_base(std::move(base)) {}

// The returned pointer stays owned by this object and is null without a base. The inverted source
// is made at the first request under the dark theme and then kept, so its cached bitmap outlasts a
// switch to the light theme and back.
IconSource* IconSourceAutoTheme::current()
{
    if (!m_base || !darkThemeRuns())
        return m_base.get();
    if (!m_dark)
        m_dark = std::make_shared<IconSourceInvertLightness>(m_base);
    return m_dark.get();
}

wxBitmap IconSourceAutoTheme::bitmap(int percent)
{
    IconSource* source = current();
    return source ? source->bitmap(percent) : wxBitmap();
}

// Taken from the base under either theme, so the name does not change with the picture.
String IconSourceAutoTheme::name() const
{
    return m_base ? m_base->name() : String();
}

wxBitmap IconSourceAutoTheme::scaledInside(const wxSize& size)
{
    if (!m_base)
        return wxBitmap();
    // The inverted variant cannot fit a size itself: the fitted base is inverted instead.
    if (darkThemeRuns())
        return InvertLightness(m_base->scaledInside(size));
    return m_base->scaledInside(size);
}

int IconSourceAutoTheme::nativePercent() const
{
    return m_base ? m_base->nativePercent() : 100;
}

// The inverted source is left out because it follows entirely from the base.
bool IconSourceAutoTheme::equals(const IconSource& other) const
{
    return typeid(other) == typeid(*this) &&
           wrappedSourcesEqual(static_cast<const IconSourceAutoTheme&>(other).m_base, m_base);
}

IconSourceInvertLightness::IconSourceInvertLightness(std::shared_ptr<IconSource> inner)
    : m_inner(std::move(inner))
{
}

wxBitmap IconSourceInvertLightness::bitmap(int percent)
{
    if (!m_inner)
        return wxBitmap();
    // There is room for one percentage only: asking for 100, 150 and 100 again inverts three
    // times.
    if (percent != m_cache.percent)
        m_cache = {percent, InvertLightness(m_inner->bitmap(percent))};
    return m_cache.bitmap;
}

// With an inner source this throws, so a caller has to fit the inner picture first and invert the
// result, as IconSourceAutoTheme does.
wxBitmap IconSourceInvertLightness::scaledInside(const wxSize&)
{
    if (!m_inner)
        return wxBitmap();
    throw Exception("IconSourceInvertLightness::scaledInside not implemented");
}

int IconSourceInvertLightness::nativePercent() const
{
    return m_inner ? m_inner->nativePercent() : 100;
}

bool IconSourceInvertLightness::equals(const IconSource& other) const
{
    return typeid(other) == typeid(*this) &&
           wrappedSourcesEqual(static_cast<const IconSourceInvertLightness&>(other).m_inner, m_inner);
}

IconSourceColourized::IconSourceColourized(std::shared_ptr<IconSource> inner, const wxColour& colour)
    : m_inner(std::move(inner)), m_colour(colour)
{
}

wxBitmap IconSourceColourized::bitmap(int percent)
{
    if (!m_inner)
        return wxBitmap();
    if (percent != m_cache.percent)
        m_cache = {percent, ColourizeBitmap(m_inner->bitmap(percent), m_colour)};
    return m_cache.bitmap;
}

wxBitmap IconSourceColourized::scaledInside(const wxSize&)
{
    if (!m_inner)
        return wxBitmap();
    throw Exception("IconSourceColourized::scaledInside not implemented");
}

int IconSourceColourized::nativePercent() const
{
    return m_inner ? m_inner->nativePercent() : 100;
}

bool IconSourceColourized::equals(const IconSource& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& colourized = static_cast<const IconSourceColourized&>(other);
    // Alpha is compared separately, so that tints differing only in opacity are told apart whether
    // or not the colour's own comparison looks at it.
    return colourized.m_colour == m_colour && colourized.m_colour.Alpha() == m_colour.Alpha() &&
           wrappedSourcesEqual(colourized.m_inner, m_inner);
}

IconSourceBackground::IconSourceBackground(std::shared_ptr<IconSource> inner, const SmartColour& fill,
                                           const SmartColour& border, int borderWidth)
    : m_inner(std::move(inner)), m_fill(fill), m_border(border), m_borderWidth(borderWidth)
{
}

wxBitmap IconSourceBackground::bitmap(int percent)
{
    if (!m_inner)
        return wxBitmap();
    if (percent == m_cache.percent)
        return m_cache.bitmap;
    const wxBitmap picture = m_inner->bitmap(percent);
    wxBitmap result;
    if (picture.IsOk())
    {
        const int width = picture.GetWidth();
        const int height = picture.GetHeight();
        // The fraction is dropped, so a border of 1 at 50 percent would come to 0; the next step
        // raises it to 1 to keep a requested border from vanishing.
        int edge = static_cast<int>(percent / 100.0 * m_borderWidth);
        if (m_borderWidth > 0 && edge <= 0)
            edge = 1;
        // At 200 percent a border width of 2 gives an edge of 4 and an inset of 2, so in a picture
        // 32 wide the rectangle runs from column 2 to 29. The pixels outside it get no background.
        const int inset = edge > 0 ? edge / 2 : 0;
        wxImage image(width, height, true);
        image.InitAlpha();
        // InitAlpha makes the image opaque. Alpha 0 is needed so that the first colour painted on
        // a pixel is taken over unmixed.
        std::fill(image.GetAlpha(), image.GetAlpha() + static_cast<long>(width) * height, 0);
        const int left = inset;
        const int top = inset;
        const int right = width - 1 - inset;
        const int bottom = height - 1 - inset;
        for (int y = top; y <= bottom; ++y)
        {
            for (int x = left; x <= right; ++x)
            {
                // An outline pixel gets the border colour in place of the fill, not on top of it.
                // An edge of 0 leaves only fill.
                const bool outline = edge > 0 && (x == left || x == right || y == top || y == bottom);
                iconPaintPixel(image, x, y, outline ? m_border.colour() : m_fill.colour());
            }
        }
        const wxImage over = picture.ConvertToImage();
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const long at = static_cast<long>(y) * width + x;
                // A picture without an alpha channel counts as opaque and hides the background
                // completely.
                const double sourceAlpha = over.HasAlpha() ? over.GetAlpha()[at] / 255.0 : 1.0;
                iconBlendOver(image.GetData() + at * 3, image.GetAlpha() + at, over.GetData() + at * 3,
                              sourceAlpha);
            }
        }
        result = wxBitmap(image, 32);
        // The new bitmap has the picture's pixel size, so it needs the same scale factor to keep
        // the same logical size.
        result.SetScaleFactor(picture.GetScaleFactor());
    }
    // A null result is kept as well, so a failed picture is not asked for again at the same
    // percentage.
    m_cache = {percent, result};
    return result;
}

wxBitmap IconSourceBackground::scaledInside(const wxSize&)
{
    if (!m_inner)
        return wxBitmap();
    throw Exception("IconSourceBackground::scaledInside not implemented");
}

int IconSourceBackground::nativePercent() const
{
    return m_inner ? m_inner->nativePercent() : 100;
}

bool IconSourceBackground::equals(const IconSource& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& background = static_cast<const IconSourceBackground&>(other);
    return background.m_borderWidth == m_borderWidth && background.m_fill == m_fill &&
           background.m_border == m_border && wrappedSourcesEqual(background.m_inner, m_inner);
}

Icon ColourizedIcon(const Icon& icon, const wxColour& colour)
{
    return Icon(std::make_shared<IconSourceColourized>(icon.source(), colour));
}

Icon DisabledIcon(const Icon& icon)
{
    // Without this check the empty icon would come back as an icon with a source.
    if (icon.isEmpty())
        return Icon();
    return ColourizedIcon(icon, toWxColour(SmartColour::SystemColour(kGrayTextColour)));
}

Icon IconOnBackground(const Icon& icon, const wxColour& colour)
{
    const SmartColour fill(colour);
    // A border width of 0 means no outline, so the colour passed for the border is not painted.
    return Icon(std::make_shared<IconSourceBackground>(icon.source(), fill, fill, 0));
}

Icon IconOnButtonTint(const Icon& icon)
{
    const Colour face = SmartColour::SystemColour(kButtonFaceColour);
    const Colour text = SmartColour::SystemColour(kButtonTextColour);
    // From 240 towards 0 the result is 240 - 24 = 216. The difference is computed as int and may
    // be negative, so the text colour can be darker or lighter than the face.
    const auto tenth = [](unsigned char from, unsigned char to)
    { return static_cast<unsigned char>(from + (to - from) * 0.1); };
    const SmartColour tint(
        Colour{tenth(face.red, text.red), tenth(face.green, text.green), tenth(face.blue, text.blue), 255});
    return Icon(std::make_shared<IconSourceBackground>(icon.source(), tint, tint, 0));
}

wxBitmap TintedIcon::getBitmap(wxWindow* window)
{
    if (m_icon.isEmpty())
        return wxBitmap();
    // The percentage follows the window, so a window that moves to a display with another scale
    // gets a newly coloured bitmap.
    const int percent = static_cast<int>(BitmapScalePercent(window));
    if (percent != m_cache.percent)
        m_cache = {percent, ColourizeBitmap(m_icon.source()->bitmap(percent), m_tint)};
    return m_cache.bitmap;
}

} // namespace ulvo::gui::wx
