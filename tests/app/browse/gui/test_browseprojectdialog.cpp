/*
 * Tests the project browse dialog, whose notes and thumbnail are filled in by a reader thread, and
 * the function that reads one project file. Small projects are written with pictures of a single
 * colour, so one pixel of the preview tells which file it shows. Dialog tests wait twice: for the
 * folder listing before they select, and for the reader to be gone before they look at what it
 * delivered. The last test uses a reader without a dialog and follows it by its guarded pointer
 * and the number of threads in the process.
 */
#include "browse_projectdialog.h"
#include "browse_projectinforeader.h"
#include "filebrowser_panel.h"

#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"
#include "ulvo_archivexml.h"
#include "ulvo_base64.h"
#include "ulvo_gui_wx_filelistgrid.h"
#include "ulvo_gui_wx_filelistmodel.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_textedit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/imagpng.h>
#include <wx/modalhook.h>
#include <wx/mstream.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace browseprojectdialog_test
{

using ulvo::ShellPath;
using ulvo::String;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;
namespace stdfs = std::filesystem;

std::vector<std::uint8_t> pngBytes(const wxImage& image)
{
    // Handlers are kept in a list for the whole process, and wx owns those added to it, so the PNG
    // handler is added once and not deleted here.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream stream;
    image.SaveFile(stream, wxBITMAP_TYPE_PNG);
    std::vector<std::uint8_t> bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A 1 x 1 PNG whose header claims `side` x `side`.
std::vector<std::uint8_t> pngClaiming(std::uint32_t side)
{
    std::vector<std::uint8_t> bytes = pngBytes(wxImage(1, 1));
    // In a PNG the width lies in bytes 16 to 19 and the height in bytes 20 to 23, highest byte
    // first. A side of 20000 is written as 00 00 4E 20 in both places.
    for (int i = 0; i < 4; ++i)
        bytes[16 + i] = bytes[20 + i] = std::uint8_t(side >> (24 - 8 * i));
    return bytes;
}

// A project document in the saved layout: notes, then two work pages, the second current.
void writeProject(const std::string& path, const std::optional<String>& notes,
                  const std::optional<std::vector<std::uint8_t>>& thumbnail)
{
    ulvo::ArchiveXml archive(pathText(path), 2);
    // Each guard steps back out of one element when its scope ends. The data element has a block
    // of its own, so the archive is back in project before layout is entered; the later guards
    // unwind together at the end.
    ulvo::Archive::LeaveChildGuard leaveProject(archive);
    archive.enterChild(L"project");
    {
        ulvo::Archive::LeaveChildGuard leaveData(archive);
        archive.enterChild(L"data");
        if (notes)
        {
            String text = *notes;
            archive.childText(L"notes", text);
        }
    }
    ulvo::Archive::LeaveChildGuard leaveLayout(archive);
    archive.enterChild(L"layout");
    ulvo::Archive::LeaveChildGuard leaveTabs(archive);
    archive.enterChild(L"tabs");
    for (int i = 0; i < 2; ++i)
    {
        ulvo::Archive::LeaveChildGuard leaveTab(archive);
        archive.enterChild(L"tab");
        // The first page stays empty. Without a thumbnail the second one does too, and then no
        // page is marked as current.
        if (i == 0 || !thumbnail)
            continue;
        String current = L"1";
        archive.namedValue(L"current_tab", current);
        ulvo::Archive::LeaveChildGuard leaveThumbnail(archive);
        archive.enterChild(L"thumbnail");
        std::string data = ulvo::base64Encode(thumbnail->data(), thumbnail->size());
        archive.childText(L"data", data);
    }
}

// Linux lists each thread of the process as an entry in this folder. The entries . and .. are
// skipped, and the result is 0 if the folder cannot be opened.
int threadCount()
{
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task"))
    {
        while (const dirent* entry = ::readdir(tasks))
            count += entry->d_name[0] != '.';
        ::closedir(tasks);
    }
    return count;
}

class BrowseProjectDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        app.app().resources().addTable(programImageResources());
        stdfs::create_directories(sandbox / "projects/sub");
        wxImage red(32, 16);
        red.SetRGB(wxRect(0, 0, 32, 16), 255, 0, 0);
        wxImage blue(16, 16);
        blue.SetRGB(wxRect(0, 0, 16, 16), 0, 0, 255);
        writeProject(sandbox / "projects/red.rynp", String(L"Red notes"), pngBytes(red));
        writeProject(sandbox / "projects/blue.rynp", String(L"Blue notes"), pngBytes(blue));
        writeProject(sandbox / "projects/bare.rynp", std::nullopt, std::nullopt);
        ShownFrameFixture::SetUp();
        // Makes the frame the application's main window, which is the one the last test closes.
        wxTheApp->SetTopWindow(frame);
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }
    BrowseProjectDialog& make(bool saveMode)
    {
        dialog = new BrowseProjectDialog(frame, L"Open Project", saveMode);
        dialog->browser()->fileList()->fileModel().listingThread().finished.connect(
            [this](int id, bool) { shownListing = std::max(shownListing, id); });
        dialog->Show();
        settle();
        return *dialog;
    }
    String path(const std::string& relative) const { return pathText(sandbox / relative); }
    void show(const std::string& folder)
    {
        dialog->navigateTo(path(folder), false);
        // The folder watch may ask for a newer listing meanwhile, which the rows then wait for.
        ASSERT_TRUE(pumpGuiUntil(
            [&] { return shownListing >= dialog->browser()->fileList()->fileModel().latestRequestId(); }));
        runPosted();
    }
    // The file model looks the path up, so show has to come first. The reader started by the
    // selection may still be at work on return; call readersDone before checking what it read.
    void select(const std::string& name)
    {
        ulvo::gui::wx::FileListGrid* list = dialog->browser()->fileList();
        list->setRootSelection(list->fileModel().selectionOfPaths({ShellPath::fromParsingName(path(name))}));
        runPosted();
    }
    // True as soon as the dialog holds no reader, so also at once when the selection started none.
    // Pumping events is what lets the reader's result arrive.
    bool readersDone()
    {
        return pumpGuiUntil([this] { return !dialog->reader(); });
    }
    wxColour thumbnailCentre() const
    {
        // The centre lies inside the picture at any scale, and with a single colour per file it is
        // enough to tell red from blue.
        const wxImage image = dialog->thumbnail()->bitmap().ConvertToImage();
        return wxColour(image.GetRed(image.GetWidth() / 2, image.GetHeight() / 2),
                        image.GetGreen(image.GetWidth() / 2, image.GetHeight() / 2),
                        image.GetBlue(image.GetWidth() / 2, image.GetHeight() / 2));
    }

    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    BrowseProjectDialog* dialog = nullptr;
    int shownListing = -1;
};

