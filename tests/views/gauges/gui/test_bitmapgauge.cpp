/*
 * Draws a bitmap gauge with small pictures written to a temporary folder and checks where their
 * pixels land, then exercises the same gauge through its property editor, its dialog and its view.
 * The base fixture supplies the pictures, a gauge and helpers: load() sets a file and returns the
 * message it left, drawn() renders the gauge and redBounds() finds the picture in the result. The
 * rectangle has to be set before drawn(), which sizes its target by it. The dialog and view
 * fixtures build on this one but work on the gauge inside a view.
 */
#include "gauges_bitmapconfigdialog.h"
#include "gauges_bitmapgauge.h"
#include "gauges_bitmapview.h"
#include "gauges_registration.h"
#include "gauges_renderer.h"
#include "gauges_test_properties.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_propertyeditors.h"
#include "ulvo_propertymodel.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using ryn::BitmapGauge;
using ulvo::String;

// Blue background, red pictures and a black target keep background, picture and untouched pixels
// apart.
const wxColour kBitmapBackground(0, 0, 255);

// A file folder of its own, pictures written into it, and a gauge over a blue background.
class BitmapGaugeTest : public ShownFrameFixture
{
protected:
    BitmapGaugeTest()
    {
        // The process id keeps test programs running side by side out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("ryn-bitmap-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // wxWidgets takes over the handler and frees it. Its list lasts for the whole process, so
        // the handler is added only if it is not there yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        gauge.setBackgroundColour(ulvo::gui::wx::SmartColour(kBitmapBackground));
    }
    ~BitmapGaugeTest() override { std::filesystem::remove_all(folder); }

    String pathOf(const char* name) const { return String((folder / name).string()); }
    String writeImage(const char* name, const wxImage& image) const
    {
        image.SaveFile(pathOf(name), wxBITMAP_TYPE_PNG);
        return pathOf(name);
    }
    String writeRed(const char* name, int width, int height) const
    {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 255, 0, 0);
        return writeImage(name, image);
    }
    String writeBytes(const char* name, const std::vector<std::uint8_t>& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the path is used.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return pathOf(name);
    }
    // Sets the file with boxes suppressed; the message it left, empty for none.
    std::string load(BitmapGauge& into, const String& path)
    {
        // Suppression starts before the file is set, since a real box would wait for an answer.
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        into.setImageFilename(path);
        return ulvo::gui::wx::msgbox::pendingMessage().utf8_string();
    }
    // The gauge drawn into a black target of its rectangle's size, as an image.
    wxImage drawn(const ryn::GaugeDrawFlags& flags = {})
    {
        wxBitmap target(gauge.rect().width, gauge.rect().height, 24);
        {
            // The inner block ends the device context, because a bitmap still selected into one
            // must not be used elsewhere.
            wxMemoryDC dc(target);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
        }
        gauge.draw(target, flags);
        return target.ConvertToImage();
    }
    // The smallest rectangle holding every pixel that is mostly red.
    static wxRect redBounds(const wxImage& image)
    {
        // The first red pixel replaces the empty rectangle and each later one extends it. The
        // thresholds leave room for blended edges after scaling; with no red at all the result is
        // empty.
        wxRect bounds;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) > 200 && image.GetBlue(x, y) < 60)
                    bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
        return bounds;
    }

    projecttest::RecordingFrame mainFrame;
    std::filesystem::path folder;
    BitmapGauge gauge{nullptr};
};

