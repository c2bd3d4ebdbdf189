/*
 * Checks the tree model over a user view collection, an XML file of nested groups and views. The
 * fixture gives each test its own temporary folder, an application with the program's image
 * resources and a fresh model. Tests write XML text to a file, load it, address rows by their path
 * from the root and compare the whole tree as one string. Covered are loading, importing and
 * saving, edits such as move, remove and rename, and the icons stored in views, along with input
 * that has to be refused without changing the document.
 */
#include "tools_userviewmodel.h"

#include "scoped_ulvo_app.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <gtest/gtest.h>

#include <wx/base64.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

namespace uvfs = std::filesystem;
using ulvo::String;

// Gives the rows Laps, Empty and Speed under the root. Only the first view carries window titles,
// the others are bare, and Empty has no rows. The kept element lies outside model, so it is no row
// but still has to survive a save.
const char* const kCollection = R"(<?xml version="1.0" encoding="UTF-8"?>
<user_views><model>
  <group name="Laps">
    <view name="Lap times" id="a"><component><info title="Lap times"><window><properties><appearance><title value="Lap times"/></appearance></properties></window></info></component></view>
    <view name="Sectors"/>
    <view name="Splits"/>
  </group>
  <group name="Empty"/>
  <view name="Speed"/>
</model><kept/></user_views>)";

// Members are built in the order folder, app, model and destroyed in reverse, so the model is
// released while the application still exists.
class UserViewModelTest : public ::testing::Test
{
protected:
    UserViewModelTest()
    {
        // Clears what an earlier run with the same process id may have left. A missing folder is
        // no error here.
        uvfs::remove_all(folder);
        uvfs::create_directories(folder);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // The icon tests look pictures up by name, so the table is added before the model is
        // created.
        app.app().resources().addTable(programImageResources());
        model = new ryn::UserViewModel;
    }
    ~UserViewModelTest() override { uvfs::remove_all(folder); }

