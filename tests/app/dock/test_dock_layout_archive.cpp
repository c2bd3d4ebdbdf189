/*
 * Checks that docking layouts survive being written to XML and read back, and that damaged text
 * still yields what can be read. serializeComponent works in both directions: savedLayout runs it
 * on a writing archive and returns the text, loadLayout runs it on a reading one and returns the
 * messages raised. Golden text fixes the format, hand-written fragments cover single rules, and
 * random panes and trees are saved, loaded and saved again. Those round trips compare text, so a
 * value that saving leaves out shows up only where a test looks at the components or lays them out
 * again.
 */
#include "dock_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using docktest::loadLayout;
using docktest::savedLayout;
using docktest::TestPane;

class DockLayoutArchiveTest : public ::testing::Test
{
protected:
    // The archive finds classes by name, and an unknown name loads as nothing, so TestPane has to
    // be known before a layout is read.
    void SetUp() override { docktest::registerTestPane(); }
};

// Compared character by character when written, so tabs, attribute order and the final line break
// all count; the reading test uses the same text. The first pane has no state attribute because it
// is Docked, and the second no unhidden one because it would return to Docked.
const wchar_t* const kGoldenSplitter = LR"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<layout>
	<component class="DockSplitter" split="Vertical" proportion="0.25" size1="100" size2="300">
		<size priority="1">
			<horz position="5" size="640" min="10" max="3000" autohide="-1" best="-1" frac1="0" frac2="0.5" priority="0"/>
			<vert position="-7" size="400" min="0" max="2" autohide="120" best="300" frac1="0.125" frac2="1" priority="2"/>
		</size>
		<component class="TestPane" tag="1">
			<size priority="0">
				<horz position="5" size="640" min="0" max="3000" autohide="-1" best="-1" frac1="0" frac2="0" priority="0"/>
				<vert position="-7" size="400" min="0" max="3000" autohide="-1" best="-1" frac1="0" frac2="0" priority="0"/>
			</size>
		</component>
		<component class="TestPane" state="AutoHide" tag="2">
			<size priority="0">
				<horz position="0" size="0" min="0" max="3000" autohide="-1" best="-1" frac1="0" frac2="0" priority="0"/>
				<vert position="0" size="0" min="0" max="3000" autohide="-1" best="-1" frac1="0" frac2="0" priority="0"/>
			</size>
		</component>
	</component>
</layout>
)";

// The splitter of the golden text; its second child is auto-hidden, so the first one takes the
// whole rectangle.
DockComponentRef goldenSplitter()
{
    auto* first = new TestPane();
    first->tag = 1;
    auto* second = new TestPane();
    second->tag = 2;
    second->setState(DockState::AutoHide);
    auto* splitter = new DockSplitter();
    // Takes ownership before the splitter is filled, so the raw pointer stays valid until the
    // function returns the reference.
    DockComponentRef held(splitter);
    splitter->setChildren(first, second, DockSplitter::Vertical);
    // The members run position, size, both fractions, min, max, autohide, best, priority, which is
    // not the attribute order of the text.
    splitter->horz() = {5, 640, 0.0, 0.5, 10, 3000, -1, -1, 0};
    splitter->vert() = {-7, 400, 0.125, 1.0, 0, 2, 120, 300, 2};
    splitter->setPriority(1);
    // The axes are set by now, so the first pane can have the splitter's 5, -7, 640 by 400. 100 of
    // 100 + 300 gives the proportion 0.25.
    splitter->setLengths(100, 300);
    return held;
}

TEST_F(DockLayoutArchiveTest, SplitterWritesTheGoldenLayout)
{
    DockComponentRef splitter = goldenSplitter();
    const ulvo::String text =
        savedLayout([&](ulvo::Archive& archive) { serializeComponent(archive, splitter, nullptr, nullptr); });
    EXPECT_EQ(text.ToStdWstring(), std::wstring(kGoldenSplitter));
}

