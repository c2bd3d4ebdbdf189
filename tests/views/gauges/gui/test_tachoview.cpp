/*
 * Checks the tacho in two forms: a view that holds a gauge, and a gauge of its own built on a host
 * panel. Both fixtures show a frame, add the program's image resources and then build the object
 * under test. The view tests change the view, its gauge or the renderer and look at what follows
 * in the title, the painted pixels, the archive or the dialog. The gauge tests draw into a bitmap
 * by hand and read the cached background, the menu, the drops and the property model. Where a test
 * sets a local project on a view, the view lets go of it before that project ends.
 */
#include "gauges_registration.h"
#include "gauges_tachoconfigdialog.h"
#include "gauges_tachoconfiggeneral.h"
#include "gauges_tachogauge.h"
#include "gauges_tachoview.h"
#include "gauges_valuesource.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "memory_log.h"
#include "project_appproject.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_buttonedit.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>

namespace
{

using ryn::TachoFlag;
using ryn::TachoGauge;
using ryn::TachoView;
using ulvo::String;

// The constructor with three channels makes an opaque colour, the form in which tachoNeedleAngle()
// builds its colours from image pixels, so the two compare directly.
wxColour tachoWxColour(const ulvo::gui::wx::Colour& colour)
{
    return wxColour(colour.red, colour.green, colour.blue);
}

void addTachoViewPngHandler()
{
    // The handler list is global to wxImage and owns what is added to it. Looking first lets
    // several tests call this without adding a second PNG handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

// A source whose reading a test sets through the public value, so a needle can be moved without a
// log, a channel or a cursor. Layer 0 is the only one it reports as present.
class TachoFixedSource : public ryn::ValueSource
{
public:
    bool isValid() const override { return true; }
    void getDefaultLabel(String& out) const override { out.clear(); }
    double getValue() const override { return value; }
    double getLayerValue(std::uint64_t, bool* valid) const override
    {
        if (valid)
            *valid = false;
        return value;
    }
    bool hasValue(std::uint64_t layer) const override { return hasLayer(layer); }
    bool formatLayerValue(std::uint64_t, String&) const override { return false; }
    // Leaves both outputs as the caller set them, so the source offers no range of its own and the
    // tests set the scale on the renderer.
    void getRange(double*, double*) const override {}
    bool isReal() const override { return true; }
    int getDecimalPlaces() const override { return 0; }
    bool isActive() const override { return true; }
    bool hasLayer(std::uint64_t layer) const override { return layer == 0; }

    double value = 0;
};

// The view is built in SetUp() as a child of the frame. app is declared before mainFrame, so it is
// constructed first and destroyed last of the two.
class TachoViewTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // The images are in place before the view exists, so a lookup made while it is built or
        // painted can find them.
        app.app().resources().addTable(programImageResources());
        view = new TachoView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // As the sizer's only item, with proportion 1 and wxEXPAND, the view takes the whole
        // client area, asked for below as 300 by 300 pixels.
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(300, 300);
        frame->Layout();
        settle();
    }
    void TearDown() override
    {
        // Done before the base class takes its own part down, while the view is still there to be
        // called.
        view->setProject(nullptr);
        ShownFrameFixture::TearDown();
    }

