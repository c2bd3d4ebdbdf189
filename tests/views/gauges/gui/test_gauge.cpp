/*
 * Checks the behaviour shared by gauges through a test kind that counts its repaint requests,
 * while a recording main frame counts the "modified" marks. Most tests bring the gauge to a drawn
 * state, make one change and compare both counts before and after. Others send a gauge through XML
 * and back, or edit it through its property model.
 */
#include "gauges_test_kinds.h"

#include "../../../app/project/gui/project_test_frame.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_colours.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace
{

using ulvo::String;

class GaugeTest : public ::testing::Test
{
protected:
    // Counts the repaint requests and modified marks of `change` made on a clean gauge.
    void expectChange(const char* name, const std::function<void()>& change, int repaints,
                      std::size_t modified)
    {
        // Starts from cleared flags, since a gauge that already waits for a repaint would swallow
        // the request and the count would stay at 0.
        gauge.markDrawn();
        const int repaintsBefore = gauge.repaints;
        const std::size_t modifiedBefore = mainFrame.count("modified");
        change();
        EXPECT_EQ(gauge.repaints - repaintsBefore, repaints) << name;
        EXPECT_EQ(mainFrame.count("modified") - modifiedBefore, modified) << name;
    }

    // Saves the gauge inside a "gauge" element, the one that read() enters again.
    static String written(ryn::Gauge& gauge)
    {
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        out.enterChild(L"gauge");
        gauge.serialize(out);
        out.leaveChild();
        String xml;
        out.toString(xml, false);
        return xml;
    }
    static void read(ryn::Gauge& gauge, const String& xml)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(xml);
        ASSERT_TRUE(in.enterChild(L"gauge"));
        gauge.serialize(in);
        in.leaveChild();
    }

    // Declared before the gauge, so it is there for the gauge's whole life to record the marks.
    projecttest::RecordingFrame mainFrame;
    TestGauge gauge;
};

TEST_F(GaugeTest, OnlyRealChangesRepaintAndMarkTheProjectModified)
{
    int titles = 0;
    // Counts the signal apart from the repaints; two calls with the same title must raise it once.
    gauge.titleChanged.connect([&](const String&) { ++titles; });
    expectChange(
        "a new title", [&] { gauge.setTitle(L"Oil"); }, 1, 0);
    expectChange(
        "the same title", [&] { gauge.setTitle(L"Oil"); }, 0, 0);
    EXPECT_EQ(titles, 1);
    expectChange(
        "a new rectangle", [&] { gauge.setRect(wxRect(5, 6, 70, 80)); }, 1, 1);
    expectChange(
        "the same rectangle", [&] { gauge.setRect(wxRect(5, 6, 70, 80)); }, 0, 0);
    // The drag ends on the rectangle the gauge already has, so it counts as no change.
    expectChange(
        "a drag of the same size", [&] { gauge.dragResize(0x1000, wxRect(5, 6, 70, 80)); }, 0, 0);
    expectChange(
        "a colour change", [&] { gauge.onColourChanged(); }, 1, 1);
    // Values come from the log and are not part of the saved project, hence a repaint but no
    // modified mark.
    expectChange(
        "new values", [&] { gauge.refreshValues(); }, 1, 0);
    // The second call finds the flag already set, so two calls cost one repaint.
    expectChange(
        "dirty twice",
        [&]
        {
            gauge.setDirty(true);
            gauge.setDirty(true);
        },
        1, 0);
}

TEST_F(GaugeTest, InvalidatingRepaintsOnceUnlessBothFlagsAreSet)
{
    // The flags before the call and the repaints it must ask for. Only a gauge with both flags set
    // has nothing left to request.
    const struct
    {
        bool dirty;
        bool rerender;
        int repaints;
    } rows[] = {{false, false, 1}, {true, false, 1}, {false, true, 1}, {true, true, 0}};
    for (const auto& row : rows)
    {
        gauge.markDrawn();
        // invalidate() sets both flags, and setDirty() then changes the dirty flag alone. For
        // {false, true} that leaves a gauge that is not dirty but still needs rendering. In the
        // other order invalidate() would overwrite the row's dirty value.
        if (row.rerender)
            gauge.invalidate();
        gauge.setDirty(row.dirty);
        // Taken after the set-up, which may itself have asked for repaints.
        const int before = gauge.repaints;
        gauge.invalidate();
        EXPECT_EQ(gauge.repaints - before, row.repaints) << row.dirty << row.rerender;
        EXPECT_TRUE(gauge.isDirty());
        EXPECT_TRUE(gauge.needsRerender());
    }
    gauge.setRepaintCallback({});
    // Clears the flag first, so that finding it set afterwards is the work of invalidate().
    gauge.setDirty(false);
    gauge.invalidate();
    EXPECT_TRUE(gauge.isDirty()) << "without a callback the flags still change";
}

TEST_F(GaugeTest, EachProjectSignalRepaintsTheBoundGaugeOnly)
{
    AppProject first;
    AppProject second;
    const std::function<void(AppProject&)> signals[] = {
        [](AppProject& p) { p.cursorDataChanged(nullptr); },
        [](AppProject& p) { p.logLoaded(true, String(), ryn::LogFilePtr()); },
        [](AppProject& p) { p.channelsChanged(nullptr); },
        [](AppProject& p) { p.limitsChanged(); },
    };
    gauge.setProject(&first);
    EXPECT_EQ(gauge.project(), &first);
    for (const auto& emit : signals)
        expectChange(
            "a signal of the bound project", [&] { emit(first); }, 1, 0);
    // Binding another project must drop the connections to the first, whose signals then cost
    // nothing.
    gauge.setProject(&second);
    for (const auto& emit : signals)
        expectChange(
            "a signal of the project before", [&] { emit(first); }, 0, 0);
    // Also needed for the end of the test: both projects are locals and die before the fixture's
    // gauge, which must not stay bound to them.
    gauge.setProject(nullptr);
    for (const auto& emit : signals)
        expectChange(
            "a signal without a project", [&] { emit(second); }, 0, 0);
}