TEST_F(DockLayoutArchiveTest, SplitterReadsTheGoldenLayout)
{
    DockComponentRef loaded;
    const auto messages = loadLayout(kGoldenSplitter, [&](ulvo::Archive& archive)
                                     { EXPECT_TRUE(serializeComponent(archive, loaded, nullptr, nullptr)); });
    EXPECT_TRUE(messages.empty());
    auto* splitter = dynamic_cast<DockSplitter*>(loaded.get());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->orientation(), DockSplitter::Vertical);
    EXPECT_EQ(splitter->priority(), 1);
    EXPECT_EQ(splitter->vert(), (DockAxis{-7, 400, 0.125, 1.0, 0, 2, 120, 300, 2}));
    EXPECT_DOUBLE_EQ(splitter->proportion(), 0.25);
    auto* first = dynamic_cast<TestPane*>(splitter->first());
    auto* second = dynamic_cast<TestPane*>(splitter->second());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->tag, 1);
    EXPECT_EQ(second->tag, 2);
    EXPECT_EQ(second->state(), DockState::AutoHide);
    EXPECT_EQ(second->parent(), splitter);
    // A child read in another state than Docked starts hidden.
    EXPECT_EQ(second->shown, (std::vector<bool>{false}));
}

TEST_F(DockLayoutArchiveTest, LoadedStatesFollowTheStateRules)
{
    const wchar_t* const text = LR"(<layout>
        <component class="TestPane" state="Hidden" unhidden="Floating"/>
        <component class="TestPane" unhidden="Floating"/>
        <component class="TestPane" state="Sideways"/>
    </layout>)";
    DockComponentRef hidden, docked, unknown;
    loadLayout(text,
               [&](ulvo::Archive& archive)
               {
                   // Each call reads the next component element, so the calls have to follow the
                   // order of the text.
                   serializeComponent(archive, hidden, nullptr, nullptr);
                   serializeComponent(archive, docked, nullptr, nullptr);
                   serializeComponent(archive, unknown, nullptr, nullptr);
               });
    ASSERT_TRUE(hidden && docked && unknown);
    EXPECT_EQ(hidden->state(), DockState::Hidden);
    // Entering Hidden from Docked makes Docked the state to return to, so the saved Floating is
    // lost. The second pane changes no state, keeps Floating and reports no change.
    EXPECT_EQ(hidden->unhidden(), DockState::Docked);
    EXPECT_EQ(static_cast<TestPane*>(hidden.get())->shown, (std::vector<bool>{false}));
    EXPECT_EQ(docked->unhidden(), DockState::Floating);
    EXPECT_TRUE(static_cast<TestPane*>(docked.get())->changes.empty());
    EXPECT_EQ(unknown->state(), DockState::Docked);
}

// Panes reached by the operations a user has: any geometry, any state, and an unhidden state
// other than Docked only where loading keeps it.
DockComponentRef randomPane(std::mt19937& random)
{
    // These ranges are what loading keeps: positions outside 16 bits are clamped, extents below -1
    // become 0 and fractions are held to 0 to 1. A wider range would make the second save differ
    // from the first.
    std::uniform_int_distribution<int> position(-32768, 32767);
    std::uniform_int_distribution<int> extent(-1, 32767);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    std::uniform_int_distribution<int> stateIndex(0, 4);
    auto* pane = new TestPane();
    DockComponentRef held(pane);
    // Braced values are evaluated from left to right, so the draws always reach the members in the
    // same order.
    for (DockAxis* axis : {&pane->horz(), &pane->vert()})
        *axis = {position(random), extent(random), fraction(random), fraction(random), extent(random),
                 extent(random),   extent(random), extent(random),   position(random)};
    pane->setPriority(position(random));
    pane->tag = position(random);
    // The cast relies on the five states having the values 0 to 4.
    const auto state = static_cast<DockState>(stateIndex(random));
    if (state == DockState::Docked)
    {
        // A detour through Floating leaves a Docked pane with Floating as its unhidden state,
        // which loading keeps; the other detours leave Docked.
        pane->setState(static_cast<DockState>(stateIndex(random)));
        pane->setState(DockState::Docked);
    }
    else
    {
        // Set straight from Docked, so the unhidden state is Docked, just as loading would make
        // it. Going through Floating first would be lost on loading and break the comparison.
        pane->setState(state);
    }
    return held;
}

