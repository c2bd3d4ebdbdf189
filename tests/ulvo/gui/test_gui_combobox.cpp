/*
 * Checks the combo box from its text search up to its painted face. The search functions are
 * tested on plain lists without windows. The box tests share a fixture that fills a box, records
 * its signals in one list in order of arrival, and sends made-up key and wheel events straight to
 * the event handler. Most then compare that list with the expected run of index, value and item.
 * The last tests use a real pointer click to open the list, and paint the face on a bitmap to read
 * single pixels.
 */
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_combosearch.h"
#include "ulvo_gui_wx_listviewcombopopup.h"

#include "menu_walk.h"
#include "shown_combo_list.h"
#include "shown_frame_fixture.h"

#include <gtk/gtk.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

// --- finding items from typed text, without windows --------------------------------------

uw::ComboItemTexts textsOf(const std::vector<String>& items)
{
    // The lambda keeps its own copy of the items, because callers pass temporary vectors that are
    // gone by the time the search asks for a text.
    return {static_cast<int>(items.size()), [items](int i) { return items[static_cast<std::size_t>(i)]; }};
}

TEST(ComboSearch, ClosestItemComparesAsManyWordsAsTheTextHas)
{
    struct Case
    {
        std::vector<String> items;
        String text;
        int expected;
    };
    // "Link Loc" has two words, so the items are cut to "All IP" and "Link Local" before they are
    // compared. The second is only two letters away and wins in either order. An empty list has
    // nothing to offer and gives -1.
    const std::vector<Case> cases{
        {{"All IP Addresses", "Link Local Only"}, "Link Loc", 1},
        {{"Link Local Only", "All IP Addresses"}, "Link Loc", 0},
        // Equal distances: the earlier item.
        {{"Apple", "Apricot"}, "Ap", 0},
        {{"Apple", "Banana"}, "banana", 1},
        {{}, "anything", -1},
        // No words: every item is cut to nothing.
        {{"Apple", "Banana"}, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uw::findClosestItem(textsOf(c.items), c.text), c.expected) << c.text;
}

TEST(ComboSearch, WordsAreRunsBetweenSpaces)
{
    EXPECT_EQ(uw::wordCount("  Link  Local "), 2);
    // The spaces inside the result are kept as typed, while a text with fewer words than asked for
    // comes back whole.
    EXPECT_EQ(uw::leadingWords("Link  Local Only", 2), String("Link  Local"));
    EXPECT_EQ(uw::leadingWords("One", 3), String("One"));
    // Two letters replaced and one added: k to s, e to i, and the final g.
    EXPECT_EQ(uw::editDistance("kitten", "sitting"), 3);
    // A difference in case costs one replacement.
    EXPECT_EQ(uw::editDistance("Abc", "abc"), 1);
}

TEST(ComboSearch, InitialSearchWrapsRoundFromTheItemAfterTheCurrentOne)
{
    const uw::ComboItemTexts items = textsOf({"Apple", "Banana", "Berry"});
    // The current item is looked at last, so pressing the same letter repeatedly steps through its
    // items. From Banana the search finds Berry, and from Berry it wraps round to Banana. With -1
    // it starts at the first item.
    EXPECT_EQ(uw::findItemByInitial(items, 1, L'B'), 2);
    EXPECT_EQ(uw::findItemByInitial(items, 2, L'B'), 1);
    EXPECT_EQ(uw::findItemByInitial(items, -1, L'A'), 0);
    // Case-sensitive; without a match the nearest one-letter text wins.
    EXPECT_EQ(uw::findItemByInitial(items, 0, L'b'), 0);
}

// --- the box ------------------------------------------------------------------------------

struct Emission
{
    String signal;
    // A signal fills only the fields it carries and leaves the others at their defaults, so that
    // whole records can be compared.
    int index = 0;
    String text;
    void* value = nullptr;
    bool operator==(const Emission&) const = default;
};

// Lets the test framework print readable records when two lists differ.
std::ostream& operator<<(std::ostream& out, const Emission& e)
{
    return out << e.signal.ToStdString() << "(" << e.index << ", " << e.text.ToStdString() << ", " << e.value
               << ")";
}

// Turns a small number into a client pointer that is only compared, never dereferenced. 0 gives a
// null pointer.
void* value(std::intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

class ComboBoxTest : public ShownFrameFixture
{
protected:
    uw::ComboBox* makeBox(long style, const std::vector<String>& items = {"Apple", "Banana", "Berry"})
    {
        auto* box = new uw::ComboBox(frame, style);
        std::vector<void*> values;
        // Item i carries the value 10 + i, so Banana at index 1 is expected with 11.
        for (std::size_t i = 0; i < items.size(); ++i)
            values.push_back(value(static_cast<std::intptr_t>(10 + i)));
        box->Append(items, values);
        // Connected after the items are added, so the record starts with what the test itself
        // does.
        record(box);
        return box;
    }
    // Several boxes may record into the same list; a test that makes a second one has to clear the
    // list in between.
    void record(uw::ComboBox* box)
    {
        box->indexChanged.connect([this](int i) { emitted.push_back({"index", i, {}, nullptr}); });
        box->valueChanged.connect([this](const String& t) { emitted.push_back({"value", 0, t, nullptr}); });
        box->itemChanged.connect([this](const String& t, void* v) { emitted.push_back({"item", 0, t, v}); });
        box->enterPressed.connect([this] { emitted.push_back({"enter", 0, {}, nullptr}); });
    }
    // Calls the handler directly, so neither keyboard focus nor the window system has a part in
    // it. Letters must be given as unicode as well as key code.
    static void key(wxWindow* target, int code, int modifiers = wxMOD_NONE, wxChar unicode = WXK_NONE)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_uniChar = unicode;
        event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        event.SetAltDown((modifiers & wxMOD_ALT) != 0);
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }
    static void wheel(wxWindow* target, int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        // 120 is one whole notch. A positive rotation turns the wheel away from the user and moves
        // towards the first item.
        event.m_wheelDelta = 120;
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }
    // The full run that one change of selection must produce. For an emptied box it is called with
    // -1, an empty text and 0, the last becoming a null value.
    std::vector<Emission> selection(int index, const String& text, std::intptr_t v)
    {
        return {{"index", index, {}, nullptr}, {"value", 0, text, nullptr}, {"item", 0, text, value(v)}};
    }
    std::vector<Emission> emitted;
};

TEST_F(ComboBoxTest, SelectingAnnouncesIndexValueAndItemOnceInThatOrder)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    box->SetSelection(1);
    // Selecting the current item again, or an index past the end such as 7 of 3, must neither
    // announce anything nor change the selection.
    box->SetSelection(1);
    box->SetSelection(7);
    EXPECT_EQ(emitted, selection(1, "Banana", 11));
    EXPECT_EQ(String(box->GetValue()), String("Banana"));

    emitted.clear();
    box->SetSelection(-1);
    EXPECT_EQ(emitted, selection(-1, "", 0));
    EXPECT_EQ(String(box->GetValue()), String());
}