    // The view's layers drawn again, as a paint after a change would.
    wxImage shown()
    {
        view->redrawAll();
        // Update() paints what is pending at once instead of leaving it to the event loop, so the
        // capture taken last shows the change.
        view->Update();
        settle();
        return capture(view);
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame mainFrame;
    // Owned by the frame, as wx children are, so the fixture does not delete it.
    TachoView* view = nullptr;
};

// Each title is passed on to the other side. "Oil" set on the view and "Water" set on the gauge
// each raise one signal per side, which makes two and two.
TEST_F(TachoViewTest, TitlesFollowEachOtherOnceEachWay)
{
    int viewTitles = 0;
    int gaugeTitles = 0;
    view->titleChanged.connect([&](const String&) { ++viewTitles; });
    view->gauge().titleChanged.connect([&](const String&) { ++gaugeTitles; });
    view->setTitle(L"Oil");
    EXPECT_EQ(view->gauge().title(), L"Oil");
    view->gauge().setTitle(L"Water");
    EXPECT_EQ(view->getTitle(), L"Water");
    // The title is "Water" already. No signal may come from this call, and the same rule ends the
    // echo between the two sides.
    view->setTitle(L"Water");
    EXPECT_EQ(viewTitles, 2);
    EXPECT_EQ(gaugeTitles, 2);
}

// On a dial of the default size a long scale's numbers run into each other: the view's own size,
// at which a new view opens, keeps them apart, and stays the default for a scale that fits it.
TEST_F(TachoViewTest, AViewsOwnSizeKeepsItsScaleNumbersApart)
{
    ryn::TachoRenderer& renderer = view->gauge().renderer();
    const wxSize standard(200, 200);
    struct Case
    {
        double maximum;
        bool fitsTheDefault;
    };
    for (const Case& c : {Case{100, true}, Case{10000, false}})
    {
        SCOPED_TRACE(c.maximum);
        renderer.setMaximum(c.maximum);
        EXPECT_EQ(renderer.tickLabelsApart(wxRect(standard)), c.fitsTheDefault);
        // Asked again after setMaximum(), because a wxWindow keeps its best size until that is
        // invalidated. A size left over from the maximum of 100 would fail the case of 10000.
        const wxSize own = view->GetBestSize();
        EXPECT_TRUE(renderer.tickLabelsApart(wxRect(own))) << own.x << "x" << own.y;
        EXPECT_EQ(own == standard, c.fitsTheDefault) << own.x << "x" << own.y;
    }
}

// The expectations fit one rule: the title follows as long as it equals the name of the bound
// channel. Empty equals empty, so "A" is taken over, then "B" and the renamed "C". "Engine"
// differs from "C", so binding "D" leaves it alone.
TEST_F(TachoViewTest, TheTitleFollowsTheChannelUntilTheUserNamesTheView)
{
    view->setChannel(L"A");
    EXPECT_EQ(view->getTitle(), L"A") << "an empty title was the empty channel's";
    view->setChannel(L"B");
    EXPECT_EQ(view->getTitle(), L"B");
    EXPECT_EQ(view->gauge().channel().text(), L"B");
    // A rename of the bound channel rebinds it, others change nothing.
    view->onChannelRenamed(ryn::ChannelName(L"Other"), ryn::ChannelName(L"Else"));
    EXPECT_EQ(view->gauge().channel().text(), L"B");
    view->onChannelRenamed(ryn::ChannelName(L"B"), ryn::ChannelName(L"C"));
    EXPECT_EQ(view->gauge().channel().text(), L"C");
    EXPECT_EQ(view->getTitle(), L"C");

    view->setTitle(L"Engine");
    view->setChannel(L"D");
    EXPECT_EQ(view->getTitle(), L"Engine");
    EXPECT_EQ(view->gauge().channel().text(), L"D");
}

TEST_F(TachoViewTest, BindingTheBoundChannelAgainStillRedrawsTheDial)
{
    view->setChannel(L"A");
    // This paint clears the flag; without it the true expected further down would prove nothing.
    shown();
    ASSERT_FALSE(view->gauge().needsRerender());
    // The name is the same as before. A shortcut that returned early for an unchanged name would
    // leave the flag false here.
    view->setChannel(L"A");
    EXPECT_TRUE(view->gauge().needsRerender());
    shown();
    EXPECT_FALSE(view->gauge().needsRerender()) << "the background layer was painted";
}

TEST_F(TachoViewTest, ASavedLayoutRestoresTheRendererAndTheProperties)
{
    AppProject project;
    view->setProject(&project);
    const ulvo::testing::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.path();
    const String imagePath = ulvo::fromUtf8((folder / "dial.png").string().c_str());
    addTachoViewPngHandler();
    wxImage red(4, 4);
    red.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(wxString(imagePath), wxBITMAP_TYPE_PNG));
    ryn::TachoRenderer& renderer = view->gauge().renderer();
    // The view has its project by now, and the image goes into that project's store under its full
    // path, where findImage() is asked for it at the end.
    renderer.loadBackgroundImage(imagePath);
    ASSERT_TRUE(renderer.backgroundImage());
    view->setChannel(L"Engine RPM");
    renderer.setMaximum(9000);
    renderer.setMultiplier(0.001);
    renderer.style().integerProperty(ryn::TachoInteger::MajorTicks).setTypedValue(10);
    // Set after the channel and with another text, so the title and the channel have to come back
    // from the archive separately.
    view->setTitle(L"Revs");
    // The layout is read back from the store alone.

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    String xml;
    {
        // The project is bound to the archive only for this block; serialize() has to run inside
        // it to reach the project.
        ulvo::ArchiveContextScope bound(out, &project);
        out.enterChild(L"view");
        view->serialize(out);
        out.leaveChild();
        out.toString(xml, false);
    }
    EXPECT_NE(xml.find(L"<ren"), String::npos) << xml.utf8_string();
    EXPECT_NE(xml.find(L"<properties"), String::npos) << xml.utf8_string();

