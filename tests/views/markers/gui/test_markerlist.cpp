#include "views_logsourcepicker.h"
#include "views_markerdialog.h"
#include "views_markerlist.h"

#include "project_appproject.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_buttonedit.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_textedit.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "menu_walk.h"
#include "modal_answer_hook.h"
#include "scoped_theme_mode.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "x_test_pointer.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/imagpng.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace
{

constexpr std::int64_t kMarkerSecond = 1000000000;

ryn::Marker listMarker(ryn::MarkerType type, std::int64_t seconds, std::uint8_t beacon = 0)
{
    ryn::Marker marker(type, seconds * kMarkerSecond);
    marker.beacon = beacon;
    marker.title = "m" + std::to_string(seconds);
    return marker;
}

class MarkerListTest : public ShownFrameFixture
{
protected:
    MarkerListTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        project = std::make_unique<AppProject>();
        ASSERT_TRUE(folder.generate("sized", {"400", "100000"}, "make_wnlog.py"));
        ASSERT_TRUE(project->openLogFile(folder.path("sized.wnlog")));
        ASSERT_TRUE(projecttest::awaitLoaded(*project, 1));
        log = project->logFileAt(0);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return log->isLoaded(); }));
        dialog = MarkerConfigDialog::open(frame, *project, log);
        log->setLapMode(1);
        for (const ryn::Marker& marker :
             {listMarker(ryn::MarkerType::Beacon, 1, 1), listMarker(ryn::MarkerType::Power, 2),
              listMarker(ryn::MarkerType::Beacon, 3, 2), listMarker(ryn::MarkerType::Custom, 4)})
            log->addMarker(marker);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->model().rowCount() == 4; }));
    }

    void TearDown() override
    {
        if (MarkerConfigDialog* open = MarkerConfigDialog::instance())
            open->Destroy();
        ShownFrameFixture::TearDown();
        project.reset();
    }

    ulvo::String cell(int shownRow, int column)
    {
        return dialog->proxy().text(dialog->proxy().index(shownRow, column), ulvo::RoleText);
    }

    void selectShown(int row)
    {
        ulvo::ModelSelection selection;
        selection.add(dialog->proxy().index(row, 0));
        dialog->editor().setSelection(selection);
    }

    // After the loader's own follow-up announcements have arrived.
    int changes()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        ulvo::testing::pumpGuiUntil([&] { return std::chrono::steady_clock::now() > until; });
        return markerChanges;
    }

    ScopedUlvoApp app;
    ulvo::testing::FixtureFolder folder;
    projecttest::RecordingFrame recording;
    std::unique_ptr<AppProject> project;
    ryn::LogFile* log = nullptr;
    MarkerConfigDialog* dialog = nullptr;
    int markerChanges = 0;
};

TEST_F(MarkerListTest, ColumnsAndTheDifferenceAsShownAfterFiltering)
{
    EXPECT_EQ(cell(0, 0), L"Beacon");
    EXPECT_EQ(cell(0, 1), L"m1");
    EXPECT_EQ(cell(0, 3), L"-");
    EXPECT_EQ(cell(0, 6), L"Lap");
    EXPECT_EQ(cell(0, 7), L"Visible");
    EXPECT_EQ(cell(0, 8), L"1");
    EXPECT_EQ(cell(1, 0), L"Power");
    EXPECT_EQ(cell(1, 6), L"On");
    EXPECT_EQ(cell(1, 8), L"");
    EXPECT_EQ(cell(1, 3), MarkerModel::durationText(kMarkerSecond));

    dialog->filterEdit().edit()->SetValue(L"beacons");
    ASSERT_EQ(dialog->proxy().rowCount(), 2);
    EXPECT_EQ(cell(1, 1), L"m3");
    EXPECT_EQ(cell(1, 3), MarkerModel::durationText(2 * kMarkerSecond)) << "to the row above as shown";

    dialog->setFilterFlags(ryn::kMarkerFilterLaps);
    EXPECT_EQ(dialog->filterEdit().value(), L"laps");
    ASSERT_EQ(dialog->proxy().rowCount(), 1);
    dialog->filterEdit().edit()->SetValue(L"nothing known");
    EXPECT_EQ(dialog->filterFlags(), 0u);
    EXPECT_EQ(dialog->proxy().rowCount(), 4);

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (const char* shots = std::getenv("RYN_SHOT_FOLDER"))
    {
        settle();
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(dialog, bitmap);
        bitmap.ConvertToImage().SaveFile(wxString(shots) + "/marker_list.png", wxBITMAP_TYPE_PNG);
    }
}

