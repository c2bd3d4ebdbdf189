/*
 * Checks when a gauge's view repaints, which project it follows, which dropped channel it takes,
 * and how it shares title, properties and configuration with its gauge. The view paints a
 * background and a foreground layer, and the test view counts the paints of each. Painting happens
 * later, in the event loop, so a test causes something, pumps events until the foreground count
 * has moved, and only then compares. The choice of a default channel is tested apart from the
 * fixture, against a project with a fake log.
 */
#include "gauges_barview.h"
#include "gauges_bitmapview.h"
#include "gauges_bitview.h"
#include "gauges_labelview.h"
#include "gauges_numberview.h"
#include "gauges_radarview.h"
#include "gauges_statuslightview.h"
#include "gauges_tachoview.h"
#include "gauges_test_kinds.h"
#include "gauges_viewwiring.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "dock_button.h"
#include "dock_windowinfo.h"
#include "fake_log_source.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_log_context.h"
#include "views_channelpicker.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_propertymodel.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

using ulvo::String;

class GaugeViewTest : public ShownFrameFixture
{
protected:
    // Waits for the first paint and then for quiet, so that the counts a test compares don't
    // include the paints of showing the window.
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        view = new TestGaugeView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->foregroundPaints > 0; }));
        settle();
    }
    // Unbinds the view before the base fixture cleans up. The projects are members, so they still
    // exist at this point.
    void TearDown() override
    {
        view->setProject(nullptr);
        ShownFrameFixture::TearDown();
    }

    struct Paints
    {
        int background = 0;
        int foreground = 0;
    };
    // What `cause` and a foreground repaint asked for afterwards make the view paint.
    Paints paintsOf(const std::function<void()>& cause)
    {
        // Lets earlier requests finish first, or their paints would be counted as the cause's.
        settle();
        const Paints before{view->backgroundPaints, view->foregroundPaints};
        cause();
        // Guarantees one foreground paint even if the cause asks for none, so that the wait below
        // can end. A cause that does nothing therefore still gives a foreground count of 1, and
        // only the background count tells what it did.
        view->refresh();
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->foregroundPaints > before.foreground; }));
        return {view->backgroundPaints - before.background, view->foregroundPaints - before.foreground};
    }

    projecttest::RecordingFrame mainFrame;
    AppProject first;
    AppProject second;
    // Not owned here: wxWidgets deletes a child window along with its parent frame.
    TestGaugeView* view = nullptr;
};

// Each project signal a view follows, with what it makes the view paint.
struct GaugeViewSignal
{
    const char* name;
    std::function<void(AppProject&)> emit;
    bool background;
};

// The signals carry null or empty arguments, as the tests are about which layers a signal repaints
// and not about its content. Cursor data is the one signal here that leaves the background alone.
const GaugeViewSignal kGaugeViewSignals[] = {
    {"cursor data", [](AppProject& p) { p.cursorDataChanged(nullptr); }, false},
    {"log loaded", [](AppProject& p) { p.logLoaded(true, String(), ryn::LogFilePtr()); }, true},
    {"channels", [](AppProject& p) { p.channelsChanged(nullptr); }, true},
    {"limits", [](AppProject& p) { p.limitsChanged(); }, true},
};

// The signal's request and the refresh after it merge into a single paint, so the foreground count
// is 1 and not 2.
TEST_F(GaugeViewTest, TheCursorRepaintsTheForegroundAloneAndTheOtherSignalsBothLayers)
{
    view->setProject(&first);
    for (const GaugeViewSignal& signal : kGaugeViewSignals)
    {
        const Paints paints = paintsOf([&] { signal.emit(first); });
        EXPECT_EQ(paints.background, signal.background ? 1 : 0) << signal.name;
        EXPECT_EQ(paints.foreground, 1) << signal.name;
    }
}

TEST_F(GaugeViewTest, AViewWithoutABackgroundRepaintsItsForegroundForTheCursor)
{
    // wxWidgets takes a destroyed window out of its sizer, so the new view can be added to the
    // same one. The wait below is needed again, since the new view's counts start afresh.
    view->Destroy();
    view = new TestGaugeView(frame, true);
    frame->GetSizer()->Add(view, 1, wxEXPAND);
    frame->Layout();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->foregroundPaints > 0; }));
    view->setProject(&first);
    const Paints paints = paintsOf([&] { first.cursorDataChanged(nullptr); });
    EXPECT_EQ(paints.foreground, 1);
    EXPECT_EQ(view->backgroundPaints, 0);
}

