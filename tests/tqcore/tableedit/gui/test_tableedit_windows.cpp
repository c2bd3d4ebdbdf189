// The lookup-table dialog as the maths manager opens it: the grid's colours and orientation on
// screen, keyboard selection, copy and stretched paste, the fill and smoothing windows, and
// Apply, OK and Cancel.
#include "tableedit_axisheader.h"
#include "tableedit_cellcolours.h"
#include "tableedit_celledit.h"
#include "tableedit_fillframe.h"
#include "tableedit_filterframe.h"
#include "tableedit_mathluteditor.h"
#include "tableedit_metagrid.h"
#include "tableedit_registration.h"

#include "table_clipboard.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "settings_usersettings.h"
#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_rotatedlabel.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_settings.h"
#include "ulvo_smartgradient.h"
#include "workspace_windowtypes.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/settings.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <cmath>
#include <memory>

namespace
{

// Many expectations below are literal numbers that follow from this size, such as 17 for cell (1,
// 1), 15 for the last index and 255 for the last cell. Changing it means changing them too.
constexpr int kSize = 16;

// A map of kSize x kSize whose value rises along both axes.
ryn::MathFunction gradientMap()
{
    // Axis 0 is x with breakpoints 0 to 15, axis 1 is y with breakpoints 0 to 150. The differing
    // steps let a test tell which axis it is looking at.
    ulvo::RCPtr<ryn::MathLookupTable> table(new ryn::MathLookupTable());
    table->setAxisCount(2);
    table->setAxisLength(0, kSize);
    table->setAxisLength(1, kSize);
    for (std::size_t i = 0; i < kSize; ++i)
    {
        table->setAxisValue(0, i, double(i));
        table->setAxisValue(1, i, double(i) * 10.0);
    }
    for (std::size_t y = 0; y < kSize; ++y)
        for (std::size_t x = 0; x < kSize; ++x)
        {
            // Coordinates go in x first. The value x + 16 * y is different in each cell, so a
            // value names its cell: 35 can only be row 2, column 3.
            const std::size_t at[] = {x, y};
            table->setCell(at, 2, double(x + y * kSize));
        }
    return ryn::MathFunction(L"ramp", table, L"");
}

// Takes the row first and swaps the pair for the table, which wants the column first. It reads the
// table itself, so the grid's orientation has no effect on it. The temporary vector lives until
// the end of the full expression, long enough for its pointer.
double cellValue(MathLutEditor& editor, int row, int column)
{
    return editor.meta().table().cell(std::vector<std::size_t>{std::size_t(column), std::size_t(row)}.data(),
                                      2);
}

// Gives each test a shown dialog holding the ramp. Tests act through editor() and grid(), then
// read the table with cellValue() or the screen with gridPixels(). Grid coordinates and table
// coordinates agree only in the normal orientation, which is why many tests set it first.
class TableEditorWindows : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the dialog is created on its frame.
        ShownFrameFixture::SetUp();
        registerTableEditorServices();
        auto* made = MathLutEditorDialog::create(frame);
        dialog = dynamic_cast<MathLutEditorDialogImpl*>(made);
        // A fatal failure here skips the test body, and TearDown still runs with alive empty.
        ASSERT_NE(dialog, nullptr);
        // The guarded pointer turns empty when the dialog is destroyed, while the raw one keeps
        // its old address. Code that runs after a possible close has to test alive before it uses
        // dialog, editor() or grid().
        alive = dialog;
        dialog->load(gradientMap(), library);
        countApplications();
        dialog->show();
        // A fixed size followed by a settled layout gives the tests that measure cells and pixels
        // a known starting point.
        dialog->SetSize(700, 520);
        settle();
    }
    void TearDown() override
    {
        // Cancel and OK destroy the dialog themselves.
        if (alive)
            dialog->Destroy();
        // Pending destruction is carried out here, while the parent frame still exists.
        runPosted();
        ShownFrameFixture::TearDown();
    }

    // The connection belongs to one dialog object, so a test that creates another dialog has to
    // call this again. The function is copied out at each application because the dialog may be
    // gone by the time a test looks at it.
    void countApplications()
    {
        dialog->applied.connect(
            [this](MathLutEditorDialog* edited)
            {
                ++applications;
                delivered = edited->function();
            });
    }

    MathLutEditor& editor() { return dialog->editor(); }
    MetaGrid& grid() { return editor().grid(); }

    // Both corners are inclusive and are given as seen on screen; the proxy turns them into
    // indexes under the current orientation. Equal corners select one cell.
    void selectGrid(int row0, int column0, int row1, int column1)
    {
        grid().setSelection(
            ulvo::ModelSelection(grid().proxy()->index(row0, column0), grid().proxy()->index(row1, column1)));
    }

    // The grid's drawn cells as an image.
    wxImage gridPixels()
    {
        // Refresh marks the grid and Update paints it at once, so the copy below, which reads the
        // window's own pixels, does not pick up an older drawing.
        grid().Refresh();
        grid().Update();
        settle();
        wxWindow* viewport = grid().viewport();
        const wxSize size = viewport->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC memory(bitmap);
        wxClientDC screen(viewport);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        // A bitmap has to be taken out of its memory DC before it is converted.
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    // The cell's colour by the colour rule, away from its text.
    void expectCellColour(const wxImage& image, int row, int column, double value)
    {
        // The range is read from the grid at the time of the check, so the expected colour follows
        // the values the table holds then.
        double lo = 0.0;
        double hi = 0.0;
        grid().proxy()->colourRange().range(lo, hi);
        ulvo::gui::wx::SmartGradient gradient;
        gradient.parse(L"Preferences/LutGrid");
        expectCellPixel(
            image, row, column,
            ulvo::gui::wx::toWxColour(gradient.gradient().colourAt(colourRangePosition(value, lo, hi))));
    }

    // Samples two pixels in from the cell's top left corner. The scroll position is subtracted
    // because cell rectangles are in content coordinates: a cell at x = 300 under a scroll of 280
    // is sampled at x = 22. Nothing checks the bounds here, so the cell must be in view.
    wxColour cellPixel(const wxImage& image, int row, int column)
    {
        const wxRect cell = grid().cellRect(row, column);
        const wxPoint scroll = grid().scrollPosition();
        return wxColour(image.GetRed(cell.x - scroll.x + 2, cell.y - scroll.y + 2),
                        image.GetGreen(cell.x - scroll.x + 2, cell.y - scroll.y + 2),
                        image.GetBlue(cell.x - scroll.x + 2, cell.y - scroll.y + 2));
    }

    // Checks the point against the image before reading it, since a pixel outside cannot be read.
    // The fatal check leaves just this helper, so the calling test carries on. Each channel may
    // differ by 3 levels out of 255.
    void expectCellPixel(const wxImage& image, int row, int column, const wxColour& expected)
    {
        const wxRect cell = grid().cellRect(row, column);
        const wxPoint scroll = grid().scrollPosition();
        const int x = cell.x - scroll.x + 2;
        const int y = cell.y - scroll.y + 2;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
            << row << "," << column;
        EXPECT_NEAR(image.GetRed(x, y), expected.Red(), 3) << row << "," << column;
        EXPECT_NEAR(image.GetGreen(x, y), expected.Green(), 3) << row << "," << column;
        EXPECT_NEAR(image.GetBlue(x, y), expected.Blue(), 3) << row << "," << column;
    }

    // Declared first among these members, so it is built before them and destroyed after them.
    ScopedUlvoApp app;
    ulvo::Uuid library = ulvo::Uuid(true);
    MathLutEditorDialogImpl* dialog = nullptr;
    // Empty once the dialog has been destroyed; TearDown uses it to avoid destroying a dialog
    // twice.
    ulvo::GuardedPtr<ulvo::gui::wx::Dialog> alive;
    int applications = 0;
    // The function of the last application.
    ryn::MathFunction delivered;
};

TEST_F(TableEditorWindows, CellsTakeTheirValueColourInEitherOrientation)
{
    ASSERT_EQ(grid().rowCount(), kSize);
    ASSERT_EQ(grid().columnCount(), kSize);
    // Inverted rows put the table's last row at the top.
    wxImage image = gridPixels();
    // Grid row 0 shows table row 15, so the top left cell is expected to hold 240 and the bottom
    // left 0. Cell (7, 9) holds 9 + 8 * 16 = 137.
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 15}, std::pair{15, 0}, std::pair{7, 9}})
        expectCellColour(image, row, column, double(column + (kSize - 1 - row) * kSize));

    // Swapping replaces the inversion instead of adding to it: grid cell (3, 12) now shows 3 + 12
    // * 16 = 195.
    grid().setOrientation(ModelOrientSwapped);
    image = gridPixels();
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 15}, std::pair{15, 0}, std::pair{3, 12}})
        expectCellColour(image, row, column, double(row + column * kSize));
}