    auto* restored = new TachoView(frame);
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        ulvo::ArchiveContextScope bound(in, &project);
        // Enters the child under the name used for saving. The assertion stops the test if it is
        // not there, before anything is read from the wrong element.
        ASSERT_TRUE(in.enterChild(L"view"));
        restored->serialize(in);
        in.leaveChild();
    }
    ryn::TachoRenderer& read = restored->gauge().renderer();
    // No setProject() was called on this view: the project reached it through the scope bound to
    // the archive.
    EXPECT_EQ(restored->project(), &project);
    EXPECT_EQ(restored->getTitle(), L"Revs");
    EXPECT_EQ(restored->gauge().channel().text(), L"Engine RPM");
    EXPECT_DOUBLE_EQ(read.maximum(), 9000);
    EXPECT_DOUBLE_EQ(read.multiplier(), 0.001);
    EXPECT_EQ(read.style().integer(ryn::TachoInteger::MajorTicks), 10);
    EXPECT_EQ(read.backgroundImageName(), imagePath);
    EXPECT_EQ(read.backgroundImage(), project.findImage(imagePath)) << "from the store, not the disk";
    // The restored view took the project from the archive, so it too has to let go of it before
    // the local project ends.
    restored->setProject(nullptr);
    restored->Destroy();
    // The project goes before the fixture's view.
    view->setProject(nullptr);
}

// The dialog is made once and kept. OK hides it, and the second configure() fills and shows the
// same object, so the pointer fetched at the start stays good for the whole test.
TEST_F(TachoViewTest, ConfiguringTwiceShowsOneDialogReloaded)
{
    view->configure();
    ryn::TachoConfigDialog* dialog = view->configDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    dialog->finish(wxID_OK);
    EXPECT_FALSE(dialog->IsShown()) << "OK hides it";
    // Hidden, the dialog is not reloaded by a change.
    view->gauge().renderer().setMinimum(5);
    EXPECT_DOUBLE_EQ(dialog->generalPage().minimumSpin().GetValue(), 0);

    view->configure();
    EXPECT_EQ(view->configDialog(), dialog);
    EXPECT_TRUE(dialog->IsShown());
    // The 5 was set while the dialog was hidden and still showed 0, so it can only have come from
    // the reload in configure().
    EXPECT_DOUBLE_EQ(dialog->generalPage().minimumSpin().GetValue(), 5);
    // Shown, it follows every change.
    view->gauge().renderer().setMaximum(50);
    EXPECT_DOUBLE_EQ(dialog->generalPage().maximumSpin().GetValue(), 50);
    // The view's title and the dialog's title edit follow each other.
    view->setTitle(L"Boost");
    // This checks the way from the view to the edit. The way back is checked with onTitleEdited()
    // on the dialog of a gauge of its own.
    EXPECT_EQ(dialog->titleEdit().text(), L"Boost");
}