// Binding another project, or none, must end the connection to the one before.
TEST_F(GaugeViewTest, OnlyTheBoundProjectRepaintsTheView)
{
    const auto emitAll = [](AppProject& project)
    {
        for (const GaugeViewSignal& signal : kGaugeViewSignals)
            signal.emit(project);
    };
    view->setProject(&first);
    view->setProject(&second);
    // Rebinding may ask for paints of its own; paintsOf settles before it counts, which keeps them
    // out. For the bound project, three of the four signals ask for the background, but the
    // requests merge, so the expected count is 1 and not 3.
    EXPECT_EQ(paintsOf([&] { emitAll(first); }).background, 0) << "the first project after rebinding";
    EXPECT_EQ(paintsOf([&] { emitAll(second); }).background, 1) << "the second project";
    view->setProject(nullptr);
    EXPECT_EQ(paintsOf([&] { emitAll(second); }).background, 0) << "no project";
}

TEST_F(GaugeViewTest, ADropBindsTheFirstUsableNameAndAnswersTheProposedResult)
{
    // One character over the limit, the shortest name that is refused for its length.
    const String tooLong(std::wstring(ryn::ChannelPicker::kMaxDroppedNameLength + 1, L'x'));
    // Fills all the places a drop may use with empty names, so that "Speed" is the first name past
    // them. It would be usable, but isn't looked at.
    std::vector<String> pastTheCap(ryn::ChannelPicker::kMaxDroppedNames, String());
    pastTheCap.push_back(L"Speed");
    const struct
    {
        const char* name;
        std::vector<String> dropped;
        std::vector<std::string> bound;
    } rows[] = {
        {"three names", {L"Speed", L"RPM", L"Gear"}, {"Speed"}},
        {"nothing", {}, {}},
        {"an empty and an endless name first", {String(), tooLong, L"RPM"}, {"RPM"}},
        {"a name after the most a drop may bring", pastTheCap, {}},
    };
    for (const auto& row : rows)
    {
        // The rows share one view, so the names bound by the row before are cleared first.
        view->bound.clear();
        ulvo::gui::wx::DragInfo info;
        ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
        // The proposed result comes back even when no name was usable, so the answer doesn't tell
        // whether a channel was bound.
        EXPECT_EQ(view->dropChannels(row.dropped, event, wxDragMove), wxDragMove) << row.name;
        EXPECT_EQ(view->bound, row.bound) << row.name;
    }
}

// Both the view and its gauge must answer with an empty name here, not fail.
TEST_F(GaugeViewTest, WithoutAProjectThereIsNoDefaultChannel)
{
    EXPECT_EQ(view->defaultChannelName(), String());
    EXPECT_EQ(view->gauge.defaultChannelName(), String());
}

// A loaded log with channels of the given names; those in `texts` show their values as texts.
ryn::LogFile* openGaugeTestLog(ryn::testing::TestLogContext& project, const char* name,
                               std::initializer_list<const wchar_t*> channels,
                               std::initializer_list<const wchar_t*> texts = {})
{
    ryn::testing::TestLog log;
    log.name = name;
    for (const wchar_t* channel : channels)
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(channel, 1000000000, {1, 2, 3}));
    for (const wchar_t* channel : texts)
    {
        ryn::testing::FakeChannelData data =
            ryn::testing::fakeFixedRateChannel(channel, 1000000000, {1, 2, 3});
        data.sensor = ulvo::RCPtr<ryn::LogSensorInfo>(new ryn::LogSensorInfo());
        // This flag on the sensor is what makes the channel's values read as texts; the samples
        // are the same as for the other channels.
        data.sensor->flags |= ryn::LogSensorInfo::kKindBitString;
        log.channels.push_back(data);
    }
    ryn::LogFile* file = project.open(log);
    // Loading finishes later, so the helper waits for it and its callers can use the channels at
    // once.
    EXPECT_TRUE(project.awaitLoaded(file));
    return file;
}

// Climbs the choices from the bottom: no project, no log, no main layer, a main layer, a selected
// channel, and at last a selection that no log has.
TEST(GaugeDefaultChannel, TheSelectedChannelElseTheMainLogsFirstValueChannelElseTheChannelListsFirstRow)
{
    EXPECT_EQ(ryn::defaultGaugeChannel(nullptr), String());
    ryn::testing::TestLogContext project;
    EXPECT_EQ(ryn::defaultGaugeChannel(&project), String()) << "no log";
    ryn::LogFile* log =
        openGaugeTestLog(project, "main.fake", {L"~Hidden", L"Throttle", L"Brake"}, {L"Flags"});
    // The channel list fills after the log has loaded, so row 0 may only be read once its rows are
    // there.
    ASSERT_TRUE(project.pumpUntil([&] { return project.getChannelsModel()->rowCount() == 3; }));
    EXPECT_EQ(ryn::defaultGaugeChannel(&project), project.getChannelsModel()->rowName(0).text())
        << "no main layer: the channel list";
    project.model().getLayers().setMainLayer(log, -1);
    // Names sort by code unit: the log's lap and time channels and "Flags" come first, but their
    // values read as texts.
    EXPECT_EQ(ryn::defaultGaugeChannel(&project), L"Brake");
    // Throttle is in the log, so the selection wins over Brake, the main log's own first choice.
    project.model().announceChannelSelected(L"Throttle");
    EXPECT_EQ(ryn::defaultGaugeChannel(&project), L"Throttle");
    project.model().announceChannelSelected(L"Gone");
    EXPECT_EQ(ryn::defaultGaugeChannel(&project), L"Brake") << "a selected name no log has";
}

