/*
 * Opens the cell editors of the segment and waypoint tables and checks that what is entered in
 * them reaches the right row and field. A test asks a table for the editor of a row and column,
 * enters a value as a user would, then reads the element back from the table. The row just past
 * the last element is a placeholder: its editors show a default or pending element, and the table
 * grows only once a value is entered there.
 */
#include "track_segmenttable.h"
#include "track_waypointtable.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>

namespace
{

namespace uw = ulvo::gui::wx;
using ryn::TrackSegment;
using ulvo::ModelIndex;
using ulvo::String;

class TrackTableEditorsTest : public ShownFrameFixture
{
protected:
    // Gives null both when the table has no editor for the cell and when the editor is of another
    // class. Asking for a plain wxWindow therefore tests that there is no editor at all.
    template<class Editor, class Table>
    Editor* editorFor(Table& table, int row, int column)
    {
        return dynamic_cast<Editor*>(table.createEditor(frame, table, ModelIndex(row, column), {}, nullptr));
    }

    // Selecting everything first lets the new text replace the old. The Enter event is made by
    // hand and handled before ProcessEvent returns, so the table can be checked straight
    // afterwards without a real key press.
    static void typeAndEnter(uw::TextEdit* edit, const String& text)
    {
        edit->SelectAll();
        edit->WriteText(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, edit->GetId());
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    }

    static std::vector<String> itemTexts(const ryn::TrackSegmentTypeBox& box)
    {
        std::vector<String> texts;
        for (unsigned int i = 0; i < box.GetCount(); ++i)
            texts.push_back(box.itemText(static_cast<int>(i)));
        return texts;
    }
};

TEST_F(TrackTableEditorsTest, TheTypeDropDownListsTheNamesAlphabeticallyOnTheRowsType)
{
    const std::vector<String> names{L"Left Turn", L"Right Turn", L"Straight"};
    const struct
    {
        TrackSegment::Type type;
        // The place of the type in the alphabetical list, or -1 for a value the list has no entry
        // for. The list itself is still filled in that case.
        int selected;
    } rows[] = {{TrackSegment::LeftTurn, 0},
                {TrackSegment::RightTurn, 1},
                {TrackSegment::Straight, 2},
                {static_cast<TrackSegment::Type>(5), -1}};
    for (const auto& row : rows)
    {
        ryn::TrackSegmentTypeBox* box = ryn::createTrackSegmentTypeBox(frame, row.type);
        EXPECT_EQ(itemTexts(*box), names);
        EXPECT_EQ(box->GetSelection(), row.selected) << row.type;
        EXPECT_TRUE(box->isReadOnly());
        box->Destroy();
    }
}

TEST_F(TrackTableEditorsTest, EachSegmentEditorWritesItsRow)
{
    ryn::TrackSegmentTable table;
    table.append(TrackSegment{L"Turn 1", 100.0, TrackSegment::LeftTurn});
    table.append(TrackSegment{L"Back", 400.0, TrackSegment::Straight});

    auto* type = editorFor<ryn::TrackSegmentTypeBox>(table, 0, 2);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->value(), TrackSegment::LeftTurn);
    // Changing the selection is enough to write the row; unlike the text editors this one needs no
    // Enter.
    type->SetSelection(type->findValue(TrackSegment::RightTurn));
    EXPECT_EQ(table.element(0).kind, TrackSegment::RightTurn);

    auto* name = editorFor<uw::TextEdit>(table, 1, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), String("Back"));
    // A name may be any text, so it has no validator, while the distance below must have one for
    // numbers.
    EXPECT_EQ(name->validator().get(), nullptr);
    typeAndEnter(name, L"Main Straight");

    auto* distance = editorFor<uw::TextEdit>(table, 1, 1);
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->text(), String("400"));
    ASSERT_NE(dynamic_cast<uw::DoubleValidator*>(distance->validator().get()), nullptr);
    typeAndEnter(distance, L"412.5");

    // Two editors have written to this row one after the other, and neither may undo the other's
    // field or touch the type.
    EXPECT_EQ(table.element(1), (TrackSegment{L"Main Straight", 412.5, TrackSegment::Straight}));
    EXPECT_EQ(table.element(0).name, String("Turn 1"));
    // There is no column 3. With two segments row 2 is the placeholder, so row 3 is the first one
    // without editors.
    EXPECT_EQ(editorFor<wxWindow>(table, 0, 3), nullptr);
    EXPECT_EQ(editorFor<wxWindow>(table, 3, 0), nullptr);
}

