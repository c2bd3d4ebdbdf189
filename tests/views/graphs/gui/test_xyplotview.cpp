/*
 * Drives an XY plot view hosted in a test frame and checks its panel, its picture worker, its
 * configuration dialog and its archive. The fixture puts the channel Index on both axes, so the
 * samples lie on a diagonal until a test picks another channel. Settings go straight to the panel
 * or through the dialog's controls, and results come back from getters, from the picture the
 * worker publishes or from what the canvas paints. The worker finishes in its own time, so tests
 * that read its picture first pump GUI events until one is ready.
 */
#include "graphs_plotbitmap.h"
#include "graphs_registration.h"
#include "graphs_xyplotbackground.h"
#include "graphs_xyplotconfigdialog.h"
#include "graphs_xyplotpanel.h"
#include "graphs_xyplotview.h"

#include "graphs_test_fixture.h"
#include "modal_answer_hook.h"
#include "scratch_folder.h"

#include "views_channelpicker.h"
#include "views_datarangeeditor.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_gradientpicker.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_pagecontainer.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/rawbmp.h>

#include <cmath>
#include <fstream>

namespace
{

using ryn::XYPlotConfigDialog;
using ryn::XYPlotPanel;
using ryn::XYPlotView;
using ulvo::String;

// The fixture keeps a plain pointer to the view that host() returns. plot() and open() both go
// through it, so they are usable only once SetUp has run.
class XYPlotViewTest : public PlotViewTest
{
protected:
    // The plot view types are registered before the view is made; the workspace test later relies
    // on this to rebuild a view from its stored name.
    void SetUp() override
    {
        PlotViewTest::SetUp();
        ryn::registerPlotViewTypes();
        view = host(new XYPlotView(frame));
        plot().setAxisChannel(XYPlotPanel::kX, L"Index");
        plot().setAxisChannel(XYPlotPanel::kY, L"Index");
    }
    // The view lets go of the project before the base class tears down, so it no longer refers to
    // the project while the rest of the fixture goes.
    void TearDown() override
    {
        view->setProject(nullptr);
        PlotViewTest::TearDown();
    }
    XYPlotPanel& plot() { return view->panel(); }
    // Until the worker published a picture of the plot area's size.
    bool awaitPicture()
    {
        plot().requestThreadData();
        // Both conditions are needed: an idle worker may not have a picture yet, and a picture may
        // be there while the worker is still busy with a newer one. The copied image is dropped,
        // as callers only need to know that it exists.
        return ulvo::testing::pumpGuiUntil(
            [&]
            {
                ryn::PlotImage image;
                return !plot().worker().isBusy() && plot().worker().copyImage(image);
            });
    }
    // The panel's picture as the canvas paints it.
    wxImage painted()
    {
        // The target bitmap only gives paint() a DC of the panel's size. The result is read from
        // the canvas's own base image, after invalidate() has marked the earlier one as out of
        // date.
        wxBitmap target(plot().GetClientSize());
        wxMemoryDC dc(target);
        plot().canvas().invalidate();
        plot().canvas().paint(dc, false);
        return plot().canvas().baseImage().bitmap().ConvertToImage();
    }
    // Returns a reference into the view's own dialog, so calling it again while the dialog is up
    // must yield the same object. Events are settled first so that the dialog has taken its layout
    // before a test uses its controls.
    XYPlotConfigDialog& open()
    {
        view->configure();
        settle();
        return *view->configDialog();
    }

