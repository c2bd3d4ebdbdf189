/*
 * Tests the status light from its registration to its painted pixels, with views docked on a work
 * page of a real workspace. The fixture registers the gauge and view kinds, and placed() docks a
 * view and remembers its pane for the tests that save or close it. Values come from a log that
 * loads in the background, so openLog() and valueOf() pump the event loop until data has arrived.
 * Other tests use the registries, the Add menus or a gauge drawn alone into a bitmap. Images are
 * saved only when an environment variable names a path.
 */
#include "gauges_logvaluesource.h"
#include "gauges_registration.h"
#include "gauges_renderer.h"
#include "gauges_statuslightgauge.h"
#include "gauges_statuslightrenderer.h"
#include "gauges_statuslightview.h"
#include "gauges_test_kinds.h"
#include "log_limitsqueue.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "../../../app/workspace/gui/workspace_gui_support.h"
#include "dock_component.h"
#include "dock_dockedwindow.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_propertymodel.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/rawbmp.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using ryn::StatusLightGauge;
using ryn::StatusLightView;
using ulvo::String;
using ulvo::gui::wx::SmartColour;

void saveImage(const wxImage& image, const char* variable)
{
    // Without a path in the variable the image is dropped, so the tests can call this
    // unconditionally.
    if (const char* path = std::getenv(variable))
    {
        wxImage::AddHandler(new wxPNGHandler);
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
}

// Status light views placed on a work page of the program's workspace, their kinds registered
// as at start-up.
class StatusLightViewTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // The Add menus, the docking helpers and the loading of layouts find kinds by name, so
        // both registrations come before any view is built.
        ryn::registerGaugeTypes();
        ryn::registerGaugeViewTypes();
        makeDocumentPanel();
        page = document->currentWorkPage();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use page
        // without a check of their own.
        ASSERT_NE(page, nullptr);
    }

    // On the page, without the configuration an interactive addition opens.
    StatusLightView* placed(const String& channel = {})
    {
        // The docked window wraps the view, so the panel built inside comes back through this
        // extra pointer. The cast gives null for another kind, which is why callers assert the
        // result.
        AppPanel* built = nullptr;
        pane = dockIntoWorkPage(page, buildDockedView(L"StatusLightView", &project, page, channel, &built));
        EXPECT_NE(pane, nullptr);
        settle();
        return dynamic_cast<StatusLightView*>(built);
    }
    void openLog()
    {
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(logs.sized()));
        // Opening only starts the load, and this waits for it to finish. A failed assertion here
        // returns from this helper and not from the test that called it.
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
    }
    // A light whose value is read: the cursor data of the channel has arrived.
    static double valueOf(StatusLightView& view)
    {
        // An EXPECT is used because an ASSERT cannot return from a function that has a result.
        // When the wait times out, the test is marked as failed but goes on with whatever value
        // there is.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view.valueSource()->isValid(); }));
        return view.valueSource()->getValue();
    }
    // Paints the view at once, its lamp the foreground.
    wxImage painted(StatusLightView& view)
    {
        // The refresh asks for a new painting and Update() carries it out at once, so the capture
        // does not show the lamp's earlier state.
        view.refreshView();
        view.Update();
        settle();
        return capture(&view);
    }

    projecttest::LogFolder logs;
    WorkPage* page = nullptr;
    // The last placed view's.
    DockedWindow* pane = nullptr;
};