TEST_F(TableEditorWindows, GridSelectionMapsToModelCellsInEachOrientation)
{
    // With 16 rows and columns, inverted row 1 is 15 - 1 = 14 and inverted column 2 is 15 - 2 =
    // 13. Swapping turns (1, 2) into (2, 1). The row and column differ so that a swap cannot go
    // unnoticed.
    struct Case
    {
        int orientation;
        int modelRow;
        int modelColumn;
    };
    // The grid's cell (row 1, column 2).
    for (const Case& c : {Case{ModelOrientNormal, 1, 2}, Case{ModelOrientInvertY, 14, 2},
                          Case{ModelOrientInvertX, 1, 13}, Case{ModelOrientSwapped, 2, 1}})
    {
        SCOPED_TRACE(c.orientation);
        grid().setOrientation(c.orientation);
        // Selected after the orientation is set, because the index is made by the proxy under the
        // orientation of that moment.
        selectGrid(1, 2, 1, 2);
        // metaSelection() holds table cells, whereas selection() holds the cells as the grid shows
        // them.
        ASSERT_EQ(grid().metaSelection().cells().count(), 1);
        EXPECT_EQ(grid().metaSelection().cells().first().row(), c.modelRow);
        EXPECT_EQ(grid().metaSelection().cells().first().column(), c.modelColumn);
    }
}

TEST_F(TableEditorWindows, KeysMoveTheSelectionAndStepValues)
{
    grid().setOrientation(ModelOrientNormal);
    // The first argument moves along columns and the second along rows. With nothing selected, a
    // step to the right enters at the first cell instead of moving on from it.
    EXPECT_TRUE(grid().onArrow(1, 0, true));
    ASSERT_EQ(grid().selection().count(), 1);
    EXPECT_EQ(grid().selection().first(), grid().proxy()->index(0, 0));
    grid().onArrow(1, 0, true);
    EXPECT_EQ(grid().selection().first(), grid().proxy()->index(0, 1));
    // Extends one row down from (0, 1), so cells (0, 1) and (1, 1) are selected, holding 1 and 17.
    grid().onExtend(0, 1, true);
    EXPECT_EQ(grid().metaSelection().cells().count(), 2);

    // Ctrl+']' steps both selected cells up and leaves the others.
    grid().onIncrement(1, 2, false);
    EXPECT_GT(cellValue(editor(), 0, 1), 1.0);
    EXPECT_GT(cellValue(editor(), 1, 1), 17.0);
    EXPECT_DOUBLE_EQ(cellValue(editor(), 1, 2), 18.0);
    grid().onClear();
    EXPECT_TRUE(grid().selection().isEmpty());
    // An empty selection entered from the left lands on the last column.
    grid().onArrow(-1, 0, true);
    // A step to the right entered at column 0, so one to the left enters at column 15, still in
    // the first row.
    EXPECT_EQ(grid().selection().first(), grid().proxy()->index(0, kSize - 1));
}

TEST_F(TableEditorWindows, CopyThenPasteOverALargerBlockStretches)
{
    grid().setOrientation(ModelOrientNormal);
    // The copied 2 x 2 block holds 0, 1, 16 and 17. Stretched over 4 x 4 cells, its corners land
    // on the corners of the target.
    selectGrid(0, 0, 1, 1);
    editor().copy();
    selectGrid(4, 4, 7, 7);
    editor().paste();
    EXPECT_DOUBLE_EQ(cellValue(editor(), 4, 4), cellValue(editor(), 0, 0));
    EXPECT_DOUBLE_EQ(cellValue(editor(), 4, 7), cellValue(editor(), 0, 1));
    EXPECT_DOUBLE_EQ(cellValue(editor(), 7, 4), cellValue(editor(), 1, 0));
    EXPECT_DOUBLE_EQ(cellValue(editor(), 7, 7), cellValue(editor(), 1, 1));
    // Between the corners the block is interpolated.
    EXPECT_GT(cellValue(editor(), 5, 5), cellValue(editor(), 0, 0));
    // Together with the line above this puts (5, 5) strictly between 0 and 17, without tying the
    // test to one interpolation formula.
    EXPECT_LT(cellValue(editor(), 5, 5), cellValue(editor(), 1, 1));
    // The cell diagonally next to the target block keeps its 136, so the paste stayed inside the
    // selection.
    EXPECT_DOUBLE_EQ(cellValue(editor(), 8, 8), double(8 + 8 * kSize));
}

TEST_F(TableEditorWindows, SparseFillFillsUnselectedCellsByEachMethod)
{
    grid().setOrientation(ModelOrientNormal);
    for (int method = 0; method < 3; ++method)
    {
        SCOPED_TRACE(method);
        // Each pass starts from a fresh ramp, or the later methods would find cells already filled
        // by the one before. Orientation and selection are set again too, so that no pass relies
        // on what loading leaves behind.
        dialog->load(gradientMap(), library);
        grid().setOrientation(ModelOrientNormal);
        grid().setSelection(ulvo::ModelSelection());
        // Unknown cells start at -1, which no method computes from the ramp's corners.
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c)
                if ((r % 15) != 0 || (c % 15) != 0)
                    editor().meta().setValue(
                        ulvocom::Var::fromDouble(-1.0),
                        ryn::MetaSite{2, std::vector<std::size_t>{std::size_t(c), std::size_t(r)}.data()}, 0);
        // The selected cells are the known points of the fill; the unselected ones are what it
        // computes.
        ulvo::ModelSelection corners;
        for (const auto& [r, c] : {std::pair{0, 0}, std::pair{0, 15}, std::pair{15, 0}, std::pair{15, 15}})
            corners.add(grid().proxy()->index(r, c));
        grid().setSelection(corners);
        FillFrame* fill = FillFrame::show(&editor());
        ASSERT_NE(fill, nullptr);
        ASSERT_EQ(fill->methods().GetCount(), 3u);
        EXPECT_EQ(fill->methods().itemText(2), "Delaunay Triangulation");
        fill->methods().SetSelection(method);
        // The power belongs to the second method alone, so its field is disabled for the other
        // two.
        EXPECT_EQ(fill->power().IsEnabled(), method == 1);
        fill->accept();
        runPosted();
        // A cell inside the corners' span takes a value between them.
        const double middle = cellValue(editor(), 8, 8);
        // A cell the fill skipped would still hold -1 and fail here.
        EXPECT_GE(middle, 0.0);
        EXPECT_LE(middle, 255.0);
        // A selected corner is input to the fill and keeps its value.
        EXPECT_DOUBLE_EQ(cellValue(editor(), 0, 15), 15.0);
    }
}

// A view without a title of its own gives the windows their plain titles; every control of the
// fill window stands clear of the others.
TEST_F(TableEditorWindows, FillAndSmoothWindowsHaveWholeTitlesAndNothingOverlaps)
{
    FilterFrame* smooth = FilterFrame::show(&editor());
    ASSERT_NE(smooth, nullptr);
    EXPECT_EQ(smooth->GetTitle(), "Smooth");
    // The first window is destroyed before the second opens, so the two are not up together.
    smooth->Destroy();
    FillFrame* fill = FillFrame::show(&editor());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetTitle(), "Sparse Fill");
    settle();
    // With this variable set to a folder, a picture of the window is saved there for looking at;
    // without it the block is skipped.
    if (const char* folder = std::getenv("RYN_TABLEEDIT_PNG"))
    {
        // The image library keeps one list of handlers for the whole process, so PNG is added just
        // when it is not there yet. The list takes ownership of the handler.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(fill).SaveFile(wxString(folder) + "/sparsefill.png", wxBITMAP_TYPE_PNG);
    }
    std::vector<wxWindow*> controls;
    // Hidden children are left out, as they may share a place with a shown one without any harm on
    // screen.
    for (wxWindow* child : fill->GetChildren())
        if (child->IsShown())
            controls.push_back(child);
    for (std::size_t a = 0; a < controls.size(); ++a)
    {
        const wxRect rect = controls[a]->GetRect();
        EXPECT_TRUE(wxRect(fill->GetClientSize()).Contains(rect))
            << controls[a]->GetClassInfo()->GetClassName();
        // Starting at a + 1 compares each pair once and no control with itself. For controls A, B
        // and C that gives AB, AC and BC.
        for (std::size_t b = a + 1; b < controls.size(); ++b)
            EXPECT_FALSE(rect.Intersects(controls[b]->GetRect()))
                << controls[a]->GetClassInfo()->GetClassName() << " and "
                << controls[b]->GetClassInfo()->GetClassName();
    }
    fill->Destroy();
    runPosted();
}

