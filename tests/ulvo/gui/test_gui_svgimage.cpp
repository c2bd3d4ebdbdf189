/*
 * Renders SVG drawings into wx bitmaps and compares the pixels with known values or with reference
 * images. The small tests fix single rules: straight alpha, fitting to the view box or the
 * outlines, blending without an alpha channel, and how reader errors come out. The large one takes
 * the installed Tango icons and prepares two texts of each: one for SvgImage, and one for
 * rsvg-convert from which the features the reader lacks are removed. Both are rendered at three
 * sizes, and icons that differ too much are listed together at the end.
 */
#include "scratch_folder.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_svgimage.h"
#include "ulvo_svgexception.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/rawbmp.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
// GCC 12 with the sanitizers at -O1 takes the std::function inside libstdc++'s std::regex for
// uninitialised: a false positive in the library's own code, reported where it is instantiated.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#include <sstream>

namespace
{

// Equality includes the colour even where alpha is 0. Where only transparency matters, the tests
// compare the alpha alone.
struct SvgProbePixel
{
    int r, g, b, a;
    bool operator==(const SvgProbePixel&) const = default;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it, a failed comparison would print raw bytes.
void PrintTo(const SvgProbePixel& p, std::ostream* out)
{
    *out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// A 32-bit bitmap with every pixel transparent black, as the icon sources hand it over.
wxBitmap transparentSvgBitmap(int width, int height)
{
    wxBitmap bitmap(width, height, 32);
    bitmap.UseAlpha();
    wxAlphaPixelData data(bitmap);
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < height; ++y, row.OffsetY(data, 1))
    {
        // A second iterator walks along the line while row stays at its start, because OffsetY
        // moves down in the same column. Advancing row itself would shift the next line.
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < width; ++x, ++p)
        {
            // A new bitmap's pixels have no defined content, so all four channels are written.
            p.Red() = p.Green() = p.Blue() = p.Alpha() = 0;
        }
    }
    return bitmap;
}

// An image without alpha counts as opaque, so 24-bit results can be read in the same way.
SvgProbePixel svgPixelAt(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
            image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

} // namespace

TEST(SvgImage, HalfTransparentRedOverTransparentKeepsStraightAlpha)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    image->setViewBox(0, 0, 8, 8);
    image->addPath("M0 0H8V8H0Z", agg::rgba8(255, 0, 0, 128));
    wxBitmap bitmap = transparentSvgBitmap(8, 8);
    image->render(bitmap, 0, 0, 8, 8);
    const wxImage result = bitmap.ConvertToImage();
    // Laid over transparent black, the red keeps its full 255 and the 128 goes into alpha alone. A
    // premultiplied result would have 128 in red as well.
    EXPECT_EQ(svgPixelAt(result, 4, 4), (SvgProbePixel{255, 0, 0, 128}));
}

TEST(SvgImage, ViewBoxIsFittedCentredWithItsAspectRatio)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    image->setViewBox(0, 0, 24, 24);
    image->addPath("M0 0H24V24H0Z", agg::rgba8(0, 0, 255, 255));
    // The smaller of 48/24 = 2 and 32/24 = 4/3 decides the scale. The drawing is then 32 wide, and
    // the spare 16 pixels are halved left and right. The probes lie directly on both sides of
    // those edges.
    wxBitmap bitmap = transparentSvgBitmap(48, 32);
    image->render(bitmap, 0, 0, 48, 32);
    const wxImage result = bitmap.ConvertToImage();
    // Scale 4/3 and offset (8, 0): the 24 units cover x 8..40 and the full height.
    EXPECT_EQ(svgPixelAt(result, 7, 16).a, 0);
    EXPECT_EQ(svgPixelAt(result, 8, 0), (SvgProbePixel{0, 0, 255, 255}));
    EXPECT_EQ(svgPixelAt(result, 39, 31), (SvgProbePixel{0, 0, 255, 255}));
    EXPECT_EQ(svgPixelAt(result, 40, 16).a, 0);
}