// One button is put in beforehand. Ending with a single button that has the view's tooltip shows
// that the view replaces the list and doesn't add to it.
TEST_F(GaugeViewTest, TheCaptionOffersOneConfigureButton)
{
    ScopedUlvoApp app;
    app.app().resources().addTable(programImageResources());
    DockedWindowInfo info(view, L"Gauge", ulvo::gui::wx::Icon());
    info.buttons().push_back(DockButtonRef(new DockButton(ulvo::gui::wx::Icon(), [] {})));
    view->fillDockInfo(nullptr, &info);
    ASSERT_EQ(info.buttons().size(), 1u);
    EXPECT_EQ(info.buttons().front()->toolTip(), L"Configure...");
}

TEST_F(GaugeViewTest, TheDialAndItsNeedleShow)
{
    view->value = 5200;
    view->setChannel(L"Engine RPM");
    frame->SetClientSize(260, 260);
    frame->Layout();
    // Taken after the value, channel and size are set, so the wait ends with a paint that follows
    // them all.
    const int painted = view->foregroundPaints;
    view->refresh();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->foregroundPaints > painted; }));
    settle();
    const wxImage image = capture(view);
    // Writes the picture only if the variable gives a file path; the checks below use the image in
    // memory.
    if (const char* path = std::getenv("RYN_GAUGE_VIEW_PNG"))
    {
        wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    EXPECT_EQ(pixel(image, 2, 2), wxColour(24, 28, 36)) << "the background layer's corner";
    // Counts exact matches only. Blended pixels along the needle's edges don't count, which is why
    // the check asks for more than 100 and not for a fixed number.
    int needle = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            needle += pixel(image, x, y) == wxColour(230, 80, 40) ? 1 : 0;
    EXPECT_GT(needle, 100) << "the foreground's needle";
    EXPECT_EQ(view->gauge.rect(), wxRect(view->GetClientSize())) << "the gauge fills the view";
}

// "Oil" set on the view and "Water" set on the gauge each give one signal on either side, 2 and 2
// in all. Setting "Water" again is no change and emits nothing. It is this test for equality that
// stops the two from answering each other without end.
TEST_F(GaugeViewTest, TitlesFollowEachOtherOnceEachWay)
{
    int viewTitles = 0;
    int gaugeTitles = 0;
    view->titleChanged.connect([&](const String&) { ++viewTitles; });
    view->gauge.titleChanged.connect([&](const String&) { ++gaugeTitles; });
    view->setTitle(L"Oil");
    EXPECT_EQ(view->gauge.title(), L"Oil");
    view->gauge.setTitle(L"Water");
    EXPECT_EQ(view->getTitle(), L"Water");
    view->setTitle(L"Water");
    EXPECT_EQ(viewTitles, 2);
    EXPECT_EQ(gaugeTitles, 2);
    // A dialog's title edit renames the gauge, and through it the view.
    ulvo::Signal<const String&> edited;
    ryn::connectTitleEdit(edited, view->gauge);
    edited(L"Fuel");
    EXPECT_EQ(view->getTitle(), L"Fuel");
}