    XYPlotView* view = nullptr;
};

TEST_F(XYPlotViewTest, OnlyTheNonSolidModesLeaveRoomForTheLegend)
{
    plot().setColourMode(0);
    // Mode 0 is the solid one and gives the reference position. Each other mode must push the top
    // of the plot area down by exactly the legend's height, so the check holds whatever that
    // height is.
    const int solidTop = plot().plotRect().y;
    for (int mode : {1, 2, 3})
    {
        plot().setColourMode(mode);
        EXPECT_EQ(plot().plotRect().y, solidTop + plot().legendHeight()) << mode;
        EXPECT_EQ(plot().colourMode(), mode);
    }
}

TEST_F(XYPlotViewTest, TheSlopeTextAndAClickThatMovesTheCursorToTheSampleUnderIt)
{
    plot().setColourMode(0);
    plot().setRegressionLine(true);
    // Both axes get the same fixed range of 0 to 400, so Index against Index runs from corner to
    // corner and the regression slope is exactly 1.
    for (int axis : {XYPlotPanel::kX, XYPlotPanel::kY})
    {
        plot().setAxisAutoScale(axis, false);
        plot().setAxisUserRange(axis, {0, 400});
    }
    ASSERT_TRUE(awaitPicture());
    EXPECT_EQ(plot().slopeText(), L"Slope: 1");
    const wxRect area = plot().plotRect();
    // The expected time is asked from the worker before the click, at the same middle pixel the
    // click will hit. With both ranges at 0 to 400 that pixel stands for about (200, 200), which
    // is on the diagonal, so a sample lies under it.
    const std::int64_t expected = plot().worker().timeAtPixel(area.width / 2, area.height / 2);
    ASSERT_GT(expected, 0);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    // The worker counts pixels from the corner of the plot area, but a mouse event counts them
    // from the corner of the panel, hence the added area.x and area.y.
    down.SetPosition(wxPoint(area.x + area.width / 2, area.y + area.height / 2));
    down.SetEventObject(&plot());
    plot().ProcessWindowEvent(down);
    EXPECT_EQ(project.getLogFileModel()->getCursor().time.count(), expected);

    plot().setAxisChannel(XYPlotPanel::kX, L"TimeHigh");
    // Auto scale is still off for X, so the range must be set by hand to bring the single value of
    // TimeHigh into view. Without any spread in X the slope has no finite value, and the text
    // shows the infinity sign.
    plot().setAxisUserRange(XYPlotPanel::kX, {-1, 1});
    ASSERT_TRUE(awaitPicture());
    EXPECT_EQ(plot().slopeText(), L"Slope: \u221e") << "every sample at one X value";
}

TEST_F(XYPlotViewTest, TheCursorLinesInvertByXorAndTwiceRestore)
{
    wxBitmap bitmap(8, 4, 24);
    {
        // The inner scope ends the DC, which releases the bitmap. A bitmap must not stay selected
        // in a memory DC while its pixels are changed directly.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(10, 200, 128)));
        dc.Clear();
    }
    // Row 1 is inverted between x = 6 and x = 2, with the ends given in reverse order. Each colour
    // byte is XORed with 127, so 10 becomes 117, 200 becomes 183 and 128 becomes 255.
    ryn::xorHorizontal(bitmap, 1, 6, 2);
    // Column 7 is asked for down to row 99 although the bitmap has only 4 rows, so the span has to
    // be cut at the last row, 3.
    ryn::xorVertical(bitmap, 7, 0, 99);
    wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(3, 1), 10 ^ 127);
    EXPECT_EQ(image.GetGreen(3, 1), 200 ^ 127);
    EXPECT_EQ(image.GetBlue(3, 1), 128 ^ 127);
    EXPECT_EQ(image.GetRed(1, 1), 10) << "outside the span";
    EXPECT_EQ(image.GetRed(7, 3), 10 ^ 127) << "clipped to the bitmap";
    // The same span again with its ends swapped: (10 ^ 127) ^ 127 is 10, so a cursor line can be
    // taken away by drawing it a second time.
    ryn::xorHorizontal(bitmap, 1, 2, 6);
    EXPECT_EQ(bitmap.ConvertToImage().GetRed(3, 1), 10);
}

