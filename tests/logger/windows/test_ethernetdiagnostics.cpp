// The Ethernet diagnostics dialog: rows per device as broadcasts arrive, and the IP tool's
// output on a page that a refresh starts again.
#include "logger_ethernetdiagnosticsdialog.h"

#include "logger_detector.h"
#include "windows_fixture.h"

#include "scratch_folder.h"

#include "ulvo_animtimer.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

namespace
{

class EthernetDiagnosticsTest : public LoggerWindowTest
{
protected:
    void SetUp() override
    {
        LoggerWindowTest::SetUp();
        std::filesystem::create_directories(sandbox.path() / "dev");
        std::filesystem::create_directories(sandbox.path() / "sys/bus/usb/devices");
        std::ofstream((sandbox.path() / "mountinfo").string());
        platform::DeviceWatchSources sources;
        sources.useUdev = false;
        sources.devRoot = (sandbox.path() / "dev").string();
        sources.sysRoot = (sandbox.path() / "sys").string();
        sources.mountInfo = (sandbox.path() / "mountinfo").string();
        detector = std::make_unique<LoggerDetector>(timer, 0, sources);
    }
    void TearDown() override
    {
        EthernetDiagnosticsDialog::setIpToolForTest({});
        detector.reset();
        LoggerWindowTest::TearDown();
    }

    // A stand-in for the IP tool: a shell script written into the sandbox.
    std::string tool(const std::string& body)
    {
        const std::string path = (sandbox.path() / ("tool" + std::to_string(++tools))).string();
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

    static std::string text(const EthernetDiagnosticsDialog& dialog)
    {
        return ulvo::toUtf8(ulvo::String(dialog.outputText().GetValue()));
    }

    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            wxYield();
            wxMilliSleep(2);
        }
        return true;
    }

    static EthernetBroadcast broadcast(const char* name, const char* version, const char* from, unsigned port,
                                       unsigned formats)
    {
        EthernetBroadcast b;
        b.nameText = ulvo::fromUtf8(name);
        b.versionText = ulvo::fromUtf8(version);
        b.serialText = L"1234";
        b.fromIpText = ulvo::fromUtf8(from);
        b.fromPortText = ulvo::String::Format(L"%u", port);
        b.formatsText = ulvo::String::Format(L"0x%02X", formats);
        b.deviceIpText = L"10.0.0.9";
        return b;
    }

    ulvo::testing::ScratchFolder sandbox;
    ulvo::gui::wx::AnimTimer timer{1};
    std::unique_ptr<LoggerDetector> detector;
    int tools = 0;
};

// Before any broadcast the page says that none came and what to check; every header shows whole.
TEST_F(EthernetDiagnosticsTest, AnEmptyListSaysNoDeviceWasSeenAndEveryHeaderFits)
{
    EthernetDiagnosticsDialog::setIpToolForTest(tool("exit 0"));
    auto* dialog = new EthernetDiagnosticsDialog(frame, *detector);
    dialog->Show();
    dialog->tabs().selectIndex(1);
    settle();
    keepScreenshot(capture(dialog), "ethernet-diagnostics-no-devices");
    const ulvo::String hint = dialog->noDevicesText().fullText();
    EXPECT_TRUE(hint.StartsWith(L"No devices seen.")) << hint.utf8_string();
    EXPECT_NE(
        hint.Find(ulvo::String::Format(L"UDP port %u", unsigned(detector->listener().announcementPort()))),
        wxNOT_FOUND)
        << hint.utf8_string();
    EXPECT_TRUE(dialog->noDevicesText().IsShownOnScreen());
    ulvo::gui::wx::ModelGrid& grid = dialog->grid();
    wxClientDC dc(&grid);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const EthernetBroadcastModel& rows = dialog->broadcasts();
    for (int column = 0; column < rows.columnCount(); ++column)
        EXPECT_GT(grid.columnAxis()->itemSize(column),
                  float(dc.GetTextExtent(rows.traits().column(column)->title).x))
            << rows.traits().column(column)->title.utf8_string();

    detector->broadcastSignal(broadcast("Dash", "1.0", "10.0.0.2", 5000, 1));
    settle();
    EXPECT_FALSE(dialog->noDevicesText().IsShown()) << "the first device takes its place";
    dialog->Destroy();
}

