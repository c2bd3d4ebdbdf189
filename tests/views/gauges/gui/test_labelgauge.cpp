/*
 * Draws label gauges into bitmaps, works their setters and their dialog, and checks pixels, font
 * sizes and modification marks. The base fixture gives its gauge white ink on a pure blue ground,
 * so the green channel alone separates text from both the gauge's background and the black bitmap
 * under it. One derived fixture opens the configuration dialog of a LabelView, the other lays such
 * a view out in the shown frame and captures it. Fitted font sizes are read after a draw, because
 * the size depends on the rectangle and text of that draw.
 */
#include "gauges_labelconfigdialog.h"
#include "gauges_labelgauge.h"
#include "gauges_labelview.h"
#include "gauges_registration.h"
#include "gauges_renderer.h"
#include "gauges_test_properties.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "shown_frame_fixture.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using ryn::LabelGauge;
using ulvo::String;
using ulvo::gui::wx::SmartColour;

// Its green is 0, so inkBounds() never counts a background pixel as text.
const wxColour kLabelBackground(0, 0, 255);

class LabelGaugeTest : public ShownFrameFixture
{
protected:
    LabelGaugeTest()
    {
        // Text and shadow are both white, so inkBounds() measures them together when the shadow is
        // on. Another shadow colour with little green would drop out of the measurement.
        gauge.setBackgroundColour(SmartColour(kLabelBackground));
        gauge.setLabelColour(SmartColour(*wxWHITE));
        gauge.setShadowColour(SmartColour(*wxWHITE));
    }

    // The gauge drawn into a black target of its rectangle's size, as an image.
    wxImage drawn(LabelGauge& target, const ryn::GaugeDrawFlags& flags = {})
    {
        // The bitmap runs from the origin to the rectangle's far corner, so pixel positions equal
        // gauge coordinates. A rectangle at 10,20 of 200x80 gives a 210x100 bitmap with an
        // untouched margin at the left and top.
        wxBitmap bitmap(target.rect().GetRight() + 1, target.rect().GetBottom() + 1, 24);
        {
            // The inner scope ends this context before the gauge draws, since a bitmap may be
            // selected into only one context at a time.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
        }
        target.draw(bitmap, flags);
        return bitmap.ConvertToImage();
    }
    // The smallest rectangle of pixels whose green is above half: the text's ink.
    static wxRect inkBounds(const wxImage& image)
    {
        // Starts empty and is replaced by the first ink pixel, then grows by unions. An image
        // without ink returns the empty rectangle, which the callers test with IsEmpty().
        wxRect bounds;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetGreen(x, y) > 128)
                    bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
        return bounds;
    }
    // Draws first, so that the size returned belongs to the current text, rectangle and settings
    // and not to an earlier draw.
    int drawnPointSize()
    {
        drawn(gauge);
        return gauge.drawnFont().GetPointSize();
    }

    // Declared before the gauge, so it exists when the gauge is constructed and is destroyed after
    // it.
    projecttest::RecordingFrame mainFrame;
    LabelGauge gauge{nullptr};
};

TEST_F(LabelGaugeTest, ANewGaugeShowsLabelCentredOverItsShadow)
{
    LabelGauge fresh(nullptr);
    EXPECT_EQ(fresh.text(), L"Label");
    EXPECT_TRUE(fresh.shadow());
    EXPECT_TRUE(fresh.transparent());
    EXPECT_FALSE(fresh.fixedFontSize());
    EXPECT_EQ(fresh.fontSize(), 8.0);

    gauge.setRect(wxRect(10, 20, 200, 80));
    // Without the shadow the ink is the text alone, which gives the base for the comparison with
    // the shadow on.
    gauge.setShadow(false);
    const wxImage plain = drawn(gauge);
    const wxRect text = inkBounds(plain);
    ASSERT_FALSE(text.IsEmpty());
    // The ink lies inside the text's extent placed at the centre of the rectangle.
    wxMemoryDC measure;
    measure.SetFont(gauge.drawnFont());
    const wxSize extent = measure.GetTextExtent(gauge.text());
    // A text 60 wide in the 200 wide rectangle starts at 10 + (200 - 60) / 2 = 80. Ink may be
    // smaller than the extent, so the test asks for containment and not for equality.
    const wxRect placed(10 + (200 - extent.x) / 2, 20 + (80 - extent.y) / 2, extent.x, extent.y);
    EXPECT_TRUE(placed.Contains(text))
        << "ink " << text.x << "," << text.y << " " << text.width << "x" << text.height;
    // The first pixel of the rectangle is filled although the gauge is set transparent, because
    // the draw flags do not carry kTransparent. The pixel just left of it stays black: the fill
    // keeps to the rectangle.
    EXPECT_EQ(pixel(plain, 10, 20), kLabelBackground);
    EXPECT_EQ(pixel(plain, 9, 20), *wxBLACK);

    gauge.setShadow(true);
    const wxRect shadowed = inkBounds(drawn(gauge));
    // A shadow one pixel right and down leaves the top left corner of the ink in place and adds
    // one to each dimension, so 40x12 becomes 41x13.
    EXPECT_EQ(shadowed, wxRect(text.x, text.y, text.width + 1, text.height + 1));
}

