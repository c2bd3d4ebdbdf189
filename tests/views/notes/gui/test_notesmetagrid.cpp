/*
 * Drives the notes grid in a shown frame: which editor a cell gets, how an edit reaches the
 * document, how the columns share the width, and when weather pictures and the autofill tip
 * appear. Rows come from NotesMetaModel, a tree of sections and fields, so a test maps a model
 * index to the shown row before it touches a cell on screen. Columns 0, 1 and 2 hold name, value
 * and unit. The grid's changed signal is counted in changes, which tells a real write from a
 * repeated or dropped one.
 */
#include "notes_metagrid.h"
#include "notes_test_support.h"
#include "notes_weather.h"

#include "views_unitselector.h"

#include "ulvo_gui_wx_balloontip.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include "gui_pump.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include <wx/sizer.h>

#include <set>

namespace
{

using ulvo::ModelIndex;
using ulvo::String;

class NotesMetaGridTest : public NotesWindowTest
{
protected:
    void SetUp() override
    {
        NotesWindowTest::SetUp();
        frame->SetClientSize(wxSize(400, 300));
        grid = new NotesMetaGrid(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The sizer stretches the grid over the frame, so the tests change the grid's width by
        // resizing the frame.
        sizer->Add(grid, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        grid->changed.connect([this] { ++changes; });
        settle();
    }

    NotesMetaModel& model() { return grid->metaModel(); }
    ModelIndex field(const wchar_t* section, const wchar_t* name, int column)
    {
        return notesField(model(), section, name, column);
    }
    // Asks the grid for an editor directly instead of opening it in a cell, with the frame as its
    // window parent. The result is null for a cell that gets no editor; otherwise the test has to
    // destroy it.
    wxWindow* editorFor(const ModelIndex& index)
    {
        return grid->createEditor(frame, model(), index, {}, grid);
    }
    int clientWidth() const { return grid->GetClientSize().x; }
    int width(int column) const { return static_cast<int>(grid->columnAxis()->itemSize(column)); }

    NotesMetaGrid* grid = nullptr;
    int changes = 0;
};

TEST_F(NotesMetaGridTest, EachCellGetsTheEditorOfItsKind)
{
    auto* driver = dynamic_cast<ulvo::gui::wx::TextEdit*>(editorFor(field(L"details", L"driver", 1)));
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->validator());

    auto* temperature = dynamic_cast<ulvo::gui::wx::TextEdit*>(editorFor(field(L"weather", L"air_temp", 1)));
    ASSERT_NE(temperature, nullptr);
    EXPECT_NE(dynamic_cast<ulvo::gui::wx::DoubleValidator*>(temperature->validator().get()), nullptr);

    auto* unit = dynamic_cast<ryn::UnitSelector*>(editorFor(field(L"weather", L"air_temp", 2)));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->unit().unit, L"C");
    EXPECT_EQ(unit->unit().quantity, L"temperature");

    auto* weather = dynamic_cast<WeatherConditionsCombo*>(editorFor(field(L"weather", L"conditions", 1)));
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->items().count(), 9);

    // Covers a unit cell whose field has no unit, a name cell, and values the user may not edit.
    const ModelIndex none[] = {field(L"details", L"driver", 2), field(L"details", L"driver", 0),
                               field(L"logger", L"serial", 1), field(L"dates", L"created", 1),
                               field(L"application", L"name", 1)};
    for (const ModelIndex& index : none)
        EXPECT_EQ(editorFor(index), nullptr) << index.row() << "," << index.column();
    for (wxWindow* editor : std::initializer_list<wxWindow*>{driver, temperature, unit, weather})
        editor->Destroy();
}