TEST_F(XYPlotViewTest, TheBackgroundPictureSitsWhereItsCornersPutItOnTheUserRanges)
{
    plot().setColourMode(0);
    plot().setAxisUserRange(XYPlotPanel::kX, {0, 100});
    plot().setAxisUserRange(XYPlotPanel::kY, {0, 100});
    wxImage red(4, 4);
    red.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 0);
    plot().setBackgroundImage(wxBitmap(red), L"red.png");
    // The top-left quarter of the data square, as "Set Corners to View" style corners give it.
    plot().setBackgroundCorners(0, 100, 50, -50);
    const wxImage image = painted();
    const wxRect area = plot().plotRect();
    // Reads the pixel at a fraction of the plot area, counted from its top left. Scaling by width
    // - 1 and height - 1 keeps a fraction of 1 on the last pixel inside the area.
    const auto at = [&](double fx, double fy)
    {
        const int x = area.x + int(fx * (area.width - 1)), y = area.y + int(fy * (area.height - 1));
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // The corners are left, top, width and height in axis units, so the picture covers X 0 to 50
    // and Y 100 down to 50. The first point is about (25, 75) and lies inside; the next two, about
    // (75, 75) and (25, 25), lie to the right of it and below it.
    EXPECT_EQ(at(0.25, 0.25), wxColour(255, 0, 0));
    EXPECT_NE(at(0.75, 0.25), wxColour(255, 0, 0));
    EXPECT_NE(at(0.25, 0.75), wxColour(255, 0, 0));
}

TEST_F(XYPlotViewTest, AWorkspaceRebuildsTheViewByNameWithItsSettings)
{
    plot().setAxisChannel(XYPlotPanel::kZ, L"TimeLow");
    plot().setAxisAutoScale(XYPlotPanel::kX, false);
    plot().setAxisUserRange(XYPlotPanel::kX, {-3, 7});
    plot().setShapeType(ryn::PlotShapeType::Diamond);
    plot().setShapeSize(5.5);
    plot().setColourMode(3);
    plot().setDensityRadius(2.5);
    ryn::ChannelConditionPair conditions;
    conditions.lhs.enabled = true;
    conditions.lhs.channel = L"Index";
    conditions.lhs.value = 12;
    conditions.logic = ryn::ChannelConditionPair::kAndNot;
    plot().setConditions(conditions);
    wxImage picture(6, 3);
    // The test writes no file at this path, so the picture expected after loading has to travel
    // inside the archive. Its size of 6 x 3 is what identifies it there.
    plot().setBackgroundImage(wxBitmap(picture), L"/tmp/pic.png");
    plot().setBackgroundCorners(1, 2, 3, -4);
    ryn::DataRange lap;
    lap.mode = DataRangeMode::EntireLog;
    plot().setDataRange(lap);

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"view");
    // serializeWindow works on a wxWindow pointer that it can also fill in, as the loading half
    // shows, so the view is passed through a variable of that base type.
    wxWindow* saved = view;
    serializeWindow(out, saved, frame);
    out.leaveChild();
    String xml;
    out.toString(xml, false);

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    // Ties the project to the loading archive for the rest of the test, so it is in place before
    // serializeWindow rebuilds the view.
    ulvo::ArchiveContextScope bound(in, &project);
    ASSERT_TRUE(in.enterChild(L"view"));
    wxWindow* made = nullptr;
    serializeWindow(in, made, frame);
    in.leaveChild();
    auto* restored = dynamic_cast<XYPlotView*>(made);
    ASSERT_NE(restored, nullptr) << "made through the name XYPlotView";
    XYPlotPanel& back = restored->panel();
    EXPECT_EQ(back.axisChannel(XYPlotPanel::kZ), L"TimeLow");
    EXPECT_TRUE(back.axis(XYPlotPanel::kX).is_manual_scale);
    EXPECT_EQ(back.axis(XYPlotPanel::kX).user_range, ryn::ValueRange({-3, 7}));
    EXPECT_EQ(back.shapeType(), ryn::PlotShapeType::Diamond);
    EXPECT_EQ(back.shapeSize(), 5.5);
    EXPECT_EQ(back.colourMode(), 3);
    EXPECT_EQ(back.densityRadius(), 2.5);
    EXPECT_EQ(back.conditions().lhs.channel, L"Index");
    EXPECT_EQ(back.conditions().logic, ryn::ChannelConditionPair::kAndNot);
    EXPECT_EQ(back.dataRangeHandler().dataRange().mode, DataRangeMode::EntireLog);
    ASSERT_TRUE(back.backgroundImage().IsOk());
    EXPECT_EQ(back.backgroundImage().GetWidth(), 6);
    EXPECT_EQ(back.backgroundCorners(), (std::array<double, 4>{1, 2, 3, -4}));
    // TearDown looks after `view` alone, so the rebuilt view is detached from the project and
    // destroyed here.
    restored->setProject(nullptr);
    restored->Destroy();
}