TEST_F(BitmapGaugeTest, WithoutAPictureOnlyTheBackgroundIsFilled)
{
    // An offset rectangle shows that drawing stays within it: it ends at x = 10 + 40 - 1 = 49 and
    // y = 5 + 30 - 1 = 34.
    gauge.setRect(wxRect(10, 5, 40, 30));
    wxBitmap target(60, 50, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    gauge.draw(target, {});
    const wxImage image = target.ConvertToImage();
    EXPECT_EQ(pixel(image, 10, 5), kBitmapBackground);
    EXPECT_EQ(pixel(image, 49, 34), kBitmapBackground);
    EXPECT_EQ(pixel(image, 9, 5), *wxBLACK);
    EXPECT_EQ(pixel(image, 50, 34), *wxBLACK);
    EXPECT_EQ(pixel(image, 10, 35), *wxBLACK);
    EXPECT_FALSE(gauge.isDirty());
}

TEST_F(BitmapGaugeTest, PicturesAreStretchedOrPlacedByTheAlignment)
{
    ASSERT_EQ(load(gauge, writeRed("wide.png", 100, 50)), "");
    gauge.setRect(wxRect(0, 0, 300, 300));
    // The alignment is the horizontal choice plus four times the vertical one, with 0 for left or
    // top, 1 for centre and 2 for right or bottom: 5 is the centre, 10 the bottom right.
    // Stretching 100 x 50 with its shape kept triples it to 300 x 150, and centring leaves (300 -
    // 150) / 2 = 75 above. Unstretched, it starts at (300 - 100) / 2 = 100 and (300 - 50) / 2 =
    // 125.
    const struct
    {
        const char* name;
        bool stretch, fixedAspect;
        int alignment;
        wxRect red;
    } rows[] = {
        {"stretched keeping its shape", true, true, 5, wxRect(0, 75, 300, 150)},
        {"stretched to the gauge", true, false, 5, wxRect(0, 0, 300, 300)},
        {"centred", false, true, 5, wxRect(100, 125, 100, 50)},
        {"right and bottom", false, true, 10, wxRect(200, 250, 100, 50)},
        {"left and top", false, true, 0, wxRect(0, 0, 100, 50)},
        {"stretched at the top left", true, true, 0, wxRect(0, 0, 300, 150)},
    };
    for (const auto& row : rows)
    {
        gauge.setStretch(row.stretch);
        gauge.setFixedAspect(row.fixedAspect);
        gauge.setAlignment(static_cast<std::uint8_t>(row.alignment));
        const wxImage image = drawn();
        EXPECT_EQ(redBounds(image), row.red) << row.name;
        EXPECT_EQ(pixel(image, 0, 299), row.red.Contains(0, 299) ? *wxRED : kBitmapBackground) << row.name;
    }
}

TEST_F(BitmapGaugeTest, ALargerPictureCentredShowsItsMiddle)
{
    // Each pixel tells where it came from.
    wxImage image(400, 400);
    // Red and green hold x and y modulo 256. The centred 100-pixel window starts at (400 - 100) /
    // 2 = 150 and ends at 249, both below 256, so the colours read directly as coordinates.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x & 255), static_cast<unsigned char>(y & 255), 7);
    ASSERT_EQ(load(gauge, writeImage("large.png", image)), "");
    gauge.setRect(wxRect(0, 0, 100, 100));
    const wxImage shown = drawn();
    EXPECT_EQ(pixel(shown, 0, 0), wxColour(150, 150, 7));
    EXPECT_EQ(pixel(shown, 99, 99), wxColour(249, 249, 7));
}

TEST_F(BitmapGaugeTest, AThinPictureStretchedKeepsOnePixel)
{
    ASSERT_EQ(load(gauge, writeRed("thin.png", 1, 1000)), "");
    gauge.setStretch(true);
    gauge.setRect(wxRect(0, 0, 100, 100));
    // The scale of 0.1 would make the picture 0.1 pixels wide; it is held at 1 and centred at 99 /
    // 2, rounded down to 49.
    EXPECT_EQ(redBounds(drawn()), wxRect(49, 0, 1, 100));
    EXPECT_EQ(BitmapGauge::stretchedSize(wxSize(1000, 1), wxSize(100, 100), true), wxSize(100, 1));
}

TEST_F(BitmapGaugeTest, OnASharedSurfaceOnlyAGaugeWithoutAPictureFillsItsBackground)
{
    gauge.setRect(wxRect(0, 0, 300, 300));
    ryn::GaugeDrawFlags shared;
    // With this flag a gauge that has a picture leaves the rest of the surface alone, so the
    // corner stays black. The unstretched picture covers x 100 to 199 and y 125 to 174, so 150,
    // 150 lies inside it.
    shared.bits = ryn::GaugeDrawFlags::kTransparent;
    EXPECT_EQ(pixel(drawn(shared), 0, 0), kBitmapBackground);
    ASSERT_EQ(load(gauge, writeRed("wide.png", 100, 50)), "");
    EXPECT_EQ(pixel(drawn(shared), 0, 0), *wxBLACK);
    EXPECT_EQ(pixel(drawn(shared), 150, 150), *wxRED);
}

TEST_F(BitmapGaugeTest, FilesThatCannotBeShownAreReportedAndKeepThePicture)
{
    const String good = writeRed("good.png", 8, 8);
    ASSERT_EQ(load(gauge, good), "");
    // Held to check that a failed load leaves this very image in place.
    const auto image = gauge.image();
    ASSERT_TRUE(image);

    // A PNG header claiming 60,000 x 60,000, with nothing behind it worth decoding.
    std::vector<std::uint8_t> huge = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                      0,    13,  'I',  'H',  'D',  'R',  0,    0,    0xea, 0x60,
                                      0,    0,   0xea, 0x60, 8,    2,    0,    0,    0};
    // At three bytes a pixel, a picture of the claimed size would need 10.8 GB, so the file is
    // expected to be refused like one that holds no picture.
    huge.resize(4096, 0);
    const struct
    {
        const char* name;
        String path;
        std::string message;
    } rows[] = {
        {"missing", pathOf("missing.png"),
         "Image file does not exist: \"" + pathOf("missing.png").utf8_string() + "\""},
        {"no picture", writeBytes("text.png", {'h', 'e', 'l', 'l', 'o'}),
         "Failed to load image \"" + pathOf("text.png").utf8_string() + "\""},
        {"oversized header", writeBytes("huge.png", huge),
         "Failed to load image \"" + pathOf("huge.png").utf8_string() + "\""},
    };
    for (const auto& row : rows)
    {
        // Cleared in each pass, as a failed load also reports one change even though name and
        // picture stay.
        mainFrame.calls.clear();
        EXPECT_EQ(load(gauge, row.path), row.message) << row.name;
        EXPECT_EQ(gauge.image(), image) << row.name;
        EXPECT_EQ(gauge.imageFilename(), good) << row.name;
        EXPECT_EQ(mainFrame.count("modified"), 1u) << row.name;
    }
    EXPECT_EQ(load(gauge, String()), "");
    EXPECT_FALSE(gauge.image());
    EXPECT_TRUE(gauge.imageFilename().empty());
}