TEST_F(TrackTableEditorsTest, ThePlaceholderRowEditsADefaultSegmentAndAppendsIt)
{
    ryn::TrackSegmentTable table;
    table.append(TrackSegment{L"Turn 1", 100.0, TrackSegment::LeftTurn});
    auto* name = editorFor<uw::TextEdit>(table, 1, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), String());
    EXPECT_EQ(editorFor<uw::TextEdit>(table, 1, 1)->text(), String("0"));
    auto* type = editorFor<ryn::TrackSegmentTypeBox>(table, 1, 2);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetSelection(), type->findValue(TrackSegment::Straight));
    // Three editors are open on the placeholder by now, and opening them must not add a segment.
    EXPECT_EQ(table.count(), 1);

    typeAndEnter(name, L"Pit Straight");
    ASSERT_EQ(table.count(), 2);
    // Only the name was entered; the distance of 0 and the type Straight come from the default
    // segment.
    EXPECT_EQ(table.element(1), (TrackSegment{L"Pit Straight", 0.0, TrackSegment::Straight}));
}

TEST_F(TrackTableEditorsTest, ThePlaceholderRowEditsTheDefaultOrThePendingWaypoint)
{
    ryn::GpsWaypointTable table;
    // In an empty table the placeholder is row 0.
    auto* name = editorFor<uw::TextEdit>(table, 0, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), String());
    EXPECT_EQ(editorFor<uw::TextEdit>(table, 0, 3)->text(), String("0"));
    typeAndEnter(name, L"Start");
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.element(0), (ryn::GpsWaypoint{L"Start", {0.0, 0.0, 0.0}}));

    // A pending waypoint takes the place of the default one in the placeholder row, which is row 1
    // now that one waypoint is stored.
    table.setPendingElement(ryn::GpsWaypoint{L"Template", {0.1, 0.2, 7.5}});
    auto* elevation = editorFor<uw::TextEdit>(table, 1, 3);
    ASSERT_NE(elevation, nullptr);
    EXPECT_EQ(elevation->text(), String("7.5"));
    typeAndEnter(elevation, L"8");
    ASSERT_EQ(table.count(), 2);
    // The entered elevation replaces 7.5, and the name and the other two coordinates are carried
    // over from the pending waypoint.
    EXPECT_EQ(table.element(1), (ryn::GpsWaypoint{L"Template", {0.1, 0.2, 8.0}}));
}

TEST_F(TrackTableEditorsTest, TheOpenTypeDropDownKeepsTheRowsType)
{
    // The program's own colours, as at start-up, for the picture of the open list.
    ulvo::gui::wx::installToolkitSystemColours();
    frame->SetClientSize(320, 200);
    ryn::TrackSegmentTypeBox* box = ryn::createTrackSegmentTypeBox(frame, TrackSegment::RightTurn);
    box->SetSize(10, 10, 160, box->GetBestSize().y);
    settle();
    box->Popup();
    settle();
    const char* folder = std::getenv("RYN_SCREENSHOT_DIR");
    // The picture is taken only when the variable is set; the check at the end does not depend on
    // it.
    if (folder)
    {
        // Copied from the whole screen rather than from the frame, since the open list is a window
        // of its own and may reach outside the frame.
        wxBitmap screen(wxGetDisplaySize());
        wxScreenDC dc;
        wxMemoryDC memory(screen);
        memory.Blit(0, 0, screen.GetWidth(), screen.GetHeight(), &dc, 0, 0);
        // The bitmap must be released from the drawing context before it is saved.
        memory.SelectObject(wxNullBitmap);
        // Saving as PNG needs a registered handler. It is added only if there is none yet, and
        // wxImage then owns it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        screen.SaveFile((std::filesystem::path(folder) / "track_segment_type_box.png").string(),
                        wxBITMAP_TYPE_PNG);
    }
    // Closing the list without a choice must leave the type it was opened with.
    box->Dismiss();
    settle();
    EXPECT_EQ(box->value(), TrackSegment::RightTurn);
}

} // namespace