TEST_F(MarkerListTest, EveryColumnButTheTitleOpensWideEnoughForItsTexts)
{
    // A time between samples, with the longest text, and a long title.
    ryn::Marker odd(ryn::MarkerType::Custom, 5 * kMarkerSecond + 123456789);
    odd.title = "Braking point before the hairpin";
    log->addMarker(odd);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->model().rowCount() == 5; }));
    settle();
    ulvo::gui::wx::AbstractModelGrid* grid = dialog->editor().grid();
    ASSERT_NE(grid, nullptr);
    wxClientDC dc(grid);
    dc.SetFont(grid->GetFont());
    for (int column = 0; column < dialog->proxy().columnCount(); ++column)
    {
        int widest = dc.GetTextExtent(dialog->proxy().columnHeaderText(column)).x;
        for (int row = 0; row < dialog->proxy().rowCount(); ++row)
            widest = std::max(widest, dc.GetTextExtent(cell(row, column)).x);
        // Short of room only the title is shortened, to no less than its header.
        if (column == 1)
            widest = dc.GetTextExtent(dialog->proxy().columnHeaderText(column)).x;
        EXPECT_GE(grid->columnAxis()->itemSize(column), static_cast<float>(widest))
            << ulvo::toUtf8(dialog->proxy().columnHeaderText(column));
    }
}

TEST_F(MarkerListTest, CommandsActOnTheShownRow)
{
    log->markersChangedSignal().connect([this](ryn::LogFile*) { ++markerChanges; });
    dialog->setFilterFlags(ryn::kMarkerFilterBeacons);
    selectShown(1);
    ASSERT_EQ(dialog->editor().selection().rows(), std::vector<int>{1});
    {
        // The program's own boxes answer through their buttons.
        ScopedThemeMode dark(1);
        AnswerHook yes([](wxDialog* box) { click(box->FindWindow(wxID_YES)); });
        dialog->deleteSelected();
    }
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->model().rowCount() == 3; }));
    EXPECT_EQ(dialog->proxy().rowCount(), 1);
    EXPECT_EQ(cell(0, 1), L"m1") << "the beacon at 3 s went, the power marker stayed";

    {
        ScopedThemeMode dark(1);
        AnswerHook no([](wxDialog* box) { click(box->FindWindow(wxID_NO)); });
        selectShown(0);
        dialog->deleteSelected();
        dialog->resetMarkers();
    }
    EXPECT_EQ(dialog->model().rowCount(), 3) << "No leaves the markers";

    // An edit that changes nothing writes nothing.
    const int before = changes();
    {
        AnswerHook ok([](wxDialog* box) { box->EndModal(wxID_OK); });
        dialog->editSelected();
    }
    EXPECT_EQ(changes(), before);

    // Add copies the selected marker at the cursor time.
    ryn::LogCursor at;
    at.flags = 1;
    at.time = ryn::TimeValue(2500 * kMarkerSecond / 1000);
    project->logFileModel().setCursorWithFlag(at);
    {
        AnswerHook ok([](wxDialog* box) { box->EndModal(wxID_OK); });
        dialog->addMarker();
    }
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->model().rowCount() == 4; }));
    const ryn::Marker* copy = dialog->model().markerAt(2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, ryn::MarkerType::Beacon);
    EXPECT_EQ(copy->title, L"m1");
    EXPECT_EQ(copy->time, 2500 * kMarkerSecond / 1000);
    EXPECT_NE(copy->rtcDate, 0) << "a new marker without a clock stamp takes the dialog's moment";

    // A double click moves the cursor to the shown row's marker.
    dialog->jumpToRow(dialog->proxy().rowCount() - 1);
    EXPECT_EQ(project->logFileModel().getCursor().time.count(), 2500 * kMarkerSecond / 1000);
}