TEST(SvgImage, WithoutViewBoxTheOutlinesAreFitted)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    // The rectangle doesn't start at the origin, so its position has to be taken off as well. The
    // scale is the smaller of 20/20 and 20/10, which is 1, and (20 - 10) / 2 = 5 rows stay free
    // above.
    image->load("<svg><rect x='10' y='10' width='20' height='10' fill='lime'/></svg>");
    const ulvo::SvgBounds bounds = image->bounds();
    EXPECT_EQ(bounds.x, 10);
    EXPECT_EQ(bounds.width, 20);
    EXPECT_EQ(bounds.height, 10);
    wxBitmap bitmap = transparentSvgBitmap(20, 20);
    image->render(bitmap, 0, 0, 20, 20);
    const wxImage result = bitmap.ConvertToImage();
    // 20 x 10 fills the width and is centred vertically: rows 5..14.
    EXPECT_EQ(svgPixelAt(result, 0, 4).a, 0);
    EXPECT_EQ(svgPixelAt(result, 0, 5), (SvgProbePixel{0, 255, 0, 255}));
    EXPECT_EQ(svgPixelAt(result, 19, 14), (SvgProbePixel{0, 255, 0, 255}));
    EXPECT_EQ(svgPixelAt(result, 19, 15).a, 0);
}

TEST(SvgImage, EmptyDrawingLeavesTheBitmapAlone)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    // An empty group has no outlines and so no extent that a scale could be worked out from;
    // render has to leave without drawing.
    image->load("<svg><g/></svg>");
    wxBitmap bitmap = transparentSvgBitmap(4, 4);
    image->render(bitmap, 0, 0, 4, 4);
    EXPECT_EQ(svgPixelAt(bitmap.ConvertToImage(), 2, 2), (SvgProbePixel{0, 0, 0, 0}));
}

TEST(SvgImage, TwentyFourBitBitmapBlendsWithoutGainingAlpha)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    image->setViewBox(0, 0, 4, 4);
    image->addPath("M0 0H4V4H0Z", agg::rgba8(255, 0, 0, 128));
    wxImage white(4, 4);
    white.SetRGB(wxRect(0, 0, 4, 4), 255, 255, 255);
    wxBitmap bitmap(white, 24);
    ASSERT_FALSE(bitmap.HasAlpha());
    // Over white, a red with alpha 128 leaves 255 * (255 - 128) / 255 = 127 in green and blue,
    // give or take one for rounding. The bitmap must not gain an alpha channel by being drawn on.
    image->render(bitmap, 0, 0, 4, 4);
    EXPECT_FALSE(bitmap.HasAlpha());
    const SvgProbePixel blended = svgPixelAt(bitmap.ConvertToImage(), 2, 2);
    EXPECT_EQ(blended.r, 255);
    EXPECT_NEAR(blended.g, 127, 1);
    EXPECT_NEAR(blended.b, 127, 1);
}

