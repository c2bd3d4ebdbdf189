/*
 * Checks how a picture name becomes an icon: which picture each theme picks, what a failed lookup
 * does, and whether an icon survives its application. The first fixture fills the application's
 * resources with plain coloured squares, so one pixel shows which picture was used and whether it
 * was recoloured. The last part works on the program's own picture table: it measures a few
 * pictures at several scales, then collects the picture names written in the source tree and loads
 * each one.
 */
#include "ulvo_exception.h"
#include "ulvo_gui_wx_iconsourcepng.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_resourceicons.h"

#include "icon_test_images.h"
#include "memory_log.h"
#include "scoped_ulvo_app.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
// GCC 12 with the sanitizers at -O1 takes the std::function inside libstdc++'s std::regex for
// uninitialised: a false positive in the library's own code, reported where it is instantiated.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#include <set>
#include <string>

namespace
{

using ulvo::String;
using ulvo::gui::wx::Icon;
using ulvo::gui::wx::IconSourceAutoTheme;
using ulvo::gui::wx::IconSourceResource;
using ulvo::gui::wx::ThemedPngIcon;

class ResourceIcons : public ulvo::testing::IconAppTest
{
protected:
    ResourceIcons()
    {
        // The colours serve as marks: a red of 20 means the picture as stored, a green of 200
        // means the dark variant.
        addPng("arrow", 100, 16, wxColour(20, 20, 20));
        addPng("dark-arrow", 100, 16, wxColour(0, 200, 0));
        addPng("plain", 100, 16, wxColour(20, 20, 20));
        addPng("__logo", 100, 16, wxColour(20, 20, 20));
        addPng("warning", 100, 16);
    }

