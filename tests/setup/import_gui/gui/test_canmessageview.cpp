#include "import_canmessageview.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <wx/sizer.h>

#include <cstdlib>

namespace
{

using ryn::CanMessageView;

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

class CanMessageViewTest : public ShownFrameFixture
{
protected:
    // Cells of 40 by 30 pixels.
    void SetUp() override
    {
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
        return pixel(shot, (cell % 8 + 1) * 40 + 4, (cell / 8 + 1) * 30 - 4);
    }
    wxColour labelColour(int row) const { return pixel(shot, 3, row * 30 + 3); }
    wxColour expectedFill(int palette) const
    {
        static const int colours[][3] = {{255, 0, 0}, {255, 127, 0}, {255, 255, 0}};
        const wxColour background = view->GetBackgroundColour();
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
    for (int bit = 0; bit < 26; ++bit)
        entries.push_back(entry(bit, 1, false));
    show(entries);
    EXPECT_TRUE(near(cellColour(CanMessageView::cellOfBit(25)), cellColour(CanMessageView::cellOfBit(0))));
    EXPECT_FALSE(near(cellColour(CanMessageView::cellOfBit(1)), cellColour(CanMessageView::cellOfBit(0))));

    std::vector<int> clicked;
    view->signalClicked.connect(view, [&clicked](int index) { clicked.push_back(index); });
    for (const wxPoint point : {wxPoint(8 * 40 + 5, 5), wxPoint(5, 5), wxPoint(355, 235)})
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(point);
        view->ProcessWindowEvent(press);
    }
    EXPECT_EQ(clicked, std::vector<int>{0}) << "bit 0 is the last column; the labels hit nothing";
}

} // namespace