    String write(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(folder / name, std::ios::binary) << text;
        return String((folder / name).string());
    }
    // Returns the bytes unchanged, so line endings can be compared. A file that cannot be opened
    // reads as an empty string.
    static std::string read(const String& path)
    {
        std::ifstream in(path.utf8_string(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Walks down from the root, one row number per level. With kCollection at({}) is the root,
    // at({0}) is Laps and at({0, 2}) is Splits. Indexes are looked up anew on each call, so the
    // same path can name another row after an edit.
    ulvo::ModelIndex at(std::initializer_list<int> rows) const
    {
        ulvo::ModelIndex index = model->index(0, 0);
        for (int row : rows)
            index = model->index(row, 0, index);
        return index;
    }
    std::string name(const ulvo::ModelIndex& index) const
    {
        return model->text(index, ulvo::RoleText).utf8_string();
    }
    // The names below a group, "[...]" around each group's own rows.
    std::string tree(const ulvo::ModelIndex& parent) const
    {
        std::string out;
        for (int row = 0; row < model->rowCount(parent); ++row)
        {
            const ulvo::ModelIndex child = model->index(row, 0, parent);
            // The separator goes only between siblings. A group without rows prints as "Empty[]",
            // which tells it from a view, printed as the bare name.
            out += (out.empty() ? "" : " ") + name(child);
            if (model->isGroup(child))
                out += "[" + tree(child) + "]";
        }
        return out;
    }
    std::string tree() const { return tree(at({})); }
    // Encodes a black picture of the given size in memory. It needs the PNG handler that the
    // constructor registers.
    static std::string pngBase64Of(int width, int height)
    {
        wxImage image(width, height);
        wxMemoryOutputStream out;
        image.SaveFile(out, wxBITMAP_TYPE_PNG);
        std::vector<char> bytes(out.GetLength());
        out.CopyTo(bytes.data(), bytes.size());
        return std::string(wxBase64Encode(bytes.data(), bytes.size()).utf8_str());
    }
    // Wraps the data in a collection of one view without an id. Base64 has no square brackets, so
    // the data cannot end the CDATA section early.
    static std::string viewWithIcon(const std::string& data)
    {
        return "<user_views><model><view name=\"V\"><icon><data><![CDATA[" + data +
               "]]></data></icon></view></model></user_views>";
    }

    // One folder per test: ctest runs them side by side.
    const uvfs::path folder =
        uvfs::temp_directory_path() / ("userviewmodel-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declared before the model, so it is there first and goes last.
    ScopedUlvoApp app;
    ulvo::RCPtr<ryn::UserViewModel> model;
};

TEST_F(UserViewModelTest, ANewCollectionSavesAsFourLinesThatXmllintReads)
{
    const String path = String((folder / "new.rynuvc").string());
    ASSERT_TRUE(model->save(path));
    // The comparison is byte for byte, including the CRLF line ends and the empty model element.
    EXPECT_EQ(read(path), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                          "<user_views>\r\n"
                          "  <model/>\r\n"
                          "</user_views>\r\n");
    model->load(write("views.rynuvc", kCollection));
    ASSERT_TRUE(model->save(path));
    // The exit status is 0 only if xmllint runs and finds the file well formed, so the test needs
    // that tool on the path. The quotes keep the shell from splitting the file name.
    EXPECT_EQ(std::system(("xmllint --noout '" + path.utf8_string() + "'").c_str()), 0);
}

TEST_F(UserViewModelTest, TheTreeIsTheModelElementsChildrenAndSaveLoadGivesItBack)
{
    // The root is a row of its own, present before anything is loaded, and the groups and views
    // are its children.
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(name(at({})), "User Views");
    EXPECT_TRUE(model->isRoot(at({})));
    EXPECT_EQ(model->rowCount(at({})), 0);
    ASSERT_TRUE(model->load(write("views.rynuvc", kCollection)));
    EXPECT_EQ(tree(), "Laps[Lap times Sectors Splits] Empty[] Speed");
    EXPECT_EQ(model->parent(at({0, 2})), at({0}));
    EXPECT_EQ(model->parent(at({0})), at({}));
    EXPECT_FALSE(model->parent(at({})).isValid());
    EXPECT_FALSE(at({2, 0}).isValid()) << "views are leaves";
    // Empty is a group, yet with no rows it reports no children.
    EXPECT_FALSE(model->hasChildren(at({1})));

    // Gives Speed an icon before saving, so the round trip below also covers a stored picture.
    model->setIcon(at({2}), wxBitmap(wxImage(16, 16)));
    const String path = String((folder / "saved.rynuvc").string());
    ASSERT_TRUE(model->save(path));
    ulvo::RCPtr<ryn::UserViewModel> reread(new ryn::UserViewModel);
    ASSERT_TRUE(reread->load(path));
    EXPECT_EQ(reread->document().toString(), model->document().toString());
    EXPECT_NE(reread->document().document().findElement(L"user_views/kept"), nullptr)
        << "other content travels";
    // The helper at() walks only the fixture's model, so the path to Speed in the second model,
    // row 2 under the root, is spelled out.
    EXPECT_FALSE(
        ryn::readStoredViewIcon(*reread->elementAt(reread->index(2, 0, reread->index(0, 0)))).isEmpty());
}

TEST_F(UserViewModelTest, ImportAppendsEachTimeAndLoadReplacesEverything)
{
    const String path = write("views.rynuvc", kCollection);
    ASSERT_TRUE(model->importFile(path));
    ASSERT_TRUE(model->importFile(path));
    // Two imports of three top rows make six, with no merging by name: row 3 is a second Laps.
    EXPECT_EQ(model->rowCount(at({})), 6);
    EXPECT_EQ(name(at({3})), "Laps");
    ASSERT_TRUE(model->load(path));
    EXPECT_EQ(model->rowCount(at({})), 3);
}

TEST_F(UserViewModelTest, FilesThatAreNoCollectionFailAndChangeNothing)
{
    model->load(write("views.rynuvc", kCollection));
    const String before = model->document().toString();
    std::string deep;
    for (int i = 0; i < 1100; ++i)
        deep += "<group name=\"g\">";
    // Each case fails for its own reason: wrong root element, no model element, unclosed elements,
    // 1100 groups opened and not closed, and bytes that are no XML. The last string is built with
    // its length, because otherwise it would end at the first zero byte.
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"root.rynuvc", "<workspace><model/></workspace>"},
        {"nomodel.rynuvc", "<user_views><views/></user_views>"},
        {"broken.rynuvc", "<user_views><model>"},
        {"deep.rynuvc", "<user_views><model>" + deep},
        {"binary.rynuvc", std::string("\x89PNG\0\0", 6)},
    };
    for (const auto& c : cases)
    {
        const String path = write(c.name, c.content);
        EXPECT_FALSE(model->load(path)) << c.name;
        EXPECT_FALSE(model->importFile(path)) << c.name;
        // Compared after both a failed load and a failed import, so neither may leave a partly
        // replaced or partly extended document.
        EXPECT_EQ(model->document().toString(), before) << c.name;
    }
    EXPECT_FALSE(model->load(String((folder / "absent.rynuvc").string())));
}

TEST_F(UserViewModelTest, SeventyLevelsOfGroupsReadAndWalk)
{
    std::string nested;
    for (int i = 0; i < 70; ++i)
        nested += "<group name=\"g\">";
    nested += "<view name=\"deepest\"/>";
    for (int i = 0; i < 70; ++i)
        nested += "</group>";
    ASSERT_TRUE(model->load(write("deep.rynuvc", "<user_views><model>" + nested + "</model></user_views>")));
    ulvo::ModelIndex index = at({});
    // 70 steps lead from the root to the innermost group, and the 71st reaches the view inside it.
    for (int i = 0; i < 71; ++i)
        index = model->index(0, 0, index);
    EXPECT_EQ(name(index), "deepest");
    EXPECT_TRUE(model->save(String((folder / "deep2.rynuvc").string())));
}

TEST_F(UserViewModelTest, RemovingSelectsTheNextThePreviousOrTheGroup)
{
    model->load(write("views.rynuvc", kCollection));
    EXPECT_EQ(model->remove(at({})), at({})) << "the root stays";
    // Removes Sectors. Splits moves up into its row, so the same path on the next line removes
    // Splits, which has no next sibling.
    EXPECT_EQ(name(model->remove(at({0, 1}))), "Splits") << "a middle child: the next one";
    EXPECT_EQ(name(model->remove(at({0, 1}))), "Lap times") << "the last child: the previous one";
    const ulvo::ModelIndex group = model->remove(at({0, 0}));
    EXPECT_EQ(name(group), "Laps") << "no children left: the group";
    // The index returned by the previous removal is still valid and can be passed straight on.
    EXPECT_EQ(name(model->remove(group)), "Empty");
    EXPECT_EQ(tree(), "Empty[] Speed");
}

TEST_F(UserViewModelTest, MovesIntoGroupsOrBeforeViewsAndNeverIntoThemselves)
{
    model->load(write("views.rynuvc", kCollection));
    const std::string before = tree();
    // A refused move returns the index it was given, so the caller's selection stays where it was.
    // Here Laps would otherwise end up below itself.
    EXPECT_EQ(model->move(at({0}), at({0, 1})), at({0})) << "a group onto its own child";
    EXPECT_EQ(model->move(at({2}), at({2})), at({2}));
    EXPECT_EQ(model->move(at({}), at({2})), at({})) << "the root holds everything";
    EXPECT_EQ(tree(), before);

    // Dropping on a view puts the row before that view: Speed leaves the top level and lands ahead
    // of Sectors, inside Laps.
    EXPECT_EQ(name(model->move(at({2}), at({0, 1}))), "Speed");
    EXPECT_EQ(tree(), "Laps[Lap times Speed Sectors Splits] Empty[]") << "before the view, in its group";
    // Dropping on a group appends to it. The top rows do not shift, so at({1}) names Empty both
    // before and after the move.
    const ulvo::ModelIndex moved = model->move(at({0, 0}), at({1}));
    EXPECT_EQ(model->parent(moved), at({1}));
    EXPECT_EQ(tree(), "Laps[Speed Sectors Splits] Empty[Lap times]") << "into a group, last";
    EXPECT_EQ(name(model->addGroup(at({1}), L"New")), "New");
    EXPECT_EQ(tree(), "Laps[Speed Sectors Splits] Empty[Lap times New[]]");
}

TEST_F(UserViewModelTest, RenamingAViewRenamesTheWindowItRestoresTo)
{
    model->load(write("views.rynuvc", kCollection));
    int changes = 0;
    model->changed.connect([&] { ++changes; });
    model->rename(at({0, 0}), L"Best laps");
    model->rename(at({0, 1}), L"No window");
    model->rename(at({0}), L"Group");
    // One signal per rename: the first writes the name in three places and still counts once, and
    // a view without a window or a group counts as well.
    EXPECT_EQ(changes, 3);
    const String xml = model->xmlOf(at({0, 0}));
    EXPECT_TRUE(xml.StartsWith(L"<view name=\"Best laps\"")) << xml.utf8_string();
    EXPECT_NE(xml.Find(L"<info title=\"Best laps\">"), wxNOT_FOUND);
    EXPECT_NE(xml.Find(L"<title value=\"Best laps\""), wxNOT_FOUND);
    EXPECT_EQ(tree(), "Group[Best laps No window Splits] Empty[] Speed");
    // An invalid index gives an empty string.
    EXPECT_TRUE(model->xmlOf(ulvo::ModelIndex()).empty());
}

TEST_F(UserViewModelTest, IconsFollowKindCacheAndTheStoredPicture)
{
    const std::string icon16 = pngBase64Of(16, 16);
    // One row for each source of an icon: a group, a view with an id but no picture, and a view
    // with its own picture but no id.
    model->load(write("icons.rynuvc", "<user_views><model><group name=\"G\"/><view name=\"plain\" id=\"p\"/>"
                                      "<view name=\"own\"><icon><data><![CDATA[" +
                                          icon16 + "]]></data></icon></view></model></user_views>"));
    const String display = ulvo::gui::wx::ThemedPngIcon(L"display.png").name();
    EXPECT_EQ(model->icon(at({0})).name(), ulvo::gui::wx::ThemedPngIcon(L"folder-open.png").name());
    EXPECT_EQ(model->icon(at({0}), true).name(), ulvo::gui::wx::ThemedPngIcon(L"folder-closed.png").name());
    // This lookup comes before the icon is set on the same view further down, so that later step
    // has to replace what the cache holds for the id "p".
    EXPECT_EQ(model->icon(at({1})).name(), display);
    EXPECT_NE(model->icon(at({2})).name(), display);
    EXPECT_EQ(model->icon(at({2})).getBitmap(nullptr).GetSize(), wxSize(16, 16));

    // Without an id nothing is cached: a new icon shows at once.
    wxImage red(16, 16);
    red.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
    model->setIcon(at({2}), wxBitmap(red));
    // The picture loaded from the file was black, with red at 0, so 255 can only come from the new
    // one.
    EXPECT_EQ(model->icon(at({2})).getBitmap(nullptr).ConvertToImage().GetRed(3, 3), 255);
    // With an id the cache answers, and setting an icon replaces its entry.
    model->setIcon(at({1}), wxBitmap(red));
    EXPECT_EQ(model->icon(at({1})).getBitmap(nullptr).ConvertToImage().GetRed(3, 3), 255);
    // The view had no children when loaded, so the icon just set is the only one.
    EXPECT_EQ(model->elementAt(at({1}))->childCount(), 1u) << "one icon child";
}

TEST_F(UserViewModelTest, HostileIconsAreRefusedBeforeDecodingAndOthersDrawAt16)
{
    const struct
    {
        const char* what;
        std::string data;
        bool shown;
    } cases[] = {
        {"32 x 32, scaled", pngBase64Of(32, 32), true},
        {"300 x 300", pngBase64Of(300, 300), false},
        {"1 MiB of Base64", std::string(1u << 20, 'A'), false},
        {"no PNG", "SGVsbG8gd29ybGQsIG5vIHBpY3R1cmUgaGVyZSBhdCBhbGw=", false},
        {"no Base64", "!!!!", false},
    };
    for (const auto& c : cases)
    {
        // The load succeeds in every case: a picture that is refused does not make its collection
        // unreadable. As the view has no id, no case sees a cached icon from the one before.
        ASSERT_TRUE(model->load(write("icon.rynuvc", viewWithIcon(c.data)))) << c.what;
        const ulvo::gui::wx::Icon stored = ryn::readStoredViewIcon(*model->elementAt(at({0})));
        EXPECT_EQ(!stored.isEmpty(), c.shown) << c.what;
        if (c.shown)
        {
            EXPECT_EQ(stored.getBitmap(nullptr).GetSize(), wxSize(16, 16)) << c.what;
        }
        // With no usable stored picture the view still gets an icon to draw.
        EXPECT_FALSE(model->icon(at({0})).isEmpty()) << c.what;
    }
}

TEST_F(UserViewModelTest, AFailedSaveLeavesTheOldFileByteForByteAndNoTemporaryFile)
{
    model->load(write("views.rynuvc", kCollection));
    const String target = write("target.rynuvc", "old contents");
    // Without this, passing the size limit would end the test process instead of making the write
    // fail.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    // The collection is longer than 100 bytes, so the save cannot finish. Only the soft limit
    // changes, which lets it be raised again below.
    limit.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Held in a variable and checked once the limit is back, since the checks and their output
    // should not run under it.
    const bool ok = model->save(target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(read(target), "old contents");
    // A missing parent folder makes the save fail, and the listing below shows that it is not
    // created either.
    EXPECT_FALSE(model->save(String((folder / "missing" / "x.rynuvc").string())));
    std::vector<std::string> left;
    for (const auto& entry : uvfs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"target.rynuvc", "views.rynuvc"}));
}

} // namespace