TEST_F(TachoViewTest, TheContextMenuStartsWithConfigureGauge)
{
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    // At least two, since the view may add further items after these; a gauge alone is held to
    // exactly two.
    ASSERT_GE(menu.GetMenuItemCount(), 2u);
    EXPECT_TRUE(menu.FindItemByPosition(0)->GetItemLabelText().StartsWith(L"Configure Gauge..."));
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
}

// The angle, about the dial's centre, of the pixels that differ from the background colour
// between the hub and the needle's tip.
double tachoNeedleAngle(const wxImage& image, const ryn::TachoGeometry& g, const wxColour& background)
{
    // Sums of unit vectors, one for each inked pixel. Their direction is a mean without a seam,
    // whereas averaging 1 and 359 degrees as plain numbers would give 180.
    double sx = 0;
    double sy = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Measured from the middle of the pixel, hence the 0.5.
            const double dx = x + 0.5 - g.cx;
            const double dy = y + 0.5 - g.cy;
            const double d = std::hypot(dx, dy);
            const bool ink =
                wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) != background;
            // The ring from 0.3 to 0.8 of the radius leaves out the hub and the rim. Its lower
            // bound also keeps the centre, where d would be 0, out of the divisions below.
            if (ink && d > 0.3 * g.r && d < 0.8 * g.r)
            {
                sx += dx / d;
                sy += dy / d;
            }
        }
    // Without any ink both sums stay 0 and the angle is 0. The needle test expects 135, 202.5, 270
    // and 45 degrees, so a needle that is not drawn fails there.
    double angle = std::atan2(sy, sx);
    // atan2() answers from -pi to pi; negative angles are moved up by a full turn.
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

TEST_F(TachoViewTest, TheNeedleShowsTheSourcesValue)
{
    TachoFixedSource source;
    ryn::TachoRenderer& renderer = view->gauge().renderer();
    renderer.setValueSource(&source);
    renderer.setMinimum(0);
    renderer.setMaximum(100);
    // Ticks, numbers, value text and the background would all leave ink in the ring that is
    // measured. With them off, the needle is what differs from the background colour there.
    for (TachoFlag off :
         {TachoFlag::DrawBackground, TachoFlag::DrawTicks, TachoFlag::DrawTickLabels, TachoFlag::ShowValue})
        renderer.style().flagProperty(off).setTypedValue(false);
    // Taken for the view's client rectangle, so the centre and radius are in the pixel coordinates
    // of the captured image.
    const ryn::TachoGeometry g = renderer.geometry(wxRect(view->GetClientSize()));
    const wxColour background = tachoWxColour(renderer.style().colour(ryn::TachoColour::Background).colour());
    for (double t : {0.0, 0.25, 0.5, 1.0})
    {
        source.value = 100 * t;
        // The dial runs from 45 to 315 degrees counted from straight down, and the 90 turns that
        // into an angle from the x axis with y pointing down. For t = 0.5 it is 270 * 0.5 + 45 +
        // 90 = 270 degrees, straight up on the screen.
        const double expected = ((315.0 - 45.0) * t + 45.0 + 90.0) * std::numbers::pi / 180;
        const double measured = tachoNeedleAngle(shown(), g, background);
        // At t = 1 the expected angle is 405 degrees while the measured one is near 45.
        // remainder() takes off whole turns, so the two compare as equal.
        const double off = std::fabs(std::remainder(measured - expected, 2 * std::numbers::pi));
        // The limit is one degree.
        EXPECT_LT(off, std::numbers::pi / 180) << "t = " << t;
    }
    // The renderer was given a pointer to the local source, so it gets the gauge's own source back
    // before the local one ends.
    renderer.setValueSource(&view->gauge().valueSource());
}

