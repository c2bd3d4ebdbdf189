#pragma once
// A shown frame with the program's application object beside the suite's (the windows' pictures
// come from it) at a fixed 96 DPI, and window pictures compared with stored ones. With
// RYN_UPDATE_REFERENCES=1 the pictures are written instead; RYN_SCREENSHOT_DIR keeps copies.
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/imagpng.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class LoggerWindowTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app = std::make_unique<ScopedUlvoApp>();
        app->app().resources().addTable(programImageResources());
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    void TearDown() override
    {
        runPosted();
        ShownFrameFixture::TearDown();
        app.reset();
    }

    static std::filesystem::path referenceFolder()
    {
        const char* fixtures = std::getenv("RYN_TEST_FIXTURES");
        const std::filesystem::path root =
            fixtures ? std::filesystem::path(fixtures)
                     : std::filesystem::path(__FILE__).parent_path() / "../../fixtures";
        return root / "logger/windows";
    }

    // The whole screen, for windows that float over others.
    static wxImage screen()
    {
        wxScreenDC source;
        const wxSize size = source.GetSize();
        wxBitmap bitmap(size);
        wxMemoryDC target(bitmap);
        target.Blit(0, 0, size.x, size.y, &source, 0, 0);
        target.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    static void keepScreenshot(const wxImage& image, const std::string& name)
    {
        if (const char* folder = std::getenv("RYN_SCREENSHOT_DIR"))
            image.SaveFile((std::filesystem::path(folder) / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
    }

    // At most one pixel in fifty may differ, each channel by at most 48: fonts hint a little
    // differently from one machine to the next, but a moved or missing part changes far more.
    static void expectLooksLike(const wxImage& image, const std::string& name)
    {
        keepScreenshot(image, name);
        const std::filesystem::path path = referenceFolder() / (name + ".png");
        const char* update = std::getenv("RYN_UPDATE_REFERENCES");
        if (update && std::string(update) == "1")
        {
            std::filesystem::create_directories(path.parent_path());
            ASSERT_TRUE(image.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
            return;
        }
        wxImage reference;
        ASSERT_TRUE(reference.LoadFile(path.string(), wxBITMAP_TYPE_PNG)) << path;
        ASSERT_EQ(image.GetSize(), reference.GetSize()) << name;
        long differing = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                const int dr = std::abs(int(image.GetRed(x, y)) - int(reference.GetRed(x, y)));
                const int dg = std::abs(int(image.GetGreen(x, y)) - int(reference.GetGreen(x, y)));
                const int db = std::abs(int(image.GetBlue(x, y)) - int(reference.GetBlue(x, y)));
                differing += std::max({dr, dg, db}) > 48;
            }
        EXPECT_LE(differing * 50, long(image.GetWidth()) * image.GetHeight()) << name << ": " << differing;
    }

    ulvo::gui::wx::FixedDpiSource dpi{96};
    ulvo::gui::wx::ScopedDpiSource scopedDpi{dpi};
    std::unique_ptr<ScopedUlvoApp> app;
};
