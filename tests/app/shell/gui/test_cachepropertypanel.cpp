/*
 * Drives the cache page against a real folder: two files of known size and age are laid down
 * before the panel is built, then the test follows the size label through measuring, a file
 * arriving and clearing. Each wait pumps the event loop, as the label and the clearing state
 * change only while it runs. The steps build on each other's files, so their order matters.
 */
#include "shell_cachepropertypanel.h"

#include "shell_frame_fixture.h"

#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_windowcapture.h"

#include <wx/gauge.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace
{

class CachePropertyPanelTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        cache = folder.path("cache");
        std::filesystem::create_directories(cache / std::filesystem::path("log"));
        // 600 and 401 bytes make 1001, shown as 1.00 KB at 1000 bytes to the KB; at 1024 it would
        // be 0.98.
        std::ofstream(cache + "/log/a") << std::string(600, 'a');
        std::ofstream(cache + "/b") << std::string(401, 'b');
        // Backdated three days once written, since writing renews the time: clearing by age then
        // takes these two and spares a file made during the test.
        const timespec old{time(nullptr) - 3 * 86400, 0};
        const timespec times[2] = {old, old};
        utimensat(AT_FDCWD, (cache + "/log/a").c_str(), times, 0);
        utimensat(AT_FDCWD, (cache + "/b").c_str(), times, 0);
        panel = new ryn::CachePropertyPanel(frame, ulvo::fromUtf8(cache.c_str()));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetSize(520, 320);
        frame->Layout();
    }

    ScopedUlvoApp app;
    shelltest::ShellSandbox sandbox;
    ulvo::testing::FixtureFolder folder;
    std::string cache;
    ryn::CachePropertyPanel* panel = nullptr;
};

TEST_F(CachePropertyPanelTest, TheSizeArrivesAndClearingEmptiesTheCacheWithFullProgress)
{
    EXPECT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return panel->sizeLabel()->GetLabel() == L"1.00 KB in 2 files."; }))
        << panel->sizeLabel()->GetLabel();
    EXPECT_EQ(panel->ageBox()->value(), 4u) << "One Year first";
    // The watcher sees a file copied in and the total follows.
    std::ofstream(folder.path("new")) << std::string(100, 'n');
    // Adds 100 bytes to the 1001, and 1101 shows as 1.10 KB.
    std::filesystem::copy_file(folder.path("new"), cache + "/log/new");
    EXPECT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return panel->sizeLabel()->GetLabel() == L"1.10 KB in 3 files."; }))
        << panel->sizeLabel()->GetLabel();
    if (const char* shots = std::getenv("RYN_SCREENSHOT_DIR"))
    {
        wxImage::AddHandler(new wxPNGHandler);
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(frame, bitmap);
        bitmap.SaveFile((std::filesystem::path(shots) / "cache_page.png").string(), wxBITMAP_TYPE_PNG);
    }
    panel->ageBox()->selectValue(1);
    panel->clearCache();
    EXPECT_TRUE(panel->isClearing());
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !panel->isClearing(); }));
    EXPECT_FALSE(std::filesystem::exists(cache + "/b"));
    EXPECT_TRUE(std::filesystem::exists(cache + "/log/new")) << "written today";
    EXPECT_EQ(panel->progressBar()->GetValue(), 100);
    // The 100 bytes of `new` are all that is counted, so log/a, which has no check of its own,
    // went too.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return panel->sizeLabel()->GetLabel() == L"100.00 B in 1 files."; }))
        << "measured again after clearing";
}

} // namespace