TEST_F(StatusLightViewTest, TheAddMenusBuildTheViewOnTheProjectAndTheGivenChannel)
{
    // The work page's "Add View": the entry is enabled and places a light on the page.
    ulvo::gui::wx::MenuPopup menu;
    document->setProject(&project);
    document->addContextMenuItems(menu, 0, nullptr);
    wxMenu* views = nullptr;
    // The inner call finds the item's id by its label, and the outer one returns the item along
    // with the submenu that holds it. An unknown label leads to a null item and stops the test
    // below.
    wxMenuItem* item = menu.FindItem(menu.FindItem(L"Status Light"), &views);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsEnabled());
    const std::size_t before = page->components().size();
    wxCommandEvent chosen(wxEVT_MENU, item->GetId());
    // The event goes to the submenu that owns the item, with the item's own id, as a real choice
    // would.
    views->ProcessEvent(chosen);
    settle();
    ASSERT_EQ(page->components().size(), before + 1);
    // The new pane is the last component on the page. Its active entry holds the view itself.
    auto* fromMenu = dynamic_cast<StatusLightView*>(
        page->components().back()->asDockedWindow()->infos().active()->window());
    ASSERT_NE(fromMenu, nullptr);
    EXPECT_EQ(fromMenu->project(), &project);
    ASSERT_NE(fromMenu->gauge().configDialog(), nullptr) << "a view added by hand opens its configuration";
    EXPECT_TRUE(fromMenu->gauge().configDialog()->IsShown());

    // Built on a channel, as the channel list's "Add Channel View" asks.
    auto* view = dynamic_cast<StatusLightView*>(addDockedView(L"StatusLightView", &project, L"Index"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->project(), &project);
    EXPECT_EQ(view->gauge().project(), &project);
    EXPECT_EQ(view->gauge().channelName(), L"Index");
    EXPECT_EQ(view->getTitle(), L"Index");
}

// A gauge view that records how the Add menus bind it.
class RecordingGaugeView : public TestGaugeView
{
public:
    explicit RecordingGaugeView(wxWindow* parent) : TestGaugeView(parent) {}
    // Records the call without binding anything. Channel names land in the same list through the
    // base class, so the list also shows the order of the calls.
    void bindDefaultChannel() override { bound.push_back("default"); }
};

TEST_F(StatusLightViewTest, TheAddMenusBindTheGivenChannelAsTheKindAsks)
{
    using Channel = ryn::AddViewChannel;
    // The entry starts without a build function. Registering the view under the same name supplies
    // it, as the assertion in the loop checks.
    addViewTable().push_back({L"RecordingGaugeView", L"Recording", L"display.png", L"Recording", {}, {}});
    // With a channel given, the handling decides: Ignored binds nothing, Set binds Speed, and
    // BindDefaultThenSet gives "default" followed by "Speed". With an empty name all three
    // handlings end in the default channel alone.
    const struct
    {
        const char* name;
        Channel handling;
        const wchar_t* given;
        std::vector<std::string> bound;
    } rows[] = {
        {"ignored", Channel::Ignored, L"Speed", {}},
        {"set", Channel::Set, L"Speed", {"Speed"}},
        {"default, then set", Channel::BindDefaultThenSet, L"Speed", {"default", "Speed"}},
        {"ignored, no channel", Channel::Ignored, L"", {"default"}},
        {"set, no channel", Channel::Set, L"", {"default"}},
        {"default, then set, no channel", Channel::BindDefaultThenSet, L"", {"default"}},
    };
    for (const auto& row : rows)
    {
        // Registered anew for each row, so the entry's build function takes on this row's handling
        // in place of the one before.
        ryn::registerGaugeView<RecordingGaugeView>(L"RecordingGaugeView", row.handling);
        const AddViewEntry* entry = findAddView(L"RecordingGaugeView");
        ASSERT_TRUE(entry->build) << row.name;
        auto* view = dynamic_cast<RecordingGaugeView*>(entry->build(frame, &project, row.given));
        ASSERT_NE(view, nullptr) << row.name;
        EXPECT_EQ(view->project(), &project) << row.name;
        EXPECT_EQ(view->bound, row.bound) << row.name;
        view->Destroy();
    }
    // The table is shared by the whole program, so the temporary entry must not stay in it.
    addViewTable().pop_back();
}