TEST_F(LabelGaugeTest, OverABackgroundATransparentLabelLeavesItAndAnEmptyTextDrawsNothing)
{
    gauge.setRect(wxRect(0, 0, 120, 40));
    ryn::GaugeDrawFlags over;
    over.bits = ryn::GaugeDrawFlags::kTransparent;
    // The background is left out only when the flag and the gauge's own setting, still on here,
    // agree. The next step turns the setting off and the same flag no longer prevents the fill.
    EXPECT_EQ(pixel(drawn(gauge, over), 0, 0), *wxBLACK);
    gauge.setTransparent(false);
    EXPECT_EQ(pixel(drawn(gauge, over), 0, 0), kLabelBackground);
    gauge.setText(String());
    // This draw fills the rectangle with blue, so emptiness here means that no text was drawn, not
    // that nothing was painted.
    EXPECT_TRUE(inkBounds(drawn(gauge)).IsEmpty());
}

TEST_F(LabelGaugeTest, AFixedSizeIsTruncatedAndTheFittedFontGrowsOnlyWithTheRectangle)
{
    gauge.setRect(wxRect(0, 0, 300, 120));
    const int fitted = drawnPointSize();
    // The fitted size has to differ from 10, or the fixed size below could pass without taking
    // effect.
    EXPECT_GT(fitted, 10);
    gauge.setFontSize(10.9);
    gauge.setFixedFontSize(true);
    EXPECT_EQ(drawnPointSize(), 10);
    // The rectangle is far too small for the text, yet a fixed size ignores it.
    gauge.setRect(wxRect(0, 0, 30, 10));
    EXPECT_EQ(drawnPointSize(), 10);
    gauge.setFixedFontSize(false);
    gauge.setRect(wxRect(0, 0, 100, 40));
    const int small = drawnPointSize();
    EXPECT_LT(small, fitted);
    // A shorter text fits a larger font, which only a new rectangle lets it take.
    gauge.setText(L"L");
    EXPECT_EQ(drawnPointSize(), small);
    gauge.setRect(wxRect(0, 0, 300, 120));
    const int grown = drawnPointSize();
    EXPECT_GT(grown, small);
    // Shrinking needs no new rectangle: the longer text alone makes the next draw choose a smaller
    // font.
    gauge.setText(L"A much longer label than before");
    EXPECT_LT(drawnPointSize(), grown);
}

TEST_F(LabelGaugeTest, AnEqualFontChangesNothingAndEveryOtherSetterMarksTheProjectModified)
{
    // The fixture's constructor has already run colour setters, whose calls would otherwise be
    // counted here.
    mainFrame.calls.clear();
    gauge.setLabelFont(gauge.labelFont());
    EXPECT_EQ(mainFrame.count("modified"), 0u);
    // Each row writes back the value the gauge already has. These setters do not compare, so even
    // an unchanged value marks the project modified and the gauge dirty; setLabelFont() above is
    // the one that compares.
    const struct
    {
        const char* name;
        std::function<void()> set;
    } rows[] = {
        {"text", [&] { gauge.setText(gauge.text()); }},
        {"fixed size", [&] { gauge.setFixedFontSize(gauge.fixedFontSize()); }},
        {"size", [&] { gauge.setFontSize(gauge.fontSize()); }},
        {"transparent", [&] { gauge.setTransparent(gauge.transparent()); }},
        {"shadow", [&] { gauge.setShadow(gauge.shadow()); }},
        {"background", [&] { gauge.setBackgroundColour(gauge.backgroundColour()); }},
        {"label colour", [&] { gauge.setLabelColour(gauge.labelColour()); }},
        {"shadow colour", [&] { gauge.setShadowColour(gauge.shadowColour()); }},
    };
    for (const auto& row : rows)
    {
        mainFrame.calls.clear();
        // Cleared for each row, so a flag left by the previous setter cannot make this one pass.
        gauge.setDirty(false);
        row.set();
        EXPECT_GE(mainFrame.count("modified"), 1u) << row.name;
        EXPECT_TRUE(gauge.isDirty()) << row.name;
    }
    ulvo::gui::wx::FontSelection bold = gauge.labelFont();
    bold.defaultStyle = false;
    bold.weight = wxFONTWEIGHT_BOLD;
    mainFrame.calls.clear();
    gauge.setLabelFont(bold);
    EXPECT_EQ(mainFrame.count("modified"), 1u);
    // The weight is read straight after the setter, with no draw in between.
    EXPECT_EQ(gauge.drawnFont().GetWeight(), wxFONTWEIGHT_BOLD);
}

