#include "shell_frame_fixture.h"

#include "shell_userviewhandler.h"

#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"

#include <fstream>

namespace
{

namespace stdfs = std::filesystem;

const char* const kCollection = R"(<?xml version="1.0" encoding="UTF-8"?>
<user_views><model>
  <group name="Empty"/>
  <group name="Laps"><view name="Lap &amp; sector times"><component><info title="Lap times"/></component></view></group>
  <view name="Speed"><icon id="7"/></view>
  <view name="Speed"/>
  <view name=""/>
</model><kept/></user_views>)";

class UserViewHandlerTest : public shelltest::MainFrameFixture
{
protected:
    UserViewHandlerTest() { stdfs::create_directories(folder); }
    ulvo::String write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder / name) << text;
        return ulvo::String((folder / name).string());
    }
    static ulvo::String text(ryn::UserViewHandler& handler) { return handler.model().document().toString(); }
    static ulvo::String failure(const std::function<void()>& run)
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        run();
        return ulvo::gui::wx::msgbox::pendingMessage();
    }
    static void choose(wxMenuItem* item)
    {
        auto* entry = dynamic_cast<ulvo::gui::wx::MenuItem*>(item);
        ASSERT_NE(entry, nullptr);
        entry->closure()();
    }

    const stdfs::path folder = stdfs::temp_directory_path() / "userviews";
};

TEST_F(UserViewHandlerTest, TheMenuListsGroupsAsSubMenusAndEveryNamedView)
{
    ryn::UserViewHandler handler;
    int changes = 0;
    handler.changed.connect([&] { ++changes; });
    handler.load(write("views.rynuvc", kCollection));
    EXPECT_EQ(changes, 1);

    ulvo::gui::wx::MenuPopup menu;
    std::vector<ulvo::String> placed;
    handler.buildMenu(menu, [&](const ulvo::String& configuration) { placed.push_back(configuration); });
    EXPECT_EQ(shelltest::menuItems(&menu), (std::vector<std::string>{">Empty", ">Laps", "Speed", "Speed"}));
    EXPECT_EQ(shelltest::subMenuItem(&menu, "Empty")->GetSubMenu()->GetMenuItemCount(), 0u);
    // A name is no mnemonic: its "&" is doubled, so the menu shows it.
    EXPECT_EQ(shelltest::menuItems(shelltest::subMenuItem(&menu, "Laps")->GetSubMenu()),
              (std::vector<std::string>{"Lap && sector times"}));

    choose(shelltest::subMenuItem(&menu, "Laps")->GetSubMenu()->FindItemByPosition(0));
    choose(menu.FindItemByPosition(2));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(placed[0].StartsWith(L"<view name=\"Lap &amp; sector times\">")) << placed[0].utf8_string();
    EXPECT_NE(placed[1].Find(L"<icon id=\"7\""), wxNOT_FOUND) << "the first Speed, not the second";

    // An entry whose item went with a new collection places nothing.
    handler.load(write("other.rynuvc", "<user_views><model/></user_views>"));
    choose(menu.FindItemByPosition(3));
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_TRUE(placed[2].empty());
}

TEST_F(UserViewHandlerTest, ImportAppendsAndIntoAnEmptyCollectionEqualsLoad)
{
    const ulvo::String path = write("views.rynuvc", kCollection);
    ryn::UserViewHandler loaded;
    loaded.load(path);
    ryn::UserViewHandler imported;
    imported.import(path);
    ulvo::String importedItems;
    ulvo::String loadedItems;
    ulvo::Dom::toText(*ryn::userViewModelElement(imported.model().document()), importedItems);
    ulvo::Dom::toText(*ryn::userViewModelElement(loaded.model().document()), loadedItems);
    EXPECT_EQ(importedItems, loadedItems);
    imported.import(path);
    EXPECT_EQ(ryn::userViewModelElement(imported.model().document())->childCount(),
              2 * ryn::userViewModelElement(loaded.model().document())->childCount());
}

TEST_F(UserViewHandlerTest, FilesThatAreNoCollectionFailAndLeaveItAsItWas)
{
    ryn::UserViewHandler handler;
    handler.load(write("views.rynuvc", kCollection));
    const ulvo::String before = text(handler);
    const struct
    {
        const char* name;
        const char* content;
    } cases[] = {
        {"root.rynuvc", "<workspace><model/></workspace>"},
        {"nomodel.rynuvc", "<user_views><views/></user_views>"},
        {"broken.rynuvc", "<user_views><model>"},
        {"absent.rynuvc", nullptr},
    };
    for (const auto& c : cases)
    {
        const ulvo::String path =
            c.content != nullptr ? write(c.name, c.content) : ulvo::String((folder / c.name).string());
        EXPECT_EQ(failure([&] { handler.load(path); }), ulvo::String(L"Failed to load '") + path + L"'");
        EXPECT_EQ(failure([&] { handler.import(path); }), ulvo::String(L"Failed to import '") + path + L"'");
        EXPECT_EQ(text(handler), before) << c.name;
    }
}

TEST_F(UserViewHandlerTest, SaveReplacesTheFileWholeOrLeavesNoTemporaryFile)
{
    ryn::UserViewHandler handler;
    handler.load(write("views.rynuvc", kCollection));
    const ulvo::String target((folder / "saved.rynuvc").string());
    write("saved.rynuvc", std::string(100000, 'x'));
    handler.save(target);
    ryn::UserViewHandler reread;
    reread.load(target);
    EXPECT_EQ(text(reread), text(handler));
    EXPECT_TRUE(ryn::userViewModelElement(reread.model().document())
                    ->parent()
                    ->asComposite()
                    ->firstChildElement(L"kept") != nullptr)
        << "other content is written back";

    // A folder in the file's place: the rename fails after the temporary file was written.
    stdfs::create_directories(folder / "blocked.rynuvc" / "inside");
    const ulvo::String blocked((folder / "blocked.rynuvc").string());
    EXPECT_EQ(failure([&] { handler.save(blocked); }), ulvo::String(L"Failed to save '") + blocked + L"'");
    const ulvo::String missing((folder / "gone" / "x.rynuvc").string());
    EXPECT_EQ(failure([&] { handler.save(missing); }), ulvo::String(L"Failed to save '") + missing + L"'");
    std::vector<std::string> left;
    for (const auto& entry : stdfs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"blocked.rynuvc", "saved.rynuvc", "views.rynuvc"}));
}

} // namespace

namespace
{

TEST_F(UserViewHandlerTest, TheAddMenuFollowsTheFramesCollection)
{
    wxMenu* add = frame->GetMenuBar()->GetMenu(frame->GetMenuBar()->FindMenu("Add"));
    ASSERT_NE(add, nullptr);
    const auto tail = [&]
    {
        std::vector<std::string> items = shelltest::menuItems(add);
        const auto anchor = std::find(items.begin(), items.end(), "&Configure...");
        return anchor == items.end() ? std::vector<std::string>{"no anchor"}
                                     : std::vector<std::string>(anchor + 1, items.end());
    };
    EXPECT_TRUE(tail().empty());
    frame->userViewHandler()->load(write("views.rynuvc", kCollection));
    EXPECT_EQ(tail(), (std::vector<std::string>{">Empty", ">Laps", "Speed", "Speed"}));
    frame->userViewHandler()->load(
        write("one.rynuvc", "<user_views><model><view name=\"G\"/></model></user_views>"));
    EXPECT_EQ(tail(), (std::vector<std::string>{"G"}));
}

} // namespace
