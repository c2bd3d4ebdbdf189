/*
 * Checks menus from label parsing up to the pictures of their items. Most tests build a popup menu
 * on the stack, send it a made-up wxEVT_MENU or ask an item for its bitmap, and read the result
 * back without opening the menu. Actions are the other way in: they are defined on the frame, add
 * items to a menu, and are brought up to date through the shared action handler.
 */
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_menu.h"

#include "shown_frame_fixture.h"

#include <gtk/gtk.h>

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

uw::Icon squareIcon(const wxColour& colour)
{
    return uw::IconFromSvgPath("M 0,0 16,0 16,16 0,16 Z", colour);
}

// Samples the middle pixel, which lies well inside the filled square and away from edges that
// scaling may blend.
wxColour centreColour(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    const int x = image.GetWidth() / 2;
    const int y = image.GetHeight() / 2;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(MenuMnemonics, IndexOfTheUnderlinedVisibleCharacter)
{
    // The index counts visible characters, so a doubled ampersand counts as one and marks nothing.
    // In "Save && E&xit" the shown text is "Save & Exit", where x is character 8. A trailing
    // ampersand has nothing to underline and gives -1.
    const std::pair<const char*, int> cases[] = {
        {"Fi&le", 2},   {"&File", 0},         {"File", -1}, {"File&", -1},
        {"&&Save", -1}, {"Save && E&xit", 8}, {"", -1},
    };
    for (const auto& [label, index] : cases)
        EXPECT_EQ(uw::mnemonicIndex(label), index) << label;
}

class MenuTest : public ShownFrameFixture
{
};

TEST_F(MenuTest, TitleIsADisabledItemAboveASeparator)
{
    uw::MenuPopup menu;
    menu.setTitle("Channels");
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(menu.FindItemByPosition(0), menu.titleItem());
    EXPECT_FALSE(menu.titleItem()->IsEnabled());
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
    menu.setTitle("Traces");
    EXPECT_EQ(menu.titleItem()->GetItemLabelText(), "Traces");
    // An empty title takes away both the title item and its separator, which brings the count from
    // 2 to 0.
    menu.setTitle("");
    EXPECT_EQ(menu.GetMenuItemCount(), 0u);
    EXPECT_EQ(menu.titleItem(), nullptr);

    uw::MenuPopup titled("Layers");
    titled.Append("&Show", [] {});
    // Title, separator and the appended item make 3.
    EXPECT_EQ(titled.GetMenuItemCount(), 3u);
    titled.setTitle("Layer set");
    EXPECT_EQ(titled.FindItemByPosition(0)->GetItemLabelText(), "Layer set");
    // A title is a name or a value, never a mnemonic.
    titled.setTitle("Brook & Vale");
    EXPECT_EQ(titled.titleItem()->GetItemLabelText(), "Brook & Vale");
    uw::MenuPopup named("R&D");
    EXPECT_EQ(named.titleItem()->GetItemLabelText(), "R&D");
}

TEST_F(MenuTest, ChosenItemRunsItsClosureElseTheEventGoesOn)
{
    uw::MenuPopup menu;
    int runs = 0;
    uw::MenuItem* item = menu.Append("&Rename", [&runs] { ++runs; });
    uw::MenuItem* sub = nullptr;
    uw::MenuPopup* subMenu = menu.AppendSubMenu("&More", uw::Icon(), &sub);
    uw::MenuItem* nested = subMenu->Append("&Delete", [&runs] { runs += 10; });
    wxMenuItem* plain = menu.Append(wxID_ANY, "Plain");

    // The submenu's item is sent to the top menu as well, whose closure lookup must reach into
    // submenus. The closures add 1 and 10, hence 11 at the end.
    for (const int id : {item->GetId(), nested->GetId(), plain->GetId()})
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // Starts each event as not skipped, so a skipped event afterwards shows that the menu let
        // it go on.
        event.Skip(false);
        menu.ProcessEvent(event);
        EXPECT_EQ(menu.lastChosenId(), id);
        EXPECT_EQ(event.GetSkipped(), id == plain->GetId());
    }
    EXPECT_EQ(runs, 11);
    EXPECT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetSubMenu(), subMenu);
}

