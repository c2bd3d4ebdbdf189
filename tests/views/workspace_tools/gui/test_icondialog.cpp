/*
 * Exercises the tab icon picker and the custom icon folder behind it, inside the sandbox set up by
 * the base fixture. Each test writes real PNG files, then goes through the dialog or the free
 * functions iconFromRef and saveCustomIcon, and checks both the returned state and the files left
 * in custom_icons. Modal questions are answered by a hook, so no test waits for a user. The last
 * test lowers a limit of the whole process and has to put it back before it checks anything.
 */
#include "tools_icondialog.h"

#include "../../notes/gui/notes_test_support.h"
#include "modal_answer_hook.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_button.h"

#include <wx/imagpng.h>
#include <wx/listctrl.h>

#include <csignal>
#include <filesystem>
#include <fstream>
// GCC 12 with the sanitizers at -O1 takes the std::function inside libstdc++'s std::regex for
// uninitialised: a false positive in the library's own code, reported where it is instantiated.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include <sys/resource.h>

namespace
{

using ulvo::String;

// Answers every modal dialog with one button, counting the questions.
class CountedAnswer : public TestModalHook
{
public:
    explicit CountedAnswer(int answer) : m_answer(answer) {}
    int asked = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++asked;
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

// Adds a custom icon folder and PNG writing to the notes window fixture, whose frame and sandbox
// the tests use.
class IconDialogTest : public NotesWindowTest
{
protected:
    void SetUp() override
    {
        NotesWindowTest::SetUp();
        // The handler list is global to the process and outlives a test, so the handler is added
        // only when absent. wxImage takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    std::filesystem::path folder() const
    {
        return std::filesystem::path(sandbox / "appdata") / "custom_icons";
    }
    std::string writePng(const std::filesystem::path& path, int side)
    {
        std::filesystem::create_directories(path.parent_path());
        wxImage image(side, side);
        image.SetRGB(wxRect(0, 0, side, side), 10, 120, 200);
        EXPECT_TRUE(image.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
        return path.string();
    }
    std::vector<std::filesystem::path> customFiles() const
    {
        std::vector<std::filesystem::path> files;
        // Iterating a missing directory throws, so a folder that was never created counts as
        // holding no files.
        if (std::filesystem::exists(folder()))
            for (const auto& entry : std::filesystem::directory_iterator(folder()))
                files.push_back(entry.path());
        return files;
    }
};

TEST_F(IconDialogTest, ALargePictureIsInstalledResizedUnderANewNameOnlyAfterOk)
{
    // 32 pixels a side is more than the 16 x 16 an installed icon ends up with, which is what
    // brings up the question.
    const std::string source = writePng(std::filesystem::path(sandbox / "pictures") / "big.png", 32);
    ryn::IconDialog dialog(frame, L"Select Tab Icon");
    {
        // Each answer lives in its own block, so the cancelling one is gone before the accepting
        // one is created.
        CountedAnswer cancel(wxID_CANCEL);
        EXPECT_FALSE(dialog.installIconFile(source));
        EXPECT_EQ(cancel.asked, 1);
    }
    EXPECT_TRUE(customFiles().empty());
    {
        CountedAnswer ok(wxID_OK);
        // The same source is installed twice on purpose: two files must result, so a second
        // install neither reuses nor overwrites the first.
        EXPECT_TRUE(dialog.installIconFile(source));
        EXPECT_TRUE(dialog.installIconFile(source));
    }
    const auto files = customFiles();
    // Stops here on a wrong count, since the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ(files.size(), 2u);
    const std::regex uuidName("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png");
    for (const auto& file : files)
    {
        EXPECT_TRUE(std::regex_match(file.filename().string(), uuidName)) << file;
        wxImage installed(file.string(), wxBITMAP_TYPE_PNG);
        EXPECT_EQ(installed.GetSize(), wxSize(16, 16));
    }
    const ryn::IconRef selected = dialog.selection();
    EXPECT_EQ(selected.kind, ryn::IconCustom);
    EXPECT_TRUE(dialog.deleteButton()->IsEnabled());
}

TEST_F(IconDialogTest, HandCopiedPicturesAreListedAndOnlyCustomIconsCanBeDeleted)
{
    // The picture has to be in the folder before the dialog is built, because the entries are
    // checked without any reload.
    writePng(folder() / "hand copied.png", 16);
    ryn::IconDialog dialog(frame, L"Select Tab Icon");
    const std::size_t builtIn = ryn::builtInTabIconNames().size();
    ASSERT_EQ(builtIn, 126u);
    ASSERT_EQ(dialog.entries().size(), builtIn + 1);
    EXPECT_EQ(dialog.entries().back().name, L"hand copied.png");
    EXPECT_FALSE(ryn::iconFromRef(dialog.entries().back()).isEmpty());

    // The two listings of one built-in name select as the first.
    dialog.select({ryn::IconBuiltIn, L"icon_camera_png"});
    EXPECT_EQ(dialog.listCtrl()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 8);
    EXPECT_FALSE(dialog.deleteButton()->IsEnabled());
    // Called directly, past the disabled button: deleteIcon itself has to leave a built-in entry
    // alone.
    dialog.deleteIcon();
    EXPECT_EQ(dialog.entries().size(), builtIn + 1);

    dialog.select(dialog.entries().back());
    EXPECT_TRUE(dialog.deleteButton()->IsEnabled());
    dialog.deleteIcon();
    EXPECT_EQ(dialog.entries().size(), builtIn);
    EXPECT_TRUE(customFiles().empty());
    // After a deletion the selection falls back to the first built-in icon. That is item 0, the
    // one whose selected state is cleared next.
    EXPECT_EQ(dialog.selection().name, ryn::builtInTabIconNames().front());
    // Nothing selected reads as no icon.
    dialog.listCtrl()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    EXPECT_EQ(dialog.selection().kind, ryn::IconNone);
}

TEST_F(IconDialogTest, NamesFromProjectsReadNothingOutsideTheFolderNorOversizedPictures)
{
    // This file really exists one level above the folder, so an empty icon for ../outside.png
    // comes from the name and not from a missing file.
    writePng(std::filesystem::path(sandbox / "appdata") / "outside.png", 16);
    writePng(folder() / "inside.png", 16);
    for (const wchar_t* name : {L"../outside.png", L"..", L".", L"", L"sub/inside.png", L"..\\outside.png"})
        EXPECT_TRUE(ryn::iconFromRef({ryn::IconCustom, name}).isEmpty()) << String(name);
    EXPECT_FALSE(ryn::iconFromRef({ryn::IconCustom, L"inside.png"}).isEmpty());
    // The name was just shown to load, so here the unknown kind alone leads to the empty icon.
    EXPECT_TRUE(ryn::iconFromRef({7, L"inside.png"}).isEmpty());

    // A header naming a picture beyond the limit is not decoded.
    std::string bytes;
    {
        std::ifstream in((folder() / "inside.png").string(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // In a PNG, bytes 16 to 19 hold the width, highest byte first: 00 00 10 01 makes it 4097. The
    // remaining bytes stay those of the 16 x 16 picture.
    bytes[16] = 0;
    bytes[17] = 0;
    bytes[18] = 0x10;
    bytes[19] = 0x01;
    std::ofstream((folder() / "huge.png").string(), std::ios::binary) << bytes;
    EXPECT_TRUE(ryn::iconFromRef({ryn::IconCustom, L"huge.png"}).isEmpty());
}

TEST_F(IconDialogTest, AFailedSaveLeavesNoFileBehind)
{
    std::filesystem::create_directories(folder());
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), 1, 2, 3);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, which the save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    // Only the soft limit is lowered, so the process may raise it again afterwards. Ten bytes
    // cannot hold a PNG, whose signature alone takes eight.
    limit.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    String path;
    // The result is kept and checked only after limit and signal are restored, so the test's own
    // reporting does not run under the limit.
    const bool saved16 = ryn::saveCustomIcon(wxBitmap(image), path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved16);
    EXPECT_TRUE(customFiles().empty());
    String none;
    // An invalid bitmap fails as well and leaves the path argument empty.
    EXPECT_FALSE(ryn::saveCustomIcon(wxBitmap(), none));
    EXPECT_TRUE(none.empty());
}

} // namespace