TEST_F(TableEditorWindows, DelaunayWithTooFewCellsReportsAndWritesNothing)
{
    grid().setOrientation(ModelOrientNormal);
    // Two cells in one row are one point short of a triangle.
    selectGrid(2, 2, 2, 3);
    // While this object lives, the message is kept for pendingMessage() instead of opening a modal
    // box, which would stop the test waiting for an answer.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    FillFrame* fill = FillFrame::show(&editor());
    fill->methods().SetSelection(2);
    fill->accept();
    runPosted();
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), "Cannot triangulate less than 3 points");
    // The whole ramp is compared, so a fill that wrote some cells before giving up would show. The
    // fatal check stops at the first wrong cell instead of reporting up to 256 of them.
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            ASSERT_DOUBLE_EQ(cellValue(editor(), r, c), double(c + r * kSize));
}

TEST_F(TableEditorWindows, SmoothClampsTypedDepthsAndSmoothsTheSelection)
{
    FilterFrame* smooth = FilterFrame::show(&editor());
    ASSERT_NE(smooth, nullptr);
    // Covers a value below the range, one inside it and one above it: 0 is raised to 1, 2 stays,
    // and 4000000000, too large for a 32-bit int, comes down to 40.
    for (const auto& [typed, depth] :
         {std::pair{"0", 1.0}, std::pair{"2", 2.0}, std::pair{"4000000000", 40.0}})
    {
        // Set as text, so the value goes through the same parsing as typed input.
        smooth->depth().valueModel()->setText(typed);
        EXPECT_DOUBLE_EQ(smooth->depth().valueModel()->value(), depth) << typed;
    }
    smooth->Destroy();
    runPosted();

    grid().setOrientation(ModelOrientNormal);
    // A spike in the middle of a flat map, all selected.
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            editor().meta().setValue(
                ulvocom::Var::fromDouble(r == 8 && c == 8 ? 100.0 : 0.0),
                ryn::MetaSite{2, std::vector<std::size_t>{std::size_t(c), std::size_t(r)}.data()}, 0);
    editor().selectAll();
    smooth = FilterFrame::show(&editor());
    // Depth 5 at smoothness 0.9 has the taps 0, 0.2417, 0.5167, 0.2417, 0, so the spike spreads
    // one cell in each direction.
    smooth->depth().setValue(5);
    smooth->smoothness().setValue(0.9);
    smooth->accept();
    runPosted();
    // The taps apply once along the rows and once along the columns, so the spike keeps 100 *
    // 0.5167 * 0.5167 = 26.70 and its side neighbour gets 100 * 0.5167 * 0.2417 = 12.49. The taps
    // are rounded to four decimals, which can shift the result by about 0.005, hence the
    // tolerance.
    EXPECT_NEAR(cellValue(editor(), 8, 8), 100.0 * 0.5167 * 0.5167, 1e-2);
    EXPECT_NEAR(cellValue(editor(), 8, 7), 100.0 * 0.5167 * 0.2417, 1e-2);
    // The corner is out of the spike's reach and stays at exactly zero.
    EXPECT_DOUBLE_EQ(cellValue(editor(), 0, 0), 0.0);
}

TEST_F(TableEditorWindows, ApplyAndOkDeliverTheEditAndCancelKeepsTheFunction)
{
    // Kept by the test so that it can later check the function it passed in, apart from the
    // dialog's copy.
    const ryn::MathFunction original = gradientMap();
    dialog->load(original, library);
    editor().nameEdit().SetValue("renamed");
    grid().setOrientation(ModelOrientNormal);
    selectGrid(1, 1, 1, 1);
    grid().onIncrement(1, 2, false);
    const double stepped = cellValue(editor(), 1, 1);
    ASSERT_GT(stepped, 17.0);

    // The click is built by hand and handed to the button, so the test depends neither on the
    // pointer nor on the window being active.
    wxCommandEvent applyClick(wxEVT_BUTTON, dialog->applyButton().GetId());
    applyClick.SetEventObject(&dialog->applyButton());
    dialog->applyButton().ProcessWindowEvent(applyClick);
    EXPECT_EQ(applications, 1);
    EXPECT_EQ(dialog->function().name, "renamed");
    EXPECT_EQ(dialog->libraryUuid(), library);
    EXPECT_EQ(dialog->function().arity, 2);
    // Row and column are both 1, so the order of the coordinates does not matter for this cell.
    const std::size_t cell[] = {1, 1};
    EXPECT_DOUBLE_EQ(dialog->function().lookupTable->cell(cell, 2), stepped);
    // The maths library's own function is not the editor's copy.
    EXPECT_DOUBLE_EQ(original.lookupTable->cell(cell, 2), 17.0);

    // A second edit after Apply gives OK something new to deliver, which tells its delivery apart
    // from the first.
    grid().onIncrement(1, 2, false);
    dialog->accept();
    EXPECT_EQ(applications, 2);
    // Read before any posted work runs, because accepting the dialog leads to its destruction.
    EXPECT_GT(dialog->function().lookupTable->cell(cell, 2), stepped);
}

TEST_F(TableEditorWindows, CancelAppliesNothing)
{
    grid().setOrientation(ModelOrientNormal);
    selectGrid(0, 0, 0, 0);
    // There has to be a pending edit, or a count of zero would prove nothing about Cancel.
    grid().onIncrement(1, 2, false);
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    dialog->ProcessWindowEvent(cancel);
    runPosted();
    // Just the fixture's counter is read here, because the dialog may already be gone.
    EXPECT_EQ(applications, 0);
}

TEST_F(TableEditorWindows, SizeEditsAreClampedAndTheYAxisComesAndGoes)
{
    // Sizes are held between 1 and 4096: 0 becomes 1, 5000 becomes 4096 and 7 is kept.
    struct Case
    {
        unsigned long long typed;
        std::size_t size;
    };
    for (const Case& c : {Case{0, 1}, Case{5000, 4096}, Case{7, 7}})
    {
        // One user edit is played in two steps: the number goes into the field, then the change
        // signal is raised with it.
        editor().xSizeEdit().SetValue(c.typed);
        editor().xSizeEdit().valueChanged(c.typed);
        EXPECT_EQ(editor().meta().table().axisLength(0), c.size) << c.typed;
        // The field shows the corrected size, not the typed one, so it agrees with the table.
        EXPECT_EQ(editor().xSizeEdit().number(), c.size);
    }
    editor().yAxisBox().SetValue(false);
    editor().yAxisBox().clicked(false);
    EXPECT_EQ(editor().meta().table().axisCount(), 1u);
    // A y size entered while the axis is off adds no axis, but the number stays in the field and
    // is used once the axis returns.
    editor().ySizeEdit().SetValue(9ull);
    editor().ySizeEdit().valueChanged(9);
    EXPECT_EQ(editor().meta().table().axisCount(), 1u);
    editor().yAxisBox().SetValue(true);
    editor().yAxisBox().clicked(true);
    ASSERT_EQ(editor().meta().table().axisCount(), 2u);
    EXPECT_EQ(editor().meta().table().axisLength(1), 9u);
    // 7 x values times 9 y values. The product does not depend on which axis the grid shows as
    // rows.
    EXPECT_EQ(grid().rowCount() * grid().columnCount(), 63);

    // A function without a table loads without axes; a size change then gives it one.
    dialog->load(ryn::MathFunction(), library);
    // Zero axes is a valid state that the editor has to show without a table to size from.
    EXPECT_EQ(editor().meta().table().axisCount(), 0u);
    editor().xSizeEdit().SetValue(5ull);
    editor().xSizeEdit().valueChanged(5);
    ASSERT_EQ(editor().meta().table().axisCount(), 1u);
    EXPECT_EQ(editor().meta().table().axisLength(0), 5u);
}

// Breakpoints that all read 0 leave nothing to look up between: new ones go on rising.
TEST_F(TableEditorWindows, NewBreakpointsGoOnFromTheAxisOrCountUpFromZero)
{
    // Reads the axis afresh on each call, so it can be used before and after a change of size.
    const auto breakpoints = [&](std::size_t axis)
    {
        std::vector<double> values;
        for (std::size_t i = 0; i < editor().meta().table().axisLength(axis); ++i)
            values.push_back(editor().meta().table().axisValue(axis, i));
        return values;
    };
    // Growing from 16 to 18 adds two breakpoints after 150. They go on at the axis's own step, to
    // 160 and 170.
    editor().ySizeEdit().SetValue(18ull);
    editor().ySizeEdit().valueChanged(18);
    EXPECT_EQ(breakpoints(1).back(), 170.0) << "the y axis steps by 10";
    editor().yAxisBox().SetValue(false);
    editor().yAxisBox().clicked(false);
    // No change signal is raised here: the new y axis takes its length from the field when the box
    // is ticked.
    editor().ySizeEdit().SetValue(4ull);
    editor().yAxisBox().SetValue(true);
    editor().yAxisBox().clicked(true);
    // The axis was removed in between, so its old step of 10 is gone and counting starts again
    // from 0 in steps of 1.
    EXPECT_EQ(breakpoints(1), (std::vector<double>{0, 1, 2, 3}));

    dialog->load(ryn::MathFunction(), library);
    editor().xSizeEdit().SetValue(3ull);
    editor().xSizeEdit().valueChanged(3);
    EXPECT_EQ(breakpoints(0), (std::vector<double>{0, 1, 2}));
}