TEST_F(DockLayoutArchiveTest, RandomPanesSurviveSaveLoadSaveUnchanged)
{
    // The fixed seed repeats the same panes on each run, so a failure can be reproduced.
    std::mt19937 random(20261219);
    std::vector<DockComponentRef> panes;
    for (int i = 0; i < 50; ++i)
        panes.push_back(randomPane(random));
    const auto saveAll = [](std::vector<DockComponentRef>& all)
    {
        return savedLayout(
            [&](ulvo::Archive& archive)
            {
                for (DockComponentRef& pane : all)
                    serializeComponent(archive, pane, nullptr, nullptr);
            });
    };
    const ulvo::String first = saveAll(panes);
    // Fifty empty references, one for each saved pane; loading fills them in the order in which
    // they were written.
    std::vector<DockComponentRef> loaded(50);
    loadLayout(first,
               [&](ulvo::Archive& archive)
               {
                   for (DockComponentRef& pane : loaded)
                       serializeComponent(archive, pane, nullptr, nullptr);
               });
    EXPECT_EQ(saveAll(loaded).ToStdWstring(), first.ToStdWstring());
}

// A pane beside the document, its sash dragged away from the pane's best width; the proportion is
// not the lengths' own, as after a clamp.
const wchar_t* const kResizedBesideDocument = LR"(<layout>
	<component class="DockSplitter" split="Horizontal" proportion="0.5" size1="700" size2="296">
		<size priority="1"><horz position="0" size="1000"/><vert position="0" size="600"/></size>
		<component class="TestPane" tag="1">
			<size priority="1"><horz position="0" size="700"/><vert position="0" size="600"/></size>
		</component>
		<component class="TestPane" tag="2">
			<size priority="0"><horz position="704" size="296" best="150"/><vert position="0" size="600"/></size>
		</component>
	</component>
</layout>)";

TEST_F(DockLayoutArchiveTest, LoadingKeepsTheSavedLengthsAndProportion)
{
    DockComponentRef panel(new docktest::TestPanel());
    DockComponentRef loaded;
    loadLayout(kResizedBesideDocument, [&](ulvo::Archive& archive)
               { serializeComponent(archive, loaded, panel.get(), panel.get()); });
    auto* splitter = dynamic_cast<DockSplitter*>(loaded.get());
    ASSERT_NE(splitter, nullptr);
    // 700 + 296 is the width of 1000 less the 4-pixel sash. Lengths worked out anew from the
    // proportion 0.5 would be 498 each, and a proportion worked out from the lengths about 0.7, so
    // either would show.
    EXPECT_EQ(splitter->size1(), 700);
    EXPECT_EQ(splitter->size2(), 296);
    EXPECT_DOUBLE_EQ(splitter->proportion(), 0.5);
    // The pane's best width is 150; loading must not pull it back to that.
    EXPECT_EQ(splitter->second()->horz().size, 296);

    // A pane the user collapsed stays collapsed rather than reopening at its best width.
    ulvo::String collapsed = kResizedBesideDocument;
    // The sum stays 996 and the pane now starts at 996 + 4 = 1000. Both replacements need the
    // exact attribute text above; if it changes they find nothing, and the checks below see the
    // old lengths.
    collapsed.Replace(L"size1=\"700\" size2=\"296\"", L"size1=\"996\" size2=\"0\"");
    collapsed.Replace(L"position=\"704\" size=\"296\"", L"position=\"1000\" size=\"0\"");
    // The second load starts from an empty reference. Until it is assigned again, splitter still
    // points into the first tree and must not be used.
    loaded.reset();
    loadLayout(collapsed, [&](ulvo::Archive& archive)
               { serializeComponent(archive, loaded, panel.get(), panel.get()); });
    splitter = dynamic_cast<DockSplitter*>(loaded.get());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->size1(), 996);
    EXPECT_EQ(splitter->size2(), 0);
}

