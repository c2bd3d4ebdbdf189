/*
 * Checks the building blocks of drag and drop without any drag running: events and their copies,
 * the results that count as accepted, the button read from a mouse state, the search for a name
 * list and the copy from one data object to another. ListedFormatsData can play either end of a
 * copy, since it keeps separate format lists for reading and writing and remembers which format it
 * was given. DataDragSource turns a data object into a drag source for the search.
 */
#include "ulvo_gui_wx_dragdrop.h"

#include "ulvo_gui_wx_namelistdata.h"

#include <gtest/gtest.h>
#include <wx/dataobj.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ulvo::String;
using ulvo::gui::wx::DragDropEvent;
using ulvo::gui::wx::DragInfo;
using ulvo::gui::wx::IDragSource;
using ulvo::gui::wx::NameListClipboardData;

// Offers its own lists of formats per direction; every offered format reads as `bytes`.
class ListedFormatsData : public wxDataObject
{
public:
    // The first list holds what the object can supply, the second what it accepts. Order counts,
    // since the front of a list is the preferred format.
    ListedFormatsData(std::vector<wxDataFormat> get, std::vector<wxDataFormat> set)
        : m_get(std::move(get)), m_set(std::move(set))
    {
    }

    wxDataFormat GetPreferredFormat(Direction dir) const override
    {
        const auto& formats = dir == Get ? m_get : m_set;
        // An empty list has no front, so a default format stands in.
        return formats.empty() ? wxDataFormat() : formats.front();
    }
    size_t GetFormatCount(Direction dir) const override { return (dir == Get ? m_get : m_set).size(); }
    // Writes in list order and without a bound: the caller provides room for GetFormatCount
    // formats of the same direction.
    void GetAllFormats(wxDataFormat* formats, Direction dir) const override
    {
        for (const wxDataFormat& format : dir == Get ? m_get : m_set)
            *formats++ = format;
    }
    size_t GetDataSize(const wxDataFormat&) const override { return bytes.size(); }
    // The format is ignored, and the buffer has to hold GetDataSize bytes. No terminating zero is
    // written.
    bool GetDataHere(const wxDataFormat&, void* buffer) const override
    {
        // Makes the read fail after the formats have already been matched.
        if (failGet)
            return false;
        std::memcpy(buffer, bytes.data(), bytes.size());
        return true;
    }
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override
    {
        // Kept so a test can see which format the copy settled on.
        received = format;
        bytes.assign(static_cast<const char*>(buffer), length);
        return true;
    }

    std::string bytes = "abc";
    bool failGet = false;
    wxDataFormat received;

private:
    std::vector<wxDataFormat> m_get;
    std::vector<wxDataFormat> m_set;
};

// Owns its data object; a null one makes a source that has nothing to offer.
class DataDragSource : public IDragSource
{
public:
    explicit DataDragSource(std::unique_ptr<wxDataObject> data) : m_data(std::move(data)) {}
    void dragDone(bool) override {}
    wxDataObject* dataObject() override { return m_data.get(); }

private:
    std::unique_ptr<wxDataObject> m_data;
};

const wxDataFormat& nameListFormat()
{
    return NameListClipboardData::privateFormat();
}

TEST(DragDropEvent, TypesAreMadeInOrderAndEventsCopyTheirResult)
{
    // Event types are numbered as they are made, so these differences pin the order over, drop,
    // enter, leave.
    EXPECT_EQ(ulvoEVT_DRAG_DROP, ulvoEVT_DRAG_OVER + 1);
    EXPECT_EQ(ulvoEVT_DRAG_ENTER, ulvoEVT_DRAG_OVER + 2);
    EXPECT_EQ(ulvoEVT_DRAG_LEAVE, ulvoEVT_DRAG_OVER + 3);

    DragInfo info;
    // The info names no source, so both source() and dataObject() have to answer null.
    DragDropEvent event(ulvoEVT_DRAG_OVER, &info);
    EXPECT_EQ(event.result(), wxDragNone);
    EXPECT_EQ(event.source(), nullptr);
    EXPECT_EQ(event.dataObject(), nullptr);
    event.setResult(wxDragCopy);
    // Clone hands over a new object, which the caller must delete.
    std::unique_ptr<wxEvent> clone(event.Clone());
    auto* copy = dynamic_cast<DragDropEvent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The copy points to the same DragInfo, so that object has to outlive the copies as well.
    EXPECT_EQ(copy->info(), &info);
    EXPECT_EQ(copy->result(), wxDragCopy);
    EXPECT_EQ(copy->GetEventType(), ulvoEVT_DRAG_OVER);
}

