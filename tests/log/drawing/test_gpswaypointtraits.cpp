#include "log_gpswaypointtraits.h"

#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include "shown_frame_fixture.h"

#include <cmath>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

class GpsWaypointTableTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        model.append(ryn::GpsWaypoint{L"Start", {-0.1278 * M_PI / 180, 51.5074 * M_PI / 180, 35.5}});
        model.changedSignal().connect([this] { ++changes; });
    }

    uw::TextEdit* editorFor(int column)
    {
        return dynamic_cast<uw::TextEdit*>(
            model.createEditor(frame, model, ulvo::ModelIndex(0, column), {}, nullptr));
    }

    static void typeAndEnter(uw::TextEdit* edit, const String& text)
    {
        edit->SelectAll();
        edit->WriteText(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, edit->GetId());
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    }

    ryn::GpsWaypointModel model;
    int changes = 0;
};

TEST_F(GpsWaypointTableTest, HeadersAndCellTexts)
{
    ASSERT_EQ(model.columnCount(), 4);
    const wchar_t* headers[] = {L"Name", L"Lat", L"Lon", L"Elev (M)", L""};
    const wchar_t* cells[] = {L"Start", L"51\u00B0 30'26.64\" N", L"0\u00B0 7'40.08\" W", L"35.5", L""};
    for (int column = 0; column < 5; ++column)
    {
        EXPECT_EQ(model.columnHeaderText(column), String(headers[column])) << column;
        EXPECT_EQ(model.text(ulvo::ModelIndex(0, column), ulvo::RoleText), String(cells[column])) << column;
    }
}

TEST_F(GpsWaypointTableTest, EachColumnCommitsItsFieldAndAnnouncesTheRow)
{
    const struct
    {
        int column;
        const wchar_t* typed;
    } edits[] = {{0, L"Pit entry"}, {1, L"10 30 0 S"}, {2, L"1.25"}, {3, L"-2.5"}};
    for (const auto& edit : edits)
    {
        uw::TextEdit* editor = editorFor(edit.column);
        ASSERT_NE(editor, nullptr) << edit.column;
        EXPECT_EQ(editor->text(), model.text(ulvo::ModelIndex(0, edit.column), ulvo::RoleText));
        typeAndEnter(editor, edit.typed);
    }
    EXPECT_EQ(changes, 4);
    const ryn::GpsWaypoint& row = model.element(0);
    EXPECT_EQ(row.name, String("Pit entry"));
    EXPECT_NEAR(row.geo.y, -10.5 * M_PI / 180, 1e-15);
    EXPECT_NEAR(row.geo.x, 1.25 * M_PI / 180, 1e-15);
    EXPECT_EQ(row.geo.z, -2.5);
}

TEST_F(GpsWaypointTableTest, UnreadableLatitudeChangesNothingAndAnnouncesNothing)
{
    const ryn::GpsWaypoint before = model.element(0);
    typeAndEnter(editorFor(1), L"51 30 0 E");
    typeAndEnter(editorFor(1), L"somewhere north");
    EXPECT_EQ(model.element(0), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(GpsWaypointTableTest, ElevationEditRefusesLetters)
{
    uw::TextEdit* edit = editorFor(3);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(dynamic_cast<uw::DoubleValidator*>(edit->validator().get()), nullptr);
    edit->setText(L"12abc");
    EXPECT_EQ(edit->text(), String("35.5"));
    EXPECT_EQ(editorFor(0)->validator().get(), nullptr);
}

} // namespace
