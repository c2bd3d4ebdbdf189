/*
 * Checks the display-logger pages inside the whole editor, and the print preview of the channel
 * report. The first test walks the editor's page tree in order and compares the type of the page
 * behind a node with a table. The second opens the report from the logged-channels page and the
 * preview from the report, looking both frames up among the top-level windows because the calls do
 * not return them.
 */
#include "px10_pages_fixture.h"

#include "px10pages_alarmspage.h"
#include "px10pages_channelpages.h"
#include "px10pages_commspage.h"
#include "px10pages_conditionspage.h"
#include "px10pages_gearpage.h"
#include "px10pages_screenspage.h"
#include "px10pages_sensorspage.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_htmlprintframe.h"

#include <wx/prntbase.h>

#include <typeinfo>

namespace ryn::testing
{
namespace
{

// Wraps the cast in a function of one signature, so that the table below can hold a check for a
// different page class in each row. A null page gives false.
template<class Page>
bool isA(SetupPage* page)
{
    return dynamic_cast<Page*>(page) != nullptr;
}

TEST_F(Px10PageTest, TheEditorShowsTheNineDisplayLoggerPagesInItsTree)
{
    std::unique_ptr<LoggerSetupKvt> setup = kvtSetup(23);
    // The sources are chosen while the test still owns the setup; after the move below, it can be
    // reached through the editor only.
    chooseAllSources(*setup->legacySetup());
    SetupEditor& editor = shown(std::move(setup));
    editor.SetSize(wxSize(1100, 700));
    settle();
    using Check = bool (*)(SetupPage*);
    const std::vector<std::pair<const char*, Check>> expected{
        {"comms", &isA<SetupPX10Comms>},           {"screens", &isA<SetupPX10Screens>},
        {"conditions", &isA<SetupPX10Conditions>}, {"alarms", &isA<SetupPX10Alarms>},
        {"limits", &isA<SetupPX10Limits>},         {"sensors", &isA<SetupPX10Sensors>},
        {"gear", &isA<SetupPX10GearPos>},          {"logged", &isA<SetupPX10Channels>},
        {"gauges", &isA<SetupPX10GaugeChannels>}};
    const auto& nodes = editor.treeModel().root().children();
    // More nodes may follow, but the nine pages must come first and in this order. The save test
    // counts on it too, when it takes node 4 as the limits page.
    ASSERT_GE(nodes.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
    {
        SetupPage* page = editor.showNodePage(nodes[index].get());
        settle();
        EXPECT_TRUE(expected[index].second(page)) << expected[index].first;
        saveShot(&editor, (std::string("px10-editor-") + expected[index].first + ".png").c_str());
    }
    // Nothing in this test resets the flag, so building, loading and leaving the pages must not
    // count as a change to the setup.
    EXPECT_FALSE(editor.isModified());
}

TEST_F(Px10PageTest, TheReportFramePreviewsTheReport)
{
    SetupPX10Channels& logged =
        page<SetupPX10Channels>([this](LegacySetup& setup) { chooseAllSources(setup); });
    logged.showChannelInfo();
    settle();
    ulvo::gui::wx::HtmlPrintFrame* report = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<ulvo::gui::wx::HtmlPrintFrame*>(window))
            report = frame;
    ASSERT_NE(report, nullptr);
    // The preview belongs to the report frame, so it is opened from there and closed before the
    // report is destroyed.
    report->previewButton()->clicked();
    settle();
    wxPreviewFrame* preview = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window))
            preview = frame;
    ASSERT_NE(preview, nullptr);
    preview->SetSize(wxSize(800, 700));
    settle();
    saveShot(preview, "px10-report-preview.png");
    // Closed as the user closes it: the frame's close handler ends the modality it set up.
    preview->Close(true);
    report->Destroy();
    // wx deletes a destroyed top-level window later, from its event loop, so the loop gets a turn
    // before the test ends.
    settle();
}

} // namespace
} // namespace ryn::testing