TEST_F(GaugeViewTest, TheViewHoldsTheGaugesPropertiesAndItsElementIsOptional)
{
    // Counts the rows at every depth, as the root's row count alone would miss nested entries.
    const auto entries = [](const ulvo::PropertyModel& model)
    {
        int count = 0;
        const std::function<void(const ulvo::ModelIndex&)> walk = [&](const ulvo::ModelIndex& parent)
        {
            for (int row = 0; row < model.rowCount(parent); ++row)
            {
                ++count;
                walk(model.index(row, 0, parent));
            }
        };
        walk(ulvo::ModelIndex::invalid);
        return count;
    };
    ulvo::PropertyModel viewModel;
    view->defineProperties(viewModel);
    ulvo::PropertyModel panelModel;
    // The qualified call passes over the view's own override and gives what a bare panel lists.
    // The view's count must equal this one, which shows that the gauge's title doesn't appear a
    // second time.
    view->AppPanel::defineProperties(panelModel);
    ulvo::PropertyModel gaugeModel;
    view->gauge.defineProperties(gaugeModel);
    // The view's title is the gauge's: one "Title" row, the view's.
    EXPECT_EQ(entries(viewModel), entries(panelModel));
    EXPECT_EQ(entries(gaugeModel), entries(panelModel)) << "a gauge alone lists its title";
    EXPECT_FALSE(view->gauge.storesProperties()) << "the view archives them";

    view->gauge.setRect(wxRect(3, 4, 50, 60));
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"view");
    // Reads and writes with the same function; the archive's mode sets the direction. The element
    // is written inside "view", so reading has to enter that one first.
    ryn::serializeGaugeElement(out, view->gauge);
    out.leaveChild();
    String xml;
    out.toString(xml, false);
    const struct
    {
        const char* name;
        String xml;
        wxRect rect;
    } rows[] = {
        {"with a gauge element", xml, wxRect(3, 4, 50, 60)},
        {"without one", L"<view/>", wxRect(0, 0, 0, 0)},
    };
    // Each row reads into a new gauge. If the element is missing, the gauge keeps the empty
    // rectangle it was made with and nothing fails, so views saved without a gauge element still
    // load.
    for (const auto& row : rows)
    {
        TestGauge read;
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(row.xml);
        ASSERT_TRUE(in.enterChild(L"view")) << row.name;
        ryn::serializeGaugeElement(in, read);
        in.leaveChild();
        EXPECT_EQ(read.rect(), row.rect) << row.name;
    }
}

// What the Properties panel lists for a view of each kind: its title once.
TEST_F(GaugeViewTest, EveryKindOfViewListsItsTitleOnce)
{
    const struct
    {
        const char* kind;
        std::function<AppPanel*(wxWindow*)> create;
    } kinds[] = {
        {"tacho", [](wxWindow* p) { return new ryn::TachoView(p); }},
        {"status light", [](wxWindow* p) { return new ryn::StatusLightView(p); }},
        {"number", [](wxWindow* p) { return new ryn::NumberView(p); }},
        {"radar", [](wxWindow* p) { return new ryn::RadarView(p); }},
        {"bar", [](wxWindow* p) { return new ryn::BarView(p); }},
        {"bit", [](wxWindow* p) { return new ryn::BitView(p); }},
        {"bitmap", [](wxWindow* p) { return new ryn::BitmapView(p); }},
        {"label", [](wxWindow* p) { return new ryn::LabelView(p); }},
    };
    for (const auto& kind : kinds)
    {
        AppPanel* panel = kind.create(frame);
        ulvo::PropertyModel model;
        panel->defineProperties(model);
        // A count of 2 would mean that the view and its gauge each list a title, 0 that neither
        // does. The walk goes through all depths, so it doesn't matter under which parent the row
        // stands.
        int titles = 0;
        const std::function<void(const ulvo::ModelIndex&)> walk = [&](const ulvo::ModelIndex& parent)
        {
            for (int row = 0; row < model.rowCount(parent); ++row)
            {
                const ulvo::ModelIndex index = model.index(row, 0, parent);
                titles += model.text(index, 5) == L"Title" ? 1 : 0;
                walk(index);
            }
        };
        walk(ulvo::ModelIndex::invalid);
        EXPECT_EQ(titles, 1) << kind.kind;
        // Each view is destroyed before the next kind is made, so they don't pile up in the frame.
        panel->Destroy();
    }
    runPosted();
}

TEST_F(GaugeViewTest, TheConfigureItemRunsTheViewsConfiguration)
{
    ScopedUlvoApp app;
    app.app().resources().addTable(programImageResources());
    ulvo::gui::wx::MenuPopup menu;
    ryn::appendConfigureItem(menu, L"Configure Gauge...", *view);
    // The call appends the item and a separator after it, so entries that a caller adds later
    // stand apart from it.
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    const wxMenuItem* item = menu.FindItemByPosition(0);
    // Compares the beginning only, so the label may carry more text after the given one.
    EXPECT_TRUE(item->GetItemLabelText().StartsWith(L"Configure Gauge...")) << item->GetItemLabelText();
    EXPECT_EQ(item->GetHelp(), L"Configure the view.");
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
    // Sends the menu the event that choosing the item would send, found by the item's id, so the
    // menu never has to be shown.
    wxCommandEvent chosen(wxEVT_MENU, item->GetId());
    menu.ProcessEvent(chosen);
    EXPECT_EQ(view->configures, 1);
}

} // namespace