    // Pixel (8, 8) lies in the middle of a 16 by 16 picture, away from edges that scaling might
    // blur.
    static int redAt100(const Icon& icon) { return icon.source()->bitmap(100).ConvertToImage().GetRed(8, 8); }
    static int greenAt100(const Icon& icon)
    {
        return icon.source()->bitmap(100).ConvertToImage().GetGreen(8, 8);
    }
};

TEST_F(ResourceIcons, LightThemeGivesThePicturesAsTheyAre)
{
    const Icon arrow = ThemedPngIcon("arrow.png");
    ASSERT_NE(nullptr, dynamic_cast<const IconSourceResource*>(arrow.source().get()));
    EXPECT_EQ(String("arrow.png"), arrow.name());
    EXPECT_EQ(20, redAt100(arrow));

    // Stored with "__" and asked for by the plain name.
    const Icon logo = ThemedPngIcon("logo.png");
    ASSERT_FALSE(logo.isEmpty());
    EXPECT_EQ(String("logo.png"), logo.name());
    // The icon keeps the name it was asked for, while its source keeps the name under which the
    // picture is stored.
    EXPECT_EQ(String("__logo.png"), logo.source()->name());
}

TEST_F(ResourceIcons, DarkThemePrefersDarkVariantsAndRecoloursTheRest)
{
    ulvo::gui::wx::App::setThemeMode(1);
    const Icon arrow = ThemedPngIcon("arrow.png");
    EXPECT_EQ(String("arrow.png"), arrow.name());
    EXPECT_EQ(200, greenAt100(arrow));
    // A picture that has its own dark variant must not be recoloured on top of it.
    EXPECT_EQ(nullptr, dynamic_cast<const IconSourceAutoTheme*>(arrow.source().get()));

    const Icon plain = ThemedPngIcon("plain.png");
    ASSERT_NE(nullptr, dynamic_cast<const IconSourceAutoTheme*>(plain.source().get()));
    // Recolouring turns the dark grey 20 into 255 - 20 = 235, light enough for a dark background.
    EXPECT_EQ(235, redAt100(plain));

    const Icon logo = ThemedPngIcon("logo.png");
    EXPECT_EQ(nullptr, dynamic_cast<const IconSourceAutoTheme*>(logo.source().get()));
    // The picture stored with the "__" prefix keeps its 20 in the dark theme as well.
    EXPECT_EQ(20, redAt100(logo));
    EXPECT_TRUE(ThemedPngIcon("nowhere.png").isEmpty());
}

// The first lookup has to happen while the count is still below the limit, or there would be no
// text to check.
TEST_F(ResourceIcons, MissesAreLoggedUpToALimit)
{
    ulvo::testing::InstalledMemoryLog log;
    EXPECT_TRUE(ulvo::gui::wx::FindPngIcon(std::string("nowhere.png")).isEmpty());
    ASSERT_FALSE(log.texts().empty());
    EXPECT_NE(std::string::npos, log.texts().back().find("FindPng: Resource not found: nowhere.png"));
    // Goes by the counter and not by a fixed number of calls, so misses logged earlier do not
    // matter.
    while (ulvo::gui::wx::loggedPngMisses() < ulvo::gui::wx::kMaxLoggedPngMisses)
        ulvo::gui::wx::FindPngIcon(String("nowhere.png"));
    // Empties the log, so any text found afterwards comes from the lookup made beyond the limit.
    log.clear();
    EXPECT_TRUE(ulvo::gui::wx::FindPngIcon(std::string("nowhere.png")).isEmpty());
    EXPECT_TRUE(log.texts().empty());
    // Loading alone never logs.
    EXPECT_TRUE(ulvo::gui::wx::LoadPngIcon("nowhere.png").isEmpty());
}

TEST_F(ResourceIcons, AnIconKeptForTheProcessOutlivesTheApplicationThatMadeIt)
{
    // Caches of icons are process-wide, while tests make and destroy applications one after another.
    Icon kept;
    {
        ScopedUlvoApp later;
        // Picture bytes live as long as the program, as compiled-in ones do.
        static const auto png = ulvo::testing::solidPngBytes(16, 16, wxColour(40, 40, 40));
        // The resource entry gets a pointer and a size, so the bytes must stay in place for as
        // long as the entry or an icon made from it is used.
        later.app().resources().add({"png", "kept", 100, png.data(), png.size()});
        kept = ulvo::gui::wx::FindPngIcon(std::string("kept.png"));
        ASSERT_FALSE(kept.isEmpty());
    }
    // The icon is read under a different application, to which no picture named "kept" was added.
    ScopedUlvoApp next;
    EXPECT_EQ(40, redAt100(kept));
}

TEST_F(ResourceIcons, PngBitmapReadsTheOldUnderscoreNames)
{
    // "warning_png" and "warning.png" must lead to the same picture; an unknown name gives a
    // bitmap that is not OK, and no exception.
    EXPECT_EQ(wxSize(16, 16), ulvo::gui::wx::PngBitmap("warning_png").GetSize());
    EXPECT_EQ(wxSize(16, 16), ulvo::gui::wx::PngBitmap("warning.png").GetSize());
    EXPECT_FALSE(ulvo::gui::wx::PngBitmap("nowhere_png").IsOk());
}

// Uses no fixture, so no application exists, and both calls are expected to throw instead of
// returning something empty.
TEST(ResourceIconsWithout, AnApplicationTheyRefuse)
{
    EXPECT_THROW(ThemedPngIcon("arrow.png"), ulvo::InternalException);
    EXPECT_THROW(ulvo::gui::wx::PngBitmap("arrow.png"), ulvo::InternalException);
}

using ProgramPictures = ulvo::testing::IconAppTest;

TEST_F(ProgramPictures, EveryNamedPictureIsDrawnAtEveryScale)
{
    app().resources().addTable(programImageResources());
    const struct
    {
        const char* name;
        int pixels;
    } pictures[] = {{"tick.png", 16},           {"cross.png", 16},       {"warning.png", 16},
                    {"warning.48x48.png", 48},  {"error.48x48.png", 48}, {"info.48x48.png", 48},
                    {"question.48x48.png", 48}, {"lock.48x48.png", 48}};
    for (const auto& picture : pictures)
    {
        const Icon icon = ThemedPngIcon(picture.name);
        ASSERT_FALSE(icon.isEmpty()) << picture.name;
        // The pictures are stored at four times their nominal size, so each scale tried below is
        // at or under the stored one.
        EXPECT_EQ(400, icon.source()->nativePercent()) << picture.name;
        for (const int percent : {100, 125, 150, 200, 300, 400})
        {
            const wxBitmap bitmap = icon.source()->bitmap(percent);
            // Multiplying before dividing keeps the integers exact: 16 * 125 / 100 = 20, and 48 *
            // 125 / 100 = 60.
            EXPECT_EQ(wxSize(picture.pixels * percent / 100, picture.pixels * percent / 100),
                      bitmap.GetSize())
                << picture.name << " " << percent;
            EXPECT_TRUE(bitmap.HasAlpha()) << picture.name;
        }
        // Drawn, not blank: a good part of every picture is opaque.
        const wxImage image = icon.source()->bitmap(100).ConvertToImage();
        // The alpha channel has one byte per pixel, so the area is also its length. A 16-pixel
        // picture has 256 pixels and needs more than 32 opaque ones; a 48-pixel one has 2304 and
        // needs more than 288.
        const int area = picture.pixels * picture.pixels;
        const int opaque = static_cast<int>(std::count_if(image.GetAlpha(), image.GetAlpha() + area,
                                                          [](unsigned char a) { return a > 128; }));
        EXPECT_GT(opaque, area / 8) << picture.name;
    }
}

// Every picture name written in the program's sources, "name_png" read as "name.png". Comments
// and the tests' own pictures are left out.
std::set<std::string> pictureNamesInSources()
{
    namespace fs = std::filesystem;
    const fs::path root(RYN_SOURCE_ROOT);
    const std::set<std::string> skipped = {"tests", "bench", "fuzz", "build", "cmake", "scripts", ".git"};
    // Group 1 is the whole name and group 2 its ending. The quotes are part of the match, so the
    // name must fill the string literal. It has to start with a lower-case letter or a digit,
    // which leaves out names beginning with "__". The raw string needs its own delimiter because
    // the pattern itself contains a bracket followed by a quote.
    const std::regex literal(R"re("([a-z0-9][A-Za-z0-9_.\-]*(\.png|_png|\.svg))")re");
    // Matches lines that begin with a comment; a name in a comment after code is still collected.
    const std::regex comment(R"(^\s*//)");
    std::set<std::string> names;
    for (const fs::directory_entry& top : fs::directory_iterator(root))
    {
        // The skip list applies to directories directly under the root. Files lying in the root
        // itself are passed over too.
        if (!top.is_directory() || skipped.count(top.path().filename().string()) != 0)
            continue;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(top.path()))
        {
            const std::string extension = file.path().extension().string();
            if (!file.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream in(file.path());
            for (std::string line; std::getline(in, line);)
            {
                if (std::regex_search(line, comment))
                    continue;
                for (std::sregex_iterator at(line.begin(), line.end(), literal), end; at != end; ++at)
                {
                    std::string name = (*at)[1].str();
                    // Cuts the four characters of the old ending: "tick_png" becomes "tick" and
                    // then "tick.png". Both spellings thus fall together in the set.
                    if ((*at)[2].str() == "_png")
                        name = name.substr(0, name.size() - 4) + ".png";
                    names.insert(name);
                }
            }
        }
    }
    return names;
}

TEST_F(ProgramPictures, EveryPictureTheProgramAsksForIsThere)
{
    app().resources().addTable(programImageResources());
    const std::set<std::string> names = pictureNamesInSources();
    // The walk itself must have found the sources.
    ASSERT_GT(names.size(), 200u);
    for (const std::string& name : names)
    {
        const Icon icon = ulvo::gui::wx::LoadPngIcon(name);
        // The emptiness check comes first, so the source of an empty icon is not touched. A failed
        // expectation does not end the loop, and one run names each picture that cannot be loaded.
        EXPECT_TRUE(!icon.isEmpty() && icon.source()->bitmap(100).IsOk()) << name;
    }
}

} // namespace
