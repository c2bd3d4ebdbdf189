/*
 * Checks how icons are written to XML and read back, and which kind of icon source results. Helper
 * functions save an icon, load one, test the kind of its source and compare pixels, and the tests
 * chain them into round trips. The fixture supplies a black "arrow" and a white "dark-arrow" as
 * PNG resources, so a pixel tells which theme variant was used. Sources that can be described are
 * stored by name, path or content, and the rest as pixels.
 */
#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_iconsourcepng.h"
#include "ulvo_gui_wx_iconsources.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_iconsourcetext.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_icon.h"
#include "ulvo_smartcolour.h"

#include "icon_test_images.h"
#include "memory_log.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using ulvo::String;
using ulvo::gui::wx::Icon;
using ulvo::gui::wx::IconSourceAutoTheme;
using ulvo::gui::wx::IconSourceColourized;
using ulvo::gui::wx::IconSourceIco;
using ulvo::gui::wx::IconSourcePngResource;
using ulvo::gui::wx::IconSourceResource;
using ulvo::gui::wx::IconSourceScaled;

// Takes the icon by value because the archive call works in both directions and may change its
// argument; the caller's icon stays as it was. The archive's mode alone decides between saving and
// loading.
String iconDescription(Icon icon)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.serializeObjectChild(L"icon", icon);
    String xml;
    out.toString(xml, false);
    return xml;
}

// Reads into `icon`, which keeps what it was when the description says nothing.
Icon iconFromDescription(const String& xml, Icon icon = Icon())
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.serializeObjectChild(L"icon", icon);
    return icon;
}

// Gives null both for an icon without a source and for a source of another kind, so one null check
// covers the two.
template<class Kind>
const Kind* iconKind(const Icon& icon)
{
    return dynamic_cast<const Kind*>(icon.source().get());
}

// The black arrow exists at 100 and 200 percent, the white one for the dark theme only at 100.
class IconDescriptions : public ulvo::testing::IconAppTest
{
protected:
    IconDescriptions()
    {
        addPng("arrow", 100, 16, *wxBLACK);
        addPng("arrow", 200, 32, *wxBLACK);
        addPng("dark-arrow", 100, 16, *wxWHITE);
    }
};