TEST_F(ComboBoxTest, ArrowsStopAtTheEndsAndEnterWithTheListClosedOnlyReportsEnter)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    box->SetSelection(2);
    emitted.clear();
    key(box, WXK_DOWN);
    box->SetSelection(0);
    // SetSelection() announces too, so the record is emptied before the key whose silence is
    // tested.
    emitted.clear();
    key(box, WXK_UP);
    EXPECT_TRUE(emitted.empty());
    key(box, WXK_DOWN);
    EXPECT_EQ(emitted, selection(1, "Banana", 11));
    emitted.clear();
    key(box, WXK_RETURN);
    EXPECT_EQ(emitted, (std::vector<Emission>{{"enter", 0, {}, nullptr}}));
}

TEST_F(ComboBoxTest, TheWheelMovesOneItemPerWholeNotch)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY, {"A", "B", "C", "D"});
    box->SetSelection(2);
    // Half a notch moves nothing but is remembered: 60 + 60 makes one notch and one item up. The
    // -240 below is two notches down, from 1 to 3.
    wheel(box, 60);
    EXPECT_EQ(box->GetSelection(), 2);
    wheel(box, 60);
    EXPECT_EQ(box->GetSelection(), 1);
    wheel(box, -240);
    EXPECT_EQ(box->GetSelection(), 3);
}