TEST_F(TableEditorWindows, AxisHeadersShowTheBreakpointsBesideTheirCells)
{
    ASSERT_NE(editor().xHeader(), nullptr);
    ASSERT_NE(editor().yHeader(), nullptr);
    // Each header is a grid of its own with its own selection: the x header is one row as wide as
    // the table, the y header one column as tall as it.
    MetaGrid& x = editor().xHeader()->grid();
    MetaGrid& y = editor().yHeader()->grid();
    ASSERT_EQ(x.rowCount(), 1);
    ASSERT_EQ(x.columnCount(), kSize);
    ASSERT_EQ(y.rowCount(), kSize);
    ASSERT_EQ(y.columnCount(), 1);
    EXPECT_EQ(x.cellText(0, 3), "3.00");
    // The table's rows are mirrored, and so are the y breakpoints beside them.
    EXPECT_EQ(y.cellText(0, 0), "150.00");
    EXPECT_EQ(y.cellText(kSize - 1, 0), "0.00");

    // A selection in a header clears the table's, and Copy then takes the breakpoints.
    selectGrid(1, 1, 1, 1);
    // Columns 2 to 4 of the x header, which hold the breakpoints 2, 3 and 4.
    x.setSelection(ulvo::ModelSelection(x.proxy()->index(0, 2), x.proxy()->index(0, 4)));
    EXPECT_TRUE(grid().selection().isEmpty());
    editor().copy();
    MetaClipboardData copied;
    // The clipboard has to be open while it is read, and is closed again so that other users of it
    // can get in.
    ASSERT_TRUE(wxTheClipboard->Open());
    ASSERT_TRUE(wxTheClipboard->GetData(copied));
    wxTheClipboard->Close();
    // A tab follows each value, the last one included, and the row ends with a carriage return and
    // a line feed.
    EXPECT_EQ(copied.text(), ulvo::String("2\t3\t4\t\r\n"));

    // A curve has only the x header.
    editor().yAxisBox().SetValue(false);
    editor().yAxisBox().clicked(false);
    EXPECT_NE(editor().xHeader(), nullptr);
    // Without a y axis there are no y breakpoints to show, so the pointer is null and callers have
    // to check it.
    EXPECT_EQ(editor().yHeader(), nullptr);
}

TEST_F(TableEditorWindows, HeadersFollowTheCellsSizesAndScrolling)
{
    grid().setOrientation(ModelOrientNormal);
    // Header positions are compared in pixels below, so the layout has to finish first.
    settle();
    AxisHeaderWindow* x = grid().xHeaderWindow();
    AxisHeaderWindow* y = grid().yHeaderWindow();
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->title().GetLabel(), "X Axis");
    // The y title is turned by 90 degrees to run along the rows.
    EXPECT_EQ(y->title().angle(), 90);
    // Each breakpoint lies exactly above its column and beside its row, on screen.
    for (int i : {0, 7, kSize - 1})
    {
        // A cell on the diagonal serves both headers at once: its left edge checks column i, its
        // top edge row i. The first, a middle and the last index would reveal an offset that grows
        // along the axis.
        const wxRect cell = grid().cellRect(i, i);
        // The table and the headers have separate viewports, each with its own origin, so the
        // corners can be compared only in screen coordinates.
        const wxPoint cellOnScreen = grid().viewport()->ClientToScreen(cell.GetTopLeft());
        const wxPoint above = x->grid().viewport()->ClientToScreen(x->grid().cellRect(0, i).GetTopLeft());
        const wxPoint beside = y->grid().viewport()->ClientToScreen(y->grid().cellRect(i, 0).GetTopLeft());
        EXPECT_EQ(above.x, cellOnScreen.x) << i;
        EXPECT_EQ(x->grid().cellRect(0, i).width, cell.width) << i;
        EXPECT_EQ(beside.y, cellOnScreen.y) << i;
        EXPECT_EQ(y->grid().cellRect(i, 0).height, cell.height) << i;
    }
    // The headers take the room they need and the cells fill the rest.
    EXPECT_EQ(grid().viewportRect().x, y->GetSize().x);
    EXPECT_EQ(grid().viewportRect().y, x->GetSize().y);

    // A long curve scrolls; the header follows the cells and the cells follow the header along it
    // only, without the header's scroll coming back.
    editor().yAxisBox().SetValue(false);
    editor().yAxisBox().clicked(false);
    // 400 columns do not fit the window, which leaves the grid something to scroll.
    editor().xSizeEdit().SetValue(400ULL);
    editor().xSizeEdit().valueChanged(400);
    settle();
    // Fetched again, since the header pointer taken earlier need not outlast the change of axes.
    x = grid().xHeaderWindow();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(grid().yHeaderWindow(), nullptr);
    EXPECT_NE(x->extraLabel(), nullptr);
    grid().scrollToPosition(wxPoint(300, 0));
    // The two positions are compared with each other instead of with 300, so the test does not
    // depend on where the grid really stops. The check for more than zero shows that it moved at
    // all.
    EXPECT_EQ(x->grid().scrollPosition().x, grid().scrollPosition().x);
    EXPECT_GT(grid().scrollPosition().x, 0);
    // The other direction: the header is scrolled and the table has to follow.
    x->grid().scrollToPosition(wxPoint(500, 0));
    EXPECT_EQ(grid().scrollPosition().x, x->grid().scrollPosition().x);
}

TEST_F(TableEditorWindows, TheCursorLeavesIntoAHeaderAndComesBack)
{
    grid().setOrientation(ModelOrientNormal);
    // These references stay good as long as the test does not change the axes, which would change
    // the headers as well.
    MetaGrid& x = *grid().xHeaderGrid();
    MetaGrid& y = *grid().yHeaderGrid();
    selectGrid(0, 5, 0, 5);
    // Up from row 0 leaves the table for the x header and keeps the column, so column 5 is
    // selected there. The table's own selection is cleared, leaving one cursor between the grids.
    EXPECT_TRUE(grid().moveCurrent(0, -1));
    EXPECT_TRUE(grid().selection().isEmpty());
    ASSERT_EQ(x.selection().count(), 1);
    EXPECT_EQ(x.selection().first(), x.proxy()->index(0, 5));
    // Down from the one-row header goes back into the table.
    EXPECT_TRUE(x.moveCurrent(0, 1));
    EXPECT_TRUE(x.selection().isEmpty());
    EXPECT_EQ(grid().selection().first(), grid().proxy()->index(0, 5));

    selectGrid(6, 0, 6, 0);
    // Left from column 0 enters the y header and keeps row 6; a step to the right from there comes
    // back to the same row.
    EXPECT_TRUE(grid().moveCurrent(-1, 0));
    EXPECT_EQ(y.selection().first(), y.proxy()->index(6, 0));
    EXPECT_TRUE(y.moveCurrent(1, 0));
    EXPECT_EQ(grid().selection().first(), grid().proxy()->index(6, 0));
    // Past the right edge there is nowhere to go.
    selectGrid(6, kSize - 1, 6, kSize - 1);
    // False reports that nothing moved, and the selection stays where it was.
    EXPECT_FALSE(grid().moveCurrent(1, 0));
    EXPECT_EQ(grid().selection().first(), grid().proxy()->index(6, kSize - 1));
}

TEST_F(TableEditorWindows, HeaderDecimalPlacesOverrideTheAxisObjects)
{
    MetaGrid& x = *grid().xHeaderGrid();
    EXPECT_EQ(x.cellText(0, 3), "3.00");
    x.setDecimalPlaces(3);
    EXPECT_EQ(x.cellText(0, 3), "3.000");
    // A value of -1 removes the override, so the two decimals of the axis itself come back.
    x.setDecimalPlaces(-1);
    EXPECT_EQ(x.cellText(0, 3), "3.00");
}

// Handles the key event before it returns, so the effect can be checked on the next line. It
// reaches key-down handlers without going through the keyboard, and so types no character.
void pressKey(wxWindow& window, int key)
{
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = key;
    press.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(press);
}