TEST_F(BrowseProjectDialogTest, QuickSelectionChangesEndWithTheLastFilesNotesAndThumbnail)
{
    make(false);
    show("projects");
    select("projects/red.rynp");
    // Selected without waiting for red, whose reader may still be running. A late result for red
    // must not replace blue.
    select("projects/blue.rynp");
    ASSERT_TRUE(readersDone());
    EXPECT_EQ(dialog->notes(), L"Blue notes");
    EXPECT_EQ(thumbnailCentre(), wxColour(0, 0, 255));

    select("projects/bare.rynp");
    ASSERT_TRUE(readersDone());
    EXPECT_EQ(dialog->notes(), String());

    // No wait here: a folder has nothing to read, so the notes must be empty as soon as the
    // selection has changed.
    select("projects/sub");
    EXPECT_EQ(dialog->notes(), String());
}

TEST_F(BrowseProjectDialogTest, SaveModeAddsTheExtensionEntersFoldersAndKeepsTheNotes)
{
    make(true);
    show("projects");
    dialog->setNotes(L"my notes");
    select("projects/red.rynp");
    EXPECT_EQ(dialog->notes(), L"my notes");
    EXPECT_EQ(dialog->thumbnail(), nullptr);

    dialog->browser()->nameField()->setText(L"new");
    EXPECT_EQ(dialog->resultPath(), path("projects/new.rynp"));
    // An existing folder wins over a file name: accept enters sub instead of returning
    // projects/sub.rynp. The name typed next is then taken inside that folder.
    dialog->browser()->nameField()->setText(L"sub");
    dialog->accept();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->currentFolder(), path("projects/sub"));
    dialog->browser()->nameField()->setText(L"new");
    dialog->accept();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), BrowseProjectDialog::kOk);
    EXPECT_EQ(dialog->resultPath(), path("projects/sub/new.rynp"));
}

