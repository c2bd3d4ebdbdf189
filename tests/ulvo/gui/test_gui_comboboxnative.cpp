#include "ulvo_gui_wx_comboboxnative.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

class ComboBoxNativeTest : public ShownFrameFixture
{
protected:
    uw::ComboBoxNative* makeBox()
    {
        auto* box = new uw::ComboBoxNative(frame);
        box->Append({"Apple", "Banana", "Berry"},
                    {reinterpret_cast<void*>(1), reinterpret_cast<void*>(2), reinterpret_cast<void*>(3)});
        box->indexChanged.connect([this](int i) { log.push_back("index " + String::number(i)); });
        box->valueChanged.connect([this](const String& t) { log.push_back("value " + t); });
        box->itemChanged.connect([this](const String& t, void* v)
                                 { log.push_back("item " + t + String::number(reinterpret_cast<long>(v))); });
        box->enterPressed.connect([this] { log.push_back("enter"); });
        return box;
    }
    static void key(wxWindow* target, int code, wxChar unicode = WXK_NONE)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_uniChar = unicode;
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<String> log;
};

TEST_F(ComboBoxNativeTest, SelectionChangesAreAnnouncedOnceAndMinusOneClears)
{
    uw::ComboBoxNative* box = makeBox();
    box->SetSelection(1);
    box->SetSelection(1);
    box->SetSelection(3);
    box->SetSelection(-1);
    EXPECT_EQ(log, (std::vector<String>{"index 1", "value Banana", "item Banana2", "index -1", "value ",
                                        "item 0"}));
    EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(box->itemClientObject(7), nullptr);
    EXPECT_EQ(box->items(), (std::vector<String>{"Apple", "Banana", "Berry"}));
}

TEST_F(ComboBoxNativeTest, AQuietValueSelectsItsItemWithoutAnnouncing)
{
    uw::ComboBoxNative* box = makeBox();
    box->setValueQuietly("Berry");
    EXPECT_EQ(box->GetSelection(), 2);
    box->SetSelection(2);
    EXPECT_TRUE(log.empty());
    box->clearText();
    EXPECT_EQ(log, (std::vector<String>{"index -1", "value ", "item 0"}));
}

TEST_F(ComboBoxNativeTest, KeysSelectByInitialAndEnterAlwaysReports)
{
    uw::ComboBoxNative* box = makeBox();
    box->SetSelection(1);
    log.clear();
    key(box, 'B', 'B');
    EXPECT_EQ(box->GetSelection(), 2);
    key(box, WXK_UP);
    EXPECT_EQ(box->GetSelection(), 1);
    log.clear();
    key(box, WXK_RETURN);
    EXPECT_EQ(log, (std::vector<String>{"enter"}));
}

TEST_F(ComboBoxNativeTest, ASlotThatDestroysTheBoxStopsTheRemainingSignals)
{
    uw::ComboBoxNative* box = makeBox();
    box->indexChanged.connect([box](int) { delete box; });
    box->SetSelection(0);
    EXPECT_EQ(log, (std::vector<String>{"index 0"}));
}

} // namespace