// A channel's range known later (its limits read after the view opened) takes its labels' room.
TEST_F(XYPlotViewTest, RangesKnownLaterMakeRoomForTheirLabels)
{
    settle();
    const int narrow = plot().plotRect().x;
    ryn::LogChannelPtr index = project.getMainLogFile()->findChannel(L"Index");
    ASSERT_TRUE(index);
    // Limits of nine digits need far wider labels than the ones measured for `narrow`. The new
    // limits reach the plot through the two project calls that follow, not through any setter of
    // the panel.
    index->setLimits({-123456789.0, 987654321.0}, 0.0, 1.0, 1, true);
    project.channelsModel().refreshRanges();
    project.channelPropertiesChanged();
    settle();
    const wxRect laidOut = plot().plotRect();
    EXPECT_GT(laidOut.x, narrow) << "wider labels, more room";
    // A size event with the unchanged size forces a full layout. If the first pass had stopped
    // halfway, the plot area would move now.
    wxSizeEvent size(plot().GetSize());
    plot().GetEventHandler()->ProcessEvent(size);
    EXPECT_EQ(plot().plotRect(), laidOut) << "a layout afresh finds nothing to move";
}

TEST_F(XYPlotViewTest, StoredValuesThatWouldDriveAllocationsAreHeldInBounds)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(L"<r density_plot_radius=\"1e12\"><plot_shape type=\"7\" size=\"1e9\"/></r>");
    ASSERT_TRUE(in.enterChild(L"r"));
    plot().serialize(in);
    // Out-of-range values are treated in two ways: a shape type of 7 is ignored and the current
    // shape stays, while the size of 1e9 and the radius of 1e12 are cut to their upper bounds, 24
    // and 100.
    EXPECT_EQ(plot().shapeType(), ryn::PlotShapeType::Square) << "a type outside 0..2 is not taken";
    EXPECT_EQ(plot().shapeSize(), 24.0);
    EXPECT_EQ(plot().densityRadius(), 100.0);
}

TEST_F(XYPlotViewTest, TheRadiusAndGradientPickersMirrorEachOther)
{
    XYPlotConfigDialog& dialog = open();
    EXPECT_EQ(&open(), &dialog) << "one dialog per view";
    ryn::XYPlotConfigChannels& page = dialog.channelsPage();
    page.modeCombo().selectValue(3);
    page.onModeChanged(3);
    EXPECT_EQ(plot().colourMode(), 3);
    EXPECT_EQ(page.modePages().currentPage(), page.modePanel(3));
    page.modeCombo().selectValue(0);
    page.onModeChanged(0);
    EXPECT_EQ(page.modePages().currentPage(), page.modePanel(0));

    // The radius goes from the edit on the points page to the plot and on to the edit on the fill
    // page. All three must agree after one change.
    page.pointsRadius().SetValue(7);
    EXPECT_EQ(plot().densityRadius(), 7);
    EXPECT_EQ(page.fillRadius().GetValue(), 7);

    int pointsSets = 0;
    plot().configChanged.connect(&plot(), [&] { ++pointsSets; });
    // A copy taken beforehand, since the points picker is mirrored by the value picker but must
    // leave the fill gradient alone.
    const ulvo::gui::wx::SmartGradient fillBefore = plot().fillGradient();
    ulvo::gui::wx::SmartGradient gradient;
    ASSERT_TRUE(gradient.parse(L"Preferences/XYPlot"));
    page.pointsGradient().pickGradient(gradient);
    EXPECT_EQ(page.valueGradient().gradient(), gradient);
    EXPECT_EQ(plot().pointsGradient(), gradient);
    EXPECT_EQ(pointsSets, 2) << "the mirror hands the gradient to the plot a second time";
    EXPECT_EQ(plot().fillGradient(), fillBefore) << "the fill gradient is independent";
}

