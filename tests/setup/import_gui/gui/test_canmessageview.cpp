/*
 * Checks how CanMessageView lays signals out over an 8 by 8 grid of message bits, first as plain
 * data and then as painted pixels. The layout tests need no window: they call the static bit
 * helpers and fill a Layout from an item tree built in memory. The fixture tests put a real view
 * in a frame, hand it a Layout through show() and read colours from the captured picture. That
 * picture is a snapshot, so the colour helpers describe the last show() and need one to have run.
 */
#include "import_canmessageview.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <wx/sizer.h>

#include <cstdlib>

namespace
{

using ryn::CanMessageView;

// The start bit names a different end for each byte order: the lowest bit for little endian, the
// highest for big endian. A 16-bit entry at 0 thus covers bits 0 to 15 in the first case, but bit
// 0, then 15 down to 8, then 23 down to 17 in the second.
CanMessageView::SignalEntry entry(int start, int length, bool bigEndian, const char* name = "S")
{
    CanMessageView::SignalEntry made;
    made.name = name;
    made.start = start;
    made.length = length;
    made.bigEndian = bigEndian;
    return made;
}

struct CellRun
{
    int row, lowBit, count;
    friend bool operator==(const CellRun&, const CellRun&) = default;
};

std::vector<CellRun> runsOf(const CanMessageView::SignalEntry& signal)
{
    std::vector<CellRun> runs;
    for (const CanMessageView::BitRun& run : CanMessageView::bitRuns(signal))
        runs.push_back({run.row, run.lowBit, run.count});
    return runs;
}

TEST(CanMessageViewLayout, RunsAndEndsFollowTheByteWiseNumbering)
{
    struct Case
    {
        CanMessageView::SignalEntry signal;
        std::vector<CellRun> runs;
        int lsb, msb;
    };
    // Bits 12 to 19 split at the byte border into 12 to 15 and 16 to 19. The signal at 60 would
    // reach bit 67, past the last row: its run is cut to 60 to 63, while its most significant bit
    // is still reported as 67. The -1 of the empty signal is a filler that is not compared.
    const Case cases[] = {
        {entry(12, 8, false), {{1, 12, 4}, {2, 16, 4}}, 12, 19},
        {entry(0, 16, true), {{0, 0, 1}, {1, 8, 8}, {2, 17, 7}}, 17, 0},
        {entry(7, 8, true), {{0, 0, 8}}, 0, 7},
        {entry(60, 8, false), {{7, 60, 4}}, 60, 67},
        {entry(0, 0, false), {}, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.signal.start);
        EXPECT_EQ(runsOf(c.signal), c.runs);
        EXPECT_EQ(CanMessageView::leastSignificantBit(c.signal), c.lsb);
        if (c.signal.length > 0)
        {
            EXPECT_EQ(CanMessageView::mostSignificantBit(c.signal), c.msb);
        }
    }
}

// One schema-based signal item; values left out stay absent.
BL5_Item signalItem(BL5_Item parent, std::uint16_t type, const char* name, int lowBit, int length,
                    int littleEndian = -1, bool excluded = false)
{
    BL5_Item item = Brindle5::Item::appendItem(parent, type);
    BL5_setUtf8(item, 1002, name);
    const auto start = static_cast<std::uint16_t>(lowBit);
    BL5_setValue(item, 8054, &start, sizeof start);
    const auto bits = static_cast<std::uint8_t>(length);
    BL5_setValue(item, 6074, &bits, sizeof bits);
    // Minus one writes nothing, which is not the same as writing 0: 0 makes the signal big endian,
    // an absent flag little endian.
    if (littleEndian >= 0)
    {
        const auto flag = static_cast<std::uint8_t>(littleEndian);
        BL5_setValue(item, 6055, &flag, sizeof flag);
    }
    if (excluded)
    {
        const std::uint8_t set = 1;
        BL5_setValue(item, 6129, &set, sizeof set);
    }
    return item;
}

BL5_Item multiplexGroup(BL5_Item multiplexor, std::uint32_t value)
{
    BL5_Item group = Brindle5::Item::appendItem(multiplexor, 278);
    BL5_setValue(group, 10034, &value, sizeof value);
    return group;
}

TEST(CanMessageViewLayout, MessageItemsGiveMultiplexorsTheirGroupsSignalsThenPlainSignals)
{
    Brindle5::LegacySession session;
    session.create();
    BL5_Item message = Brindle5::Item::appendItem(session.root(), 30);
    const std::uint16_t length = 0x0306;
    BL5_setValue(message, 1044, &length, sizeof length);
    // A plain signal first among the children: plain signals still come last.
    BL5_Item plain = signalItem(message, 246, "Plain", 40, 8);
    BL5_setUtf8(plain, 4003, "after the groups");
    signalItem(message, 246, "Hidden", 48, 8, 1, true);
    BL5_Item mux = signalItem(message, 233, "Mux", 0, 4);
    BL5_Item one = multiplexGroup(mux, 1);
    // Motorola, least significant bit 8 of a 12-bit field: the most significant bit is 3.
    signalItem(one, 246, "A", 8, 12, 0);
    signalItem(one, 246, "A off", 24, 8, 1, true);
    signalItem(multiplexGroup(mux, 2), 246, "B", 8, 8);
    // A group without a value answers to 0.
    signalItem(Brindle5::Item::appendItem(mux, 278), 246, "Zero", 16, 8);
    // Excluding a multiplexor takes its groups along: the group below also has value 1, yet
    // neither of these two names may appear in the result for 1.
    BL5_Item excludedMux = signalItem(message, 233, "Off", 60, 4, 1, true);
    signalItem(multiplexGroup(excludedMux, 1), 246, "Under off", 32, 8);

    struct Case
    {
        std::uint32_t value;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {1, {"Mux", "A", "Plain"}},
        {2, {"Mux", "B", "Plain"}},
        {0, {"Mux", "Zero", "Plain"}},
        {7, {"Mux", "Plain"}},
    };
    for (const Case& c : cases)
    {
        CanMessageView::Layout layout;
        // The layout is filled beforehand to tell replacing from appending: loading must drop the
        // old entry but leave the selection alone.
        layout.selected = 1;
        layout.entries.push_back(entry(0, 8, false, "Old"));
        layout.loadMessageItem(ryn::kps::Item(message), c.value);
        std::vector<std::string> names;
        for (const CanMessageView::SignalEntry& made : layout.entries)
            names.push_back(ulvo::toUtf8(made.name));
        EXPECT_EQ(names, c.names) << c.value;
        EXPECT_EQ(layout.messageLength, 6) << "the low byte of the length value";
        EXPECT_EQ(layout.selected, 1);
    }

    CanMessageView::Layout layout;
    layout.loadMessageItem(ryn::kps::Item(message), 1);
    ASSERT_EQ(layout.entries.size(), 3u);
    const CanMessageView::SignalEntry& a = layout.entries[1];
    EXPECT_TRUE(a.bigEndian);
    // Twelve bits down from 3: bits 3 to 0 give four, bits 15 to 8 of the next byte give eight,
    // ending at 8. The item stores that low end, so loading has to convert it to the start of a
    // big endian entry.
    EXPECT_EQ(a.start, 3);
    EXPECT_EQ(a.length, 12);
    EXPECT_EQ(CanMessageView::leastSignificantBit(a), 8);
    const CanMessageView::SignalEntry& last = layout.entries[2];
    EXPECT_FALSE(last.bigEndian) << "little endian when the flag is absent";
    EXPECT_EQ(last.start, 40);
    EXPECT_EQ(last.comment, L"after the groups");
    EXPECT_EQ(last.source, plain);
    EXPECT_EQ(layout.entries[0].source, mux);

    BL5_Item empty = Brindle5::Item::appendItem(session.root(), 30);
    layout.loadMessageItem(ryn::kps::Item(empty), 1);
    EXPECT_TRUE(layout.entries.empty());
    EXPECT_EQ(layout.messageLength, 0) << "no length value";
}

class CanMessageViewTest : public ShownFrameFixture
{
protected:
    // Cells of 40 by 30 pixels.
    void SetUp() override
    {
        // The base call comes first because the view needs the frame as its parent. The client
        // area is one pixel larger than the cells: 9 columns of 40 plus 1 give 361, 8 rows of 30
        // plus 1 give 241. The first column holds the row labels.
        ShownFrameFixture::SetUp();
        view = new CanMessageView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 0, wxALL, 0);
        view->SetMinSize({361, 241});
        frame->SetSizer(sizer);
        frame->SetClientSize(361, 241);
        frame->Layout();
        settle();
    }

