/*
 * Checks the template list against real files that the tests write to the user's and the shared
 * template folder. Building the picker lists the names at once, while a reader thread loads notes
 * and thumbnails, so tests call makePicker and then wait in allRead before they look at records or
 * pictures. The guarded pointer to the reader turns null when the reader is gone, which marks both
 * the end of reading and a finished shutdown. The thumbnail limits are also tested without a
 * window, through the PNG check and readTemplate.
 */
#include "project_newprojectdialog.h"
#include "project_templatepicker.h"
#include "settings_usersettings.h"

#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "test_sandbox.h"
#include "ulvo_archivexml.h"
#include "ulvo_base64.h"
#include "ulvo_gui_wx_bitmapserialize.h"
#include "ulvo_gui_wx_programresources.h"

#include <gtest/gtest.h>
#include <wx/imagpng.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

namespace stdfs = std::filesystem;
using ulvo::testing::pathText;
using ulvo::testing::pumpGuiUntil;

std::vector<std::uint8_t> pngBytes(const wxImage& image)
{
    // wxWidgets can only save a PNG once its handler is registered; the lookup keeps repeated
    // calls from adding a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream stream;
    image.SaveFile(stream, wxBITMAP_TYPE_PNG);
    std::vector<std::uint8_t> bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A PNG of 1 x 1 whose header claims `width` x `height`.
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> bytes = pngBytes(wxImage(1, 1));
    for (int i = 0; i < 4; ++i)
    {
        // In a PNG the 8-byte signature and the 8 bytes of chunk length and type come before the
        // header's fields, so the width starts at byte 16 and the height at 20, both big-endian.
        // For 1025 the shifts 24, 16, 8 and 0 give the bytes 0, 0, 4, 1. The chunk's checksum
        // stays that of the 1 x 1 picture.
        bytes[16 + i] = std::uint8_t(width >> (24 - 8 * i));
        bytes[20 + i] = std::uint8_t(height >> (24 - 8 * i));
    }
    return bytes;
}

// A template in the project file layout; its second tab is the current one.
void writeTemplate(const std::string& path, const std::optional<std::vector<std::uint8_t>>& thumbnail = {},
                   const ulvo::String& notes = L"")
{
    ulvo::ArchiveXml archive(pathText(path), 2);
    // Each guard is made before its enterChild and leaves that element when its scope ends. Those
    // at function scope unwind in reverse, tabs, layout, project, and all of them before the
    // archive, which therefore has to be declared first.
    ulvo::Archive::LeaveChildGuard leaveProject(archive);
    archive.enterChild(L"project");
    {
        ulvo::Archive::LeaveChildGuard leaveData(archive);
        archive.enterChild(L"data");
        ulvo::String text = notes;
        archive.childText(L"notes", text);
    }
    ulvo::Archive::LeaveChildGuard leaveLayout(archive);
    archive.enterChild(L"layout");
    ulvo::Archive::LeaveChildGuard leaveTabs(archive);
    archive.enterChild(L"tabs");
    for (int i = 0; i < 2; ++i)
    {
        ulvo::Archive::LeaveChildGuard leaveTab(archive);
        archive.enterChild(L"tab");
        // The first tab stays empty, and without a thumbnail so does the second. `continue` still
        // destroys leaveTab, so the element is closed either way.
        if (i == 0 || !thumbnail)
            continue;
        ulvo::String current = L"current_tab";
        archive.namedValue(L"current_tab", current);
        ulvo::Archive::LeaveChildGuard leaveThumbnail(archive);
        archive.enterChild(L"thumbnail");
        std::string data = ulvo::base64Encode(thumbnail->data(), thumbnail->size());
        archive.childText(L"data", data);
    }
}

wxImage halves(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height / 2), 255, 0, 0);
    image.SetRGB(wxRect(0, height / 2, width, height - height / 2), 0, 0, 255);
    return image;
}