TEST_F(XYPlotViewTest, EnablingLogicAndCornersFollowThePlot)
{
    XYPlotConfigDialog& dialog = open();
    ryn::XYPlotConfigSelection& selection = dialog.selectionPage();
    click(selection.layersBox());
    EXPECT_TRUE(plot().plotLayers());
    // Enabled states are set by update-UI handlers that normally run when the program is idle.
    // Calling UpdateWindowUI runs them at once, so the next line sees the state that belongs to
    // the click.
    selection.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(selection.rangeEditor().IsEnabled());
    click(selection.layersBox());
    selection.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(selection.rangeEditor().IsEnabled());

    ryn::XYPlotConfigStyle& style = dialog.stylePage();
    click(style.xorBox());
    style.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(style.cursorPicker().IsEnabled());
    // The spin box is held to the same upper bound of 24 as a size read from an archive.
    style.sizeSpin().SetValue(99);
    EXPECT_EQ(plot().shapeSize(), 24.0);

    ryn::XYPlotConfigConditions& conditions = dialog.conditionsPage();
    // Listed "And", "Or", "And NOT", "XOR".
    const std::pair<int, int> logic[] = {{2, ryn::ChannelConditionPair::kAndNot},
                                         {1, ryn::ChannelConditionPair::kOr},
                                         {3, ryn::ChannelConditionPair::kXor}};
    // The combo's position in the list is mapped to the enumeration, for instance position 2 to
    // kAndNot, so reordering the list without the mapping would fail here.
    for (const auto& [item, value] : logic)
    {
        conditions.logicCombo().SetSelection(item);
        conditions.applyConditions();
        EXPECT_EQ(plot().conditions().logic, value) << "even with both conditions off";
    }

    plot().setAxisUserRange(XYPlotPanel::kX, {0, 100});
    plot().setAxisUserRange(XYPlotPanel::kY, {-5, 5});
    ryn::XYPlotConfigBackround& background = dialog.backgroundPage();
    // The view spans X 0 to 100 and Y -5 to 5, which gives left 0, top 5, width 100 and height
    // -10. The bottom edit shows a position and not the height: 5 + (-10) = -5.
    background.onSetCornersToView();
    EXPECT_EQ(plot().backgroundCorners(), (std::array<double, 4>{0, 5, 100, -10}));
    EXPECT_EQ(background.topEdit().GetValue(), 5);
    EXPECT_EQ(background.bottomEdit().GetValue(), -5);

    // The title is bound in both directions: typing in the dialog renames the view, and renaming
    // the view updates the open dialog.
    dialog.titleEdit().setText(L"Grip circle");
    EXPECT_EQ(view->getTitle(), L"Grip circle");
    view->setTitle(L"Renamed");
    EXPECT_EQ(dialog.titleEdit().text(), L"Renamed");
}

TEST_F(XYPlotViewTest, APictureFileIsCheckedAndAFailureKeepsThePreviousPicture)
{
    XYPlotConfigDialog& dialog = open();
    ryn::XYPlotConfigBackround& page = dialog.backgroundPage();
    ulvo::testing::ScratchFolder folder;
    wxImage image(640, 480);
    // Image handlers are registered for the whole process, so one is added only if no earlier test
    // has done so. wxImage takes ownership of the handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const std::string track = (folder.path() / "track.png").string();
    ASSERT_TRUE(image.SaveFile(track, wxBITMAP_TYPE_PNG));
    // Replaces the file dialog with a function that returns the prepared path, so onPickImage runs
    // to its end without a user.
    page.chooseFile = [&](const String&, const String&) { return String::FromUTF8(track); };
    page.onPickImage();
    EXPECT_EQ(String(page.imageLabel().GetLabel()), L"[640 x 480] track.png");
    EXPECT_EQ(plot().backgroundImage().GetWidth(), 640);

    const std::string junk = (folder.path() / "junk.png").string();
    std::ofstream(junk) << "not a picture";
    // Must be alive during the failing load, so that a message about the unreadable file is
    // answered with OK instead of waiting for a user.
    FixedAnswer ok(wxID_OK);
    EXPECT_FALSE(page.loadImageFile(String::FromUTF8(junk)));
    EXPECT_EQ(plot().backgroundImage().GetWidth(), 640) << "the previous picture stays";
    page.onClear();
    EXPECT_EQ(String(page.imageLabel().GetLabel()), L"[No Image]");
    EXPECT_FALSE(plot().backgroundImage().IsOk());
    page.chooseFile = [](const String&, const String&) { return String(); };
    page.onPickImage();
    EXPECT_FALSE(plot().backgroundImage().IsOk()) << "cancelled";
}