TEST_F(StatusLightViewTest, BothRegistriesKnowTheStatusLightByNameAndALaterCreatorWins)
{
    EXPECT_EQ(windowTypeRegistry().nameOf(typeid(StatusLightView)), L"StatusLightView");
    const WindowCreator* makeView = windowTypeRegistry().creatorFor(L"StatusLightView");
    ASSERT_NE(makeView, nullptr);
    // The registry's creator makes a real child window of the frame, so it is removed with
    // Destroy() and not deleted.
    wxWindow* made = (*makeView)(frame);
    EXPECT_NE(dynamic_cast<StatusLightView*>(made), nullptr);
    made->Destroy();

    EXPECT_EQ(ryn::gaugeTypeRegistry().nameOf(typeid(StatusLightGauge)), L"StatusLightGauge");
    const ryn::GaugeCreator* makeGauge = ryn::gaugeTypeRegistry().creatorFor(L"StatusLightGauge");
    ASSERT_NE(makeGauge, nullptr);
    // Made without a panel, the gauge has no other owner, so the unique pointer has to delete it.
    std::unique_ptr<ryn::Gauge> gauge((*makeGauge)(nullptr));
    EXPECT_NE(dynamic_cast<StatusLightGauge*>(gauge.get()), nullptr);

    // Returns creators that differ only in the title they give, so the title tells which
    // registration was used.
    const auto titled = [](const wchar_t* title)
    {
        return [title](AppPanel* panel) -> ryn::Gauge*
        {
            auto* made = new TestGauge(panel);
            made->setTitle(title);
            return made;
        };
    };
    ryn::registerGaugeType(typeid(TestGauge), L"TwiceRegistered", titled(L"first"));
    ryn::registerGaugeType(typeid(TestGauge), L"TwiceRegistered", titled(L"second"));
    std::unique_ptr<ryn::Gauge> later((*ryn::gaugeTypeRegistry().creatorFor(L"TwiceRegistered"))(nullptr));
    EXPECT_EQ(later->title(), L"second");
}

TEST_F(StatusLightViewTest, TheTitleFollowsTheChannelButNotAUserTitleAndNeitherTitleLoops)
{
    StatusLightView* view = placed(L"A");
    ASSERT_NE(view, nullptr);
    // The counters are connected after the view was placed, so the title it got from channel A is
    // not counted.
    int viewTitles = 0;
    int gaugeTitles = 0;
    view->titleChanged.connect([&](const String&) { ++viewTitles; });
    view->gauge().titleChanged.connect([&](const String&) { ++gaugeTitles; });
    EXPECT_EQ(view->getTitle(), L"A");
    view->setChannel(L"B");
    EXPECT_EQ(view->gauge().channelName(), L"B");
    EXPECT_EQ(view->getTitle(), L"B");
    EXPECT_EQ(view->gauge().title(), L"B");
    view->setTitle(L"Oil pressure");
    EXPECT_EQ(view->gauge().title(), L"Oil pressure");
    view->setChannel(L"C");
    EXPECT_EQ(view->getTitle(), L"Oil pressure");
    // Channel B and the user's title count once each, and channel C changes no title, which makes
    // two. If view and gauge echoed each other's change, the numbers would be higher.
    EXPECT_EQ(viewTitles, 2);
    EXPECT_EQ(gaugeTitles, 2);
}

