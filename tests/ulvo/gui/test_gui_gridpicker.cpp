#include "ulvo_gui_wx_gridpicker.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modelgridpicker.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_transientwindow.h"

#include "name_list_model.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ulvo::ModelIndex;
using ulvo::String;
using ulvo::gui::wx::GridPicker;

// A picker over a plain model grid, as the derived pickers build one.
class PlainGridPicker : public GridPicker
{
public:
    PlainGridPicker(wxWindow* parent, ulvo::Model* model) : GridPicker(parent)
    {
        auto* grid = new ulvo::gui::wx::ModelGrid(popupWindow(), 0);
        grid->setModel(model);
        attachGrid(grid);
    }
};

class GridPickerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        picker = new PlainGridPicker(frame, &model);
        picker->SetSize(10, 10, 200, 24);
        picker->indexChanged.connect([this](ModelIndex index) { changes.push_back(index.row()); });
    }

    void key(int code, wxEventType type = wxEVT_KEY_DOWN)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        picker->GetEventHandler()->ProcessEvent(event);
    }
    int highlighted() const
    {
        const ulvo::ModelSelection& selection = picker->grid()->selection();
        return selection.isEmpty() ? -1 : selection.first().row();
    }
    void wheel(int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        picker->GetEventHandler()->ProcessEvent(event);
    }

    ScopedUlvoApp app;
    ulvo::testing::NameListModel model{{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}};
    PlainGridPicker* picker = nullptr;
    std::vector<int> changes;
};

TEST_F(GridPickerTest, DropDownKeysMoveClampedAndReturnChooses)
{
    picker->setCurrentIndex(model.index(2, 0));
    changes.clear();
    picker->openPopup();
    ASSERT_TRUE(picker->isPopupShown());
    EXPECT_EQ(2, highlighted());

    struct Step
    {
        int key;
        int expected;
    };
    for (const Step& step : std::vector<Step>{{WXK_PAGEDOWN, 4},
                                              {WXK_DOWN, 4},
                                              {WXK_HOME, 0},
                                              {WXK_UP, 0},
                                              {WXK_END, 4},
                                              {WXK_PAGEUP, 0},
                                              {WXK_DOWN, 1},
                                              {'x', 1}})
    {
        key(step.key);
        EXPECT_EQ(step.expected, highlighted()) << "key " << step.key;
    }
    EXPECT_TRUE(picker->isPopupShown());

    key(WXK_RETURN);
    EXPECT_FALSE(picker->isPopupShown());
    EXPECT_EQ(1, picker->currentIndex().row());
    EXPECT_EQ(std::vector<int>{1}, changes);

    picker->openPopup();
    key(WXK_DOWN);
    key(WXK_ESCAPE);
    EXPECT_FALSE(picker->isPopupShown());
    EXPECT_EQ(1, picker->currentIndex().row());
}

TEST_F(GridPickerTest, ChoosingTheValueAgainReportsItButSettingItAgainDoesNot)
{
    picker->setCurrentIndex(model.index(3, 0));
    EXPECT_TRUE(picker->setCurrentIndex(model.index(3, 0)));
    EXPECT_EQ(std::vector<int>{3}, changes);

    picker->openPopup();
    key(WXK_NUMPAD_ENTER);
    EXPECT_EQ((std::vector<int>{3, 3}), changes);
}

TEST_F(GridPickerTest, ClosedPickerKeysOpenTheDropDownOrPassOn)
{
    key(WXK_DOWN);
    ASSERT_TRUE(picker->isPopupShown());
    EXPECT_EQ(0, highlighted()) << "Down opens the drop-down on the first row";
    key(WXK_ESCAPE);
    key(WXK_F4);
    EXPECT_TRUE(picker->isPopupShown());
    // A navigation key that does not come from Tab moves the highlight while it is open.
    wxNavigationKeyEvent forward;
    forward.SetDirection(true);
    forward.SetFromTab(false);
    picker->GetEventHandler()->ProcessEvent(forward);
    EXPECT_EQ(1, highlighted());
    key(WXK_ESCAPE);

    wxKeyEvent letter(wxEVT_KEY_DOWN);
    letter.m_keyCode = 'a';
    picker->handleKey(letter);
    EXPECT_TRUE(letter.GetSkipped());
    EXPECT_TRUE(changes.empty());
}

TEST_F(GridPickerTest, WheelNotchesStepTheClosedPickersValue)
{
    picker->setCurrentIndex(model.index(1, 0));
    changes.clear();
    wheel(60);
    EXPECT_TRUE(changes.empty()) << "half a notch does nothing yet";
    wheel(60);
    EXPECT_EQ(std::vector<int>{0}, changes) << "away from the user moves up";
    wheel(120);
    EXPECT_EQ(std::vector<int>{0}, changes) << "the first row stays";
    wheel(-240);
    EXPECT_EQ((std::vector<int>{0, 2}), changes);
}