// Without a filter the shown rows are the model's own: the clicked row is the one every road acts on.
TEST_F(MarkerListTest, TheMouseEditsRemovesAndJumpsOnTheClickedRow)
{
    using ulvo::testing::XTestPointer;
    ASSERT_TRUE(XTestPointer::available());
    ASSERT_EQ(dialog->filterFlags(), 0u);
    dialog->Raise();
    settle();
    ulvo::gui::wx::AbstractModelGrid& grid = *dialog->editor().grid();
    const auto rowCentre = [&](int row)
    {
        wxRect cell = grid.spanCellRect(row, 1);
        cell.Offset(-grid.scrollPosition());
        return grid.viewport()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2);
    };
    const auto clickRow = [&](int row)
    {
        ulvo::testing::clickAt(rowCentre(row));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&] { return dialog->editor().selection().rows() == std::vector<int>{row}; }))
            << row;
    };
    const auto press = [](wxWindow& button)
    { ulvo::testing::clickAt(button.GetScreenRect().GetPosition() + button.GetSize() / 2); };
    // Answers the marker dialog with OK or Cancel and keeps the title it showed.
    std::string shownTitle;
    const auto answerMarker = [&](std::function<void(ryn::MarkerDialog&)> change)
    {
        return std::make_unique<AnswerHook>(
            [&shownTitle, change](wxDialog* box)
            {
                auto& marker = *static_cast<ryn::MarkerDialog*>(box);
                shownTitle = marker.titleEdit().GetValue().utf8_string();
                if (change)
                    change(marker);
                box->EndModal(change ? wxID_OK : wxID_CANCEL);
            });
    };

    clickRow(2);
    {
        const auto hook =
            answerMarker([](ryn::MarkerDialog& marker) { marker.titleEdit().SetValue(L"edited"); });
        press(dialog->editButton());
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !shownTitle.empty(); }))
            << "the pencil opened nothing";
    }
    EXPECT_EQ(shownTitle, "m3");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return cell(2, 1) == L"edited"; }));

    clickRow(1);
    shownTitle.clear();
    {
        const auto hook = answerMarker(nullptr);
        ulvo::testing::MenuWalk walk({"Edit Marker"}, true);
        XTestPointer::press(3);
        XTestPointer::release(3);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !shownTitle.empty(); })) << walk.menus.size();
        EXPECT_EQ(walk.menus, (std::vector<std::vector<std::string>>{{"Edit Marker"}}));
    }
    EXPECT_EQ(shownTitle, "m2");

    const wxPoint third = rowCentre(3);
    ulvo::testing::movePointerTo(third);
    for (int click = 0; click < 2; ++click)
    {
        XTestPointer::press(1);
        XTestPointer::release(1);
    }
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return project->logFileModel().getCursor().time.count() == 4 * kMarkerSecond; }));

    {
        ScopedThemeMode dark(1);
        AnswerHook yes([](wxDialog* box) { click(box->FindWindow(wxID_YES)); });
        press(*dialog->editor().removeButton());
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->model().rowCount() == 3; }));
    }
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(cell(row, 1), L"m4") << row;

    // Add starts from the selected beacon, its number included, at the cursor.
    clickRow(0);
    std::string shownBeacon;
    {
        const auto hook = answerMarker([&](ryn::MarkerDialog& marker)
                                       { shownBeacon = marker.beaconEdit().GetValue().utf8_string(); });
        press(*dialog->editor().addButton());
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->model().rowCount() == 4; }));
    }
    EXPECT_EQ(shownTitle, "m1");
    EXPECT_EQ(shownBeacon, "1");
    const ryn::Marker* copy = dialog->model().markerAt(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, ryn::MarkerType::Beacon);
    EXPECT_EQ(copy->beacon, 1);
    EXPECT_EQ(copy->time, 4 * kMarkerSecond);
}

// As the window opens nothing is selected, so Add starts a user's note ("Custom"), not a copy of
// the first lap beacon.
TEST_F(MarkerListTest, AddInTheOpenedWindowStartsACustomMarker)
{
    dialog->Show();
    dialog->SetFocus();
    runPosted();
    EXPECT_TRUE(dialog->editor().selection().rows().empty());
    ryn::MarkerType shownType = ryn::MarkerType::Beacon;
    {
        AnswerHook ok(
            [&](wxDialog* box)
            {
                shownType = static_cast<ryn::MarkerDialog*>(box)->typeBox().value();
                box->EndModal(wxID_OK);
            });
        dialog->addMarker();
    }
    EXPECT_EQ(shownType, ryn::MarkerType::Custom);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->model().rowCount() == 5; }));
    int custom = 0;
    for (int row = 0; row < 5; ++row)
        custom += dialog->model().markerAt(row)->type == ryn::MarkerType::Custom ? 1 : 0;
    EXPECT_EQ(custom, 2);
}

TEST_F(MarkerListTest, OneWindowFollowsItsProject)
{
    EXPECT_EQ(MarkerConfigDialog::open(frame, *project, log), dialog);
    EXPECT_EQ(dialog->picker().currentFile(), log);
    dialog->lapBeaconEdit().SetValue(L"300");
    EXPECT_EQ(log->getLapMode(), 1) << "the validator refuses 300";
    // Leaving the edit keeps the decimal it was opened with.
    dialog->lapBeaconEdit().SetValue(L"32");
    dialog->lapBeaconEdit().commit();
    EXPECT_EQ(dialog->lapBeaconEdit().GetValue().ToStdWstring(), L"32");
    project.reset();
    runPosted();
    EXPECT_EQ(MarkerConfigDialog::instance(), nullptr);
}

} // namespace
