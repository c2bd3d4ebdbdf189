#include "gui_pump.h"
#include "python_oracle.h"
#include "scoped_theme_mode.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_fileaddressbar.h"
#include "ulvo_gui_wx_fileaddressbardropwindow.h"
#include "ulvo_gui_wx_fileaddressbarlisting.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_scrolledmenu.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fileaddressbar_test
{

using ulvo::ShellPath;
using ulvo::String;
using ulvo::gui::wx::FileAddressBar;
using ulvo::gui::wx::FileAddressBarCrumb;
using ulvo::gui::wx::FileAddressBarCrumbRow;
using ulvo::gui::wx::FileAddressBarDropModel;
using ulvo::gui::wx::FileAddressBarDropWindow;
using ulvo::gui::wx::FileAddressBarHit;
using ulvo::gui::wx::FileAddressBarItem;
using ulvo::gui::wx::FileAddressBarPart;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;
using Part = FileAddressBarPart;

// Seven pixels a character, so that widths are known without a font.
int fixedWidth(const String& text)
{
    return 7 * static_cast<int>(text.length());
}

FileAddressBarCrumbRow rowOf(const std::vector<String>& names)
{
    FileAddressBarCrumbRow row;
    for (const String& name : names)
    {
        FileAddressBarCrumb crumb;
        crumb.name = name;
        row.crumbs.push_back(crumb);
    }
    return row;
}

std::vector<bool> visibleCrumbs(const FileAddressBarCrumbRow& row)
{
    std::vector<bool> out;
    for (const FileAddressBarCrumb& crumb : row.crumbs)
        out.push_back(crumb.visible);
    return out;
}

// Crumb widths 48, 34, 55 (text 28, 14, 35 plus 20), laid out from x = 31 and fitted, from the
// last, against the width less 31 + 15.
TEST(AddressBarLayout, CrumbsDisappearFromTheTopFirstAndTheLastStays)
{
    struct Case
    {
        int width;
        std::vector<bool> visible;
    };
    const std::vector<Case> cases = {
        {400, {true, true, true}},   {214, {true, true, true}},   {213, {false, true, true}},
        {166, {false, true, true}},  {165, {false, false, true}}, {132, {false, false, true}},
        {131, {false, false, true}}, {0, {false, false, true}},
    };
    for (const Case& c : cases)
    {
        FileAddressBarCrumbRow row = rowOf({L"abcd", L"ab", L"abcde"});
        row.layout(fixedWidth, c.width);
        EXPECT_EQ(visibleCrumbs(row), c.visible) << c.width;
        int x = 31;
        for (const FileAddressBarCrumb& crumb : row.crumbs)
        {
            EXPECT_EQ(crumb.x, crumb.visible ? x : -1) << c.width;
            if (crumb.visible)
                x += crumb.width;
        }
    }
}

TEST(AddressBarLayout, PointsFallOnTheirParts)
{
    FileAddressBarCrumbRow row = rowOf({L"abcd", L"ab"});
    // Crumb 0 at 31: label 31-66, arrow 67-78; crumb 1 at 79: label 79-100, arrow 101-112.
    row.layout(fixedWidth, 300);
    const wxSize client(300, 24);
    struct Case
    {
        int x;
        int y;
        FileAddressBarHit hit;
    };
    const std::vector<Case> cases = {
        {0, 5, {Part::Icon, -1}},       {17, 23, {Part::Icon, -1}},       {18, 5, {Part::None, -1}},
        {19, 0, {Part::RootArrow, -1}}, {30, 5, {Part::RootArrow, -1}},   {31, 5, {Part::Crumb, 0}},
        {66, 5, {Part::Crumb, 0}},      {67, 5, {Part::CrumbArrow, 0}},   {78, 5, {Part::CrumbArrow, 0}},
        {79, 5, {Part::Crumb, 1}},      {112, 5, {Part::CrumbArrow, 1}},  {113, 5, {Part::None, -1}},
        {284, 5, {Part::None, -1}},     {285, 5, {Part::DropButton, -1}}, {299, 23, {Part::DropButton, -1}},
        {40, 24, {Part::None, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row.hitTest(wxPoint(c.x, c.y), client), c.hit) << c.x << "," << c.y;
}

wxImage imageOf(const wxBitmap& bitmap)
{
    return bitmap.ConvertToImage();
}

TEST(AddressBarArrows, TrianglesAreOpaqueInTheThemeColourAndTheRestIsClear)
{
    // Right arrow columns 0-3 cover rows 0-6, 1-5, 2-4, 3; the down arrow is the same turned.
    const auto inRight = [](int x, int y) { return y >= x && y <= 6 - x; };
    for (const bool dark : {false, true})
    {
        const unsigned char level = dark ? 241 : 0;
        const wxImage right = imageOf(FileAddressBarCrumbRow::makeRightArrow(dark));
        const wxImage down = imageOf(FileAddressBarCrumbRow::makeDownArrow(dark));
        ASSERT_EQ(right.GetSize(), wxSize(4, 7));
        ASSERT_EQ(down.GetSize(), wxSize(7, 4));
        ASSERT_TRUE(right.HasAlpha() && down.HasAlpha());
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 7; ++y)
            {
                const bool on = inRight(x, y);
                EXPECT_EQ(right.GetAlpha(x, y), on ? 255 : 0) << dark << " right " << x << "," << y;
                EXPECT_EQ(down.GetAlpha(y, x), on ? 255 : 0) << dark << " down " << y << "," << x;
                if (on)
                {
                    EXPECT_EQ(right.GetRed(x, y), level);
                    EXPECT_EQ(down.GetGreen(y, x), level);
                }
            }
    }
}

TEST(AddressBarArrows, TheRowTakesTheThemeOfItsConstruction)
{
    for (const int mode : {0, 1})
    {
        ScopedThemeMode theme(mode);
        FileAddressBarCrumbRow row;
        EXPECT_EQ(imageOf(row.rightArrow).GetRed(0, 3), mode == 1 ? 241 : 0);
        EXPECT_EQ(imageOf(row.downArrow).GetBlue(3, 0), mode == 1 ? 241 : 0);
    }
}

// The nine colours of the highlight for a background and strength, as the reference computes
// them: each channel int((colour - bg) * t + bg).
std::vector<wxColour> referenceColours(const wxColour& bg, double t, bool dark)
{
    std::ostringstream script;
    script << "bg=(" << int(bg.Red()) << "," << int(bg.Green()) << "," << int(bg.Blue()) << ");t=" << t << ";"
           << (dark ? "cs=[(105,105,114)]+[(51,51,52)]*8;"
                    : "cs=[(60,127,177),(232,245,252),(238,249,254),(245,251,254),(250,253,254),"
                      "(166,217,244),(189,230,253),(215,239,252),(234,246,253)];")
           << "print(' '.join('%d %d %d'%tuple(int((c[i]-bg[i])*t+bg[i]) for i in range(3)) for c in cs))";
    const std::string command = "/usr/bin/python3 -c \"" + script.str() + "\"";
    std::vector<wxColour> colours;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        int r = 0;
        int g = 0;
        int b = 0;
        while (std::fscanf(pipe, "%d %d %d", &r, &g, &b) == 3)
            colours.emplace_back(r, g, b);
        ::pclose(pipe);
    }
    return colours;
}

bool between(const wxColour& value, const wxColour& a, const wxColour& b)
{
    const auto inside = [](int v, int x, int y)
    { return v >= std::min(x, y) - 1 && v <= std::max(x, y) + 1; };
    return inside(value.Red(), a.Red(), b.Red()) && inside(value.Green(), a.Green(), b.Green()) &&
           inside(value.Blue(), a.Blue(), b.Blue());
}

wxColour pixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// One crumb of four blanks (label 31-66, arrow 66-78) painted hovered or pressed on a 200 x 24
// row; blanks keep the probes clear of text.
wxImage paintedRow(double hover, bool pressed)
{
    FileAddressBarCrumbRow row = rowOf({L"    "});
    row.layout(fixedWidth, 200);
    if (hover != 0)
        row.hover = {Part::Crumb, 0};
    row.crumbs[0].labelOpen = row.crumbs[0].arrowOpen = pressed ? 1 : 0;
    wxBitmap bitmap(200, 24, 24);
    wxMemoryDC dc(bitmap);
    row.paint(dc, wxSize(200, 24));
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

TEST(AddressBarHighlight, HoveredAndPressedCrumbsBlendTheNineColoursIntoTheBackground)
{
    for (const int mode : {0, 1})
    {
        ScopedThemeMode theme(mode);
        for (const bool pressed : {false, true})
        {
            const wxImage image = paintedRow(pressed ? 0 : 1, pressed);
            const wxColour bg = pixelAt(image, 150, 12);
            const std::vector<wxColour> c = referenceColours(bg, 1.0, mode == 1);
            ASSERT_EQ(c.size(), 9u);
            // The label's left border, its inner frame in the lower half, the lower and the upper
            // fill.
            EXPECT_EQ(pixelAt(image, 31, 12), c[0]) << mode << pressed;
            EXPECT_TRUE(between(pixelAt(image, 32, 20), c[1], c[2])) << mode << pressed;
            EXPECT_TRUE(between(pixelAt(image, 45, 18), c[5], c[6])) << mode << pressed;
            EXPECT_TRUE(between(pixelAt(image, 45, 4), c[7], c[8])) << mode << pressed;
        }
    }
}

TEST(AddressBarHighlight, HoveringEitherPartOfACrumbLightsBoth)
{
    for (const Part part : {Part::Crumb, Part::CrumbArrow})
    {
        FileAddressBarCrumbRow row = rowOf({L"ab", L"cd"});
        row.layout(fixedWidth, 300);
        row.hover = {part, 1};
        wxBitmap bitmap(300, 24, 24);
        wxMemoryDC dc(bitmap);
        row.paint(dc, wxSize(300, 24));
        EXPECT_EQ(row.crumbs[1].labelHover, 1);
        EXPECT_EQ(row.crumbs[1].arrowHover, 1);
        EXPECT_EQ(row.crumbs[0].labelHover, 0);
    }
}

TEST(AddressBarHighlight, HalfStrengthBlendsHalfwayAndZeroDrawsNothing)
{
    wxBitmap bitmap(40, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(200, 100, 0)));
    dc.Clear();
    FileAddressBarCrumbRow::highlight(dc, wxRect(0, 0, 20, 20), 0, 0);
    FileAddressBarCrumbRow::highlight(dc, wxRect(20, 0, 20, 20), 1, 0.5);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    for (int x = 0; x < 20; ++x)
        ASSERT_EQ(pixelAt(image, x, 10), wxColour(200, 100, 0)) << x;
    const std::vector<wxColour> c = referenceColours(wxColour(200, 100, 0), 0.5, false);
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(pixelAt(image, 20, 5), c[0]);
    EXPECT_EQ(pixelAt(image, 39, 15), c[0]);
    EXPECT_TRUE(between(pixelAt(image, 30, 15), c[5], c[6]));
}

// A bar over tree/a/b3 in a shown frame, with the user folders in a sandbox.
class AddressBarTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        sandbox.root().write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        for (const char* folder : {"home/Docs/sub", "tree/a/b1", "tree/a/b2", "tree/a/b3/c1"})
            stdfs::create_directories(sandbox / folder);
        ShownFrameFixture::SetUp();
        bar = new FileAddressBar(frame);
        bar->SetSize(0, 0, 390, 26);
        bar->pathSelected.connect([this](const ShellPath& path) { selected.push_back(path); });
        setLocation(shellPath("tree/a/b3"));
    }
    void TearDown() override
    {
        if (ulvo::gui::wx::TransientFrame* menu = bar->openMenu())
            menu->Destroy();
        ShownFrameFixture::TearDown();
    }

    ShellPath shellPath(const std::string& relative) const
    {
        return ShellPath::fromParsingName(pathText(sandbox / relative));
    }
    void setLocation(const ShellPath& path)
    {
        bar->setPath(path);
        bar->Update();
        settle();
    }
    int crumbCount() const { return static_cast<int>(bar->crumbRow().crumbs.size()); }
    const FileAddressBarCrumb& crumb(int index) const
    {
        return bar->crumbRow().crumbs[static_cast<std::size_t>(index)];
    }
    wxPoint labelPoint(int index) const { return {crumb(index).x + 4 + crumb(index).textWidth / 2, 12}; }
    wxPoint arrowPoint(int index) const { return {crumb(index).x + crumb(index).textWidth + 14, 12}; }

    void mouse(wxEventType type, const wxPoint& point, bool leftDown = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(bar);
        event.m_leftDown = leftDown;
        bar->GetEventHandler()->ProcessEvent(event);
    }
    void click(const wxPoint& point)
    {
        mouse(wxEVT_LEFT_DOWN, point, true);
        mouse(wxEVT_LEFT_UP, point);
    }
    void enter(const String& text)
    {
        click(wxPoint(370, 12));
        ASSERT_TRUE(bar->isEditing());
        bar->textField()->ChangeValue(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, bar->textField()->GetId());
        event.SetEventObject(bar->textField());
        bar->textField()->ProcessWindowEvent(event);
    }

    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    FileAddressBar* bar = nullptr;
    std::vector<ShellPath> selected;
};