TEST_F(ComboBoxTest, ALetterSelectsTheNextItemItStartsAndWrapsRound)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    box->SetSelection(1);
    // Banana is current, so the search begins behind it and finds Berry; the second B wraps round
    // to Banana.
    key(box, 'B', wxMOD_NONE, 'B');
    EXPECT_EQ(box->GetSelection(), 2);
    key(box, 'B', wxMOD_NONE, 'B');
    EXPECT_EQ(box->GetSelection(), 1);
    // No item starts with Z: the nearest one-letter text is chosen.
    key(box, 'Z', wxMOD_NONE, 'Z');
    EXPECT_EQ(box->GetSelection(), 0);
}

TEST_F(ComboBoxTest, UnknownTextEmptiesAReadOnlyBoxButAnEditableOneKeepsIt)
{
    uw::ComboBox* readOnly = makeBox(wxCB_READONLY);
    readOnly->SetStringSelection("Berry");
    readOnly->SetStringSelection("Cherry");
    // Emptying the box runs through the usual signals, so the last record is an item with no text
    // and no value.
    EXPECT_EQ(emitted.back(), (Emission{"item", 0, "", nullptr}));
    EXPECT_EQ(readOnly->GetSelection(), -1);
    EXPECT_EQ(String(readOnly->GetValue()), String());

    emitted.clear();
    uw::ComboBox* editable = makeBox(0);
    editable->SetStringSelection("Cherry");
    EXPECT_EQ(String(editable->GetValue()), String("Cherry"));
    // A new box has no selection, yet -1 is announced here, because the text has changed even
    // though the index has not.
    EXPECT_EQ(emitted, (std::vector<Emission>{{"index", -1, {}, nullptr},
                                              {"value", 0, "Cherry", nullptr},
                                              {"item", 0, "Cherry", nullptr}}));
    // A known text announces its own item.
    emitted.clear();
    editable->SetStringSelection("Banana");
    EXPECT_EQ(emitted, selection(1, "Banana", 11));
}

TEST_F(ComboBoxTest, ClearAnnouncesMinusOneOnlyWhenSomethingWasSelected)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    // The box has items but no selection, so removing them changes nothing that listeners were
    // told about.
    box->Clear();
    EXPECT_TRUE(emitted.empty());
    box->Append(std::vector<String>{"x", "y"});
    box->SetSelection(1);
    emitted.clear();
    box->Clear();
    EXPECT_EQ(box->GetCount(), 0u);
    EXPECT_EQ(emitted, selection(-1, "", 0));
}

TEST_F(ComboBoxTest, SelectValueFindsTheFirstItemWithTheValue)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    // Now both Banana and this fourth item carry 11; the lower index must be found.
    box->Append("Second banana", value(11));
    EXPECT_TRUE(box->selectValue(value(11)));
    EXPECT_EQ(box->GetSelection(), 1);
    emitted.clear();
    // Finding the value that is already selected counts as success but stays silent. A value that
    // no item has returns false and leaves the selection alone.
    EXPECT_TRUE(box->selectValue(value(11)));
    EXPECT_FALSE(box->selectValue(value(99)));
    EXPECT_TRUE(emitted.empty());
    EXPECT_EQ(box->GetSelection(), 1);
    EXPECT_EQ(box->itemValue(-1), nullptr);
    // With four items, index 4 is the first one past the end.
    EXPECT_EQ(box->itemValue(4), nullptr);
    EXPECT_EQ(box->itemText(9), String());
}

TEST_F(ComboBoxTest, ASlotThatDestroysTheBoxStopsTheRemainingSignals)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    // The recording slot was connected earlier and has already run when this one deletes the box.
    // The value and item signals would follow on a destroyed object, so the box must notice and
    // stop.
    box->indexChanged.connect([box](int) { delete box; });
    box->SetSelection(0);
    EXPECT_EQ(emitted, (std::vector<Emission>{{"index", 0, {}, nullptr}}));
}

