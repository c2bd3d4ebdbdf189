#include "setup_editor_fixture.h"
#include "setup_editorstatusbar.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_splitter.h"

#include "ulvo_colourgroups.h"
#include "ulvo_gui_app.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/image.h>

namespace ryn::testing
{
namespace
{

// Whether some pixel of the rectangle differs from the colour by more than a little.
bool drawsOn(const wxImage& image, const wxRect& area, const wxColour& background)
{
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (std::abs(image.GetRed(x, y) - background.Red()) +
                    std::abs(image.GetGreen(x, y) - background.Green()) +
                    std::abs(image.GetBlue(x, y) - background.Blue()) >
                96)
                return true;
    return false;
}

// Into the folder RYN_SCREENSHOT_DIR names, for a person to look at; nothing without it.
void keepShot(const wxImage& image, const char* name)
{
    const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(folder) + "/" + name, wxBITMAP_TYPE_PNG));
}

// The window's rectangle in the frame's capture, which starts at the frame's top left corner
// above the menu bar.
wxRect inFrame(wxWindow* window, wxWindow* frame)
{
    return wxRect(window->GetScreenPosition() - frame->GetScreenPosition(), window->GetSize());
}

// The layout drawn: the header with its name on the window colour, the tree with its rows, the
// page and the status text inset from the bar's edge.
TEST_F(SetupEditorTest, TheWindowShowsHeaderTreePageAndStatus)
{
    SetupEditor& editor = shown(kvtSetup(30));
    editor.SetClientSize(ulvo::gui::wx::ScaleSizeForDpi(&editor, wxSize(800, 600)));
    settle();
    const wxImage image = ulvo::gui::wx::captureWindowImage(&editor);
    ASSERT_TRUE(image.IsOk());
    keepShot(image, "setup_editor_kvt.png");

    wxWindow* header = editor.headerLabel()->GetParent();
    const wxRect headerArea = inFrame(header, &editor);
    const wxColour window = ulvo::gui::wx::SystemColour(5);
    EXPECT_EQ(pixelText(image, headerArea.GetRight() - 4, headerArea.y + headerArea.height / 2),
              window.GetAsString(wxC2S_HTML_SYNTAX))
        << headerArea.x << "," << headerArea.y << " " << headerArea.width << "x" << headerArea.height;
    EXPECT_TRUE(drawsOn(image, inFrame(editor.headerLabel(), &editor), window)) << "the logger's name";
    EXPECT_EQ(editor.headerLabel()->GetLabel(), editor.setup()->displayName());

    const wxRect tree = inFrame(editor.treeGrid(), &editor);
    EXPECT_NEAR(tree.x, headerArea.x, 1) << "the header stands over the tree";
    EXPECT_GE(tree.y, headerArea.GetBottom());
    EXPECT_TRUE(drawsOn(image, wxRect(tree.x + 4, tree.y + 2, tree.width - 8, tree.height / 2), window));

    const wxRect page = inFrame(editor.currentPage(), &editor);
    EXPECT_GT(page.x, tree.GetRight());
    EXPECT_TRUE(drawsOn(image, wxRect(page.x, page.y, page.width / 2, 40),
                        editor.currentPage()->GetBackgroundColour()));

    SetupEditorStatusBar* bar = editor.statusBar();
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    EXPECT_EQ(bar->label()->GetPosition().x, field.x + static_cast<int>(ulvo::gui::wx::ScaleForDpi(bar, 5)));
    EXPECT_FALSE(bar->label()->GetLabel().empty());
    EXPECT_TRUE(drawsOn(image, inFrame(bar->label(), &editor), bar->GetBackgroundColour()))
        << "the rate line";
}

TEST_F(SetupEditorTest, ASchemaBasedSetupShowsItsTreeInBold)
{
    SetupEditor& editor = shown(kpsSetup({224}));
    settle();
    const wxImage image = ulvo::gui::wx::captureWindowImage(&editor);
    keepShot(image, "setup_editor_kps.png");
    EXPECT_EQ(editor.treeGrid()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(editor.statusBar()->label()->GetLabel(), "No Logged Data");
}

// The dark theme colours the header and the status bar from the themed system colours.
TEST_F(SetupEditorTest, TheDarkThemeColoursHeaderAndStatusBar)
{
    // The fixture's application, which holds the program's icons, in the dark theme.
    struct DarkTheme
    {
        DarkTheme()
        {
            ulvo::gui::wx::App::setThemeMode(1);
            UserSettings::applyDarkThemeColours();
        }
        ~DarkTheme()
        {
            ulvo::gui::wx::App::setThemeMode(0);
            for (int number = 0; number < ulvo::gui::wx::ColourGroupSystem::kCount; ++number)
                ulvo::gui::wx::setSystemColourOverride(number, ulvo::gui::wx::Colour{0, 0, 0, 0});
        }
    } dark;
    SetupEditor& editor = shown(kvtSetup(30));
    const wxImage image = ulvo::gui::wx::captureWindowImage(&editor);
    ASSERT_TRUE(image.IsOk());
    keepShot(image, "setup_editor_dark.png");
    const wxRect headerArea = inFrame(editor.headerLabel()->GetParent(), &editor);
    const wxColour window = ulvo::gui::wx::SystemColour(5);
    const wxColour face = ulvo::gui::wx::SystemColour(15);
    EXPECT_EQ(pixelText(image, headerArea.GetRight() - 4, headerArea.y + headerArea.height / 2),
              window.GetAsString(wxC2S_HTML_SYNTAX));
    EXPECT_EQ(editor.statusBar()->GetBackgroundColour(), face);
    const wxRect bar = inFrame(editor.statusBar(), &editor);
    EXPECT_EQ(pixelText(image, bar.GetRight() - 40, bar.y + bar.height / 2),
              face.GetAsString(wxC2S_HTML_SYNTAX));
    for (int number = 0; number < ulvo::gui::wx::ColourGroupSystem::kCount; ++number)
        ulvo::gui::wx::setSystemColourOverride(number, ulvo::gui::wx::Colour{0, 0, 0, 0});
}

} // namespace
} // namespace ryn::testing