// Enter in a text field arrives as a command event of its own, not as a key press, so it needs a
// separate helper.
void pressEnter(wxWindow& window)
{
    wxCommandEvent enter(wxEVT_TEXT_ENTER, window.GetId());
    enter.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(enter);
}

TEST_F(TableEditorWindows, TypingEditsOneCellInPlace)
{
    grid().setOrientation(ModelOrientNormal);
    selectGrid(2, 3, 2, 3);
    const double before = cellValue(editor(), 2, 3);

    // Escape shows the old value again and closes without writing.
    wxWindow* opened = nullptr;
    // The text passed in replaces the cell's value as the editor's starting text, as if the first
    // key had been typed. The new window comes back through the second argument.
    ASSERT_TRUE(grid().onBeginEdit(L"5", opened));
    auto* edit = dynamic_cast<CellEdit*>(opened);
    ASSERT_NE(edit, nullptr);
    // The grid keeps hold of its open editor; null here is how the tests see that it has closed.
    EXPECT_EQ(grid().editor(), edit);
    EXPECT_EQ(edit->edit().text(), "5");
    // The caret stands after the first character, so the next digit typed is added to it: 5 and
    // then 0 gives 50.
    EXPECT_EQ(edit->edit().GetInsertionPoint(), 1);
    EXPECT_TRUE(edit->edit().HasFlag(wxTE_CENTRE));
    pressKey(edit->edit(), WXK_ESCAPE);
    EXPECT_EQ(grid().editor(), nullptr);
    EXPECT_DOUBLE_EQ(cellValue(editor(), 2, 3), before);

    // Enter writes what was typed.
    ASSERT_TRUE(grid().onBeginEdit(L"5", opened));
    edit = dynamic_cast<CellEdit*>(opened);
    ASSERT_NE(edit, nullptr);
    pressEnter(edit->edit());
    EXPECT_EQ(grid().editor(), nullptr);
    EXPECT_DOUBLE_EQ(cellValue(editor(), 2, 3), 5.0);

    // The framework's request (a double click) starts from the current text, all selected.
    wxWindow* requested = grid().editCell(2, 3, true);
    // Asked for without text, the same kind of editor opens, now filled from the cell that was
    // just written.
    edit = dynamic_cast<CellEdit*>(requested);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->edit().text(), "5");
    long from = 0;
    long to = 0;
    // A selection from 0 to the last position covers the whole text, so the first key typed
    // replaces it.
    edit->edit().GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, edit->edit().GetLastPosition());

    // Moving the focus elsewhere keeps the typed value.
    edit->edit().SetValue(L"7");
    editor().nameEdit().SetFocus();
    // The write happens when the editor loses the focus, and that event has to be processed before
    // the cell is read.
    settle();
    EXPECT_EQ(grid().editor(), nullptr);
    EXPECT_DOUBLE_EQ(cellValue(editor(), 2, 3), 7.0);

    // Two cells go to the value pop-up instead.
    selectGrid(0, 0, 0, 1);
    ASSERT_TRUE(grid().onBeginEdit(L"9", opened));
    // The pop-up is a window of another type, so the cast gives null although a window did open.
    EXPECT_EQ(dynamic_cast<CellEdit*>(opened), nullptr);
    ASSERT_NE(opened, nullptr);
    opened->Destroy();
}

TEST_F(TableEditorWindows, ChangesRepaintOnceOnTheNextAnimationTick)
{
    // Runs out repaints left over from the setup, so the pending mark seen below comes from this
    // burst.
    settle();
    // A burst of changes only marks the grid.
    for (int i = 0; i < 5; ++i)
        editor().meta().setValue(ulvocom::Var::fromDouble(100.0 + i),
                                 ryn::MetaSite{2, std::vector<std::size_t>{3, 4}.data()}, 0);
    EXPECT_TRUE(grid().isRepaintPending());
    const wxLongLong start = wxGetLocalTimeMillis();
    // Waits for the tick for at most two seconds. The short sleep lets time pass and settle()
    // handles the timer event; without events being handled the mark would stay set.
    while (grid().isRepaintPending() && wxGetLocalTimeMillis() - start < 2000)
    {
        wxMilliSleep(5);
        settle();
    }
    EXPECT_FALSE(grid().isRepaintPending());
}

TEST_F(TableEditorWindows, EndingAnEditWritesUnlessCancelledAndFocusesTheGrid)
{
    grid().setOrientation(ModelOrientNormal);
    selectGrid(1, 1, 1, 1);
    const double before = cellValue(editor(), 1, 1);
    // The cancelled round comes first, while the cell still holds its old value of 17. The second
    // round then writes 6, which the last check of the test relies on.
    for (const bool cancelled : {true, false})
    {
        wxWindow* opened = nullptr;
        ASSERT_TRUE(grid().onBeginEdit(L"6", opened));
        ASSERT_NE(grid().editor(), nullptr);
        settle();
        // Called directly, as the in-cell editor does when it is finished; the argument says
        // whether the typed text is dropped.
        grid().editorChanged(cancelled);
        settle();
        EXPECT_EQ(grid().editor(), nullptr);
        EXPECT_DOUBLE_EQ(cellValue(editor(), 1, 1), cancelled ? before : 6.0) << cancelled;
        // Focus is granted by the window system and can arrive late, so the test waits for it. It
        // may sit in a child of the grid, hence the walk up through the parents.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
                    if (w == &grid())
                        return true;
                return false;
            }))
            << cancelled;
    }
    // Without an open editor only the focus moves.
    editor().nameEdit().SetFocus();
    // The argument asks for a write, but with no editor open there is no text to write, so the
    // cell keeps its 6.
    grid().editorChanged(false);
    EXPECT_DOUBLE_EQ(cellValue(editor(), 1, 1), 6.0);
}

TEST_F(TableEditorWindows, ChangedSettingsRepaintWithTheNewOpacityAndColourMode)
{
    UserSettings& settings = UserSettings::instance();
    // The settings object is shared by the whole process, so both values are saved here and put
    // back at the end; otherwise later tests would draw with this test's colours.
    const double savedOpacity = settings.gridSelectionOpacity;
    const ColourMode savedMode = settings.gridColourMode;
    grid().setOrientation(ModelOrientNormal);
    selectGrid(0, 0, 0, 0);
    settings.gridSelectionOpacity = 0.5;
    settings.gridColourMode = ColourModeGradient;
    // Assigning the fields tells nobody. The broadcast is what makes the open grids read them
    // again.
    ulvo::gui::wx::SettingsChangedEvent::broadcast()();
    EXPECT_TRUE(grid().isRepaintPending());
    wxImage image = gridPixels();
    double lo = 0.0;
    double hi = 0.0;
    grid().proxy()->colourRange().range(lo, hi);
    ulvo::gui::wx::SmartGradient gradient;
    gradient.parse(L"Preferences/LutGrid");
    const wxColour valueColour = ulvo::gui::wx::toWxColour(
        gradient.gradient().colourAt(colourRangePosition(cellValue(editor(), 0, 0), lo, hi)));
    // Cell (0, 0) is selected, so its value colour is mixed half and half with the system's
    // highlight colour at an opacity of 0.5.
    expectCellPixel(image, 0, 0,
                    blendColour(valueColour, ulvo::gui::wx::SystemColour(wxSYS_COLOUR_HIGHLIGHT), 0.5));
    // A disabled grid greys its selection half way further; other cells keep their colours.
    const wxImage enabled = image;
    grid().Disable();
    image = gridPixels();
    // Just a difference is asked for in the selected cell, while the unselected cell (5, 9) has to
    // keep its enabled colour.
    EXPECT_NE(cellPixel(image, 0, 0), cellPixel(enabled, 0, 0));
    expectCellPixel(image, 5, 9, cellPixel(enabled, 5, 9));
    grid().Enable();

    // Without value colours every cell shows the plain background.
    settings.gridColourMode = ColourModeNone;
    ulvo::gui::wx::SettingsChangedEvent::broadcast()();
    image = gridPixels();
    // The expected background comes from the named preference, so the test holds for whatever
    // colour it is set to.
    const wxColour plain = ulvo::gui::wx::toWxColour(
        ulvo::gui::wx::SmartColour(ulvo::String(L"Preferences/GridBackground")).colour());
    expectCellPixel(image, 5, 9, plain);
    // The two cells hold 89 and 194, which a gradient could colour differently; here both have to
    // show the background.
    expectCellPixel(image, 12, 2, plain);
    settings.gridSelectionOpacity = savedOpacity;
    settings.gridColourMode = savedMode;
}