TEST(DragDrop, AcceptedResultsAndButtonsOfMouseStates)
{
    EXPECT_FALSE(ulvo::gui::wx::isDropAccepted(wxDragError));
    EXPECT_FALSE(ulvo::gui::wx::isDropAccepted(wxDragNone));
    EXPECT_TRUE(ulvo::gui::wx::isDropAccepted(wxDragCopy));
    EXPECT_TRUE(ulvo::gui::wx::isDropAccepted(wxDragMove));
    EXPECT_TRUE(ulvo::gui::wx::isDropAccepted(wxDragLink));
    // Cancel comes after copy, move and link in wxDragResult, so testing for values above none
    // would wrongly accept it.
    EXPECT_FALSE(ulvo::gui::wx::isDropAccepted(wxDragCancel));

    // With several buttons down the lowest number wins: all three give 1, middle and right give 2,
    // and no button gives 0.
    const struct
    {
        bool left, middle, right;
        int button;
    } cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
                 {false, false, true, 3},  {true, true, true, 1},   {false, true, true, 2}};
    for (const auto& c : cases)
    {
        wxMouseState state;
        state.SetLeftDown(c.left);
        state.SetMiddleDown(c.middle);
        state.SetRightDown(c.right);
        EXPECT_EQ(ulvo::gui::wx::buttonOfMouseState(state), c.button);
    }
}

TEST(OffersNameList, OnlyDataThatOffersTheFormatForReading)
{
    const wxDataFormat text(wxDF_UNICODETEXT);
    const wxDataFormat other("SomeOtherPrivateFormat");
    // Neither a missing source nor a source without data may be followed further.
    EXPECT_FALSE(ulvo::gui::wx::OffersNameList(nullptr));
    DataDragSource noData(nullptr);
    EXPECT_FALSE(ulvo::gui::wx::OffersNameList(&noData));

    // The third case puts the name list last, so looking at the preferred format alone would miss
    // it. The fourth accepts a name list but cannot supply one, which does not count as an offer.
    const struct
    {
        const char* what;
        std::vector<wxDataFormat> get;
        std::vector<wxDataFormat> set;
        bool offers;
    } cases[] = {
        {"no formats", {}, {}, false},
        {"other formats only", {text, other}, {text, other}, false},
        {"name list after text", {text, other, nameListFormat()}, {}, true},
        {"name list only for writing", {text}, {nameListFormat()}, false},
    };
    for (const auto& c : cases)
    {
        DataDragSource source(std::make_unique<ListedFormatsData>(c.get, c.set));
        EXPECT_EQ(ulvo::gui::wx::OffersNameList(&source), c.offers) << c.what;
        DragInfo info;
        info.source = &source;
        // The event has to reach the same answer through the source in its info.
        EXPECT_EQ(DragDropEvent(ulvoEVT_DRAG_OVER, &info).offersNameList(), c.offers) << c.what;
    }
    DataDragSource names(std::make_unique<NameListClipboardData>(std::vector<String>{"a"}));
    EXPECT_TRUE(ulvo::gui::wx::OffersNameList(&names));
}

TEST(CopyDataObject, TakesThePreferredFormatThenTheSourceOrder)
{
    const wxDataFormat a("FormatA");
    const wxDataFormat b("FormatB");
    const wxDataFormat c("FormatC");
    ListedFormatsData source({a, b, c}, {});
    source.bytes = "payload";

    // The source offers c last, but the destination prefers it, so c wins over b, which both also
    // share.
    ListedFormatsData preferring({}, {c, b});
    EXPECT_TRUE(ulvo::gui::wx::copyDataObject(&source, &preferring));
    EXPECT_EQ(preferring.received, c);
    EXPECT_EQ(preferring.bytes, "payload");

    // The preferred format is not offered: the source's first format the destination takes.
    ListedFormatsData fallback({}, {wxDataFormat("FormatD"), c, b});
    // With FormatD out, the source's order a, b, c decides: a is not accepted, b is. The
    // destination's own second choice, c, does not count.
    EXPECT_TRUE(ulvo::gui::wx::copyDataObject(&source, &fallback));
    EXPECT_EQ(fallback.received, b);

    // No format in common, so nothing can be copied.
    ListedFormatsData unrelated({}, {wxDataFormat("FormatD")});
    EXPECT_FALSE(ulvo::gui::wx::copyDataObject(&source, &unrelated));
    EXPECT_FALSE(ulvo::gui::wx::copyDataObject(nullptr, &preferring));
    EXPECT_FALSE(ulvo::gui::wx::copyDataObject(&source, nullptr));
    // FormatC matches again, but the source now fails to deliver, and the copy has to report that.
    source.failGet = true;
    EXPECT_FALSE(ulvo::gui::wx::copyDataObject(&source, &preferring));
}

TEST(CopyDataObject, NamesReachANameListReceiver)
{
    // Const, as a copy only reads from its source.
    const NameListClipboardData dragged({"Engine Speed", "Gear"});
    NameListClipboardData received;
    ASSERT_TRUE(ulvo::gui::wx::copyDataObject(&dragged, &received));
    EXPECT_EQ(received.names, (std::vector<String>{"Engine Speed", "Gear"}));
}

} // namespace