TEST_F(BitmapGaugeTest, GaugesOfOneProjectShareAPictureAndRelativeNamesJoinItsFolder)
{
    AppProject project;
    // Relative names are resolved against the folder of this path; the project file itself is
    // never written here.
    project.setProjectPath(pathOf("project.rynproj"));
    writeRed("logo.png", 8, 8);
    BitmapGauge first(nullptr);
    BitmapGauge second(nullptr);
    BitmapGauge third(nullptr);
    first.setProject(&project);
    second.setProject(&project);
    third.setProject(&project);

    ASSERT_EQ(load(first, pathOf("logo.png")), "");
    ASSERT_EQ(load(second, pathOf("logo.png")), "");
    ASSERT_TRUE(first.image());
    EXPECT_EQ(first.image(), second.image());
    // The project finds the picture by its full path. The relative name used next leads to the
    // same object, so both spellings share one image.
    EXPECT_EQ(project.findImage(pathOf("logo.png")), first.image());
    // The name stays as entered.
    ASSERT_EQ(load(third, L"logo.png"), "");
    EXPECT_EQ(third.imageFilename(), L"logo.png");
    EXPECT_EQ(third.image(), first.image());

    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    third.setImageFilename(L"absent.png");
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(),
              String("Image file does not exist: \"") + pathOf("absent.png") + L"\"");
    first.setProject(nullptr);
    second.setProject(nullptr);
    third.setProject(nullptr);
}

TEST_F(BitmapGaugeTest, TheLayoutKeysRoundTripAndAnOldWorkspacePlacesAtTheTopLeft)
{
    gauge.setStretch(true);
    gauge.setFixedAspect(false);
    gauge.setAlignment(10);
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"gauge");
    gauge.serialize(out);
    out.leaveChild();
    String xml;
    out.toString(xml, false);
    // 10 is 2 + 4 * 2, right and bottom, stored as letters.
    EXPECT_NE(xml.find(L"align=\"RB\""), String::npos) << xml.utf8_string();

    const struct
    {
        const char* name;
        String xml;
        bool stretch, fixedAspect;
        int alignment;
    } rows[] = {
        {"written", xml, true, false, 10},
        {"without the keys", L"<gauge/>", false, true, 0},
        {"lower case", L"<gauge align=\"rb\"/>", false, true, 10},
    };
    for (const auto& row : rows)
    {
        BitmapGauge read(nullptr);
        // A new gauge does not start at 0, yet reading an archive without the key gives 0, so
        // loading sets the value instead of keeping the initial one.
        EXPECT_EQ(read.alignment(), BitmapGauge::kInitialAlignment);
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(row.xml);
        ASSERT_TRUE(in.enterChild(L"gauge")) << row.name;
        read.serialize(in);
        EXPECT_EQ(read.stretch(), row.stretch) << row.name;
        EXPECT_EQ(read.fixedAspect(), row.fixedAspect) << row.name;
        EXPECT_EQ(read.alignment(), row.alignment) << row.name;
    }
}