TEST_F(TableEditorWindows, AChangedGradientSourceRecoloursEveryCell)
{
    using ulvo::gui::wx::Gradient;
    using ulvo::gui::wx::SmartColour;
    grid().setOrientation(ModelOrientNormal);
    ulvo::gui::wx::SmartGradient source(Gradient(Gradient::Stop(SmartColour(wxColour(0, 0, 0)), 0.5),
                                                 Gradient::Stop(SmartColour(wxColour(0, 0, 255)), 0.5)));
    // The grid's gradient refers to the source instead of holding colours of its own, which is how
    // a later change of the source reaches it.
    grid().setCellGradient(ulvo::gui::wx::SmartGradient(&source));
    settle();
    // Both stops are the same red, so each cell is red wherever its value lies in the range, and
    // the expected colour needs no calculation.
    const Gradient red(Gradient::Stop(SmartColour(wxColour(255, 0, 0)), 0.5),
                       Gradient::Stop(SmartColour(wxColour(255, 0, 0)), 0.5));
    source.setGradient(red);
    // Checked before anything else touches the grid, so the repaint was asked for by the changed
    // source alone.
    EXPECT_TRUE(grid().isRepaintPending());
    const wxImage image = gridPixels();
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{9, 4}, std::pair{15, 15}})
        expectCellPixel(image, row, column, wxColour(255, 0, 0));
}

// The grid's state inside an element of its own, as a layout holds it.
ulvo::String savedGrid(MetaGrid& grid)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    // The element opened here has to be closed again before the text is taken, so that the XML is
    // complete.
    out.enterChild(L"grid");
    grid.serialize(out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    return xml;
}

TEST_F(TableEditorWindows, TheGridSavesItsFlagsAndHeaderBreadths)
{
    grid().setOrientation(ModelOrientInvertY | ModelOrientSwapped);
    settle();
    ulvo::String xml = savedGrid(grid());
    // Flags are written by name, joined with a bar. Their order is fixed by the writer: the
    // orientation below comes out with the swap first, although it was set with the inversion
    // first.
    EXPECT_NE(xml.find(L"style=\"MetaGridStyleDisplayAxes|MetaGridStyleGradient|MetaGridStyleAutoSize\""),
              ulvo::String::npos)
        << xml;
    EXPECT_NE(xml.find(L"orient=\"ModelOrientSwapped|ModelOrientInvertY\""), ulvo::String::npos) << xml;
    // The element is there but empty, because the grid's model is not stored with its state.
    EXPECT_NE(xml.find(L"<model/>"), ulvo::String::npos) << xml;
    // The breadth is a float in the grid and a whole number in the file, so it is cut to an int
    // before the text is built.
    const int ySize = static_cast<int>(grid().yHeaderGrid()->columnAxis()->itemSize(0));
    EXPECT_NE(xml.find(ulvo::String(L"<yaxis size=\"") + ulvo::String::number(ySize) + L"\""),
              ulvo::String::npos)
        << xml;

    // A curve shown along the x axis has no y header and saves no y breadth.
    grid().setOrientation(ModelOrientNormal);
    editor().yAxisBox().SetValue(false);
    editor().yAxisBox().clicked(false);
    xml = savedGrid(grid());
    EXPECT_EQ(xml.find(L"yaxis"), ulvo::String::npos) << xml;
    EXPECT_NE(xml.find(L"xaxis"), ulvo::String::npos) << xml;

    // A breadth read while there is no such header is applied when the header comes.
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    // The input has spaces around the bar and a flag name that does not exist. Both are tolerated:
    // the known flag is read and the unknown one is ignored.
    in.fromString(L"<?xml version=\"1.0\"?><grid style=\"MetaGridStyleDisplayAxes | bogus\" "
                  L"orient=\"ModelOrientNormal\"><model/><yaxis size=\"77\"/></grid>");
    ASSERT_TRUE(in.enterChild(L"grid"));
    grid().serialize(in);
    in.leaveChild();
    EXPECT_EQ(grid().style(), MetaGridStyleDisplayAxes);
    EXPECT_EQ(grid().orientation(), ModelOrientNormal);
    // Automatic header sizing is turned off, or it could replace the breadth just read.
    grid().setHeaderSizing(false);
    editor().yAxisBox().SetValue(true);
    editor().yAxisBox().clicked(true);
    ASSERT_NE(grid().yHeaderGrid(), nullptr);
    // The 77 was read while the table had no y axis, so the grid held on to it until this header
    // was made.
    EXPECT_FLOAT_EQ(grid().yHeaderGrid()->columnAxis()->itemSize(0), 77.0f);
}

// A grid made from its window type goes through the layout saver and comes back as it was.
TEST_F(TableEditorWindows, ARegisteredGridIsSavedInALayoutAndRestored)
{
    // Layouts know windows by type name, and this looks up the function that makes one from the
    // name.
    const WindowCreator* creator = windowTypeRegistry().creatorFor(L"MetaGrid");
    ASSERT_NE(creator, nullptr);
    wxWindow* window = (*creator)(frame);
    auto* original = dynamic_cast<MetaGrid*>(window);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(windowTypeName(original), L"MetaGrid");
    original->SetSize(400, 300);
    original->setStyle(MetaGridStyleDisplayAxes | MetaGridStyleAutoSize);
    original->setOrientation(ModelOrientSwapped | ModelOrientInvertX);
    // Shares the dialog grid's model, so both show the same table and neither needs data of its
    // own.
    original->setModel(grid().metaModel());
    original->setHeaderSizing(false);
    settle();
    ASSERT_NE(original->yHeaderGrid(), nullptr);
    // 61 is set by hand so that a restored header with merely its usual breadth would not match.
    original->yHeaderGrid()->columnAxis()->setItemSize(0, 61.0f);

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"layout");
    {
        // Gives the archive the frame as context for as long as the block lasts; on reading, the
        // restored window becomes a child of that frame.
        ulvo::ArchiveContextScope scope(out, frame);
        serializeWindowElement(out, window);
    }
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    EXPECT_NE(xml.find(L"class=\"MetaGrid\""), ulvo::String::npos) << xml;

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"layout"));
    // Starts as null and is set by the reading call, which creates the window from the class name
    // in the XML.
    wxWindow* read = nullptr;
    {
        ulvo::ArchiveContextScope scope(in, frame);
        serializeWindowElement(in, read);
    }
    in.leaveChild();
    auto* restored = dynamic_cast<MetaGrid*>(read);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetParent(), frame);
    EXPECT_EQ(restored->style(), original->style());
    EXPECT_EQ(restored->orientation(), original->orientation());
    // The model is not kept: bound again, the y header takes the saved breadth.
    restored->setHeaderSizing(false);
    // Given the same size as the original before the model is bound, so that both grids lay out
    // under equal conditions.
    restored->SetSize(400, 300);
    restored->setModel(grid().metaModel());
    settle();
    ASSERT_NE(restored->yHeaderGrid(), nullptr);
    EXPECT_FLOAT_EQ(restored->yHeaderGrid()->columnAxis()->itemSize(0), 61.0f);
    // Comparing the complete saved text also covers state that the checks above do not name.
    EXPECT_EQ(savedGrid(*restored), savedGrid(*original));
    restored->Destroy();
    original->Destroy();
}

TEST_F(TableEditorWindows, HeadersOfOneOrManyBreakpointsAndOfNone)
{
    editor().yAxisBox().SetValue(false);
    editor().yAxisBox().clicked(false);
    // The two ends of the permitted size range: a single breakpoint, and the most the size field
    // accepts.
    for (unsigned long long size : {1ULL, 4096ULL})
    {
        SCOPED_TRACE(size);
        editor().xSizeEdit().SetValue(size);
        editor().xSizeEdit().valueChanged(size);
        settle();
        ASSERT_NE(grid().xHeaderGrid(), nullptr);
        EXPECT_EQ(grid().xHeaderGrid()->columnCount(), int(size));
        // The header has to be taller than its labels, or no room would be left for the row of
        // breakpoints.
        EXPECT_GT(grid().xHeaderWindow()->GetSize().y, grid().xHeaderWindow()->labelClientHeight());
        // The title keeps the window font whatever size the cells' font takes.
        EXPECT_EQ(grid().xHeaderWindow()->title().GetFont().GetPointSize(),
                  wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize());
    }
    // An axis without breakpoints leaves the header unsized rather than dividing by nothing.
    ulvo::RCPtr<ryn::MathLookupTable> empty(new ryn::MathLookupTable());
    // The length of 0 is set on the table directly, because the size field would raise it to 1.
    empty->setAxisCount(1);
    empty->setAxisLength(0, 0);
    dialog->load(ryn::MathFunction(L"empty", empty, L""), library);
    // Resizing makes the grid lay itself out again, so the empty axis goes through the sizing
    // code.
    dialog->SetSize(640, 480);
    settle();
    EXPECT_EQ(grid().columnCount(), 0);
}

} // namespace