TEST_F(ComboBoxTest, ChoosingInTheListAnnouncesOnce)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    uw::ListViewComboPopup* list = box->popup();
    box->SetSelection(0);
    emitted.clear();
    // The highlight stops at both ends: Up stays on 0, and three times Down from 0 ends at 2 in a
    // list of three.
    key(list, WXK_UP);
    EXPECT_EQ(list->GetSelection(), 0);
    key(list, WXK_DOWN);
    key(list, WXK_DOWN);
    key(list, WXK_DOWN);
    EXPECT_EQ(list->GetSelection(), 2);
    // Moving the highlight is not a choice.
    EXPECT_TRUE(emitted.empty());
    // Return turns the highlight into the box's selection, and only now do the signals go out.
    key(list, WXK_RETURN);
    EXPECT_EQ(emitted, selection(2, "Berry", 12));
    EXPECT_EQ(String(box->GetValue()), String("Berry"));
}

TEST_F(ComboBoxTest, ThePointerHighlightsARowAndAClickChoosesIt)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY, {"Apple", "Banana", "Berry", "Cherry"});
    box->SetSize(10, 10, 200, -1);
    box->Popup();
    settle();
    ASSERT_TRUE(box->IsPopupShown());
    uw::ListViewComboPopup* list = box->popup();
    // Rows are of one height: find the one under a point by walking down the list.
    int y = 0;
    // Ends at the first pixel of row 2, or at the list's lower edge if that row is not visible,
    // which the assertion below catches.
    while (y < list->GetClientSize().y && list->HitTest(wxPoint(5, y)) != 2)
        ++y;
    ASSERT_LT(y, list->GetClientSize().y);
    wxMouseEvent motion(wxEVT_MOTION);
    // One pixel further down, to be inside the row and not on its edge.
    motion.SetPosition(wxPoint(5, y + 1));
    motion.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(list->hoverIndex(), 2);
    EXPECT_TRUE(emitted.empty());
    // Press and release are both sent, as a real click would do.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    {
        wxMouseEvent click(type);
        click.SetPosition(wxPoint(5, y + 1));
        click.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(click);
    }
    settle();
    EXPECT_FALSE(box->IsPopupShown());
    EXPECT_EQ(emitted, selection(2, "Berry", 12));
}

TEST_F(ComboBoxTest, TheOpenListTakesTheKeysAndAltDownOpensIt)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    box->SetSelection(0);
    // With Alt the arrow opens the list instead of selecting the next item.
    key(box, WXK_DOWN, wxMOD_ALT);
    settle();
    ASSERT_TRUE(box->IsPopupShown());
    emitted.clear();
    // The key is sent to the box, which passes it to the open list, so it only moves the
    // highlight. With the list closed the same key would select and announce.
    key(box, WXK_DOWN);
    EXPECT_TRUE(emitted.empty());
    key(box, WXK_RETURN);
    settle();
    EXPECT_FALSE(box->IsPopupShown());
    EXPECT_EQ(emitted, selection(1, "Banana", 11));
}

// A list of up to ten entries shows each whole, with nothing to scroll; a longer one shows ten
// whole rows and a scroll bar beside them, not over them, so that the rest can be seen to be there.
TEST_F(ComboBoxTest, TheOpenListShowsUpToTenWholeEntries)
{
    // The clicks below go through the X server's test extension, so the test cannot run without
    // it.
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    for (const int count : {2, 4, 8, 10, 12, 30})
    {
        SCOPED_TRACE(count);
        std::vector<String> items;
        for (int i = 0; i < count; ++i)
            items.push_back(String::Format("Entry %d", i + 1));
        uw::ComboBox* box = makeBox(wxCB_READONLY, items);
        box->SetSize(10, 10, 200, -1);
        settle();
        // Opens the list as a user would, with a real pointer click, and then waits for it because
        // the event arrives asynchronously.
        ulvo::testing::clickAt(ulvo::testing::screenCentre(box->GetHandle()));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return box->IsPopupShown(); }));
        settle();
        const ulvo::testing::ShownComboList shown = ulvo::testing::shownComboList(*box);
        // With rows 20 pixels high, 4 entries need a page of at least 80 and 30 entries one of at
        // least 200. The limit of 11 rows below then keeps the longer list under 220, so no
        // eleventh row is shown whole.
        EXPECT_GE(shown.page, std::min(count, 10) * shown.rowHeight);
        if (count <= 10)
        {
            EXPECT_LE(shown.upper, shown.page) << "nothing to scroll to";
        }
        else
        {
            EXPECT_LT(shown.page, 11 * shown.rowHeight);
            ASSERT_TRUE(shown.barShown);
            EXPECT_GT(shown.bar.width, 0);
            EXPECT_LE(shown.rows.x + shown.rows.width, shown.bar.x) << "the bar lies beside the rows";
        }
        // The list is closed before its box is destroyed, and the next round puts a new box at the
        // same place.
        box->Dismiss();
        settle();
        box->Destroy();
    }
}