// What one damaged layout left: the root's class and, for a splitter, its children's.
struct DamagedLayoutCase
{
    const char* name;
    const wchar_t* text;
    // Null when nothing at all may load.
    const wchar_t* rootClass;
    int messages;
    // May be empty, for a case where class and message count say enough.
    std::function<void(DockComponent*)> check;
};

TEST_F(DockLayoutArchiveTest, DamagedLayoutsLoadWhatTheyCan)
{
    // Class names are matched without regard to case, and the component then reports its
    // registered spelling. A missing or unknown class yields no component and no message; an
    // unknown state only leaves the pane Docked.
    const DamagedLayoutCase cases[] = {
        {"class in other case",
         LR"(<layout><component class="dockSPLITTER"/></layout>)",
         L"DockSplitter",
         0,
         {}},
        {"missing class", LR"(<layout><component/></layout>)", nullptr, 0, {}},
        {"unknown class", LR"(<layout><component class="Gizmo"/></layout>)", nullptr, 0, {}},
        {"unknown state", LR"(<layout><component class="TestPane" state="Up"/></layout>)", L"TestPane", 0,
         [](DockComponent* c) { EXPECT_EQ(c->state(), DockState::Docked); }},
        {"bad fractions",
         LR"(<layout><component class="TestPane"><size><horz frac1="nan" frac2="-3"/><vert frac1="inf" frac2="7"/></size></component></layout>)",
         L"TestPane", 0,
         [](DockComponent* c)
         {
             // Finite fractions are clamped, so -3 becomes 0 and 7 becomes 1, while nan and
             // infinity both become 0. A splitter's proportion is clamped alike, but its nan
             // becomes 0.5.
             EXPECT_EQ(c->horz().frac1, 0.0);
             EXPECT_EQ(c->horz().frac2, 0.0);
             EXPECT_EQ(c->vert().frac1, 0.0);
             EXPECT_EQ(c->vert().frac2, 1.0);
         }},
        {"huge sizes",
         LR"(<layout><component class="TestPane"><size><horz position="-99999" size="99999999" min="-7" max="40000" best="-1" autohide="-2"/><vert position="1234567"/></size></component></layout>)",
         L"TestPane", 0,
         [](DockComponent* c)
         {
             // Position and size stop at the 16-bit limits. An extent of -1 is kept, as for best,
             // but lower values become 0: min from -7 and autohide from -2.
             EXPECT_EQ(c->horz(), (DockAxis{-32768, 32767, 0.0, 0.0, 0, 32767, 0, -1, 0}));
             EXPECT_EQ(c->vert().position, 32767);
         }},
        {"number that is none",
         LR"(<layout><component class="DockSplitter"><component class="TestPane"><size><horz size="wide"/></size></component><component class="TestPane"/></component></layout>)",
         L"DockSplitter", 1,
         [](DockComponent* c)
         {
             // The text "wide" raises the one message. The pane that holds it stays, but reading
             // ends there, so the second pane is missing.
             auto* splitter = static_cast<DockSplitter*>(c);
             ASSERT_NE(splitter->first(), nullptr);
             EXPECT_EQ(splitter->second(), nullptr);
         }},
        // The loaded proportion stays for the next resize, whatever the lengths.
        {"bad lengths",
         LR"(<layout><component class="DockSplitter" proportion="0.3" size1="-5" size2="99999"/></layout>)",
         L"DockSplitter", 0,
         [](DockComponent* c) { EXPECT_EQ(static_cast<DockSplitter*>(c)->proportion(), 0.3); }},
        {"zero lengths",
         LR"(<layout><component class="DockSplitter" proportion="0.3" size1="0" size2="0"/></layout>)",
         L"DockSplitter", 0,
         [](DockComponent* c) { EXPECT_EQ(static_cast<DockSplitter*>(c)->proportion(), 0.3); }},
        {"proportion nan",
         LR"(<layout><component class="DockSplitter" proportion="nan" size1="0" size2="0"/></layout>)",
         L"DockSplitter", 0,
         [](DockComponent* c) { EXPECT_EQ(static_cast<DockSplitter*>(c)->proportion(), 0.5); }},
        {"proportion above one",
         LR"(<layout><component class="DockSplitter" proportion="7" size1="0" size2="0"/></layout>)",
         L"DockSplitter", 0,
         [](DockComponent* c) { EXPECT_EQ(static_cast<DockSplitter*>(c)->proportion(), 1.0); }},
        {"one-child splitter",
         LR"(<layout><component class="DockSplitter" split="Sideways"><component class="TestPane"/></component></layout>)",
         L"DockSplitter", 0,
         [](DockComponent* c)
         {
             // An unknown split gives the orientation None, and a lone child still fills the
             // splitter's whole rectangle.
             auto* splitter = static_cast<DockSplitter*>(c);
             EXPECT_EQ(splitter->orientation(), DockSplitter::None);
             ASSERT_NE(splitter->first(), nullptr);
             splitter->setRect(0, 0, 300, 200, 0);
             EXPECT_EQ(splitter->first()->rect(), wxRect(0, 0, 300, 200));
         }},
    };
    for (const DamagedLayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DockComponentRef loaded;
        const auto messages = loadLayout(c.text, [&](ulvo::Archive& archive)
                                         { serializeComponent(archive, loaded, nullptr, nullptr); });
        EXPECT_EQ(static_cast<int>(messages.size()), c.messages);
        if (!c.rootClass)
        {
            EXPECT_FALSE(loaded);
            // Goes to the next case before the checks below, which need a component.
            continue;
        }
        ASSERT_TRUE(loaded);
        EXPECT_EQ(dockComponentClassName(*loaded), ulvo::String(c.rootClass));
        // Calling an empty std::function would throw.
        if (c.check)
            c.check(loaded.get());
    }
}