TEST_F(EthernetDiagnosticsTest, OneRowPerDeviceAtItsSender)
{
    EthernetDiagnosticsDialog::setIpToolForTest(tool("exit 0"));
    auto* dialog = new EthernetDiagnosticsDialog(frame, *detector);
    dialog->Show();
    detector->broadcastSignal(broadcast("<b>Dash</b>", "1.0", "10.0.0.2", 5000, 1));
    detector->broadcastSignal(broadcast("<b>Dash</b>", "1.0", "10.0.0.2", 5001, 3));
    detector->broadcastSignal(broadcast("<b>Dash</b>", "1.1", "10.0.0.2", 5001, 3));
    detector->broadcastSignal(broadcast("<b>Dash</b>", "1.1", "10.0.0.3", 5001, 3));
    settle();
    const EthernetBroadcastModel& rows = dialog->broadcasts();
    ASSERT_EQ(rows.count(), 3) << "a new version or sender is a new row";
    EXPECT_EQ(rows.text(rows.index(0, 5), ulvo::RoleText), L"5001") << "the same device updates its row";
    EXPECT_EQ(rows.text(rows.index(0, 7), ulvo::RoleText), L"0x03");
    EXPECT_EQ(rows.text(rows.index(0, 1), ulvo::RoleText), L"<b>Dash</b>") << "names are text, not markup";
    const std::vector<std::string> headers = {"Time",    "Name",      "Version",   "Serial",
                                              "From IP", "From Port", "Device IP", "Supported File Formats"};
    ASSERT_EQ(rows.columnCount(), 8);
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(ulvo::toUtf8(rows.traits().column(column)->title), headers[column]);
    dialog->tabs().selectIndex(1);
    settle();
    keepScreenshot(capture(dialog), "ethernet-diagnostics-broadcasts");
    dialog->Destroy();
}

TEST_F(EthernetDiagnosticsTest, OutputArrivesInOrderAndARefreshStartsAgainOnAnEmptyPage)
{
    EthernetDiagnosticsDialog::setIpToolForTest(
        tool("printf 'first \\342\\202'; sleep 0.2; printf '\\254 euro\\n'; "
             "sleep 0.2; echo second line 1>&2; sleep 30"));
    auto* dialog = new EthernetDiagnosticsDialog(frame, *detector);
    dialog->Show();
    ASSERT_TRUE(pumpUntil([&] { return text(*dialog).find("second line") != std::string::npos; }));
    EXPECT_EQ(text(*dialog), "first \xe2\x82\xac euro\nsecond line\n")
        << "a character split between reads stays whole";
    keepScreenshot(capture(dialog), "ethernet-diagnostics-ipconfig");

    // The running child is killed; the page starts empty with the new run.
    EthernetDiagnosticsDialog::setIpToolForTest(tool("echo again"));
    dialog->refreshIpConfig();
    EXPECT_EQ(text(*dialog), "");
    ASSERT_TRUE(pumpUntil([&] { return text(*dialog) == "again\n"; }));

    EthernetDiagnosticsDialog::setIpToolForTest((sandbox.path() / "no-such-tool").string());
    dialog->refreshButton().clicked();
    settle();
    EXPECT_EQ(text(*dialog), "") << "a tool that cannot start leaves the page empty";
    dialog->Destroy();
}

TEST_F(EthernetDiagnosticsTest, TheSizeFollowsTheTextFont)
{
    EthernetDiagnosticsDialog::setIpToolForTest(tool("exit 0"));
    auto* dialog = new EthernetDiagnosticsDialog(frame, *detector);
    wxClientDC dc(&dialog->outputText());
    dc.SetFont(dialog->outputText().GetFont());
    const int width = 100 * dc.GetTextExtent("A").GetWidth();
    EXPECT_EQ(dialog->GetSize(), wxSize(width, width * 6 / 5));
    EXPECT_TRUE(dialog->outputText().GetFont().IsFixedWidth());
    dialog->Destroy();
}

} // namespace