TEST_F(MenuTest, MenuBarRunsClosuresOfItsItems)
{
    auto* bar = new uw::MenuBar();
    auto* file = new uw::MenuPopup();
    int runs = 0;
    uw::MenuItem* quit = file->Append("E&xit", [&runs] { ++runs; });
    // An item made with an empty closure runs nothing, yet its event counts as handled below; the
    // unknown id 4242 alone is passed on.
    uw::MenuItem* silent = file->Append(wxID_ANY, "&Silent", "", uw::MenuItem::Closure());
    bar->Append(file, "Fi&le");
    frame->SetMenuBar(bar);
    EXPECT_EQ(bar->GetMenuLabel(0), "Fi&le");

    for (const int id : {quit->GetId(), silent->GetId(), 4242})
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.Skip(false);
        bar->ProcessWindowEventLocally(event);
        EXPECT_EQ(event.GetSkipped(), id == 4242) << id;
    }
    EXPECT_EQ(runs, 1);
}

TEST_F(MenuTest, EachStateShowsItsOwnPicture)
{
    uw::MenuPopup menu;
    uw::MenuItem* item = menu.Append("&Lock", squareIcon(*wxRED), [] {});
    EXPECT_FALSE(item->bitmapForState(uw::MenuItem::Checked, 100).IsOk());
    EXPECT_EQ(centreColour(item->bitmapForState(0, 100)), *wxRED);
    const wxColour greyed = centreColour(item->bitmapForState(uw::MenuItem::Disabled, 100));
    EXPECT_NE(greyed, *wxRED);
    // The path is 16 units wide, so at 150 percent the bitmap is 16 * 1.5 = 24 pixels.
    EXPECT_EQ(item->bitmapForState(0, 150).GetWidth(), 24);

    item->setCheckedIcon(squareIcon(*wxBLUE));
    EXPECT_EQ(centreColour(item->bitmapForState(uw::MenuItem::Checked | uw::MenuItem::Selected, 100)),
              *wxBLUE);
    // Disabled wins over Checked: the result is the greyed red picture, not one made from the blue
    // icon.
    EXPECT_EQ(centreColour(item->bitmapForState(uw::MenuItem::Checked | uw::MenuItem::Disabled, 100)),
              greyed);
}

TEST_F(MenuTest, ItemPicturesShowWhateverTheDesktopSays)
{
    uw::showMenuIcons();
    uw::MenuPopup menu;
    uw::MenuItem* item = menu.Append("&Open", squareIcon(*wxRED), [] {});
    // What showing the menu over the frame does first.
    menu.SetupBitmaps(frame);
    // GTK marks its image menu items as deprecated, so the warnings are silenced around these
    // calls.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    ASSERT_TRUE(GTK_IS_IMAGE_MENU_ITEM(item->GetMenuItem()));
    GtkWidget* image = gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(item->GetMenuItem()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(image));
}

TEST_F(MenuTest, ActionItemsTakeKindShortcutHelpAndPicture)
{
    uw::Action action;
    action.define(frame, "&Follow cursor\tCtrl+F", "Keeps the cursor in view", squareIcon(*wxGREEN));
    uw::Action toggle;
    toggle.define(frame, "&Snap", "", squareIcon(*wxRED));
    toggle.setCheckable();
    toggle.setChecked(true);
    uw::MenuPopup menu;
    menu.Append("&Before", [] {});
    uw::MenuItem* item = action.addToMenu(menu);
    uw::MenuItem* check = toggle.addToMenu(menu);
    menu.Append("&After", [] {});

    EXPECT_EQ(item->GetItemLabel(), "&Follow cursor\tCtrl+F");
    EXPECT_EQ(item->GetHelp(), "Keeps the cursor in view");
    EXPECT_TRUE(item->GetBitmap().IsOk());
    EXPECT_TRUE(check->IsCheckable());
    EXPECT_TRUE(check->IsChecked());
    // The action was given one icon, and its checkable item still carries a picture for the
    // checked state.
    EXPECT_FALSE(check->checkedIcon().isEmpty());

    toggle.setLabel("S&nap to grid");
    // The rebuild must keep the item in place: same pointer, same position 2 between its
    // neighbours, and still checked, with the new text.
    uw::ActionHandler::instance().rebuild();
    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.FindItemByPosition(2), check);
    EXPECT_EQ(check->GetItemLabelText(), "Snap to grid");
    EXPECT_TRUE(check->IsChecked());
    // The handler is shared and outlives this stack menu, so the menu is taken off its books
    // before it is destroyed.
    uw::ActionHandler::instance().unregisterMenu(&menu);
}

} // namespace