TEST(SvgImage, ReaderErrorsBecomeProgramExceptionsWithTheirMessage)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    // Written out instead of EXPECT_THROW, because the message is checked too. The colour name is
    // refused for its capital letter; lower-case names such as lime are read.
    try
    {
        image->load("<svg><rect fill='Red' width='1' height='1'/></svg>");
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message(), ulvo::String(L"parse_color: Invalid color name 'Red'"));
    }
    // A load that fails leaves no source text behind.
    EXPECT_TRUE(image->source().empty());
    // The last point lacks its y. addPath reports this as agg::svg::exception, while load turned
    // its error into the program's own type.
    EXPECT_THROW(image->addPath("M 0 0 L 10", agg::rgba8(0, 0, 0, 255)), agg::svg::exception);
}
namespace
{

constexpr const char* kTangoScalable = "/usr/share/icons/Tango/scalable";

// Icons that differ for what the reader leaves out even after the reference copy is trimmed.
const std::map<std::string, std::string> kTangoSkipped = {
    {"media-optical.svg",
     "two stops at one offset: SVG switches colour there, while the 256-entry colour table "
     "keeps one of them and repeats it past the gradient's end"},
    {"user-trash.svg", "curves whose first control point lies behind their start: librsvg strokes them at a "
                       "fraction of their width"},
    {"user-trash-full.svg", "the same bin outline as user-trash.svg"},
    {"image-missing.svg",
     "round-joined strokes folding back on themselves: AGG's and cairo's strokers fill the "
     "fold differently (7 pixels at 16 px)"},
};

// The reference renders each icon without the features the reader leaves out, so that only the
// reader's own subset is compared: element opacity, gradient focus and spread, dashes, filters,
// masks, clip paths, markers, hidden elements and text. The reader fills even-odd by default.
std::string tangoReferenceSubset(std::string text)
{
    // The rewrites run in this order, each on the result of the one before, and are static so that
    // the patterns are compiled once and not per icon. The first wants a character before opacity
    // that is neither a hyphen nor part of a word: ;opacity:0.5 becomes ;opacity:1, while
    // fill-opacity:0.5 is left alone. The last one sets the fill rule on the root element, from
    // which the shapes inherit it.
    static const std::pair<std::regex, const char*> kRewrites[] = {
        {std::regex(R"(([^-\w])opacity\s*:\s*[0-9.eE+-]+)"), "$1opacity:1"},
        {std::regex(R"(\sopacity="[^"]*")"), " opacity=\"1\""},
        {std::regex(R"(\sf[xy]="[^"]*")"), ""},
        {std::regex(R"(\sspreadMethod="[^"]*")"), ""},
        {std::regex(R"(stroke-dasharray\s*:\s*[^;"]*)"), "stroke-dasharray:none"},
        {std::regex(R"(\sstroke-dasharray="[^"]*")"), ""},
        {std::regex(
             R"((filter|mask|clip-path|marker|marker-start|marker-mid|marker-end)\s*:\s*url\([^)]*\))"),
         "$1:none"},
        {std::regex(R"(display\s*:\s*none)"), "display:inline"},
        {std::regex(R"(<text\b[\s\S]*?</text>)"), ""},
        {std::regex(R"(<svg\b)"), "<svg fill-rule=\"evenodd\""},
    };
    for (const auto& [pattern, replacement] : kRewrites)
    {
        text = std::regex_replace(text, pattern, replacement);
    }
    // The reader paints gradients with their own colours only, without fill or stroke opacity.
    static const std::regex kStyle(R"(style="[^"]*")");
    std::string result;
    // Marks how far the text has been copied. The loop appends what lies between two style
    // attributes unchanged and then the rewritten style; the rest follows at the return. The
    // iterators point into text, so it must not be changed while this runs.
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), kStyle), end; it != end; ++it)
    {
        std::string style = it->str();
        for (const std::string paint : {"fill", "stroke"})
        {
            // An opacity before its colour is replaced by the colour's own alpha: properties apply
            // in order.
            const std::size_t opacity = style.find(paint + "-opacity:");
            const std::size_t colour = style.find(paint + ":");
            // True for a gradient, or for an opacity that stands before a colour other than none.
            // The 5 is the length of :none, so for fill nine characters are compared. For example,
            // fill-opacity:0.5;fill:#f00 gets an opacity of 1, while the same two properties in
            // reverse order keep 0.5.
            if (style.find(paint + ":url(") != std::string::npos ||
                (opacity != std::string::npos && colour != std::string::npos && opacity < colour &&
                 style.compare(colour, paint.size() + 5, paint + ":none") != 0))
            {
                style =
                    std::regex_replace(style, std::regex(paint + R"(-opacity:[^;"]*)"), paint + "-opacity:1");
            }
        }
        result.append(last, (*it)[0].first).append(style);
        last = (*it)[0].second;
    }
    return result.append(last, text.cend());
}

// Tango icons give width and height but no viewBox; the reader fits by viewBox only, so both
// renderers get the same canvas.
std::string withTangoViewBox(std::string text)
{
    const std::size_t root = text.find("<svg");
    // A viewBox counts only inside the root tag, before its closing bracket. When there is none,
    // find gives npos, the largest value, and the comparison fails as it should.
    if (root == std::string::npos || text.find("viewBox", root) < text.find('>', root))
    {
        return text;
    }
    const auto number = [&](const char* name)
    {
        // The blank before the name keeps stroke-width from being taken for width. The 3 skips
        // that blank, the equals sign and the quote, and atof stops at the first character that is
        // no number, so 48px gives 48. A missing attribute counts as 48.
        const std::size_t at = text.find(std::string(" ") + name + "=\"", root);
        return at < text.find('>', root) ? std::atof(text.c_str() + at + std::strlen(name) + 3) : 48.0;
    };
    const std::string box =
        " viewBox=\"0 0 " + std::to_string(number("width")) + " " + std::to_string(number("height")) + "\"";
    // Directly after the four characters of the tag's opening; the inserted text brings its own
    // leading blank.
    text.insert(root + 4, box);
    return text;
}

std::string readTangoFile(const std::filesystem::path& path)
{
    // A file that can't be opened gives an empty text and no error here.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Share of pixels whose premultiplied channels differ by more than 32.
double tangoMismatch(const wxImage& ours, const wxImage& reference)
{
    int off = 0;
    // The size is taken from our image alone, so the reference has to be at least as large.
    const int width = ours.GetWidth();
    const int height = ours.GetHeight();
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const SvgProbePixel a = svgPixelAt(ours, x, y);
            const SvgProbePixel b = svgPixelAt(reference, x, y);
            // Multiplying by alpha removes colours that can't be seen: red and black with alpha 0
            // both give 0. Half-transparent red gives 255 * 128 / 255 = 128.
            const int channels[4][2] = {{a.a, b.a},
                                        {a.r * a.a / 255, b.r * b.a / 255},
                                        {a.g * a.a / 255, b.g * b.a / 255},
                                        {a.b * a.a / 255, b.b * b.a / 255}};
            for (const auto& pair : channels)
            {
                if (std::abs(pair[0] - pair[1]) > 32)
                {
                    ++off;
                    // A pixel counts once however many of its channels differ, so the share can't
                    // exceed 1.
                    break;
                }
            }
        }
    }
    return double(off) / (width * height);
}

} // namespace

TEST(SvgImage, TangoIconsMatchLibrsvg)
{
    // Missing icons or a missing rsvg-convert fail the test instead of letting it pass without
    // comparing.
    ASSERT_TRUE(std::filesystem::is_directory(kTangoScalable) &&
                std::system("command -v rsvg-convert >/dev/null") == 0)
        << "needs tango-icon-theme and rsvg-convert (scripts/install-deps.sh installs them)";
    // wxImage takes ownership of the handler. Without it the reference images could not be read,
    // since wx starts with a handler for BMP only.
    wxImage::AddHandler(new wxPNGHandler);
    ulvo::testing::ScratchFolder scratch;
    std::vector<std::filesystem::path> icons;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kTangoScalable))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !entry.is_symlink() && entry.path().extension() == ".svg" &&
            !kTangoSkipped.count(name))
        {
            icons.push_back(entry.path());
        }
    }
    // Keeps the test from passing on a nearly empty list.
    ASSERT_GT(icons.size(), 100u);
    // One rsvg-convert run per icon and size, eight at a time.
    std::ofstream list(scratch / "jobs");
    for (std::size_t i = 0; i < icons.size(); ++i)
    {
        // The view box goes into the text before it is split in two, so both renderers use the
        // same canvas; only the reference is then trimmed. The index names the files and is used
        // again when they are read, so the list must keep its order.
        const std::string text = withTangoViewBox(readTangoFile(icons[i]));
        scratch.write(std::to_string(i) + ".svg", text);
        const std::string reference =
            scratch.write(std::to_string(i) + "-reference.svg", tangoReferenceSubset(text));
        for (int size : {16, 24, 48})
        {
            // A line holds the size, the input and the output, which sh -c receives as $0, $1 and
            // $2. xargs splits at blanks, so the scratch paths must not contain them.
            list << size << " " << reference << " "
                 << scratch / (std::to_string(i) + "-" + std::to_string(size) + ".png") << "\n";
        }
    }
    // Closing writes out what is still buffered; otherwise xargs might read an incomplete list.
    list.close();
    const std::string command =
        "xargs -P 8 -L 1 sh -c 'rsvg-convert -w $0 -h $0 -o $2 $1' < " + scratch / "jobs";
    // xargs returns non-zero as soon as one of its runs fails, so a missing reference image is
    // noticed here.
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::vector<std::string> failures;
    for (std::size_t i = 0; i < icons.size(); ++i)
    {
        auto image = ulvo::gui::wx::SvgImage::create();
        try
        {
            image->load(readTangoFile(scratch / (std::to_string(i) + ".svg")));
        }
        catch (const ulvo::Exception& error)
        {
            // Failures are collected so that one run names all the icons concerned. An icon that
            // can't be loaded is not rendered at the three sizes.
            failures.push_back(icons[i].filename().string() + ": " + ulvo::toNarrow(error.message()));
            continue;
        }
        for (int size : {16, 24, 48})
        {
            wxImage reference(scratch / (std::to_string(i) + "-" + std::to_string(size) + ".png"),
                              wxBITMAP_TYPE_PNG);
            ASSERT_TRUE(reference.IsOk()) << icons[i];
            // A fresh bitmap for every size, because render blends over what is already there.
            wxBitmap bitmap = transparentSvgBitmap(size, size);
            image->render(bitmap, 0, 0, size, size);
            const double mismatch = tangoMismatch(bitmap.ConvertToImage(), reference);
            // At 16 pixels an icon has 256 pixels: 5 that differ are 1.95 % and pass, 6 are 2.3 %
            // and are reported.
            if (mismatch > 0.02)
            {
                failures.push_back(icons[i].filename().string() + " at " + std::to_string(size) + ": " +
                                   std::to_string(mismatch * 100) + " %");
            }
        }
    }
    std::ostringstream report;
    for (const std::string& failure : failures)
    {
        report << failure << "\n";
    }
    EXPECT_TRUE(failures.empty()) << report.str();
}