TEST_F(BitmapGaugeTest, ThePropertyChooserOffersTheImageFiltersAndSettersMarkOnlyChanges)
{
    ulvo::PropertyModel model;
    gauge.defineProperties(model);
    ulvo::Property* image = findPropertyByKey(model, L"image");
    ASSERT_NE(image, nullptr);
    ulvo::gui::wx::installPropertyEditors();
    wxWindow* editor = image->createEditor(nullptr, frame);
    auto* edit = dynamic_cast<ulvo::gui::wx::FileBrowseEdit*>(editor);
    ASSERT_NE(edit, nullptr);
    const String wildcard = edit->dialogSettings().wildcard;
    EXPECT_EQ(wildcard, L"All Image Files|*.png;*.jpg;*.jpeg;*.gif;*.bmp|BMP Files (*.bmp)|*.bmp|"
                        L"GIF Files (*.gif)|*.gif|JPEG Files (*.jpg)|*.jpg;*.jpeg|PNG Files (*.png)|*.png");
    // GTK compares patterns by case: the open dialog gets both.
    EXPECT_NE(ulvo::gui::wx::nativeFileWildcard(wildcard, edit->dialogSettings().style).find(L"[pP][nN][gG]"),
              String::npos);
    EXPECT_EQ(edit->dialogSettings().message, L"Select Image");
    EXPECT_TRUE(edit->dialogSettings().style & wxFD_FILE_MUST_EXIST);
    editor->Destroy();

    mainFrame.calls.clear();
    // These three calls repeat the current values, so no change is reported.
    gauge.setStretch(false);
    gauge.setAlignment(BitmapGauge::kInitialAlignment);
    gauge.setFixedAspect(true);
    EXPECT_EQ(mainFrame.count("modified"), 0u);
    gauge.setStretch(true);
    // Only the vertical part changes: the horizontal 1 stays and bottom adds 4 * 2, giving 9.
    // Together with the stretch that makes two reports.
    gauge.setVerticalAlignment(ryn::Alignment::Bottom);
    EXPECT_EQ(gauge.alignment(), 9);
    EXPECT_EQ(mainFrame.count("modified"), 2u);
}

// The dialog over a gauge of a view in the shown frame.
class BitmapDialogTest : public BitmapGaugeTest
{
protected:
    void SetUp() override
    {
        BitmapGaugeTest::SetUp();
        // The frame is the parent and frees the view. The view's gauge is not the fixture's own,
        // so tests using it hide the inherited name with a local reference.
        view = new ryn::BitmapView(frame);
        view->gauge().configure();
        dialog = view->gauge().configDialog();
        ASSERT_NE(dialog, nullptr);
    }

    ryn::BitmapView* view = nullptr;
    ryn::BitmapViewConfigDialog* dialog = nullptr;
};

// Answers every message box with OK, counting them.
class CountingBoxes : public TestModalHook
{
public:
    CountingBoxes() {}
    int Enter(wxDialog*) override
    {
        // Any modal dialog counts, not only message boxes. Returning wxID_OK answers it without
        // showing it.
        ++count;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    int count = 0;
};

TEST_F(BitmapDialogTest, TheAlignmentChoicesReplaceTheirHalfOfTheByte)
{
    ryn::BitmapGauge& gauge = view->gauge();
    gauge.setAlignment(10);
    dialog->updateFromGauge();
    EXPECT_EQ(dialog->horizontalChoice().value(), ryn::Alignment::Right);
    EXPECT_EQ(dialog->verticalChoice().value(), ryn::Alignment::Bottom);
    // Each choice swaps its own part and keeps the other: centre turns 2 + 8 into 1 + 8 = 9, then
    // top leaves 1 + 0 = 1.
    dialog->horizontalChoice().SetStringSelection(L"Center");
    EXPECT_EQ(gauge.alignment(), 9);
    dialog->verticalChoice().SetStringSelection(L"Top");
    EXPECT_EQ(gauge.alignment(), 1);
}

TEST_F(BitmapDialogTest, AMissingFileShowsOneBoxAndTheOldPathAndClearingRemovesThePicture)
{
    ryn::BitmapGauge& gauge = view->gauge();
    const String good = writeRed("good.png", 8, 8);
    ulvo::gui::wx::FileBrowseEdit& edit = dialog->fileEdit();
    edit.setPath(good);
    // The signal is raised by hand to stand for a choice made by the user.
    edit.pathChanged(good);
    ASSERT_TRUE(gauge.image());
    {
        CountingBoxes boxes;
        edit.setPath(pathOf("missing.png"));
        edit.pathChanged(pathOf("missing.png"));
        EXPECT_EQ(boxes.count, 1);
    }
    // The edit goes back to the last path that loaded, matching the name the gauge still holds.
    EXPECT_EQ(edit.path(), good);
    EXPECT_TRUE(gauge.image());
    edit.clearPath();
    EXPECT_FALSE(gauge.image());
    EXPECT_TRUE(gauge.imageFilename().empty());

    dialog->stretchBox().SetValue(true);
    // As the checkbox sends nothing when set in code, its signal is raised too.
    dialog->stretchBox().clicked(true);
    EXPECT_TRUE(gauge.stretch());
    gauge.setTitle(L"Logo");
    EXPECT_EQ(dialog->titleEdit().GetValue(), L"Logo");
    // A second request shows the same window.
    gauge.configure();
    EXPECT_EQ(gauge.configDialog(), dialog);
}

class BitmapViewTest : public BitmapGaugeTest
{
protected:
    void SetUp() override
    {
        BitmapGaugeTest::SetUp();
        view = new ryn::BitmapView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The view fills the frame through the sizer, so it has its size before anything is
        // painted or captured.
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        settle();
    }