TEST_F(AddressBarTest, AClickSelectsOnlyWhenPressAndReleaseHitTheSameCrumb)
{
    const int last = crumbCount() - 1;
    ASSERT_GE(last, 2);
    ASSERT_TRUE(crumb(last - 1).visible && crumb(last).visible);
    mouse(wxEVT_LEFT_DOWN, labelPoint(last - 1), true);
    mouse(wxEVT_LEFT_UP, labelPoint(last));
    EXPECT_TRUE(selected.empty());

    click(labelPoint(last - 1));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].displayPath(), pathText(sandbox / "tree/a"));
    EXPECT_EQ(bar->path().displayPath(), pathText(sandbox / "tree/a"));
}

TEST_F(AddressBarTest, ACrumbArrowOpensItsMenuOnThePressAndTheMenusFollowThePointer)
{
    const int a = crumbCount() - 2;
    mouse(wxEVT_LEFT_DOWN, arrowPoint(a), true);
    auto* first = dynamic_cast<ulvo::gui::wx::ScrolledMenu*>(bar->openMenu());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->panel()->rowCount(), 3);
    EXPECT_EQ(bar->openPart(), (FileAddressBarHit{Part::CrumbArrow, a}));
    EXPECT_EQ(crumb(a).labelOpen, 1);
    mouse(wxEVT_LEFT_UP, arrowPoint(a));

    // Over the next crumb's label the menu of that crumb replaces the first one.
    mouse(wxEVT_MOTION, labelPoint(a + 1));
    auto* second = dynamic_cast<ulvo::gui::wx::ScrolledMenu*>(bar->openMenu());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->panel()->rowCount(), 1);
    EXPECT_EQ(bar->openPart(), (FileAddressBarHit{Part::Crumb, a + 1}));
    EXPECT_EQ(crumb(a).labelOpen, 0);

    // Over the root arrow the root menu takes over; over it again nothing changes.
    mouse(wxEVT_MOTION, wxPoint(24, 12));
    ulvo::gui::wx::TransientFrame* root = bar->openMenu();
    EXPECT_NE(root, second);
    EXPECT_EQ(bar->openPart().part, Part::RootArrow);
    mouse(wxEVT_MOTION, wxPoint(25, 12));
    EXPECT_EQ(bar->openMenu(), root);

    // Choosing an entry selects its folder.
    mouse(wxEVT_MOTION, labelPoint(a + 1));
    second = dynamic_cast<ulvo::gui::wx::ScrolledMenu*>(bar->openMenu());
    ASSERT_NE(second, nullptr);
    second->panel()->activate(0);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].displayPath(), pathText(sandbox / "tree/a/b3/c1"));
}