TEST_F(StatusLightViewTest, BindingTheBoundChannelAgainRepaintsMarksAndReloadsNothing)
{
    StatusLightView* view = placed(L"A");
    ASSERT_NE(view, nullptr);
    view->configure();
    StatusLightGauge& gauge = view->gauge();
    ryn::StatusLightConfigDialog* dialog = gauge.configDialog();
    ASSERT_NE(dialog, nullptr);
    settle();
    // The gauge has to be clean at this point, or the check after binding A again would prove
    // nothing.
    ASSERT_FALSE(gauge.isDirty()) << "painted";
    // ChangeValue sends no text event, so the gauge never learns of this text. It stays in the
    // field until a reload overwrites it and so serves as a marker.
    dialog->titleEdit().ChangeValue(L"not reloaded");
    const int modifications = services.modifications;

    view->setChannel(L"A");
    EXPECT_FALSE(gauge.isDirty());
    EXPECT_EQ(services.modifications, modifications);
    EXPECT_EQ(dialog->titleEdit().text(), L"not reloaded");

    // Configuring again shows the same dialog as it is.
    view->configure();
    EXPECT_EQ(gauge.configDialog(), dialog);
    EXPECT_EQ(dialog->titleEdit().text(), L"not reloaded");

    // The counterpart with a different channel: repaint mark, modification count and dialog all
    // react, so the checks above can really fail.
    view->setChannel(L"B");
    EXPECT_TRUE(gauge.isDirty());
    EXPECT_GT(services.modifications, modifications);
    EXPECT_EQ(dialog->titleEdit().text(), L"B");
}

TEST_F(StatusLightViewTest, TheDefaultChannelIsBoundOnlyWithoutOneAndAlwaysTitlesTheLight)
{
    StatusLightView* view = placed();
    ASSERT_NE(view, nullptr);
    view->setTitle(L"Mine");
    // Without a log there is no default channel name to bind, and the empty result must not wipe
    // the title either.
    view->bindDefaultChannel();
    EXPECT_EQ(view->gauge().channelName(), L"") << "no log, no default";
    EXPECT_EQ(view->getTitle(), L"Mine");

    openLog();
    const String first = view->defaultChannelName();
    ASSERT_FALSE(first.empty());
    view->bindDefaultChannel();
    EXPECT_EQ(view->gauge().channelName(), first);
    EXPECT_EQ(view->getTitle(), first) << "the user's title gives way";

    view->setChannel(L"Index");
    // A channel is already bound, so this call leaves it alone.
    view->bindDefaultChannel();
    EXPECT_EQ(view->gauge().channelName(), L"Index");
}

// Any gauge kind on the page, placed without a channel, with the channels' limits calculated as
// the program does.
class NewGaugeViewTest : public StatusLightViewTest
{
protected:
    void SetUp() override
    {
        // The queue starts before the workspace is set up and is shut down after it is torn down,
        // so it runs for as long as the project can ask for limits.
        ryn::LimitsQueue::instance().start();
        StatusLightViewTest::SetUp();
    }
    void TearDown() override
    {
        StatusLightViewTest::TearDown();
        ryn::LimitsQueue::instance().shutdown();
    }
};

TEST_F(NewGaugeViewTest, ANewGaugeTakesTheLogsFirstValueChannelAndItsRange)
{
    openLog();
    std::pair<double, double> range;
    // The limits are calculated in the background. A lower bound below the upper one shows that
    // they have arrived, and until then there is no range worth comparing with.
    const bool ranged = ulvo::testing::pumpGuiUntil(
        [&]
        {
            range = project.getViewRange(ryn::ChannelName(L"Index"));
            return range.first < range.second;
        });
    ASSERT_TRUE(ranged) << range.first << " " << range.second;
    for (const wchar_t* kind : {L"TachoView", L"NumberView", L"StatusLightView", L"BarView"})
    {
        AppPanel* built = nullptr;
        dockIntoWorkPage(page, buildDockedView(kind, &project, page, {}, &built));
        auto* view = dynamic_cast<ryn::GaugeView*>(built);
        ASSERT_NE(view, nullptr) << kind;
        view->bindDefaultChannel();
        // Only the log's own kind of source knows its channel name, so the cast also proves that
        // the gauge reads from the log.
        const auto* source = dynamic_cast<const ryn::LogValueSource*>(view->valueSource());
        ASSERT_NE(source, nullptr) << kind;
        EXPECT_EQ(source->channelName(), L"Index") << kind << ": not the log's lap number";
        double low = 0;
        double high = 0;
        view->valueSource()->getRange(&low, &high);
        // Compared exactly, since the gauge should take over the project's range and not calculate
        // one of its own.
        EXPECT_EQ(std::make_pair(low, high), range) << kind;
    }
}