TEST_F(TachoViewTest, AViewShowsItsValue)
{
    TachoFixedSource source;
    source.value = 6400;
    ryn::TachoRenderer& renderer = view->gauge().renderer();
    renderer.setValueSource(&source);
    renderer.setMaximum(9000);
    renderer.setMultiplier(0.001);
    view->setChannel(L"Engine RPM");
    const wxImage image = shown();
    // With the variable set, the picture is also written to that path for a person to look at.
    // Whether the saving works has no part in the result.
    if (const char* path = std::getenv("RYN_TACHO_VIEW_PNG"))
    {
        addTachoViewPngHandler();
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    const wxColour background = tachoWxColour(renderer.style().colour(ryn::TachoColour::Background).colour());
    EXPECT_EQ(pixel(image, 1, 1), background) << "the background layer fills the corners";
    renderer.setValueSource(&view->gauge().valueSource());
}

TEST_F(TachoViewTest, TheRegistrationsBuildTheViewAndTheGaugeByName)
{
    ryn::registerGaugeTypes();
    ryn::registerGaugeViewTypes();
    EXPECT_EQ(windowTypeName(view), L"TachoView");
    const auto* creator = windowTypeRegistry().creatorFor(L"TachoView");
    ASSERT_NE(creator, nullptr);
    wxWindow* made = (*creator)(frame);
    EXPECT_NE(dynamic_cast<TachoView*>(made), nullptr);
    made->Destroy();

    const auto* gaugeCreator = ryn::gaugeTypeRegistry().creatorFor(L"TachoGauge");
    ASSERT_NE(gaugeCreator, nullptr);
    // A gauge made by the creator belongs to the caller. It is built on the fixture's view, which
    // outlives this pointer.
    std::unique_ptr<ryn::Gauge> gauge((*gaugeCreator)(view));
    EXPECT_NE(dynamic_cast<TachoGauge*>(gauge.get()), nullptr);
    // A later registration of the name replaces the creator.
    ryn::registerGaugeType(typeid(int), L"TachoGauge", [](AppPanel*) -> ryn::Gauge* { return nullptr; });
    EXPECT_EQ((*ryn::gaugeTypeRegistry().creatorFor(L"TachoGauge"))(view), nullptr);
    // The registry outlives this test, so the real creator is put back for whatever looks the name
    // up later.
    ryn::registerGaugeTypes();

    // Add > Tacho builds a view bound to the project and the given channel.
    AppProject project;
    const AddViewEntry* entry = findAddView(L"TachoView");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->build);
    AppPanel* added = entry->build(frame, &project, L"Oil Pressure");
    auto* tacho = dynamic_cast<TachoView*>(added);
    ASSERT_NE(tacho, nullptr);
    EXPECT_EQ(tacho->project(), &project);
    EXPECT_EQ(tacho->gauge().channel().text(), L"Oil Pressure");
    // A new view has an empty title, so it takes over the name of the channel it is bound to.
    EXPECT_EQ(tacho->getTitle(), L"Oil Pressure");
    // The project is a local of this test while the view hangs on the frame, so the link is cut
    // first.
    tacho->setProject(nullptr);
    added->Destroy();
}

// The panel a gauge of its own is drawn in.
class TachoHostPanel : public AppPanel
{
public:
    explicit TachoHostPanel(wxWindow* parent) : AppPanel(parent, 0, "AppPanel") {}
    void serialize(ulvo::Archive&) override {}
};

// The fixture owns the gauge through the pointer, while the host panel belongs to the frame.
class TachoGaugeTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.app().resources().addTable(programImageResources());
        host = new TachoHostPanel(frame);
        gauge = std::make_unique<TachoGauge>(host);
    }
    void TearDown() override
    {
        // The gauge goes while the panel it was built on still exists. For tests that have already
        // reset it, this does nothing.
        gauge.reset();
        ShownFrameFixture::TearDown();
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame mainFrame;
    TachoHostPanel* host = nullptr;
    std::unique_ptr<TachoGauge> gauge;
};