TEST_F(AddressBarTest, TheRootMenuListsTheTopEntriesSortedAndAFolderWithoutSubFoldersOpensNone)
{
    click(wxPoint(24, 12));
    auto* menu = dynamic_cast<ulvo::gui::wx::ScrolledMenu*>(bar->openMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(bar->openPart().part, Part::RootArrow);
    EXPECT_EQ(menu->panel()->rowCount(), static_cast<int>(ulvo::ShellNode::topEntries().size()));
    menu->Destroy();
    runPosted();

    setLocation(shellPath("tree/a/b1"));
    mouse(wxEVT_LEFT_DOWN, arrowPoint(crumbCount() - 1), true);
    EXPECT_EQ(bar->openMenu(), nullptr);
    EXPECT_EQ(bar->openPart().part, Part::None);
}

TEST_F(AddressBarTest, EnterWithTheSameAnEmptyOrAnUnknownTextEmitsNothing)
{
    for (const String& text :
         {pathText(sandbox / "tree/a/b3"), String(), pathText(sandbox / "tree/zz"), String(L"not a path")})
    {
        enter(text);
        EXPECT_FALSE(bar->isEditing()) << text;
    }
    EXPECT_TRUE(selected.empty());
    enter(pathText(sandbox / "tree/a/b1"));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].displayPath(), pathText(sandbox / "tree/a/b1"));
}

