#include "ulvo_gui_wx_headerctrl.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

struct Seen
{
    std::string what;
    int column;
    int width;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << seen.what << "(" << seen.column << "," << seen.width << ")";
}

// Three items of 80 pixels in a shown frame: dividers at x 80, 160 and 240.
class HeaderCtrlTest : public ::testing::Test
{
protected:
    HeaderCtrlTest()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "header", wxPoint(30, 30), wxSize(400, 100));
        m_header = new UlvoWxHeaderCtrl();
        // Not the frame's only child, which the frame would stretch over its client area.
        m_header->Create(new wxPanel(m_frame));
        m_header->SetSize(0, 0, 400, 24);
        for (const char* title : {"A", "B", "C"})
            m_header->InsertTextItem(m_header->GetItemCount(), title);
        m_frame->Show();
        record(ulvoEVT_HEADER_CLICK, "click");
        record(ulvoEVT_HEADER_RIGHT_CLICK, "right");
        record(ulvoEVT_HEADER_BEGIN_TRACK, "begin");
        record(ulvoEVT_HEADER_TRACK, "track");
        record(ulvoEVT_HEADER_END_TRACK, "end");
    }
    ~HeaderCtrlTest() override
    {
        if (m_header->HasCapture())
            m_header->ReleaseMouse();
        m_frame->Destroy();
    }

    void record(wxEventType type, const std::string& what)
    {
        m_header->Bind(wxEventTypeTag<UlvoWxHeaderEvent>(type),
                       [this, what](UlvoWxHeaderEvent& event)
                       {
                           m_seen.push_back({what, event.column, event.item.width});
                           if (what == m_veto)
                               event.Veto();
                       });
    }
    void mouse(wxEventType type, int x, int y = 10)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(m_header);
        m_header->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<Seen> take() { return std::exchange(m_seen, {}); }

    wxFrame* m_frame = nullptr;
    UlvoWxHeaderCtrl* m_header = nullptr;
    std::vector<Seen> m_seen;
    std::string m_veto;
};

TEST_F(HeaderCtrlTest, ClickNeedsPressAndReleaseOnOneItem)
{
    mouse(wxEVT_LEFT_DOWN, 100);
    mouse(wxEVT_LEFT_UP, 140);
    EXPECT_EQ(take(), (std::vector<Seen>{{"click", 1, 80}}));
    EXPECT_EQ(m_header->pressedItem(), -1);

    mouse(wxEVT_LEFT_DOWN, 20);
    mouse(wxEVT_LEFT_UP, 100);
    mouse(wxEVT_LEFT_DOWN, 20);
    mouse(wxEVT_LEFT_UP, 300);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_header->pressedItem(), -1);

    // A press beside the items remembers nothing, so the release clicks nothing.
    mouse(wxEVT_LEFT_DOWN, 300);
    mouse(wxEVT_LEFT_UP, 20);
    mouse(wxEVT_LEFT_UP, 20);
    EXPECT_TRUE(take().empty());
}

TEST_F(HeaderCtrlTest, DividerDragReportsBeginTrackAndEndWithTheNewWidth)
{
    mouse(wxEVT_LEFT_DOWN, 161);
    mouse(wxEVT_MOTION, 200);
    mouse(wxEVT_MOTION, 120);
    mouse(wxEVT_LEFT_UP, 130);
    const std::vector<Seen> expected{{"begin", 1, 80}, {"track", 1, 120}, {"track", 1, 40}, {"end", 1, 50}};
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(m_header->GetItemWidth(1), 50);
    EXPECT_EQ(m_header->trackedItem(), -1);
    EXPECT_EQ(m_header->itemRect(2).x, 130);
}

TEST_F(HeaderCtrlTest, VetoedBeginStopsTheDragAndVetoedTrackEndsIt)
{
    m_veto = "begin";
    mouse(wxEVT_LEFT_DOWN, 80);
    mouse(wxEVT_MOTION, 150);
    mouse(wxEVT_LEFT_UP, 150);
    EXPECT_EQ(take(), (std::vector<Seen>{{"begin", 0, 80}}));
    EXPECT_EQ(m_header->GetItemWidth(0), 80);

    m_veto = "track";
    mouse(wxEVT_LEFT_DOWN, 80);
    mouse(wxEVT_MOTION, 100);
    mouse(wxEVT_MOTION, 150);
    const std::vector<Seen> expected{{"begin", 0, 80}, {"track", 0, 100}, {"end", 0, 100}};
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(m_header->trackedItem(), -1);
}