TEST_F(LabelGaugeTest, DroppedNamesGiveTheFirstAsTextAndTitle)
{
    ulvo::gui::wx::DragInfo info;
    ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    EXPECT_TRUE(gauge.acceptsChannels());
    // The last argument comes back as the result, here 3 and below 2, whether or not a name was
    // taken. An empty list leaves text and title as they were.
    EXPECT_EQ(gauge.dropChannels({L"Speed", L"Rpm"}, event, 3), 3);
    EXPECT_EQ(gauge.text(), L"Speed");
    EXPECT_EQ(gauge.title(), L"Label: Speed");
    EXPECT_EQ(gauge.dropChannels({}, event, 2), 2);
    EXPECT_EQ(gauge.text(), L"Speed");
}

// Opens the dialog of a view's gauge before each test. The view is a child of the frame, which
// destroys it; both pointers here only refer.
class LabelDialogTest : public LabelGaugeTest
{
protected:
    void SetUp() override
    {
        LabelGaugeTest::SetUp();
        view = new ryn::LabelView(frame);
        view->gauge().configure();
        dialog = view->gauge().configDialog();
        // A fatal failure in SetUp() keeps the test body from running, so the tests use the
        // pointer without checking it.
        ASSERT_NE(dialog, nullptr);
    }

    ryn::LabelView* view = nullptr;
    ryn::LabelConfigDialog* dialog = nullptr;
};

TEST_F(LabelDialogTest, SizesOutsideTheSpinRangeShowClampedAndAReloadWritesThemBack)
{
    // A dialog opened on a stored 2 shows 4 and leaves the gauge alone.
    LabelGauge small(nullptr);
    small.setFontSize(2);
    ryn::LabelConfigDialog fresh(frame, small);
    EXPECT_EQ(fresh.fontSizeSpin().GetValue(), 4.0);
    EXPECT_EQ(small.fontSize(), 2.0);

    // The open dialog reloads and writes the clamped size back.
    LabelGauge& gauge = view->gauge();
    // Setting 300 makes the open dialog reload; its spin control holds at most 256, and that value
    // travels back into the gauge. The 12 below is within range and survives the same round trip
    // unchanged.
    gauge.setFontSize(300);
    EXPECT_EQ(dialog->fontSizeSpin().GetValue(), 256.0);
    EXPECT_EQ(gauge.fontSize(), 256.0);
    gauge.setFontSize(12);
    EXPECT_EQ(dialog->fontSizeSpin().GetValue(), 12.0);
}

TEST_F(LabelDialogTest, ControlsWriteIntoTheGaugeAndTheDialogFollowsIt)
{
    // Hides the fixture's own gauge, which has no dialog; the name means the view's gauge from
    // here on.
    LabelGauge& gauge = view->gauge();
    dialog->textEdit().setText(L"Pit board");
    // Filling the control is followed by its change notification raised by hand, as no user types
    // here. The check boxes below are worked in the same two steps.
    dialog->textEdit().valueChanged(L"Pit board");
    EXPECT_EQ(gauge.text(), L"Pit board");

    // A new gauge is transparent, so its background colour has no use until that box is cleared.
    EXPECT_FALSE(dialog->backgroundPicker().IsEnabled());
    dialog->transparentBox().SetValue(false);
    dialog->transparentBox().clicked(false);
    EXPECT_FALSE(gauge.transparent());
    EXPECT_TRUE(dialog->backgroundPicker().IsEnabled());
    dialog->showShadowBox().SetValue(false);
    dialog->showShadowBox().clicked(false);
    EXPECT_FALSE(gauge.shadow());
    EXPECT_FALSE(dialog->shadowPicker().IsEnabled());
    dialog->fixedSizeBox().SetValue(true);
    dialog->fixedSizeBox().clicked(true);
    EXPECT_TRUE(gauge.fixedFontSize());
    // Setting the spin control's value is enough to reach the gauge, unlike the text field and
    // boxes above, where the test raises the notification itself.
    dialog->fontSizeSpin().SetValue(14);
    EXPECT_EQ(gauge.fontSize(), 14.0);
    dialog->labelPicker().pickColour(SmartColour(wxColour(10, 200, 30)));
    EXPECT_EQ(gauge.labelColour().colour(), SmartColour(wxColour(10, 200, 30)).colour());

    // Changes made elsewhere show, the hidden dialog too.
    dialog->accept();
    EXPECT_FALSE(dialog->IsShown());
    gauge.setText(L"Box");
    gauge.setShadow(true);
    gauge.setTitle(L"Pit");
    EXPECT_EQ(dialog->textEdit().GetValue(), L"Box");
    EXPECT_TRUE(dialog->showShadowBox().GetValue());
    EXPECT_TRUE(dialog->shadowPicker().IsEnabled());
    EXPECT_EQ(dialog->titleEdit().GetValue(), L"Pit");
    // configure() shows the existing dialog again and builds no second one, so the pointer taken
    // in SetUp() stays valid after accept() has hidden it.
    gauge.configure();
    EXPECT_EQ(gauge.configDialog(), dialog);
    EXPECT_TRUE(dialog->IsShown());
}