TEST_F(AddressBarTest, TabEntersEditingWithTheWholePathSelectedAndAClickTakesNoFocus)
{
    EXPECT_FALSE(bar->AcceptsFocus());
    EXPECT_TRUE(bar->AcceptsFocusFromKeyboard());
    bar->SetFocusFromKbd();
    ASSERT_TRUE(bar->isEditing());
    const String text = bar->textField()->GetValue();
    EXPECT_EQ(text, pathText(sandbox / "tree/a/b3"));
    long from = 0;
    long to = 0;
    bar->textField()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, static_cast<long>(text.length()));
    // Focus moving elsewhere ends editing.
    app.moveFocus(bar->textField(), frame);
    EXPECT_FALSE(bar->isEditing());
}

TEST_F(AddressBarTest, TypingAFolderPathListsItsSubFoldersAsCompletions)
{
    click(wxPoint(370, 12));
    ulvo::gui::wx::TextEdit* field = bar->textField();
    field->ChangeValue(pathText(sandbox / "tree/a/"));
    wxCommandEvent typed(wxEVT_TEXT, field->GetId());
    typed.SetEventObject(field);
    field->ProcessWindowEvent(typed);
    ulvo::gui::wx::AutoCompleteHandler& completion = bar->completionHandler();
    ASSERT_TRUE(pumpGuiUntil([&] { return completion.isPopupShown(); }));
    ulvo::Model* shown = completion.popupGrid()->model();
    std::vector<String> texts;
    for (int row = 0; row < shown->rowCount(); ++row)
        texts.push_back(shown->text(shown->index(row, 0), ulvo::RoleText));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<String>{pathText(sandbox / "tree/a/b1"), pathText(sandbox / "tree/a/b2"),
                                          pathText(sandbox / "tree/a/b3")}));
    completion.dismiss();
}