    // Paints one layout and takes its picture. Update() forces the pending repaint and settle()
    // lets events run before capture(), since an earlier picture could still show the previous
    // signals.
    void show(const std::vector<CanMessageView::SignalEntry>& entries, int length = 8)
    {
        CanMessageView::Layout layout;
        layout.entries = entries;
        layout.messageLength = length;
        view->setSignals(layout);
        view->Refresh();
        view->Update();
        settle();
        shot = capture(view);
    }
    // A point of the cell clear of names, bit numbers and markers.
    wxColour cellColour(int cell) const
    {
        // Skips the label column and stays near the cell's lower left corner. Cell 12 is row 1,
        // column 4, so the point is x = 5 * 40 + 4 = 204, y = 2 * 30 - 4 = 56.
        return pixel(shot, (cell % 8 + 1) * 40 + 4, (cell / 8 + 1) * 30 - 4);
    }
    wxColour labelColour(int row) const { return pixel(shot, 3, row * 30 + 3); }
    wxColour expectedFill(int palette) const
    {
        static const int colours[][3] = {{255, 0, 0}, {255, 127, 0}, {255, 255, 0}};
        const wxColour background = view->GetBackgroundColour();
        // The fill covers the background at 127/255 opacity: over a white background a zero
        // channel becomes 255 - 127 = 128. The table has three colours, so the palette index must
        // stay within 0 to 2.
        const auto blend = [](int under, int over) { return under + (over - under) * 127 / 255; };
        return wxColour(blend(background.Red(), colours[palette][0]),
                        blend(background.Green(), colours[palette][1]),
                        blend(background.Blue(), colours[palette][2]));
    }
    static bool near(const wxColour& a, const wxColour& b)
    {
        return std::abs(a.Red() - b.Red()) <= 3 && std::abs(a.Green() - b.Green()) <= 3 &&
               std::abs(a.Blue() - b.Blue()) <= 3;
    }