// The property of that key anywhere in the model; null for none.
ulvo::Property* findTachoProperty(const ulvo::PropertyNode& node, const String& key)
{
    // Goes depth first and returns the first match. Only the children are compared, so a property
    // on the node passed in is not considered itself.
    for (const auto& child : node.children())
    {
        if (child->property() && child->property()->name() == key)
            return child->property();
        if (ulvo::Property* found = findTachoProperty(*child, key))
            return found;
    }
    return nullptr;
}

wxBitmap tachoFilledBitmap(int width, int height, const wxColour& colour)
{
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    // Clear() fills with the background brush, so the brush has to be set before it.
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

TEST_F(TachoGaugeTest, TheCachedBackgroundKeepsItsLargestSizeAndShowsWhatLiesBehindWhenTransparent)
{
    const wxColour behind(10, 200, 30);
    wxBitmap target = tachoFilledBitmap(200, 160, behind);
    gauge->setRect(wxRect(20, 10, 120, 120));
    gauge->draw(target, ryn::GaugeDrawFlags{});
    EXPECT_FALSE(gauge->needsRerender());
    EXPECT_FALSE(gauge->isDirty());
    const wxColour background =
        tachoWxColour(gauge->renderer().style().colour(ryn::TachoColour::Background).colour());
    wxImage image = target.ConvertToImage();
    // One pixel in from the gauge's top left corner at (20, 10): inside its rectangle but outside
    // the round dial.
    EXPECT_EQ(pixel(image, 21, 11), background) << "an opaque pass fills the gauge's corner";
    EXPECT_EQ(pixel(image, 5, 5), behind) << "outside the gauge";

    gauge->setRect(wxRect(20, 10, 80, 100));
    gauge->draw(target, ryn::GaugeDrawFlags{});
    EXPECT_EQ(gauge->backgroundBuffer().capacity(), wxSize(120, 120)) << "shrinking reuses the buffer";
    EXPECT_EQ(gauge->backgroundBuffer().size(), wxSize(80, 100));
    gauge->setRect(wxRect(0, 0, 150, 90));
    gauge->draw(target, ryn::GaugeDrawFlags{});
    // Each side grows on its own and does not shrink: the larger of 120 and 150 by the larger of
    // 120 and 90.
    EXPECT_EQ(gauge->backgroundBuffer().capacity(), wxSize(150, 120));

    // A fresh target, because the opaque passes have already painted over the colour behind in the
    // first one.
    wxBitmap over = tachoFilledBitmap(200, 160, behind);
    gauge->setRect(wxRect(20, 10, 120, 120));
    // The buffer was last rendered for an opaque pass; this asks for a new rendering instead of
    // leaning on the change of size.
    gauge->invalidate();
    gauge->draw(over, ryn::GaugeDrawFlags{ryn::GaugeDrawFlags::kTransparent});
    image = over.ConvertToImage();
    EXPECT_EQ(pixel(image, 21, 11), behind) << "the corner outside the dial is left alone";
    // The centre of the gauge, 20 + 120 / 2 and 10 + 120 / 2.
    EXPECT_NE(pixel(image, 80, 70), behind) << "the dial is drawn";
}

TEST_F(TachoGaugeTest, ConfiguringTwiceShowsOneDialogThatEditsTheGaugesTitle)
{
    gauge->configure();
    ryn::TachoConfigDialog* dialog = gauge->configDialog();
    ASSERT_NE(dialog, nullptr);
    gauge->renderer().setMinimum(3);
    EXPECT_DOUBLE_EQ(dialog->generalPage().minimumSpin().GetValue(), 3) << "a shown dialog follows";
    dialog->finish(wxID_OK);
    gauge->renderer().setMinimum(4);
    gauge->configure();
    EXPECT_EQ(gauge->configDialog(), dialog);
    EXPECT_DOUBLE_EQ(dialog->generalPage().minimumSpin().GetValue(), 4) << "reloaded when shown again";
    dialog->onTitleEdited(L"Speed");
    EXPECT_EQ(gauge->title(), L"Speed");
    // The gauge takes its dialog with it.
    const ulvo::GuardedPtr<ryn::TachoConfigDialog> watched(dialog);
    // From here on the plain dialog pointer dangles, so only the guarded one is asked; it turns
    // null when its object is destroyed.
    gauge.reset();
    EXPECT_FALSE(watched);
}

TEST_F(TachoGaugeTest, MenuDropsAndTheChannelProperty)
{
    ulvo::gui::wx::MenuPopup menu;
    gauge->addContextMenuItems(menu, 0, nullptr);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_TRUE(menu.FindItemByPosition(0)->GetItemLabelText().StartsWith(L"Configure Tacho..."));
    EXPECT_EQ(menu.FindItemByPosition(0)->GetHelp(), L"Configure the view.");
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());

    EXPECT_TRUE(gauge->acceptsChannels());
    ulvo::gui::wx::DragInfo info;
    ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    // The third argument comes back unchanged, here and for the drop of two channels. An empty
    // list binds nothing.
    EXPECT_EQ(gauge->dropChannels({}, event, 7), 7);
    EXPECT_TRUE(gauge->channel().empty());
    EXPECT_EQ(gauge->dropChannels({L"Speed", L"Gear"}, event, 3), 3);
    // Of several dropped channels the first is bound, and the empty title follows it.
    EXPECT_EQ(gauge->channel().text(), L"Speed");
    EXPECT_EQ(gauge->title(), L"Speed");

    // The model belongs to the test and outlives the gauge, so its properties have to notice when
    // the gauge is gone.
    ulvo::PropertyModel model;
    gauge->defineProperties(model);
    ulvo::Property* channel = findTachoProperty(*model.root(), L"channel");
    ASSERT_NE(channel, nullptr);
    channel->setValueVariant(ulvo::Variant(String(L"Gear")));
    EXPECT_EQ(gauge->channel().text(), L"Gear");
    ASSERT_NE(findTachoProperty(*model.root(), L"multiplier"), nullptr) << "the renderer's follow";
    gauge.reset();
    // The gauge is gone: the property reads nothing.
    EXPECT_EQ(channel->valueVariant().kind(), ulvo::Variant::Kind::Empty);
}