TEST_F(AddressBarTest, ATypedPathBelowDocumentsStaysOnTheDocumentsRoute)
{
    const ShellPath documents = ShellPath::desktop().getChild(L"Docs");
    ASSERT_TRUE(documents.isValid());
    setLocation(documents);
    enter(pathText(sandbox / "home/Docs/sub"));
    ASSERT_EQ(selected.size(), 1u);
    const std::vector<ShellPath> crumbs = selected[0].getBreadCrumbs();
    ASSERT_EQ(crumbs.size(), 2u);
    EXPECT_EQ(crumbs[0].normalName(), L"Docs");
    EXPECT_EQ(crumb(0).name, L"Docs");
}

TEST_F(AddressBarTest, AFolderDeeperThanTheWalkLimitShowsAsItsOnlyCrumb)
{
    std::string relative = "deep";
    for (int i = 0; i < 257; ++i)
        relative += "/d";
    stdfs::create_directories(sandbox / relative);
    const ShellPath deep = shellPath(relative);
    ASSERT_TRUE(deep.isValid());
    EXPECT_NO_THROW(setLocation(deep));
    ASSERT_EQ(crumbCount(), 1);
    EXPECT_EQ(crumb(0).name, L"d");
    EXPECT_TRUE(crumb(0).visible);
}

TEST_F(AddressBarTest, TheDropButtonShowsTheTreeAndAChosenRowSelectsItsFolder)
{
    click(wxPoint(382, 12));
    FileAddressBarDropWindow* window = bar->dropWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    ASSERT_TRUE(pumpGuiUntil([&] { return window->grid()->rowCount() > 0; }));
    ulvo::Model* model = window->grid()->model();
    int c1 = -1;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->text(model->index(row, 0), ulvo::RoleText) == L"c1")
            c1 = row;
    ASSERT_GE(c1, 0);
    window->activated(window->grid()->cellIndex(c1, 0));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].displayPath(), pathText(sandbox / "tree/a/b3/c1"));
    window->Destroy();
}