TEST_F(GaugeTest, AnEmptyUniqueIdIsReplacedByAFreshOne)
{
    gauge.setRect(wxRect(1, 2, 30, 40));
    const String xml = written(gauge);
    TestGauge copy;
    read(copy, xml);
    EXPECT_EQ(copy.uniqueId(), gauge.uniqueId());
    EXPECT_EQ(copy.rect(), wxRect(1, 2, 30, 40));
    EXPECT_EQ(copy.repaints, 0) << "reading sets the rectangle without a repaint";

    String emptied = xml;
    // The count of replacements proves that the id really stood in the XML; without it the test
    // could pass on unchanged text.
    ASSERT_GT(emptied.Replace(String(gauge.uniqueId()), String()), 0);
    // Seeded with the original id, so an insert fails if a restored gauge repeats that id or the
    // one made in the round before.
    std::set<std::string> ids{gauge.uniqueId()};
    for (int i = 0; i < 2; ++i)
    {
        TestGauge restored;
        read(restored, emptied);
        EXPECT_FALSE(restored.uniqueId().empty());
        EXPECT_TRUE(ids.insert(restored.uniqueId()).second) << restored.uniqueId();
    }
}

TEST_F(GaugeTest, HostileRectanglesAreClampedToWhatTheGaugeCanDraw)
{
    // Positions are kept within -32768 to 32767 and sizes within 0 to 32767. In the last row a
    // width of 32768 becomes 32767 and a height of -1 becomes 0.
    const struct
    {
        const char* name;
        wxRect given;
        wxRect kept;
    } rows[] = {
        {"the ends of the integers", wxRect(INT_MIN, INT_MAX, INT_MIN, INT_MAX),
         wxRect(-32768, 32767, 0, 32767)},
        {"just inside", wxRect(-32768, 32767, 32767, 0), wxRect(-32768, 32767, 32767, 0)},
        {"just outside", wxRect(-32769, 32768, 32768, -1), wxRect(-32768, 32767, 32767, 0)},
    };
    for (const auto& row : rows)
    {
        TestGauge set;
        set.setRect(row.given);
        EXPECT_EQ(set.rect(), row.kept) << row.name << " set";
        // Written by hand because a gauge saves only the rectangle it has already clamped; this
        // way the raw numbers reach the loading path.
        const String xml =
            String::Format(L"<gauge><rect left=\"%d\" top=\"%d\" width=\"%d\" height=\"%d\"/></gauge>",
                           row.given.x, row.given.y, row.given.width, row.given.height);
        TestGauge loaded;
        read(loaded, xml);
        EXPECT_EQ(loaded.rect(), row.kept) << row.name << " read";
    }
}

TEST_F(GaugeTest, TheTitleIsTheCommonPropertyAndTheNameTheAnchorLayoutShows)
{
    ulvo::PropertyModel model;
    gauge.defineProperties(model);
    ASSERT_EQ(model.rowCount(), 1);
    // The model is a tree: one group at the top, with the title as its single child.
    const ulvo::ModelIndex appearance = model.index(0, 0);
    ASSERT_EQ(model.rowCount(appearance), 1);
    ulvo::Property* title = model.propertyAt(model.index(0, 0, appearance));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->name(), L"title");
    title->setValueVariant(ulvo::Variant(String(L"Water")));
    EXPECT_EQ(gauge.title(), L"Water");
    EXPECT_EQ(gauge.displayName(), L"Water");
    EXPECT_EQ(gauge.identifier(), gauge.uniqueId());
    EXPECT_EQ(gauge.minimumWidth(), 10);
    EXPECT_EQ(gauge.minimumHeight(), 10);
    EXPECT_TRUE(gauge.isStandalone());
}

// A kind whose own colour is destroyed before the base, as every kind's members are.
class ColouredGauge : public TestGauge
{
public:
    ulvo::gui::wx::SmartColour own;
};

// Covers both orders of destruction: the gauge's own colour goes before its base class does, while
// the other colour lives on after the whole gauge.
TEST_F(GaugeTest, ObservedColoursRepaintWhileBothSidesLive)
{
    ulvo::gui::wx::SmartColour outliving;
    {
        ColouredGauge coloured;
        coloured.observeColour(L"#102030", coloured.own);
        coloured.observeColour(L"#405060", outliving);
        EXPECT_EQ(ulvo::gui::wx::toWxColour(coloured.own.colour()), wxColour(0x10, 0x20, 0x30));
        // Observing gave the colour the value of the text, yet it still counts as a default and
        // not as a user's choice.
        EXPECT_TRUE(coloured.own.isDefault());
        for (ulvo::gui::wx::SmartColour* colour : {&coloured.own, &outliving})
        {
            // Cleared for each colour, or the repaint pending from the first would hide that of
            // the second.
            coloured.markDrawn();
            const int repaints = coloured.repaints;
            const std::size_t modified = mainFrame.count("modified");
            colour->setColour(wxColour(1, 2, 3));
            EXPECT_EQ(coloured.repaints - repaints, 1);
            EXPECT_EQ(mainFrame.count("modified") - modified, 1u);
        }
    }
    // The gauge left the colour that outlived it.
    EXPECT_EQ(outliving.observerCount(), 0u);
    // With no observer left, this change must not call into the destroyed gauge.
    outliving.setColour(wxColour(4, 5, 6));
}

} // namespace