    ryn::BitmapView* view = nullptr;
};

TEST_F(BitmapViewTest, TheViewPaintsThePictureAndComesBackFromALayout)
{
    ryn::BitmapGauge& shown = view->gauge();
    shown.setBackgroundColour(ulvo::gui::wx::SmartColour(kBitmapBackground));
    ASSERT_EQ(load(shown, writeRed("wide.png", 100, 50)), "");
    shown.setStretch(true);
    // Right and bottom leave any gap at the left or the top, so pixel 1, 1 is background whichever
    // side limits the scaling. The opposite corner lies inside the picture and is read just in
    // from the edge.
    shown.setAlignment(10);
    view->setTitle(L"Team logo");
    EXPECT_EQ(shown.title(), L"Team logo");
    view->Refresh();
    // Drawing clears the dirty flag, so this waits until the view has painted before the screen is
    // captured.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !shown.isDirty(); }));
    settle();
    const wxImage screen = capture(view);
    const wxSize client = view->GetClientSize();
    EXPECT_EQ(pixel(screen, client.x - 2, client.y - 2), *wxRED);
    EXPECT_EQ(pixel(screen, 1, 1), kBitmapBackground);

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"view");
    view->serialize(out);
    out.leaveChild();
    String xml;
    out.toString(xml, false);

    auto* restored = new ryn::BitmapView(frame);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"view"));
    {
        // A picture that failed to load would otherwise put up a box and hold the test.
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        restored->serialize(in);
    }
    in.leaveChild();
    EXPECT_EQ(restored->getTitle(), L"Team logo");
    EXPECT_EQ(restored->gauge().title(), L"Team logo");
    EXPECT_EQ(restored->gauge().imageFilename(), pathOf("wide.png"));
    EXPECT_TRUE(restored->gauge().image());
    EXPECT_TRUE(restored->gauge().stretch());
    EXPECT_EQ(restored->gauge().alignment(), 10);
    EXPECT_EQ(restored->gauge().backgroundColour(), ulvo::gui::wx::SmartColour(kBitmapBackground));
    restored->Destroy();
}

TEST_F(BitmapViewTest, TheViewRebuildsByItsNameAndItsAddEntryIsEnabled)
{
    ryn::registerGaugeTypes();
    ryn::registerGaugeViewTypes();
    EXPECT_EQ(windowTypeName(view), L"BitmapView");
    const auto* creator = windowTypeRegistry().creatorFor(L"BitmapView");
    ASSERT_NE(creator, nullptr);
    wxWindow* made = (*creator)(frame);
    EXPECT_NE(dynamic_cast<ryn::BitmapView*>(made), nullptr);
    made->Destroy();
    const AddViewEntry* entry = findAddView(L"BitmapView");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->build);
    AppPanel* added = entry->build(frame, nullptr, L"Speed");
    EXPECT_NE(dynamic_cast<ryn::BitmapView*>(added), nullptr);
    added->Destroy();
    const auto* gaugeCreator = ryn::gaugeTypeRegistry().creatorFor(L"BitmapGauge");
    ASSERT_NE(gaugeCreator, nullptr);
    // The gauge made by the creator belongs to the caller and is freed here, whereas the windows
    // above are ended with Destroy().
    std::unique_ptr<ryn::Gauge> gauge((*gaugeCreator)(view));
    EXPECT_NE(dynamic_cast<ryn::BitmapGauge*>(gauge.get()), nullptr);
}

} // namespace