// The properties panel over a tacho with a band: the value that has no text or Variant form is
// drawn as its display text, edited through its button, and nothing fails while it is painted.
TEST_F(TachoGaugeTest, ThePropertiesPanelShowsTheThresholdsWithoutAnError)
{
    ryn::GaugeThresholds thresholds;
    thresholds.bands.emplace_back().maximum = 5000;
    gauge->renderer().setThresholds(thresholds);
    // Installed before the properties are defined, so messages from defining, painting and editing
    // them are all caught.
    ulvo::testing::InstalledMemoryLog log;
    ulvo::PropertyModel model;
    gauge->defineProperties(model);
    auto* panel = new ulvo::gui::wx::PropertyGridPanel(frame, 0x200000);
    panel->SetSize(frame->GetClientSize());
    ulvo::gui::wx::PropertyGrid& grid = *panel->grid();
    grid.setModel(&model);
    grid.setEditorFactory(&model);
    panel->restoreExpansion();
    settle();
    int row = 0;
    // Stops at the row count when no row has that name, which the assertion below turns into a
    // failure.
    while (row < grid.rowCount() && grid.cellText(row, 0) != L"Threshold Markers")
        ++row;
    ASSERT_LT(row, grid.rowCount());
    grid.refreshAll();
    grid.Update();
    settle();
    auto* edit = dynamic_cast<ulvo::gui::wx::ButtonEdit*>(grid.editCell(row, 1, false));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->value(), L"{values}");
    EXPECT_FALSE(edit->edit()->IsEditable()) << "the text is no form of the value";
    grid.Update();
    settle();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.texts().empty()) << log.texts().front();
    // The grid was given the address of the local model as its model and as its editor factory, so
    // it is emptied and destroyed before the model ends.
    panel->clear();
    panel->Destroy();
}

} // namespace