TEST(ProjectFileInfo, OnlyRegularDocumentsWithinBoundsAreRead)
{
    testsupport::Sandbox sandbox;
    // The small file claims 400 million pixels. The picture has to be refused while the notes of
    // the same project are still read.
    writeProject(sandbox / "huge-picture.rynp", String(L"notes"), pngClaiming(20000));
    // Opening this pipe for reading would wait for a writer that never comes, so it has to be
    // turned away before it is opened that way.
    ASSERT_EQ(::mkfifo((sandbox / "pipe.rynp").c_str(), 0600), 0);
    {
        std::ofstream sparse(sandbox / "big.rynp", std::ios::binary);
        sparse << "<project><data><notes>big</notes></data>";
        // Leaves a gap up to 65 MiB, which makes the file large without filling the disk. Its
        // notes stand right at the start, so empty notes show that the file was refused and not
        // read in part.
        sparse.seekp(65ll * 1024 * 1024);
        sparse << "</project>";
    }
    ProjectFileInfo info;
    info.path = pathText(sandbox / "huge-picture.rynp");
    readProjectFileInfo(info);
    EXPECT_EQ(info.notes, L"notes");
    EXPECT_FALSE(info.thumbnail.IsOk());
    for (const char* name : {"pipe.rynp", "big.rynp", "missing.rynp"})
    {
        ProjectFileInfo skipped;
        skipped.path = pathText(sandbox / name);
        readProjectFileInfo(skipped);
        EXPECT_EQ(skipped.notes, String()) << name;
    }
}

TEST_F(BrowseProjectDialogTest, ClosingTheMainWindowStopsTheReaderAndALaterCloseIsSafe)
{
    // Runs after the reader's handler and keeps the frame for the fixture.
    frame->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) { event.Veto(); });
    // Taken before the reader starts, so a return to this number means that its thread has ended.
    const int before = threadCount();
    // The same file 200 times gives the reader enough work to be still busy, most likely, when the
    // close event arrives.
    std::vector<String> paths(200, path("projects/red.rynp"));
    // Not deleted by the test: the close event has to bring the reader to its end, and the guarded
    // pointer turns null when the object is destroyed.
    auto* reader = new ProjectInfoReaderThread(paths);
    const ulvo::GuardedPtr<ProjectInfoReaderThread> alive(reader);
    reader->start();
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, frame->GetId());
    close.SetEventObject(frame);
    close.SetCanVeto(true);
    frame->ProcessWindowEvent(close);
    EXPECT_FALSE(alive);
    // The system may list a thread for a moment after it has ended, so the count is polled rather
    // than checked once.
    EXPECT_TRUE(pumpGuiUntil([&] { return threadCount() == before; }));
    // The handler is gone with the reader: a stale one would run on the reader's freed memory,
    // which blocks of its size now overwrite.
    std::vector<std::unique_ptr<char[]>> poison;
    // Several blocks of the reader's size make it likely that one of them lands on the memory it
    // had.
    for (int i = 0; i < 16; ++i)
    {
        poison.emplace_back(new char[sizeof(ProjectInfoReaderThread)]);
        std::memset(poison.back().get(), 0xA5, sizeof(ProjectInfoReaderThread));
    }
    frame->ProcessWindowEvent(close);
    runPosted();
}

} // namespace browseprojectdialog_test