TEST_F(NotesMetaGridTest, EditsReachTheDocumentOnceAndNotAfterTheGridIsGone)
{
    // The setters are called here as an editor would call them. They are used once more after the
    // grid is destroyed, so they have to notice that it is gone instead of following the old
    // pointer.
    const ValueSetter driver(grid, field(L"details", L"driver", 1));
    driver(L"Ann");
    driver(L"Ann");
    EXPECT_EQ(changes, 1);
    const UnitSetter unit(grid, field(L"weather", L"air_temp", 2));
    unit(ulvo::units::UnitID(L"F", L"temperature"));
    unit(ulvo::units::UnitID(L"F", L"temperature"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(model().text(field(L"weather", L"air_temp", 2), ulvo::RoleText).empty(), false);

    auto* weather = static_cast<WeatherConditionsCombo*>(editorFor(field(L"weather", L"conditions", 1)));
    weather->valueChanged.connect(weather, ValueSetter(grid, field(L"weather", L"conditions", 1)));
    // Row 2 of the sorted conditions is HeavyRain, after Clear and Fog.
    weather->setSelection(ModelIndex(2, 0));
    EXPECT_EQ(model().text(field(L"weather", L"conditions", 1), ulvo::RoleText), L"HeavyRain");
    weather->Destroy();

    grid->Destroy();
    runPosted();
    driver(L"late");
    unit(ulvo::units::UnitID(L"K", L"temperature"));
    // One change each for driver, unit and weather; the two late calls add nothing.
    EXPECT_EQ(changes, 3);
}

// A click selects a cell, and the user types as into any grid: the real keys of the display go
// through the toolkit's own input path into the editor they open.
TEST_F(NotesMetaGridTest, TypingOnAClickedCellEditsItWithTheTypedKeys)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    frame->Raise();
    const ModelIndex shown = grid->tree().mapFromModel(&model(), field(L"details", L"driver", 1));
    wxRect cell = grid->spanCellRect(shown.row(), 1);
    // The cell rectangle is measured in the scrolled content, so the scroll offset comes off
    // before the centre is converted to screen coordinates.
    cell.Offset(-grid->scrollPosition());
    const wxPoint centre = grid->viewport()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2);
    ulvo::testing::XTestPointer::moveTo(centre.x, centre.y);
    // Input sent through XTest goes by way of the X server and is handled later, so each step
    // waits for its effect before the next one is sent.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == centre; }));
    ulvo::testing::XTestPointer::press(1);
    ulvo::testing::XTestPointer::release(1);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return grid->isCellSelected(shown.row(), 1); }));
    EXPECT_EQ(grid->editor(), nullptr) << "one click on an unselected cell only selects it";

    // The first key has to open the editor and also end up in it; waiting for the full "kim"
    // catches a lost first letter.
    for (const char* key : {"k", "i", "m"})
        ulvo::testing::XTestKeyboard::tap(key);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            auto* edit = dynamic_cast<ulvo::gui::wx::TextEdit*>(grid->editor());
            return edit && edit->GetValue() == "kim";
        }))
        << (grid->editor() ? "the editor holds something else" : "no editor opened");
    // Return commits the text and closes the editor. Three typed letters still make one change,
    // because the document is written on commit and not per key.
    ulvo::testing::XTestKeyboard::tap("Return");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return grid->editor() == nullptr; }));
    EXPECT_EQ(model().text(field(L"details", L"driver", 1), ulvo::RoleText), L"kim");
    EXPECT_EQ(changes, 1);
}

TEST_F(NotesMetaGridTest, AnEditorOpenWhileNotesLoadClosesWithoutWritingIntoEitherDocument)
{
    const ModelIndex driver = field(L"details", L"driver", 1);
    // The field needs a visible row before it can be edited, so its section is expanded before the
    // index is mapped.
    grid->tree().setExpanded(grid->tree().mapFromModel(&model(), model().parent(driver)), true);
    const ModelIndex shown = grid->model()->mapFromModel(&model(), driver);
    grid->selectAndEditCell(shown.row(), 1);
    auto* edit = dynamic_cast<ulvo::gui::wx::TextEdit*>(grid->editor());
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->WriteText(L"typed");
    // The load replaces the document while "typed" is still uncommitted. Closing the editor has to
    // drop that text, since a late write would replace "Bo". The load itself does not count as a
    // change either.
    grid->setNotesXml(L"<notes><main><details><driver value=\"Bo\"/></details></main></notes>");
    runPosted();
    settle();
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model().text(field(L"details", L"driver", 1), ulvo::RoleText), L"Bo");
    // Every section shows expanded after loading.
    int rows = 0;
    for (int row = 0; row < model().rowCount(); ++row)
        rows += 1 + model().rowCount(model().index(row, 0));
    EXPECT_EQ(grid->rowCount(), rows);
}

TEST_F(NotesMetaGridTest, TheValueColumnTakesTheRestAndTheUnitColumnFollowsAWidenedValueColumn)
{
    EXPECT_GE(width(0), NotesMetaGrid::kNameWidth);
    EXPECT_EQ(width(2), NotesMetaGrid::kUnitWidth);
    // The value column takes what the name column and the 50 pixels of the unit column leave, but
    // at least 100. At a client width of 220 that minimum applies.
    EXPECT_EQ(width(1), std::max(100, clientWidth() - width(0) - 50));
    frame->SetClientSize(wxSize(220, 300));
    frame->Layout();
    settle();
    EXPECT_EQ(width(1), 100);
    frame->SetClientSize(wxSize(500, 300));
    frame->Layout();
    settle();
    // Setting the width and then calling onColumnResized plays a user's drag. At 600 the value
    // column is wider than the whole 500 pixel frame, the remainder is negative, and the unit
    // column stops at 32.
    grid->setColWidth(1, 200);
    grid->onColumnResized(1);
    EXPECT_EQ(width(2), std::max(32, clientWidth() - width(0) - 200));
    grid->setColWidth(1, 600);
    grid->onColumnResized(1);
    EXPECT_EQ(width(2), 32);
    // The unit column keeps its 32, so with a client width of 500 the value column gets 500 - 150
    // - 32 = 318.
    grid->setColWidth(0, 150);
    grid->onColumnResized(0);
    EXPECT_EQ(width(1), std::max(100, clientWidth() - 150 - 32));
}