class TemplatePickerTest : public ::testing::Test
{
protected:
    TemplatePickerTest()
    {
        app.app().resources().addTable(programImageResources());
        userFolder = UserSettings::instance().templatesFolder().utf8_string();
        sharedFolder = sharedTemplatesFolder().utf8_string();
        stdfs::create_directories(userFolder);
        stdfs::create_directories(sharedFolder);
    }
    ~TemplatePickerTest() override
    {
        // Deleting the frame takes its child, the picker, with it; pumping then lets the reader go
        // while the sandbox and the app still exist. Tests that made no frame leave it null, and
        // deleting null does nothing.
        delete frame;
        pumpGuiUntil([this] { return !reader; });
    }

    TemplatePicker& makePicker()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "templates", wxDefaultPosition, wxSize(400, 300));
        picker = new TemplatePicker(frame);
        // Kept separately because it is still consulted after the picker has been deleted.
        reader = picker->reader();
        frame->Show();
        return *picker;
    }
    bool allRead()
    {
        return pumpGuiUntil([this] { return !reader; });
    }
    std::vector<ulvo::String> names() const
    {
        std::vector<ulvo::String> out;
        for (long i = 0; i < picker->list()->GetItemCount(); ++i)
            out.push_back(picker->list()->GetItemText(i));
        return out;
    }
    wxImage picture(long item) const
    {
        // A list item holds only the index of its picture, so the item is queried with the image
        // mask and the bitmap then comes from the picker's image list.
        wxListItem info;
        info.SetId(item);
        info.SetMask(wxLIST_MASK_IMAGE);
        picker->list()->GetItem(info);
        return picker->images().GetBitmap(info.GetImage()).ConvertToImage();
    }
    long itemNamed(const wxString& name) const { return picker->list()->FindItem(-1, name); }

    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    std::string userFolder;
    std::string sharedFolder;
    wxFrame* frame = nullptr;
    TemplatePicker* picker = nullptr;
    ulvo::GuardedPtr<DefaultTabsReaderThread> reader;
};

wxColour pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(TemplatePickerTest, WithoutTemplatesOnlyEmptyProjectIsListedAndSelected)
{
    stdfs::remove_all(sharedFolder);
    TemplatePicker& p = makePicker();
    EXPECT_EQ(names(), std::vector<ulvo::String>{L"Empty Project"});
    EXPECT_TRUE(p.hasSelection());
    EXPECT_EQ(p.selectedTemplatePath(), L"");
    EXPECT_FALSE(p.reader());
    // The shared folder belongs to all users: the picker makes nothing there.
    EXPECT_FALSE(stdfs::exists(sharedFolder));
}

TEST_F(TemplatePickerTest, TemplatesFollowEmptyProjectByCodeUnitsFromBothFolders)
{
    for (const char* name : {"beta", "Zed", "alpha"})
        writeTemplate(userFolder + "/" + name + ".rynt");
    writeTemplate(sharedFolder + "/Alpha.rynt", {}, L"shared notes");
    writeTemplate(userFolder + "/other.rynp");
    TemplatePicker& p = makePicker();
    // By code units capitals come before small letters: A is 65, Z 90, a 97, b 98. Empty Project
    // keeps row 0 outside this order, and the .rynp file is not listed.
    EXPECT_EQ(names(), (std::vector<ulvo::String>{L"Empty Project", L"Alpha", L"Zed", L"alpha", L"beta"}));
    ASSERT_TRUE(allRead());
    EXPECT_EQ(p.record(1).notes, L"shared notes");
    EXPECT_EQ(p.record(1).path, pathText(sharedFolder + "/Alpha.rynt"));

    p.list()->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(p.selectedTemplatePath(), pathText(userFolder + "/alpha.rynt"));
}