bool refuseRowThree(void*, GridPicker*, const ModelIndex& index)
{
    return index.row() != 3;
}

TEST_F(GridPickerTest, AnAcceptFilterThatRefusesKeepsTheValue)
{
    picker->setAcceptFilter(&refuseRowThree, nullptr);
    EXPECT_FALSE(picker->setCurrentIndex(model.index(3, 0)));
    picker->setCurrentIndex(model.index(2, 0));
    picker->openPopup();
    key(WXK_DOWN);
    key(WXK_RETURN);
    EXPECT_EQ(2, picker->currentIndex().row());
    EXPECT_EQ(std::vector<int>{2}, changes);
}

TEST_F(GridPickerTest, ValueTextMatchesExactlyThenIgnoringCase)
{
    picker->setValueText("delta");
    EXPECT_EQ(3, picker->currentIndex().row());
    picker->setValueText("Echo");
    EXPECT_EQ(4, picker->currentIndex().row());
    picker->setValueText("Foxtrot");
    EXPECT_FALSE(picker->currentIndex().isValid());
}

TEST_F(GridPickerTest, HidingThePickerClosesItsDropDownWhenIdle)
{
    picker->openPopup();
    ASSERT_TRUE(picker->isPopupShown());
    picker->Hide();
    picker->OnInternalIdle();
    EXPECT_FALSE(picker->isPopupShown());
}

TEST_F(GridPickerTest, ACompletionChoiceBecomesTheValue)
{
    picker->showCompletions("ar");
    ASSERT_TRUE(picker->completion().isPopupShown());
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    picker->handleKey(enter);
    EXPECT_FALSE(picker->completion().isPopupShown());
    EXPECT_EQ(2, picker->currentIndex().row()) << "Charlie is the one listed";
}

class ModelPickerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        picker = new ulvo::gui::wx::AbstractModelGridPicker(frame);
        picker->modelGrid()->setModel(&model);
        picker->SetSize(10, 10, 200, picker->GetBestSize().y);
        picker->textEntered.connect([this](const String& entered) { entries.push_back(entered); });
    }
    void fieldKey(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        picker->textField()->GetEventHandler()->ProcessEvent(event);
    }

    ScopedUlvoApp app;
    ulvo::testing::NameListModel model{{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}};
    ulvo::gui::wx::AbstractModelGridPicker* picker = nullptr;
    std::vector<String> entries;
};

TEST_F(ModelPickerTest, ArrowsStepTheValueWithinTheRowsAndShowItsText)
{
    std::vector<String> shown;
    picker->textChanged.connect([&](const String& text) { shown.push_back(text); });
    picker->setValue(model.index(4, 0));
    fieldKey(WXK_DOWN);
    EXPECT_EQ(4, picker->currentIndex().row());
    fieldKey(WXK_UP);
    EXPECT_EQ(3, picker->currentIndex().row());
    EXPECT_EQ("Delta", picker->text());
    EXPECT_EQ((std::vector<String>{"Echo", "Echo", "Delta"}), shown);
}

TEST_F(ModelPickerTest, EnterReportsTheTypedTextOnceEvenWithoutAMatch)
{
    picker->textField()->ChangeValue("Zulu");
    fieldKey(WXK_RETURN);
    EXPECT_EQ(std::vector<String>{"Zulu"}, entries);
    EXPECT_FALSE(picker->currentIndex().isValid());
}

TEST_F(ModelPickerTest, TypingListsCompletionsAndTheirKeysDoNotEnter)
{
    picker->textField()->ChangeValue("ch");
    picker->textField()->textEdited("ch");
    ASSERT_TRUE(picker->completion().isPopupShown());
    // The focus coming (back) to the field being typed in, as X gives it when the list opens
    // under the pointer, leaves the list open; focus elsewhere closes it.
    app.moveFocus(nullptr, picker->textField());
    ASSERT_TRUE(picker->completion().isPopupShown());
    fieldKey(WXK_RETURN);
    EXPECT_TRUE(entries.empty()) << "Enter went to the completion list";
    EXPECT_EQ(2, picker->currentIndex().row());
    EXPECT_EQ("Charlie", picker->text());

    picker->textField()->textEdited("ch");
    ASSERT_TRUE(picker->completion().isPopupShown());
    app.moveFocus(picker->textField(), frame);
    EXPECT_FALSE(picker->completion().isPopupShown());
}

} // namespace