TEST_F(ComboBoxTest, BestSizeOfAnEmptyBoxIsTheArrowAndAMargin)
{
    uw::ComboBox* box = makeBox(wxCB_READONLY, {});
    // Taken before the item is added, as the base that the long text must exceed by more than 50
    // pixels.
    const wxSize empty = box->itemsBestSize();
    EXPECT_GT(empty.x, 8);
    box->Append("A much longer item than none at all");
    EXPECT_GT(box->itemsBestSize().x, empty.x + 50);
}

} // namespace

namespace
{

TEST_F(ComboBoxTest, EnterInAnEditableBoxIsReportedOnce)
{
    uw::ComboBox* box = makeBox(0);
    wxTextCtrl* field = box->GetTextCtrl();
    ASSERT_NE(field, nullptr);
    // The field's key goes to the box, which keeps it: GTK then activates no entry.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_RETURN;
    down.SetEventObject(field);
    // A result of true means that the key was handled and goes no further, which keeps the same
    // key press from being reported a second time.
    EXPECT_TRUE(field->GetEventHandler()->ProcessEvent(down));
    EXPECT_EQ(std::count(emitted.begin(), emitted.end(), Emission{"enter", 0, {}, nullptr}), 1);
    // An activation that reaches the field all the same is reported by itself.
    emitted.clear();
    // Sent to the field on its own, without a key press, so it must give exactly one report too.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(emitted, (std::vector<Emission>{{"enter", 0, {}, nullptr}}));
}

} // namespace

// --- the shared face ----------------------------------------------------------------------

namespace
{

wxImage paintedFace(wxWindow* window, int state)
{
    wxBitmap bitmap(120, 24);
    {
        // The device context has to be gone before the bitmap is read, hence the inner block. The
        // button takes the last 24 of 120 pixels and so begins at x = 96.
        wxMemoryDC dc(bitmap);
        uw::ComboFace face;
        face.rect = wxRect(0, 0, 120, 24);
        face.buttonWidth = 24;
        face.state = state;
        face.outline = true;
        uw::paintComboFace(dc, *window, face);
    }
    return bitmap.ConvertToImage();
}

// Colours are compared as text, so a failure prints them in readable form.
wxString at(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
        .GetAsString(wxC2S_HTML_SYNTAX);
}

TEST_F(ComboBoxTest, TheFaceMarksHoverFocusAndAnOpenDropDown)
{
    // Comes before the highlight is read, so that the expected colour and the painted one have the
    // same origin.
    uw::installToolkitSystemColours();
    uw::ComboBox* box = makeBox(wxCB_READONLY);
    box->SetBackgroundColour(*wxWHITE);
    const wxString highlight = uw::SystemColour(wxSYS_COLOUR_HIGHLIGHT).GetAsString(wxC2S_HTML_SYNTAX);
    // The arrow's tip row at the middle of the button: (96 + 6 + 6, (24 - 6) / 2).
    const int arrowX = 96 + 6 + 6;
    // One row below the tip, at y = 10. With x = 108, the middle of the button, the pixel lies
    // inside the arrow.
    const int arrowY = (24 - 6) / 2 + 1;
    const wxImage rest = paintedFace(box, 0);
    const wxImage hovered = paintedFace(box, uw::kComboHovered);
    const wxImage dropped = paintedFace(box, uw::kComboDropped);
    EXPECT_NE(at(rest, arrowX, arrowY), highlight);
    EXPECT_EQ(at(hovered, arrowX, arrowY), highlight);
    // An open drop-down fills the button area with the highlight.
    EXPECT_EQ(at(dropped, 100, 20), highlight);
    EXPECT_NE(at(rest, 100, 20), highlight);
    // Focus turns the outline to the highlight.
    EXPECT_EQ(at(paintedFace(box, uw::kComboFocused), 0, 12), highlight);
}

} // namespace