TEST_F(HeaderCtrlTest, ScrollOffsetMovesItemsAndTheirHits)
{
    m_header->SetScrollOffset(100);
    EXPECT_EQ(m_header->itemRect(1), wxRect(-20, 0, 80, m_header->GetClientSize().y));
    EXPECT_EQ(m_header->hitTest(wxPoint(10, 10)), 1);
    EXPECT_EQ(m_header->dividerAt(wxPoint(60, 10)), 1);
    mouse(wxEVT_LEFT_DOWN, 70);
    mouse(wxEVT_LEFT_UP, 70);
    EXPECT_EQ(take(), (std::vector<Seen>{{"click", 2, 80}}));
}

TEST_F(HeaderCtrlTest, RightClickNamesTheColumnUnderThePointer)
{
    mouse(wxEVT_RIGHT_UP, 170);
    mouse(wxEVT_RIGHT_UP, 390);
    EXPECT_EQ(take(), (std::vector<Seen>{{"right", 2, 80}, {"right", -1, 0}}));
}

TEST_F(HeaderCtrlTest, ItemsKeepWhatTheirMaskNames)
{
    UlvoWxHeaderItem item;
    item.mask = UlvoWxHeaderItem::kMaskText;
    item.text = "Renamed";
    item.format = UlvoWxHeaderItem::kFormatRight;
    item.width = 500;
    item.sort = UlvoWxHeaderSortDown;
    ASSERT_TRUE(m_header->SetItem(0, item));

    UlvoWxHeaderItem read;
    read.mask = UlvoWxHeaderItem::kMaskText | UlvoWxHeaderItem::kMaskFormat;
    ASSERT_TRUE(m_header->GetItem(0, read));
    EXPECT_EQ(read.text, "Renamed");
    EXPECT_EQ(read.format, UlvoWxHeaderItem::kFormatLeft);
    EXPECT_EQ(read.width, 80);
    EXPECT_EQ(m_header->GetItemSort(0), UlvoWxHeaderSortDown);

    EXPECT_FALSE(m_header->GetItem(3, read));
    EXPECT_FALSE(m_header->SetItemSort(-1, UlvoWxHeaderSortUp));
    EXPECT_EQ(m_header->GetItemImage(7), -1);
    EXPECT_EQ(m_header->InsertTextItem(-1, "bad"), -1);
    EXPECT_EQ(m_header->InsertTextItem(99, "end"), 3);
    EXPECT_EQ(m_header->GetItemCount(), 4);
}

TEST(HeaderEventTest, CloneCopiesEverythingWithItsOwnAttributes)
{
    UlvoWxHeaderEvent event(ulvoEVT_HEADER_TRACK, 7);
    EXPECT_TRUE(event.IsAllowed());
    EXPECT_EQ(event.item.format, UlvoWxHeaderItem::kFormatCentre);
    event.column = 3;
    event.position = wxPoint(4, 5);
    event.reserved[1] = -1;
    event.item.text = "T";
    event.item.data[1] = 42;
    event.Veto();

    std::unique_ptr<UlvoWxHeaderEvent> plain(static_cast<UlvoWxHeaderEvent*>(event.Clone()));
    EXPECT_FALSE(plain->item.hasAttributes());
    EXPECT_FALSE(plain->IsAllowed());
    EXPECT_EQ(plain->column, 3);
    EXPECT_EQ(plain->position, wxPoint(4, 5));
    EXPECT_EQ(plain->reserved[1], -1);
    EXPECT_EQ(plain->item.data[1], 42u);
    EXPECT_EQ(plain->GetId(), 7);

    event.item.attributes().textColour = *wxRED;
    event.item.attributes().font = *wxNORMAL_FONT;
    std::unique_ptr<UlvoWxHeaderEvent> rich(static_cast<UlvoWxHeaderEvent*>(event.Clone()));
    ASSERT_TRUE(rich->item.hasAttributes());
    EXPECT_NE(rich->item.attributesIfAny(), event.item.attributesIfAny());
    EXPECT_EQ(rich->item.attributesIfAny()->textColour, *wxRED);
    EXPECT_EQ(rich->item.attributesIfAny()->font, *wxNORMAL_FONT);
}

TEST(HeaderClassTest, ClassesAreRegisteredByName)
{
    for (const char* name : {"UlvoWxHeaderCtrl", "UlvoWxHeaderItem", "UlvoWxHeaderEvent"})
    {
        const wxClassInfo* info = wxClassInfo::FindClass(name);
        ASSERT_NE(info, nullptr) << name;
        std::unique_ptr<wxObject> made(info->CreateObject());
        EXPECT_NE(made, nullptr) << name;
    }
    EXPECT_TRUE(wxClassInfo::FindClass("UlvoWxHeaderEvent")->IsKindOf(wxCLASSINFO(wxNotifyEvent)));
    UlvoWxHeaderCtrl bare;
    EXPECT_EQ(bare.GetItemCount(), 0);
    EXPECT_EQ(bare.pressedItem(), -1);
    EXPECT_EQ(bare.scrollOffset(), 0);
}

} // namespace