namespace
{

TEST_F(TableEditorWindows, AModelGoingClosesEveryViewStillOnItInOrder)
{
    std::vector<MetaModelView*> closed;
    // The closer is shared by all models and this one refers to a local vector, so it has to be
    // replaced before the test returns. The registration call at the end does that.
    MetaModel::setViewCloser([&](MetaModelView* view) { closed.push_back(view); });
    auto model = std::make_unique<MetaModel>();
    auto* first = new MathLutEditor(frame);
    auto* second = new MathLutEditor(frame);
    auto* gone = new MathLutEditor(frame);
    // Attached in the order first, gone, second, so the view that leaves is the middle one and the
    // order of the other two still has to hold. The qualified call runs the base class's setModel,
    // not an override in the editor.
    for (MathLutEditor* view : {first, gone, second})
        view->MetaModelView::setModel(model.get());
    gone->MetaModelView::setModel(nullptr);
    // Destroying the model is what calls the closer for each view still attached.
    model.reset();
    EXPECT_EQ(closed, (std::vector<MetaModelView*>{first, second})) << "a view that left is not closed";
    // The view's pointer has been cleared, so it does not refer to the destroyed model.
    EXPECT_EQ(first->model(), nullptr);
    // The closer of this test merely records the views, so they are still alive and have to be
    // destroyed here.
    for (MathLutEditor* view : {first, second, gone})
        view->Destroy();
    registerTableEditorServices();
}

} // namespace

namespace
{

using ulvo::testing::pumpGuiUntil;
using ulvo::testing::XTestKeyboard;

// True when the focused window is this one or lies anywhere inside it. With no window focused the
// loop does not run and the answer is false.
bool holdsFocus(const wxWindow& window)
{
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == &window)
            return true;
    return false;
}

// Under a window manager, typed with the real keyboard as the user edits a table.
class TableEditorKeys : public TableEditorWindows
{
protected:
    void SetUp() override
    {
        // Checked before the dialog is made; a display without test input support fails the test
        // at this point.
        ASSERT_TRUE(XTestKeyboard::available());
        TableEditorWindows::SetUp();
        grid().setOrientation(ModelOrientNormal);
        // Real key presses go to whichever window is active, so no key may be sent before the
        // dialog is.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*dialog));
        focusOn(grid());
    }
    // Asks for the focus and waits until it has arrived. A failure in here ends just this helper,
    // and the test goes on with the failure recorded.
    void focusOn(wxWindow& window)
    {
        window.SetFocus();
        ASSERT_TRUE(pumpGuiUntil([&] { return holdsFocus(window); }));
    }
    // Lets the key's events run out, however slow the machine.
    void waitForIdle()
    {
        settle();
        runPosted();
    }

    // A member, so it is running before SetUp shows the dialog, and it is stopped before the base
    // fixture's members are destroyed.
    const ulvo::testing::TestWindowManager windowManager;
};

TEST_F(TableEditorKeys, EscapeInTheGridSelectsNoneAndTheTypedPastedAndSteppedValuesStay)
{
    selectGrid(2, 3, 2, 3);
    XTestKeyboard::tap("5");
    // Key presses take effect some time after they are sent, so each is followed by a wait for its
    // result before the next one goes out.
    ASSERT_TRUE(pumpGuiUntil([&] { return grid().editor() != nullptr; }));
    XTestKeyboard::tap("Return");
    ASSERT_TRUE(pumpGuiUntil([&] { return cellValue(editor(), 2, 3) == 5.0; }));
    XTestKeyboard::tap("equal");
    ASSERT_TRUE(pumpGuiUntil([&] { return cellValue(editor(), 2, 3) > 5.0; }));
    // The stepped value is kept because it is followed to the end of the test: through copy and
    // paste, and into the function delivered on closing.
    const double stepped = cellValue(editor(), 2, 3);
    // The editor's menu lists Ctrl+C and Ctrl+V: the keys do what the menu does.
    XTestKeyboard::tapWith("Control_L", "c");
    // The copy has to finish before the selection moves, or it could take cell (0, 0) instead of
    // the stepped one.
    waitForIdle();
    selectGrid(0, 0, 0, 0);
    XTestKeyboard::tapWith("Control_L", "v");
    // The clipboard carries single precision.
    ASSERT_TRUE(pumpGuiUntil([&] { return std::abs(cellValue(editor(), 0, 0) - stepped) < 1e-5; }));
    // Escape in the in-cell editor closes it without writing.
    selectGrid(4, 4, 4, 4);
    XTestKeyboard::tap("7");
    ASSERT_TRUE(pumpGuiUntil([&] { return grid().editor() != nullptr; }));
    XTestKeyboard::tap("Escape");
    // Testing alive first ends the wait if the dialog closes, and keeps grid() from being reached
    // through a destroyed dialog.
    ASSERT_TRUE(pumpGuiUntil([&] { return !alive || grid().editor() == nullptr; }));
    ASSERT_TRUE(alive);
    // The ramp's own value, 4 + 4 * 16; the typed 7 was dropped.
    EXPECT_DOUBLE_EQ(cellValue(editor(), 4, 4), 68.0);
    EXPECT_TRUE(pumpGuiUntil([&] { return holdsFocus(grid()); })) << "the keys stay with the table";

    // The first press clears the selection. The second finds nothing to clear and still must not
    // reach the dialog as a request to close.
    for (int press = 0; press < 2; ++press)
    {
        XTestKeyboard::tap("Escape");
        pumpGuiUntil([&] { return !alive || grid().selection().isEmpty(); });
        waitForIdle();
        ASSERT_TRUE(alive) << "Escape " << press << " closed the editor";
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(grid().selection().isEmpty()) << press;
    }
    EXPECT_EQ(applications, 0);
    EXPECT_DOUBLE_EQ(cellValue(editor(), 2, 3), stepped);

    // Escape in the name gives its old text back and leaves the editor open.
    focusOn(editor().nameEdit());
    XTestKeyboard::tap("x");
    ASSERT_TRUE(pumpGuiUntil([&] { return editor().nameEdit().text() != "ramp"; }));
    XTestKeyboard::tap("Escape");
    EXPECT_TRUE(pumpGuiUntil([&] { return editor().nameEdit().text() == "ramp"; }))
        << editor().nameEdit().text();
    waitForIdle();
    ASSERT_TRUE(alive);

    // Closed with Save, the library gets the edited table.
    {
        // Closing asks about the changes in a modal box, which would wait for a user. The hook
        // presses Save in its place, and it has to live until the posted work has run.
        AnswerHook hook([](wxDialog* box) { box->EndModal(wxID_SAVE); });
        dialog->Close();
        runPosted();
    }
    EXPECT_FALSE(alive);
    ASSERT_EQ(applications, 1);
    // Column 3 and row 2, in the table's order, the same cell that was typed into as (2, 3).
    const std::size_t typed[] = {3, 2};
    // Read from the fixture's copy, because the dialog has been destroyed by now.
    EXPECT_DOUBLE_EQ(delivered.lookupTable->cell(typed, 2), stepped);
}

// A pasted 5.05 is 5.05 to the cell's editor, and the reopened table's narrow numbers fit its
// window as before: the float noise of the clipboard no longer widens every column.
TEST_F(TableEditorKeys, PastedDecimalsStayAsTypedAndTheReopenedTableFitsItsWindow)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    // One row of two values. The clipboard takes ownership of the data object, so it is not
    // deleted here.
    wxTheClipboard->SetData(new wxTextDataObject("5.05\t1.1\r\n"));
    wxTheClipboard->Close();
    const auto lastColumnFits = [&]
    { return grid().cellRect(0, kSize - 1).GetRight() < grid().viewport()->GetClientSize().x; };
    // The columns have to fit before the paste, or the same check at the end would say nothing
    // about it.
    ASSERT_TRUE(lastColumnFits());
    selectGrid(0, 0, 0, 0);
    XTestKeyboard::tapWith("Control_L", "v");
    // One cell is selected but two values are pasted, so the second lands to the right of the
    // selection. Waiting for that cell to leave its value of 1 shows that the paste has run.
    ASSERT_TRUE(pumpGuiUntil([&] { return cellValue(editor(), 0, 1) != 1.0; }));
    // Exact comparison on purpose: 5.05 carried as a float and widened again would differ from the
    // double 5.05.
    EXPECT_EQ(cellValue(editor(), 0, 0), 5.05);
    EXPECT_EQ(cellValue(editor(), 0, 1), 1.1);
    // What the in-cell editor starts from.
    EXPECT_EQ(grid().metaModel()->text(grid().proxy()->mapToSource(grid().proxy()->index(0, 0)), 5), "5.05");

    editor().apply();
    ASSERT_EQ(applications, 1);
    // A separate copy, so that loading does not read from the member that the dialog's signal
    // writes to.
    const ryn::MathFunction reopened = delivered;
    dialog->load(reopened, library);
    waitForIdle();
    EXPECT_TRUE(pumpGuiUntil(lastColumnFits)) << grid().cellRect(0, kSize - 1).GetRight();
}