TEST_F(StatusLightViewTest, AtAnEnabledMinimumTheLightShowsItsNameInTheNormalStateAndBelowItTheMinimum)
{
    openLog();
    StatusLightView* view = placed(L"Index");
    ASSERT_NE(view, nullptr);
    ryn::StatusLightRenderer& lamp = view->gauge().renderer();
    lamp.setBackgroundColour(SmartColour("#102030"));
    lamp.setLabelColour(SmartColour("#FFFFFF"));
    // With the shadow off and a dark background, the label is the only thing painted in pure
    // white, which lets the loop below count its pixels.
    lamp.setShowShadow(false);
    lamp.setMinColour(SmartColour("#A00000"));
    const double value = valueOf(*view);
    EXPECT_EQ(value, 0.0) << "the cursor starts on the first record";
    // The value is 0, so a minimum of 0 leaves the lamp normal because 0 < 0 is false. Raising it
    // to 1 below makes 0 < 1 true and brings the minimum's colour.
    lamp.setMinThreshold(value);
    lamp.setMinThresholdEnabled(true);
    const wxImage normal = painted(*view);
    EXPECT_EQ(pixel(normal, 2, 2), wxColour(0x10, 0x20, 0x30)) << "equal is not below";
    int ink = 0;
    // Counts exactly white pixels only, so blended letter edges are left out. One hit is enough,
    // as no label was set and the text must come from the title.
    for (int y = 0; y < normal.GetHeight(); ++y)
        for (int x = 0; x < normal.GetWidth(); ++x)
            ink += pixel(normal, x, y) == *wxWHITE ? 1 : 0;
    EXPECT_GT(ink, 0) << "a blank label shows the light's title";
    lamp.setMinThreshold(value + 1);
    EXPECT_EQ(pixel(painted(*view), 2, 2), wxColour(0xA0, 0x00, 0x00));
}

TEST_F(StatusLightViewTest, TheContextMenuStartsWithTheGaugesConfigureItemAndOneSeparator)
{
    StatusLightView* view = placed(L"A");
    ASSERT_NE(view, nullptr);
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    // Makes sure that the three positions read below exist before their items are dereferenced.
    ASSERT_GE(menu.GetMenuItemCount(), 3u);
    const wxMenuItem* configure = menu.FindItemByPosition(0);
    EXPECT_TRUE(configure->GetItemLabelText().StartsWith(L"Configure Gauge..."))
        << configure->GetItemLabelText();
    EXPECT_EQ(configure->GetHelp(), L"Configure the view.");
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(menu.FindItemByPosition(2)->GetItemLabelText(), L"Rename Window...");

    wxCommandEvent chosen(wxEVT_MENU, configure->GetId());
    // Choosing the item must lead to the same dialog that configure() opens.
    menu.ProcessEvent(chosen);
    ASSERT_NE(view->gauge().configDialog(), nullptr);
    EXPECT_TRUE(view->gauge().configDialog()->IsShown());
}