// The sizes are compared first, and the short circuit then keeps std::equal from running past the
// end of a smaller image. Three bytes per pixel means red, green and blue; alpha is not compared.
bool sameIconPixels(const Icon& left, const Icon& right, int percent)
{
    const wxImage a = left.source()->bitmap(percent).ConvertToImage();
    const wxImage b = right.source()->bitmap(percent).ConvertToImage();
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

TEST_F(IconDescriptions, ResourceIconsAreStoredByNameAndFoundThroughTheTheme)
{
    // Loaded by its dark name but stored as "arrow.png". The description stays independent of the
    // theme, and the variant is chosen again on reading.
    const String xml = iconDescription(ulvo::gui::wx::LoadPngIcon("dark-arrow.png"));
    EXPECT_NE(wxNOT_FOUND, xml.Find("<icon name=\"arrow.png\"/>")) << xml;

    const Icon light = iconFromDescription(xml);
    ASSERT_NE(nullptr, iconKind<IconSourceResource>(light));
    EXPECT_EQ(String("arrow.png"), light.source()->name());
    // The same XML is read again after the switch to the dark theme, so a different name can only
    // come from the theme.
    ulvo::gui::wx::App::setThemeMode(1);
    const Icon dark = iconFromDescription(xml);
    ASSERT_NE(nullptr, iconKind<IconSourceResource>(dark));
    EXPECT_EQ(String("dark-arrow.png"), dark.source()->name());
    // The dark variant is white and the other black, so 255 shows that the pixels were swapped and
    // not just the name.
    EXPECT_EQ(255, dark.source()->bitmap(100).ConvertToImage().GetRed(4, 4));

    // A name ending in "_png" finds the same resource as one ending in ".png".
    const Icon legacy = iconFromDescription("<icon name=\"arrow_png\"/>");
    ASSERT_FALSE(legacy.isEmpty());
    EXPECT_EQ(String("arrow.png"), legacy.name());
}

// Reading drops a colourized wrapper in the button text colour when it surrounds a named resource,
// leaving the plain resource. Saving that icon again therefore writes only the name.
TEST_F(IconDescriptions, ColourizedResourcesInTheButtonTextColourStayResources)
{
    const String buttonText = ulvo::gui::wx::SmartColour::SystemColour(18).toString();
    const String xml =
        "<icon><colourized colour=\"" + buttonText + "\"><source name=\"arrow.png\"/></colourized></icon>";
    const Icon icon = iconFromDescription(xml);
    ASSERT_NE(nullptr, iconKind<IconSourceResource>(icon));
    // Cutting after the first ">" removes the XML declaration, so the rest can be compared
    // exactly.
    EXPECT_EQ(String("<icon name=\"arrow.png\"/>"), iconDescription(icon).AfterFirst('>'));

    // Around a bare PNG source the button-text colour gives a named wrapper too.
    ulvo::gui::wx::Colour colour = ulvo::gui::wx::SmartColour::SystemColour(18);
    auto png = std::make_shared<IconSourcePngResource>("arrow.png", &app().resources());
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    Icon wrapped(std::make_shared<IconSourceColourized>(png, ulvo::gui::wx::toWxColour(colour)));
    out.serializeObjectChild(L"icon", wrapped);
    String written;
    out.toString(written, false);
    // This wrapper was built in code and not read from XML, and saving it keeps the colourized
    // element.
    EXPECT_NE(wxNOT_FOUND, written.Find("colourized")) << written;

    // Another colour, in either text form, makes a colourised source; a bad one black.
    const struct
    {
        const char* colour;
        wxColour expected;
    } cases[] = {{"#102030", wxColour(16, 32, 48)},
                 {"10, 20, 30", wxColour(10, 20, 30)},
                 {"#80102030", wxColour(16, 32, 48, 128)},
                 {"nonsense", wxColour(0, 0, 0)}};
    for (const auto& c : cases)
    {
        const Icon read = iconFromDescription(String("<icon><colourized colour=\"") + c.colour +
                                              "\"><source name=\"arrow.png\"/></colourized></icon>");
        const auto* colourized = iconKind<IconSourceColourized>(read);
        ASSERT_NE(nullptr, colourized) << c.colour;
        EXPECT_EQ(c.expected, colourized->colour()) << c.colour;
        // With eight hex digits alpha comes first: in #80102030 the 80 is 128, followed by 16, 32
        // and 48. The forms without alpha have to come out opaque.
        EXPECT_EQ(c.expected.Alpha(), colourized->colour().Alpha()) << c.colour;
    }
}

// Each case is saved, read and saved again. Equal XML shows that nothing is lost or added on the
// way, and equal pixels show that the picture is the same even where the kind of source changes.
TEST_F(IconDescriptions, EveryKindSurvivesARoundTrip)
{
    const Icon arrow = ulvo::gui::wx::LoadPngIcon("arrow.png");
    const Icon text(std::make_shared<ulvo::gui::wx::IconSourceText>(L"\u03a3", wxSize(20, 20), 15));
    // Two PNG images, 16 and 32 pixels, in one icon file.
    const auto ico =
        std::make_shared<IconSourceIco>(ulvo::testing::icoFileOf({ulvo::testing::solidPngBytes(16, 16),
                                                                  ulvo::testing::solidPngBytes(32, 32)}),
                                        -1);

    // Same description again, and equal sources where the kind survives.
    const struct
    {
        const char* what;
        Icon icon;
        // A piece of XML that only the expected way of storing produces, so a fall back to pixels
        // would be noticed.
        const char* stored;
        // False for text and fixed bitmaps: they are stored as pixel data and come back as another
        // kind of source, which cannot equal the original.
        bool sameSource;
    } cases[] = {
        {"ico", Icon(ico), "<ico>", true},
        {"auto-theme", Icon(std::make_shared<IconSourceAutoTheme>(arrow.source())), "<autotheme>", true},
        {"colourized", ulvo::gui::wx::ColourizedIcon(arrow, wxColour(1, 2, 3)), "colour=\"#010203\"", true},
        {"svg path", ulvo::gui::wx::IconFromSvgPath("m 3,11 5,-5 5,5 z", wxColour(9, 8, 7)), "<svg>", true},
        {"svg text",
         Icon(ulvo::gui::wx::IconSourceSvg::fromText(
             "<svg viewBox=\"0 0 8 8\"><circle cx=\"4\" cy=\"4\" r=\"3\" fill=\"red\"/></svg>", 24)),
         "base_size=\"24\"", true},
        {"text", text, "<data>", false},
        {"fixed", Icon(wxBitmap(ulvo::testing::solidIconImage(5, 3, *wxGREEN), 32)), "<data>", false},
    };
    for (const auto& c : cases)
    {
        const String xml = iconDescription(c.icon);
        EXPECT_NE(wxNOT_FOUND, xml.Find(c.stored)) << c.what << ": " << xml;
        const Icon read = iconFromDescription(xml);
        ASSERT_FALSE(read.isEmpty()) << c.what;
        EXPECT_EQ(xml, iconDescription(read)) << c.what;
        if (c.sameSource)
        {
            EXPECT_TRUE(read.source()->equals(*c.icon.source())) << c.what;
        }
        EXPECT_TRUE(sameIconPixels(read, c.icon, 100)) << c.what;
    }

    // Pixels come back as a scaled source that resamples for other scales.
    const Icon read = iconFromDescription(iconDescription(text));
    ASSERT_NE(nullptr, iconKind<IconSourceScaled>(read));
    // The text icon was 20 by 20 at 100 percent, so 200 percent has to give 40 by 40.
    EXPECT_EQ(wxSize(40, 40), read.source()->bitmap(200).GetSize());
}

// The XML holds the path and not the pixels, so reading loads the file again. The path also serves
// as the icon's name.
TEST_F(IconDescriptions, ImageFilesAreStoredByPath)
{
    ulvo::testing::ScratchFolder folder;
    const auto png = ulvo::testing::solidPngBytes(12, 12, *wxBLUE);
    const std::string path = folder.write("blue.png", std::string(png.begin(), png.end()));
    Icon file;
    ASSERT_TRUE(file.loadFile(path));
    EXPECT_EQ(String(path), file.name());
    const String xml = iconDescription(file);
    EXPECT_NE(wxNOT_FOUND, xml.Find("src=")) << xml;
    const Icon read = iconFromDescription(xml);
    ASSERT_NE(nullptr, iconKind<IconSourceScaled>(read));
    EXPECT_EQ(String(path), read.name());
    EXPECT_TRUE(sameIconPixels(read, file, 100));

    // Only regular files are read: a FIFO would block the GUI thread for good.
    const std::string fifo = folder / "pipe.png";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string big = folder / "big.png";
    std::filesystem::copy_file(path, big);
    // 65 shifted left by 20 is 65 MiB, or 68157440 bytes. The file begins as a copy of a valid
    // PNG, so it is the size that gets it refused.
    std::filesystem::resize_file(big, 65ull << 20);
    // A pipe, an oversized file, a missing file, a folder and a text file with a PNG name: each
    // must fail both through a description and through a direct load.
    for (const std::string& refused :
         {fifo, big, folder / "missing.png", folder.path().string(), folder.write("text.png", "no picture")})
    {
        // Starts from a filled icon, so an empty result shows that a failed read clears the old
        // picture and does not leave it in place.
        const Icon icon = iconFromDescription("<icon src=\"" + String(refused) + "\"/>", file);
        EXPECT_TRUE(icon.isEmpty()) << refused;
        Icon direct;
        EXPECT_FALSE(direct.loadFile(refused)) << refused;
    }
    EXPECT_TRUE(iconFromDescription("<icon src=\"\"/>", file).isEmpty());
}

TEST_F(IconDescriptions, PrecedenceMissesAndErrors)
{
    // Auto-theme wins over a name; nothing known leaves the icon as it was.
    const Icon themed = iconFromDescription("<icon name=\"arrow.png\"><autotheme><source name=\"arrow.png\"/>"
                                            "</autotheme></icon>");
    EXPECT_NE(nullptr, iconKind<IconSourceAutoTheme>(themed));
    const Icon kept(wxBitmap(ulvo::testing::solidIconImage(2, 2, *wxRED), 32));
    // Compares the source pointers and not the pixels: a description with no known entry must
    // leave the very same source in the icon.
    EXPECT_EQ(kept.source(), iconFromDescription("<icon other=\"1\"/>", kept).source());
    EXPECT_TRUE(iconFromDescription("<icon><data></data></icon>", kept).isEmpty());

    ulvo::testing::InstalledMemoryLog log;
    // A name that cannot be found is an error of a milder sort: the icon is cleared and the name
    // logged, but nothing is thrown. The log has to be installed before this read to catch the
    // entry.
    EXPECT_TRUE(iconFromDescription("<icon name=\"gone.png\"/>", kept).isEmpty());
    const auto texts = log.texts();
    EXPECT_NE(texts.end(),
              std::find_if(texts.begin(), texts.end(),
                           [](const std::string& text) {
                               return text.find("Icon::serialize cannot find resource gone.png") !=
                                      std::string::npos;
                           }));

    // The header of a cursor file: type 2.
    EXPECT_THROW(iconFromDescription("<icon><ico>AAACAAEA</ico></icon>"), ulvo::Exception);
    // A colour name unknown to the SVG reader throws, whereas an unreadable colour on a colourized
    // element turns into black.
    EXPECT_THROW(
        iconFromDescription("<icon><svg><![CDATA[<svg><path d=\"M 0 0 L 4 4\" fill=\"nocolour\"/></svg>]]>"
                            "</svg></icon>"),
        ulvo::Exception);
}

} // namespace