// + and = step each selected cell by a percent of its value for each press: a zero cell stays zero.
TEST_F(TableEditorKeys, PlusAndEqualStepByAPercentOfTheValueSoAZeroCellStays)
{
    // The test needs a cell of zero, which stays zero under any percentage.
    ASSERT_EQ(cellValue(editor(), 0, 0), 0.0);
    selectGrid(0, 0, 1, 1);
    // Two different keys, one step each, so both have to be bound to the same action for the
    // factor 1.01 to apply twice.
    XTestKeyboard::tap("equal");
    XTestKeyboard::tap("KP_Add");
    // 17 * 1.01 * 1.01 = 17.3417. Two fixed steps of equal size would give 17 another value and
    // would also move the zero cell.
    ASSERT_TRUE(pumpGuiUntil([&] { return std::abs(cellValue(editor(), 1, 1) - 17.0 * 1.01 * 1.01) < 1e-9; }))
        << cellValue(editor(), 1, 1);
    EXPECT_NEAR(cellValue(editor(), 0, 1), 1.01 * 1.01, 1e-9);
    EXPECT_EQ(cellValue(editor(), 0, 0), 0.0);
}

// The screen point in the middle of the grid's cell.
wxPoint cellCentre(MetaGrid& grid, int row, int column)
{
    wxRect cell = grid.cellRect(row, column);
    // The cell's rectangle is in content coordinates, so the scroll is taken off before the point
    // is turned into screen coordinates.
    cell.Offset(-grid.scrollPosition());
    return grid.viewport()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2);
}

// A shift-click and a drag select the block from where the selection started, as Shift+arrows do.
TEST_F(TableEditorKeys, AShiftClickAndADragSelectABlock)
{
    using ulvo::testing::XTestPointer;
    ASSERT_TRUE(XTestPointer::available());
    // Waits until the table's selection and the grid's selection both have the block's number of
    // cells. It compares counts alone, so where the block lies needs a check of its own.
    const auto blockIs = [&](int rows, int columns)
    {
        return pumpGuiUntil(
            [&]
            {
                const ulvo::ModelSelection& cells = grid().metaSelection().cells();
                return cells.count() == rows * columns && grid().selection().count() == rows * columns;
            });
    };
    ulvo::testing::clickAt(cellCentre(grid(), 1, 1));
    ASSERT_TRUE(blockIs(1, 1));
    // Shift is held across the whole click and released right after, so that it does not affect
    // the drag that follows.
    XTestKeyboard::press("Shift_L");
    ulvo::testing::clickAt(cellCentre(grid(), 3, 4));
    XTestKeyboard::release("Shift_L");
    // From (1, 1) to (3, 4), both included: 3 rows by 4 columns, 12 cells.
    EXPECT_TRUE(blockIs(3, 4)) << grid().metaSelection().cells().count();
    waitForIdle();

    // Each step of the drag is seen by the grid, as a hand's would be.
    ulvo::testing::movePointerTo(cellCentre(grid(), 5, 5));
    XTestPointer::press(1);
    // A press without Shift drops the old block and starts a new one at (5, 5).
    ASSERT_TRUE(blockIs(1, 1));
    // The pointer passes (5, 6), (6, 7), (6, 8) and (7, 9), the row moving on at every second step
    // because step / 2 is a whole-number division.
    for (int step = 1; step <= 4; ++step)
    {
        ulvo::testing::movePointerTo(cellCentre(grid(), 5 + step / 2, 5 + step));
        ASSERT_TRUE(pumpGuiUntil([&] { return grid().isCellSelected(5 + step / 2, 5 + step); })) << step;
    }
    XTestPointer::release(1);
    // From (5, 5) to (7, 9), both included: 3 rows by 5 columns. The check below adds that the far
    // corner belongs to it.
    EXPECT_TRUE(blockIs(3, 5)) << grid().metaSelection().cells().count();
    EXPECT_TRUE(
        grid().metaSelection().cells().contains(grid().proxy()->mapToSource(grid().proxy()->index(7, 9))));
}

// Keys with Ctrl or Alt are commands, never the first character of a cell edit.
TEST_F(TableEditorKeys, KeysWithCtrlOrAltOpenNoCellEdit)
{
    selectGrid(2, 3, 2, 3);
    for (const char* modifier : {"Control_L", "Alt_L"})
        for (const char* key : {"z", "5"})
        {
            SCOPED_TRACE(std::string(modifier) + "+" + key);
            XTestKeyboard::tapWith(modifier, key);
            // Nothing is expected to happen, so there is no result to wait for. The events have to
            // be worked off first, or the check could pass before the key had arrived.
            waitForIdle();
            EXPECT_EQ(grid().editor(), nullptr);
            ASSERT_TRUE(alive);
        }
    // Shows that the grid was listening all along, so the silence above was due to the modifiers.
    XTestKeyboard::tap("z");
    EXPECT_TRUE(pumpGuiUntil([&] { return grid().editor() != nullptr; })) << "a plain letter still does";
}

TEST_F(TableEditorKeys, EscapeOutsideTheGridAsksBeforeEditsAreLost)
{
    selectGrid(1, 1, 1, 1);
    XTestKeyboard::tap("equal");
    ASSERT_TRUE(pumpGuiUntil([&] { return cellValue(editor(), 1, 1) > 17.0; }));
    // With the focus on a button the grid does not get the Escape, and it goes to the dialog as a
    // request to close.
    focusOn(dialog->applyButton());
    int asked = 0;
    {
        AnswerHook hook(
            [&](wxDialog* box)
            {
                ++asked;
                box->EndModal(wxID_CANCEL);
            });
        XTestKeyboard::tap("Escape");
        EXPECT_TRUE(pumpGuiUntil([&] { return asked == 1; }));
        // Still inside the hook's scope, so a second question would be answered and counted
        // instead of blocking the test.
        waitForIdle();
    }
    ASSERT_TRUE(alive) << "Cancel keeps the editor";
    EXPECT_GT(cellValue(editor(), 1, 1), 17.0);
    EXPECT_EQ(applications, 0);
}

// Each answer to closing a changed table, and a close with nothing to lose.
TEST_F(TableEditorWindows, ClosingAChangedTableAsksAndDoesWhatTheAnswerSays)
{
    // The button pressed in the question, whether the dialog is still there afterwards, and how
    // many times the function was delivered.
    struct Case
    {
        int answer;
        bool stays;
        int applied;
    };
    // Cancel comes first because it leaves the dialog open for the next case. No destroys it, so
    // Save gets a new one.
    for (const Case& c : {Case{wxID_CANCEL, true, 0}, Case{wxID_NO, false, 0}, Case{wxID_SAVE, false, 1}})
    {
        SCOPED_TRACE(c.answer);
        if (!alive)
        {
            dialog = dynamic_cast<MathLutEditorDialogImpl*>(MathLutEditorDialog::create(frame));
            alive = dialog;
            dialog->load(gradientMap(), library);
            // The new dialog has no connection to the fixture yet; without this its delivery would
            // not be counted.
            countApplications();
            dialog->show();
        }
        applications = 0;
        editor().nameEdit().SetValue("renamed");
        int asked = 0;
        {
            AnswerHook hook(
                [&](wxDialog* box)
                {
                    // The box counts as 1 just when it offers both Save and No. Any other box adds
                    // 100, so it cannot pass for the expected question.
                    asked += box->FindWindow(wxID_SAVE) && box->FindWindow(wxID_NO) ? 1 : 100;
                    box->EndModal(c.answer);
                });
            dialog->Close();
            runPosted();
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(bool(alive), c.stays);
        EXPECT_EQ(applications, c.applied);
    }
    // The Save case ran last, and the name shows that its edit was the one delivered.
    EXPECT_EQ(delivered.name, "renamed");

    // Nothing changed since the load: no question.
    dialog = dynamic_cast<MathLutEditorDialogImpl*>(MathLutEditorDialog::create(frame));
    alive = dialog;
    dialog->load(gradientMap(), library);
    dialog->show();
    int asked = 0;
    // No question is expected, but the hook is in place so that one would be counted instead of
    // leaving the test waiting in a modal box.
    AnswerHook hook(
        [&](wxDialog* box)
        {
            ++asked;
            box->EndModal(wxID_CANCEL);
        });
    dialog->Close();
    runPosted();
    EXPECT_EQ(asked, 0);
    // The dialog closed by itself; an answer of Cancel from the hook would have kept it open.
    EXPECT_FALSE(alive);
}

} // namespace