TEST(XYPlotPicture, OversizedHeadersAreRefusedBeforeDecoding)
{
    // A PNG header that declares 20000 x 10 pixels.
    std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0,  0, 0, 13, 'I', 'H', 'D',
                                    'R',  0,   0,   0x4e, 0x20, 0,    0,    0,    10, 8, 2, 0,  0,   0};
    // The width is stored with its highest byte first: 0, 0, 0x4e, 0x20 is 0x4e20, or 20000. No
    // pixel data follows the header.
    EXPECT_FALSE(ryn::checkedPlotPicture(bytes).IsOk());
}

} // namespace

namespace
{

// Painted pixels of the worker's picture (its background is transparent) within 3 pixels of the
// line from (0, y0) to (width - 1, y1), in fractions of the height from the top.
std::size_t pixelsOnLine(const ryn::PlotImage& image, double y0, double y1)
{
    // Visits the whole image and takes, for each column, the row the line has there. With y0 = 1,
    // y1 = 0 and a height of 101, the line starts at row 100 on the left and ends at row 0 on the
    // right, the rising diagonal. The image must be at least two pixels wide for f to be defined.
    std::size_t n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const double f = double(x) / (image.width - 1);
            n += image.pixel(x, y)[3] != 0 && std::abs(y - (y0 + (y1 - y0) * f) * (image.height - 1)) <= 3;
        }
    return n;
}

TEST_F(XYPlotViewTest, AChannelWithoutADisplayRangeIsScaledFromItsSamples)
{
    ryn::PlotImage image;
    // Without asking again: the view asks for a picture of the size its new labels leave.
    const auto awaitDrawn = [&](const ryn::ValueRange& x)
    {
        // An idle worker is not enough, since new labels change the plot area and call for another
        // picture. The wait ends when the picture has the current area's size and the X range is
        // the expected one. `image` is captured by reference, so the last copy is there for the
        // pixel counts.
        return ulvo::testing::pumpGuiUntil(
            [&]
            {
                return !plot().worker().isBusy() && plot().worker().copyImage(image) &&
                       wxSize(image.width, image.height) == plot().plotRect().GetSize() &&
                       plot().axisRange(XYPlotPanel::kX) == x;
            });
    };
    plot().setColourMode(0);
    ASSERT_TRUE(awaitDrawn({0, 399})) << "the limits of the record numbers";
    // The channel's own range stays empty, with its maximum not above its minimum, which shows
    // that 0 to 399 came from the samples and was not written back as a display range.
    const ryn::ValueRange kept = plot().axis(XYPlotPanel::kX).channelRange;
    EXPECT_FALSE(kept.maximum > kept.minimum) << "the log gives Index no display range";
    // The band is up to seven rows high in a column, so a drawn diagonal can give more painted
    // pixels than the image has columns.
    EXPECT_GT(pixelsOnLine(image, 1, 0), std::size_t(image.width)) << "the record numbers on the diagonal";
    EXPECT_EQ(plot().axisRange(XYPlotPanel::kY), ryn::ValueRange({0, 399}));

    // The colour channel alike; a channel of one value gets room round it.
    plot().setColourMode(1);
    plot().setAxisChannel(XYPlotPanel::kZ, L"Index");
    plot().setAxisChannel(XYPlotPanel::kX, L"TimeHigh");
    // A single value of 0 would give an axis without extent, so it is widened by 1 on both sides.
    // That puts all samples in the middle column.
    ASSERT_TRUE(awaitDrawn({-1, 1})) << "one value in the middle";
    EXPECT_EQ(plot().axisRange(XYPlotPanel::kZ), ryn::ValueRange({0, 399}));
    ASSERT_GT(image.width, 0);
    std::size_t middle = 0;
    for (int y = 0; y < image.height; ++y)
        middle += image.pixel(image.width / 2, y)[3] != 0;
    EXPECT_GT(middle, std::size_t(image.height / 2)) << "a vertical line in the middle";
}

} // namespace