TEST_F(StatusLightViewTest, TheLampShowsTheStateOfTheChannelsValue)
{
    openLog();
    StatusLightView* view = placed(L"Index");
    ASSERT_NE(view, nullptr);
    ryn::StatusLightRenderer& lamp = view->gauge().renderer();
    lamp.setBackgroundColour(SmartColour("#102030"));
    lamp.setMaxColour(SmartColour("#00A000"));
    lamp.setMaxLabelColour(SmartColour("#FFFFFF"));
    lamp.setLabel(L"OIL");
    const double value = valueOf(*view);
    // Half a unit under the value, so the maximum is exceeded from now on. As it is not enabled
    // yet, the first image must still show the normal colour.
    lamp.setMaxThreshold(value - 0.5);

    const wxSize size = view->GetClientSize();
    const wxImage normal = painted(*view);
    EXPECT_EQ(pixel(normal, 2, 2), wxColour(0x10, 0x20, 0x30))
        << "filled although the background is transparent";
    lamp.setMaxThresholdEnabled(true);
    const wxImage high = painted(*view);
    saveImage(high, "RYN_STATUS_LIGHT_PNG");
    EXPECT_EQ(pixel(high, 2, 2), wxColour(0x00, 0xA0, 0x00)) << value;
    // Mirrors the first corner: in a width of 100, pixel 97 has two pixels after it, just as pixel
    // 2 has two before it. Both together show that the colour reaches across the view.
    EXPECT_EQ(pixel(high, size.x - 3, size.y - 3), wxColour(0x00, 0xA0, 0x00));
    EXPECT_EQ(view->gauge().rect(), wxRect(size)) << "the lamp fills the view";
}