// A drop window over `rows` made-up folders, shown.
class DropWindowTest : public ShownFrameFixture
{
protected:
    void fill(int rows)
    {
        std::vector<FileAddressBarItem> items(static_cast<std::size_t>(rows),
                                              FileAddressBarItem(ShellPath::desktop(), 0));
        model.assign(items);
        window = new FileAddressBarDropWindow(frame);
        window->grid()->setModel(&model);
        window->activated.connect([this](const ulvo::ModelIndex& index) { activated.push_back(index); });
        window->SetSize(frame->GetScreenPosition().x, frame->GetScreenPosition().y, 200,
                        window->preferredHeight());
        window->popup();
        window->Layout();
        settle();
    }
    void TearDown() override
    {
        window->Destroy();
        ShownFrameFixture::TearDown();
    }
    int key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        return window->onKeyDown(event);
    }
    int selectedRow()
    {
        const ulvo::ModelSelection& selection = window->grid()->selection();
        return selection.isEmpty() ? -1 : selection.first().row();
    }
    int rowHeight() { return static_cast<int>(window->grid()->rowAxis()->defaultSize()); }
    // A point of the grid's row, in screen coordinates.
    wxPoint rowPoint(int row)
    {
        return window->grid()->viewport()->ClientToScreen(wxPoint(20, row * rowHeight() + rowHeight() / 2));
    }
    int mouse(wxEventType type, const wxPoint& screen)
    {
        wxMouseEvent event(type);
        event.SetPosition(screen);
        event.SetEventObject(window->grid()->viewport());
        return window->onMouseEvent(event);
    }

    FileAddressBarDropModel model;
    FileAddressBarDropWindow* window = nullptr;
    std::vector<ulvo::ModelIndex> activated;
};

TEST_F(DropWindowTest, TheHeightCoversOneToTwelveRows)
{
    fill(30);
    EXPECT_EQ(window->preferredHeight(), 12 * rowHeight() + 4);
    model.clear();
    EXPECT_EQ(window->preferredHeight(), rowHeight() + 4);
}

TEST_F(DropWindowTest, ArrowAndPageKeysMoveTheCurrentRowWithinTheList)
{
    fill(15);
    EXPECT_EQ(key(WXK_DOWN), 1);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(window->currentIndex().row(), 0);
    key(WXK_PAGEDOWN);
    EXPECT_EQ(selectedRow(), 10);
    key(WXK_PAGEDOWN);
    EXPECT_EQ(selectedRow(), 14);
    window->grid()->setSelection(ulvo::ModelSelection());
    key(WXK_UP);
    EXPECT_EQ(selectedRow(), 14);
    key(WXK_RETURN);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0].row(), 14);
    EXPECT_FALSE(window->IsShown());
}

TEST_F(DropWindowTest, EnterBeforeAnyKeyHandsOverAnInvalidIndexAndTabMovesOn)
{
    fill(5);
    EXPECT_EQ(key(WXK_RETURN), 1);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_FALSE(activated[0].isValid());
    EXPECT_FALSE(window->IsShown());
    window->popup();
    EXPECT_EQ(key(WXK_TAB), -1);
    EXPECT_FALSE(window->IsShown());
}

TEST_F(DropWindowTest, ReleasingOverARowChoosesItAndOverTheEmptyGridOnlyCloses)
{
    fill(3);
    // Room for a fourth row below the three.
    window->SetSize(window->GetSize().x, 12 * rowHeight());
    window->Layout();
    settle();
    EXPECT_EQ(mouse(wxEVT_MOTION, rowPoint(1)), 1);
    EXPECT_EQ(window->hoveredRow(), 1);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(mouse(wxEVT_MOUSEWHEEL, rowPoint(1)), -1);
    mouse(wxEVT_LEFT_UP, rowPoint(1));
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0].row(), 1);
    EXPECT_FALSE(window->IsShown());

    window->popup();
    settle();
    mouse(wxEVT_MOTION, rowPoint(5));
    EXPECT_EQ(window->hoveredRow(), -1);
    mouse(wxEVT_LEFT_UP, rowPoint(5));
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_FALSE(window->IsShown());
    // Outside the window events go on.
    window->popup();
    EXPECT_EQ(mouse(wxEVT_MOTION, window->GetScreenRect().GetBottomRight() + wxPoint(5, 5)), -1);
}

} // namespace fileaddressbar_test