TEST_F(TemplatePickerTest, ThumbnailsAreScaledToTheWidthAndFramed)
{
    writeTemplate(userFolder + "/wide.rynt", pngBytes(halves(128, 64)));
    writeTemplate(userFolder + "/tall.rynt", pngBytes(halves(64, 128)));
    writeTemplate(userFolder + "/none.rynt");
    makePicker();
    // Row 0 is Empty Project, which has no file and so no thumbnail: its picture is the reference
    // for the generic one.
    const wxImage generic = picture(0);
    ASSERT_TRUE(allRead());
    const wxColour shadow(51, 51, 51);
    const wxColour grey = wxGREY_PEN->GetColour();
    const wxColour red(255, 0, 0);
    const wxColour blue(0, 0, 255);

    const wxImage wide = picture(itemNamed("wide"));
    // The image is one pixel wider and higher than the 64 x 64 picture area. The shadow is sampled
    // at index 64, the grey frame line at columns 0 and 63.
    ASSERT_EQ(wide.GetSize(), wxSize(65, 65));
    EXPECT_EQ(pixel(wide, 64, 64), shadow);
    EXPECT_EQ(pixel(wide, 0, 30), grey);
    EXPECT_EQ(pixel(wide, 63, 30), grey);
    // 64 x 32 from row 16 on: red above blue, background outside.
    EXPECT_NE(pixel(wide, 32, 10), red);
    // halves(128, 64) shrinks by two, so red fills rows 16 to 31 and blue rows 32 to 47; row 10
    // lies above the picture and row 52 below it.
    EXPECT_EQ(pixel(wide, 32, 20), red);
    EXPECT_EQ(pixel(wide, 32, 40), blue);
    EXPECT_NE(pixel(wide, 32, 52), blue);

    // 64 x 128 centred: rows 32 to 95 of the picture show, the rest is cut off at the frame.
    const wxImage tall = picture(itemNamed("tall"));
    // A shown row is the source row less 32: row 10 shows source row 42, in the red half, and row
    // 50 shows row 82, in the blue half that starts at 64.
    EXPECT_EQ(pixel(tall, 32, 10), red);
    EXPECT_EQ(pixel(tall, 32, 50), blue);
    EXPECT_EQ(pixel(tall, 32, 64), shadow);
    EXPECT_EQ(pixel(tall, 64, 64), shadow);

    const wxImage none = picture(itemNamed("none"));
    ASSERT_TRUE(none.IsOk() && generic.IsOk());
    EXPECT_TRUE(std::equal(none.GetData(), none.GetData() + 65 * 65 * 3, generic.GetData()));
}

TEST_F(TemplatePickerTest, AThumbnailDeclaringHugeDimensionsKeepsTheGenericPicture)
{
    const struct
    {
        std::uint32_t width, height;
        bool accepted;
    } cases[] = {
        {20000, 20000, false}, {1025, 10, false}, {10, 1025, false}, {0, 10, false}, {1024, 1024, true}};
    for (const auto& c : cases)
        EXPECT_EQ(isAcceptableThumbnailPng(pngClaiming(c.width, c.height)), c.accepted)
            << c.width << "x" << c.height;
    std::vector<std::uint8_t> notPng = pngClaiming(10, 10);
    // Byte 1 is the "P" of the PNG signature. The dimensions stay at an acceptable 10 x 10, so the
    // refusal can only come from the signature.
    notPng[1] = 'X';
    EXPECT_FALSE(isAcceptableThumbnailPng(notPng));
    std::vector<std::uint8_t> tooMuch = pngClaiming(10, 10);
    // The header is still acceptable; one byte beyond the limit is enough for the refusal.
    tooMuch.resize(kMaximumThumbnailBytes + 1);
    EXPECT_FALSE(isAcceptableThumbnailPng(tooMuch));

    writeTemplate(userFolder + "/huge.rynt", pngClaiming(20000, 20000));
    // A real picture beyond the side limit; it packs small, but decoded it is megabytes.
    writeTemplate(userFolder + "/large.rynt", pngBytes(halves(2000, 1500)));
    for (const char* name : {"huge", "large"})
    {
        TabFileInfo info;
        info.path = pathText(userFolder + "/" + name + ".rynt");
        // Called directly, so that the refusal shows in the record itself; the picker further down
        // shows what the user sees as a result.
        readTemplate(info);
        EXPECT_FALSE(info.thumbnail.IsOk()) << name;
    }

    makePicker();
    const wxImage generic = picture(0);
    ASSERT_TRUE(allRead());
    for (const char* name : {"huge", "large"})
    {
        const wxImage shown = picture(itemNamed(name));
        EXPECT_TRUE(std::equal(shown.GetData(), shown.GetData() + 65 * 65 * 3, generic.GetData())) << name;
    }
}