// The gauge drawn alone: opaque bitmaps in place, bitmaps with alpha as straight RGBA.
TEST_F(StatusLightViewTest, TheGaugeDrawsIntoItsRectangleOfOpaqueAndAlphaBitmaps)
{
    StatusLightGauge gauge(nullptr);
    gauge.renderer().setBackgroundColour(SmartColour("#C08040"));
    // Covers x from 4 to 13 and y from 2 to 7. So (8, 4) lies inside, while (3, 4), (8, 8) and
    // (14, 4) each lie just outside one edge.
    gauge.setRect(wxRect(4, 2, 10, 6));
    const auto alphaAt = [](wxBitmap& bitmap, int x, int y)
    {
        wxAlphaPixelData data(bitmap);
        wxAlphaPixelData::Iterator p(data);
        p.MoveTo(data, x, y);
        return static_cast<int>(p.Alpha());
    };
    const auto clearBitmap = [](wxBitmap& bitmap)
    {
        wxAlphaPixelData data(bitmap);
        wxAlphaPixelData::Iterator p(data);
        for (int y = 0; y < data.GetHeight(); ++y)
        {
            // Moves to the start of each row anew, since rows may have padding and the iterator
            // cannot simply run on from the end of the last one.
            p.MoveTo(data, 0, y);
            for (int x = 0; x < data.GetWidth(); ++x, ++p)
                p.Red() = p.Green() = p.Blue() = p.Alpha() = 0;
        }
    };

    wxBitmap alpha(20, 10, 32);
    alpha.UseAlpha();
    // A new bitmap's contents are undefined, so it is cleared before pixels outside the rectangle
    // are expected to have alpha 0.
    clearBitmap(alpha);
    // The light's background is transparent by default. With this flag the gauge leaves it out,
    // and without the flag, as in the next drawing, the same background is filled and opaque.
    gauge.draw(alpha, ryn::GaugeDrawFlags{ryn::GaugeDrawFlags::kTransparent});
    EXPECT_EQ(alphaAt(alpha, 8, 4), 0) << "a transparent background over what lies behind";
    EXPECT_FALSE(gauge.isDirty());
    gauge.draw(alpha, ryn::GaugeDrawFlags{});
    EXPECT_EQ(alphaAt(alpha, 8, 4), 255);
    EXPECT_EQ(alphaAt(alpha, 3, 4), 0) << "left of the rectangle";
    EXPECT_EQ(alphaAt(alpha, 8, 8), 0) << "below it";

    wxBitmap opaque(20, 10, 24);
    {
        // The block ends the device context before the gauge draws, because a bitmap may be
        // selected into only one memory context at a time.
        wxMemoryDC dc(opaque);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    gauge.draw(opaque, ryn::GaugeDrawFlags{});
    const wxImage image = opaque.ConvertToImage();
    EXPECT_EQ(pixel(image, 8, 4), wxColour(0xC0, 0x80, 0x40));
    EXPECT_EQ(pixel(image, 14, 4), *wxBLACK) << "right of the rectangle";
}

TEST_F(StatusLightViewTest, ASavedLayoutBringsBackTheLightsPropertiesAndGauge)
{
    openLog();
    StatusLightView* view = placed(L"Index");
    ASSERT_NE(view, nullptr);
    view->setTitle(L"Oil");
    ryn::StatusLightRenderer& lamp = view->gauge().renderer();
    lamp.setMinThreshold(2.5);
    lamp.setMinThresholdEnabled(true);
    lamp.setBitmask(0x4);
    lamp.setLabel(L"OIL");
    // A chosen 12 is stored, as the property's default is the 8 a new light starts with.
    lamp.setFontSize(12);
    lamp.setMaxColour(SmartColour("#00A000"));
    const wxRect rect = view->gauge().rect();

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"view");
    // Saves the whole pane and not just the view, in the form a layout stores it.
    DockComponentRef saved(pane);
    serializeComponent(out, saved, page, page);
    out.leaveChild();
    String xml;
    out.toString(xml, false);
    for (const wchar_t* element : {L"StatusLightView", L"<gauge>", L"<properties>"})
        EXPECT_NE(xml.Find(element), wxNOT_FOUND) << element << "\n" << xml;

    // Restored onto the same page while the first view is still open, so the copy can be compared
    // with a living original.
    DockedWindow* restored = restoreSavedView(&project, page, xml);
    ASSERT_NE(restored, nullptr) << xml;
    auto* copy = dynamic_cast<StatusLightView*>(restored->infos().active()->window());
    ASSERT_NE(copy, nullptr);
    // Rules out that the saved text led back to the existing view, in which case the comparisons
    // below would pass by themselves.
    ASSERT_NE(copy, view);
    const ryn::StatusLightRenderer& back = copy->gauge().renderer();
    EXPECT_EQ(copy->project(), &project);
    EXPECT_EQ(copy->gauge().channelName(), L"Index");
    EXPECT_EQ(copy->getTitle(), L"Oil");
    EXPECT_EQ(copy->gauge().title(), L"Oil");
    EXPECT_EQ(back.getMinThreshold(), 2.5);
    EXPECT_TRUE(back.getMinThresholdEnabled());
    EXPECT_EQ(back.getBitmask(), 0x4u);
    EXPECT_EQ(back.label(), L"OIL");
    EXPECT_EQ(back.getFontSize(), 12.0);
    EXPECT_EQ(back.maxColour().colour(), SmartColour("#00A000").colour());
    // The id is part of what is saved, so the copy takes over the original's and does not get a
    // new one.
    EXPECT_EQ(copy->gauge().uniqueId(), view->gauge().uniqueId());
    EXPECT_EQ(copy->gauge().rect(), rect);
}

TEST_F(StatusLightViewTest, TheDialogOpenedFromTheViewGoesWithIt)
{
    StatusLightView* view = placed(L"Index");
    ASSERT_NE(view, nullptr);
    // Label and title are separate. The title field below must show the channel's name and not
    // this text.
    view->gauge().renderer().setLabel(L"OIL");
    view->configure();
    const ulvo::GuardedPtr<ryn::StatusLightConfigDialog> dialog(view->gauge().configDialog());
    ASSERT_TRUE(dialog);
    settle();
    EXPECT_EQ(dialog->titleEdit().text(), L"Index");
    // Asked before the capture as well, so a run without the variable does not grab the dialog's
    // pixels for nothing.
    if (std::getenv("RYN_STATUS_LIGHT_DIALOG_PNG"))
        saveImage(capture(dialog.get()), "RYN_STATUS_LIGHT_DIALOG_PNG");
    // Closing the entry takes the view with it. The dialog may be deleted a little later, so
    // posted work is run before the guarded pointer is checked.
    pane->close(pane->infos().active());
    runPosted();
    EXPECT_FALSE(dialog);
}

} // namespace