class LabelViewTest : public LabelGaugeTest
{
protected:
    void SetUp() override
    {
        LabelGaugeTest::SetUp();
        view = new ryn::LabelView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Proportion 1 with wxEXPAND gives the view the whole client area, so it has a real size
        // to draw and capture.
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        settle();
    }

    ryn::LabelView* view = nullptr;
};

TEST_F(LabelViewTest, TheViewFillsItsBackgroundAndComesBackFromALayout)
{
    LabelGauge& shown = view->gauge();
    shown.setBackgroundColour(SmartColour(kLabelBackground));
    shown.setLabelColour(SmartColour(*wxWHITE));
    // A precondition: with a transparent gauge, the blue corner checked below shows that the view
    // has its background filled all the same.
    ASSERT_TRUE(shown.transparent());
    shown.setText(L"Sector 2");
    shown.setFontSize(12);
    shown.setFixedFontSize(true);
    shown.setShadow(false);
    view->setTitle(L"Sector");
    EXPECT_EQ(shown.title(), L"Sector");
    view->redraw();
    // The gauge stops being dirty once it has been drawn, so events are pumped until then;
    // capturing earlier could catch the old content.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !shown.isDirty(); }));
    settle();
    const wxImage screen = capture(view);
    EXPECT_EQ(pixel(screen, 1, 1), kLabelBackground);
    EXPECT_FALSE(inkBounds(screen).IsEmpty());

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    // The child entered when saving must have the same name as the one entered when loading, and
    // each entry is paired with a leaveChild().
    out.enterChild(L"view");
    view->serialize(out);
    out.leaveChild();
    String xml;
    out.toString(xml, false);

    auto* restored = new ryn::LabelView(frame);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"view"));
    restored->serialize(in);
    in.leaveChild();
    const LabelGauge& read = restored->gauge();
    EXPECT_EQ(restored->getTitle(), L"Sector");
    EXPECT_EQ(read.title(), L"Sector");
    EXPECT_EQ(read.text(), L"Sector 2");
    EXPECT_EQ(read.fontSize(), 12.0) << "a chosen 12 is stored";
    EXPECT_TRUE(read.fixedFontSize());
    EXPECT_FALSE(read.shadow());
    EXPECT_EQ(read.backgroundColour(), SmartColour(kLabelBackground));
    // Destroys the second view at once, so the reference to its gauge must not be used after this
    // line.
    restored->Destroy();
}

TEST_F(LabelViewTest, TheViewTakesNoChannelButItsGaugeTakesDropsAndItRebuildsByName)
{
    EXPECT_EQ(view->valueSource(), nullptr);
    // A label has no value to show, so binding a channel leaves the default text. The drop below
    // does change it, passing over the empty name to take the first one with content.
    view->setChannel(L"Speed");
    EXPECT_EQ(view->gauge().text(), L"Label");
    ulvo::gui::wx::DragInfo info;
    ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    view->dropChannels({String(), L"Rpm", L"Gear"}, event, 1);
    EXPECT_EQ(view->gauge().text(), L"Rpm");
    EXPECT_EQ(view->getTitle(), L"Label: Rpm");

    // Both registrations come before the lookups by name that follow.
    ryn::registerGaugeTypes();
    ryn::registerGaugeViewTypes();
    EXPECT_EQ(windowTypeName(view), L"LabelView");
    const AddViewEntry* entry = findAddView(L"LabelView");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->build);
    // The builder is handed a channel name, which the label view ignores just as setChannel()
    // does.
    AppPanel* added = entry->build(frame, nullptr, L"Speed");
    auto* label = dynamic_cast<ryn::LabelView*>(added);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gauge().text(), L"Label");
    added->Destroy();
    const auto* gaugeCreator = ryn::gaugeTypeRegistry().creatorFor(L"LabelGauge");
    ASSERT_NE(gaugeCreator, nullptr);
    // The caller owns the gauge made by the creator. It is released at the end of the test, while
    // the view it was made for still exists.
    std::unique_ptr<ryn::Gauge> made((*gaugeCreator)(view));
    EXPECT_NE(dynamic_cast<LabelGauge*>(made.get()), nullptr);
}

} // namespace