    ScopedUlvoApp app;
    CanMessageView* view = nullptr;
    wxImage shot;
};

TEST_F(CanMessageViewTest, CellsTakeTheirSignalsColoursAndRowsPastTheLengthAreShaded)
{
    show({entry(12, 8, false), entry(7, 8, true), entry(40, 16, true)});
    const wxColour background = view->GetBackgroundColour();
    // Cell 8·B + c is bit 8·B + 7 − c: bits 12..15 are row 1's first four columns.
    for (int cell = 0; cell < 64; ++cell)
    {
        const int index = view->layout().cellMap[static_cast<std::size_t>(cell)];
        SCOPED_TRACE(cell);
        EXPECT_TRUE(near(cellColour(cell), index < 0 ? background : expectedFill(index)))
            << cellColour(cell).GetAsString(wxC2S_HTML_SYNTAX);
    }
    EXPECT_EQ(view->layout().cellMap[8], 0);
    EXPECT_EQ(view->layout().cellMap[12], -1);
    EXPECT_EQ(view->layout().cellMap[7], 1);
    EXPECT_EQ(view->layout().cellMap[47], 2) << "bit 40, the most significant";
    EXPECT_EQ(view->layout().cellMap[62], 2) << "bit 57, the least significant";

    const wxColour foreground = view->GetForegroundColour();
    const auto towardText = [](int under, int over) { return under + (over - under) * 3 / 10; };
    const wxColour shaded(towardText(background.Red(), foreground.Red()),
                          towardText(background.Green(), foreground.Green()),
                          towardText(background.Blue(), foreground.Blue()));
    show({}, 0);
    for (int row = 0; row < 8; ++row)
    {
        EXPECT_TRUE(near(labelColour(row), shaded)) << row;
        EXPECT_TRUE(near(cellColour(8 * row + 3), shaded)) << row;
    }
    show({}, 8);
    EXPECT_TRUE(near(labelColour(7), background));
}

TEST_F(CanMessageViewTest, ColoursRepeatAfterTwentyFiveSignalsAndClicksReportTheSignal)
{
    std::vector<CanMessageView::SignalEntry> entries;
    // Twenty-six one-bit entries are the fewest that reach the repeat: entry 25 takes the colour
    // of entry 0.
    for (int bit = 0; bit < 26; ++bit)
        entries.push_back(entry(bit, 1, false));
    show(entries);
    EXPECT_TRUE(near(cellColour(CanMessageView::cellOfBit(25)), cellColour(CanMessageView::cellOfBit(0))));
    EXPECT_FALSE(near(cellColour(CanMessageView::cellOfBit(1)), cellColour(CanMessageView::cellOfBit(0))));

    std::vector<int> clicked;
    view->signalClicked.connect(view, [&clicked](int index) { clicked.push_back(index); });
    // The first point lies in column 8 of row 0, the cell of bit 0; the second on that row's
    // label; the third in the last cell, bit 56, which no entry covers. ProcessWindowEvent() runs
    // the handler before it returns, so the result can be compared without pumping events.
    for (const wxPoint point : {wxPoint(8 * 40 + 5, 5), wxPoint(5, 5), wxPoint(355, 235)})
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(point);
        view->ProcessWindowEvent(press);
    }
    EXPECT_EQ(clicked, std::vector<int>{0}) << "bit 0 is the last column; the labels hit nothing";
}

} // namespace