TEST_F(DockLayoutArchiveTest, DeepNestingIsCutWithAMessage)
{
    std::wstring text = L"<layout>";
    // Each level opens a splitter with a pane as its first child and leaves it open, so the next
    // splitter becomes its second child.
    for (int i = 0; i < 1000; ++i)
        text += L"<component class=\"DockSplitter\"><component class=\"TestPane\"/>";
    for (int i = 0; i < 1000; ++i)
        text += L"</component>";
    text += L"</layout>";
    DockComponentRef loaded;
    const auto messages = loadLayout(text, [&](ulvo::Archive& archive)
                                     { serializeComponent(archive, loaded, nullptr, nullptr); });
    // The pane and the splitter one level too deep are each left out.
    ASSERT_EQ(messages.size(), 2u);
    for (const ulvo::String& message : messages)
        EXPECT_TRUE(message.StartsWith(L"Failed to read component: ")) << message;
    int depth = 0;
    // Follows the second children down. The cast gives null for a pane and for a missing child,
    // which ends the loop at the deepest splitter that was kept.
    for (DockComponent* node = loaded.get(); auto* splitter = dynamic_cast<DockSplitter*>(node);)
    {
        ++depth;
        node = splitter->second();
    }
    EXPECT_EQ(depth, kMaxDockNesting);
}