TEST_F(NotesMetaGridTest, TwoFillsInQuickSuccessionShowOneTip)
{
    UserSettings::instance().setValueForKey(L"autofill/notes/data/u/details/track",
                                            ulvo::Variant(String(L"Spa")));
    EXPECT_TRUE(grid->applyAutoFill());
    ulvo::gui::wx::BalloonTip* first = grid->autofillTip();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel()->GetLabel(), L"Notes Modified");
    // Emptying the field gives the second fill something to do while the first tip is still open.
    // The third fill returns false because the track already holds "Spa" again.
    grid->setValue(field(L"details", L"track", 1), L"");
    EXPECT_TRUE(grid->applyAutoFill());
    EXPECT_EQ(grid->autofillTip(), first);
    EXPECT_FALSE(grid->applyAutoFill());
    first->Destroy();
    runPosted();
}

TEST(WeatherConditions, NineNamesInCodeUnitOrderFoundOnlyAsWritten)
{
    std::vector<String> names;
    for (const WeatherCondition& item : weatherConditions())
        names.push_back(item.name);
    // Code unit order puts capitals before small letters: after "Light", the R of LightRain sorts
    // before the n of Lightning. The picker's rows follow this order, which makes PartlyCloudy row
    // 7.
    const std::vector<String> expected{L"Clear",     L"Fog",      L"HeavyRain",    L"Ice", L"LightRain",
                                       L"Lightning", L"Overcast", L"PartlyCloudy", L"Snow"};
    EXPECT_EQ(names, expected);
    EXPECT_NE(findWeatherCondition(L"Clear"), nullptr);
    EXPECT_EQ(findWeatherCondition(L"clear"), nullptr);
    EXPECT_EQ(findWeatherCondition(L""), nullptr);
}

TEST_F(NotesMetaGridTest, ThePickerSelectsOnlyTheExactName)
{
    // A wx window leaves its parent when it is destroyed, so these stack objects are gone before
    // the frame could delete them as its children.
    WeatherConditionsCombo exact(frame, L"PartlyCloudy");
    EXPECT_EQ(exact.currentIndex().row(), 7);
    EXPECT_EQ(exact.currentText(), L"PartlyCloudy");
    WeatherConditionsCombo other(frame, L"partlycloudy");
    EXPECT_FALSE(other.currentIndex().isValid());
    for (int row = 0; row < exact.items().count(); ++row)
        EXPECT_FALSE(exact.items().element(row).icon.isEmpty()) << row;
}

TEST_F(NotesMetaGridTest, WeatherCellsDrawTheirPictureOnlyForAKnownName)
{
    // Tall enough for every row: nothing scrolls.
    frame->SetClientSize(wxSize(400, 1000));
    frame->Layout();
    grid->setValue(field(L"weather", L"conditions", 1), L"Clear");
    grid->setValue(field(L"details", L"driver", 1), L"Clear");
    grid->Refresh();
    settle();
    // Crops a strip 16 pixels wide at the left of the value cell from a capture of the whole grid.
    // The viewport position is added because the cell is measured from the viewport, and Intersect
    // keeps the box inside the image, as GetSubImage requires.
    const auto cellImage = [this](const ModelIndex& index)
    {
        const ModelIndex shown = grid->tree().mapFromModel(&model(), index);
        wxRect cell = grid->spanCellRect(shown.row(), 1);
        cell.Offset(-grid->scrollPosition());
        const wxPoint offset = grid->viewport()->GetPosition();
        const wxImage image = capture(grid);
        const wxRect box(offset.x + cell.x + 2, offset.y + cell.y + 1, 16, cell.height - 2);
        return image.GetSubImage(box.Intersect(wxRect(image.GetSize())));
    };
    // Counts distinct colours by packing each pixel into one number: 255, 128, 0 becomes 0xFF8000.
    const auto colours = [](const wxImage& image)
    {
        std::set<unsigned long> seen;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                seen.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y));
        return seen.size();
    };
    // A picture brings more colours than text alone. This count is the yardstick for "clear",
    // which differs only in case, is no known name and must therefore show fewer.
    const std::size_t weatherColours = colours(cellImage(field(L"weather", L"conditions", 1)));
    EXPECT_GT(weatherColours, 6u);
    grid->setValue(field(L"weather", L"conditions", 1), L"clear");
    settle();
    EXPECT_LT(colours(cellImage(field(L"weather", L"conditions", 1))), weatherColours);
}

} // namespace