TEST_F(TemplatePickerTest, AnUnreadableTemplateKeepsNothingButItsName)
{
    std::FILE* file = std::fopen((userFolder + "/broken.rynt").c_str(), "w");
    // The text breaks off inside the notes. The part before the break, "half", must not reach the
    // record.
    std::fputs("<project><data><notes>half", file);
    std::fclose(file);
    TemplatePicker& p = makePicker();
    ASSERT_TRUE(allRead());
    const long item = itemNamed("broken");
    ASSERT_NE(item, -1);
    EXPECT_TRUE(p.record(item).notes.empty());
    EXPECT_FALSE(p.record(item).thumbnail.IsOk());
}

std::size_t threadCount()
{
    // Linux keeps one directory entry here for each thread of the process, so threads started by
    // the toolkit count too.
    return std::size_t(
        std::distance(stdfs::directory_iterator("/proc/self/task"), stdfs::directory_iterator()));
}

TEST_F(TemplatePickerTest, ClosingWhileReadingLeavesNoReaderThread)
{
    // The toolkit starts helper threads of its own with the first window.
    makePicker();
    delete frame;
    const std::size_t before = threadCount();
    // Large enough that the reader is still busy when the picker goes.
    const std::vector<std::uint8_t> thumbnail = pngBytes(halves(1024, 1024));
    for (int i = 0; i < 30; ++i)
        writeTemplate(userFolder + "/t" + std::to_string(i) + ".rynt", thumbnail);
    makePicker();
    ASSERT_TRUE(reader);
    delete frame;
    // The fixture's destructor deletes frame again, so it must not keep the old address.
    frame = nullptr;
    EXPECT_TRUE(pumpGuiUntil([this] { return !reader; }));
    // The pointer tells that the reader object is gone, the count that the system has dropped its
    // thread as well. The thread may end a moment later, so the count is polled rather than read
    // once.
    EXPECT_TRUE(pumpGuiUntil([&] { return threadCount() == before; }));
}

TEST_F(TemplatePickerTest, ActivatingEmptyProjectEmitsTheEmptyPath)
{
    writeTemplate(userFolder + "/a.rynt");
    TemplatePicker& p = makePicker();
    std::vector<ulvo::String> activated;
    p.templateActivated.connect([&](const ulvo::String& path) { activated.push_back(path); });
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    // The key event is sent to the list's first child window, because the generic wxListCtrl
    // handles characters there and not in the outer control.
    wxWindow* target = p.list()->GetChildren().GetFirst()->GetData();
    target->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(activated, std::vector<ulvo::String>{L""});
}

TEST_F(TemplatePickerTest, TheNewProjectDialogConfirmsOnActivation)
{
    writeTemplate(userFolder + "/a.rynt");
    NewProjectDialog dialog(nullptr);
    dialog.Show();
    wxListCtrl* list = dialog.templatePicker()->list();
    list->SetItemState(1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EXPECT_EQ(dialog.templatePath(), pathText(userFolder + "/a.rynt"));
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    list->GetChildren().GetFirst()->GetData()->GetEventHandler()->ProcessEvent(enter);
    EXPECT_FALSE(dialog.IsShown());
    // The dialog is a local, so it is destroyed before the fixture; handing over its reader makes
    // the fixture's destructor wait for that thread too.
    reader = dialog.templatePicker()->reader();
}

} // namespace