// A random tree of splitters over panes, some hidden or auto-hidden, some collapsed to nothing by
// sashes dragged anywhere.
DockComponentRef randomTree(std::mt19937& random, int depth, std::vector<DockSplitter*>& splitters)
{
    std::uniform_int_distribution<int> percent(0, 99);
    // Three in four draws above depth 0 split again. From depth 4 that makes at most 16 panes, and
    // the whole tree may also be a single pane.
    if (depth == 0 || percent(random) < 25)
    {
        DockComponentRef pane = randomPane(random);
        // Replaces the minimum from randomPane, which can reach 32767, by -1 or a multiple of 3 up
        // to 297, in proportion to roots of 20 to 2000 pixels.
        for (DockAxis* axis : {&pane->horz(), &pane->vert()})
            axis->min = percent(random) < 50 ? -1 : percent(random) * 3;
        pane->setPriority(percent(random) % 2);
        return pane;
    }
    auto* splitter = new DockSplitter();
    DockComponentRef held(splitter);
    // Built in separate statements because the order in which function arguments are evaluated is
    // unspecified, and both calls draw from the same generator.
    DockComponentRef first = randomTree(random, depth - 1, splitters);
    DockComponentRef second = randomTree(random, depth - 1, splitters);
    splitter->setChildren(first.get(), second.get(),
                          percent(random) < 50 ? DockSplitter::Vertical : DockSplitter::Horizontal);
    // Added after its children's splitters, so the list runs from the inner ones to the outer. The
    // pointers own nothing and hold only while the tree lives.
    splitters.push_back(splitter);
    return held;
}

TEST_F(DockLayoutArchiveTest, RandomTreesSurviveSaveLoadSaveUnchanged)
{
    std::mt19937 random(33);
    std::uniform_int_distribution<int> extent(20, 2000);
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        DockComponentRef panel(new docktest::TestPanel());
        std::vector<DockSplitter*> splitters;
        DockComponentRef root = randomTree(random, 4, splitters);
        // The tree gets its panel before it is laid out and saved, as the loaded tree does further
        // down.
        panel->setChild(root.get());
        root->setRect(0, 0, extent(random), extent(random), 0);
        for (DockSplitter* splitter : splitters)
        {
            // The distribution needs an upper bound no lower than its lower one, so a negative sum
            // counts as 0.
            std::uniform_int_distribution<int> length(0, std::max(splitter->size1() + splitter->size2(), 0));
            const int length1 = length(random);
            // The sum of the lengths stays the same. A draw of 0 or of the whole sum collapses one
            // side, a case that loading has to preserve.
            splitter->setLengths(length1, splitter->size1() + splitter->size2() - length1);
        }
        const auto save = [](DockComponentRef& tree, DockComponent* owner) {
            return savedLayout([&](ulvo::Archive& archive)
                               { serializeComponent(archive, tree, owner, owner); });
        };
        const ulvo::String first = save(root, panel.get());
        DockComponentRef otherPanel(new docktest::TestPanel());
        DockComponentRef loaded;
        loadLayout(first, [&](ulvo::Archive& archive)
                   { serializeComponent(archive, loaded, otherPanel.get(), otherPanel.get()); });
        otherPanel->setChild(loaded.get());
        // The assertion ends the test at the first round that differs, and the trace names that
        // round.
        ASSERT_EQ(save(loaded, otherPanel.get()).ToStdWstring(), first.ToStdWstring());
        // The loaded tree also behaves as the saved one: a resize lays both out alike.
        const int width = extent(random);
        const int height = extent(random);
        // Both trees get the same drawn size. Equal text afterwards shows that the loaded limits,
        // priorities and proportions steer a resize as the original ones do, not merely that they
        // were stored.
        root->setRect(0, 0, width, height, 0);
        loaded->setRect(0, 0, width, height, 0);
        ASSERT_EQ(save(loaded, otherPanel.get()).ToStdWstring(), save(root, panel.get()).ToStdWstring());
    }
}

} // namespace
