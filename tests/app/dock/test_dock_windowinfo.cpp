/*
 * Exercises docked-window records, the list that holds them and the docking events without any
 * real window. A stub target supplies nothing but a minimum and a maximum size, so a record can be
 * built from a title and two sizes. The list tests start from three records with the middle one
 * active, change the list and check which record takes over. The other tests use records outside
 * any list for geometry, recency order and attribute text, or clone events to see what a copy
 * carries along.
 */
#include "dock_events.h"
#include "dock_windowinfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Identity decides whether two targets are the same, so two fakes with equal sizes still count as
// different. The null window means that no path tested here may rely on a real wxWindow.
class FakeTarget : public DockedWindowTarget
{
public:
    FakeTarget(wxSize minimum, wxSize maximum) : m_min(minimum), m_max(maximum) {}
    bool isSameTarget(const DockedWindowTarget& other) const override { return &other == this; }
    void setFocus() override {}
    wxWindow* window() const override { return nullptr; }
    void processEvent(wxEvent&) override {}
    void queryDock(DockQueryEvent&) override {}
    void querySource(DockSourceQueryEvent&) override {}
    void insert(DockInsertEvent&) override {}
    void notifyDocked(NotifyDockedWindowEvent&) override {}
    void notifyFeatures(DockedWindowFlagsEvent&) override {}
    void show(bool) override {}
    wxSize minSize() const override { return m_min; }
    wxSize maxSize() const override { return m_max; }
    wxPoint position() const override { return {}; }
    wxRect rect() const override { return {}; }
    void setRect(const wxRect&) override {}
    void serialize(ulvo::Archive&) override {}

private:
    wxSize m_min, m_max;
};

// A size component of -1 is wxWidgets' "unspecified", so a record made from a title alone puts no
// limit on either axis.
DockedWindowInfoRef record(const wchar_t* title, wxSize minimum = {-1, -1}, wxSize maximum = {-1, -1})
{
    return DockedWindowInfoRef(new DockedWindowInfo(new FakeTarget(minimum, maximum), title));
}

// The records are declared before the list, so the list is destroyed first and its raw pointers
// stay valid until then. The references also keep a record alive after a test removes it from the
// list.
struct ThreeTabs
{
    ThreeTabs()
    {
        for (auto* info : {a.get(), b.get(), c.get()})
            list.add(info);
        // With the middle record active there is a neighbour on both sides, which lets the hiding
        // test tell the two directions apart.
        list.activate(b.get());
    }
    DockedWindowInfoRef a = record(L"a"), b = record(L"b"), c = record(L"c");
    DockedWindowInfoList list;
};

TEST(DockedWindowInfoListTest, HidingActivatesTheNearestVisibleNeighbour)
{
    ThreeTabs tabs;
    // Both a and c are one step away from b, and the tie goes to the following record, c. Hiding c
    // next leaves a as the sole choice, although it lies two places back.
    tabs.list.hide(tabs.b.get());
    EXPECT_EQ(tabs.list.active(), tabs.c.get());
    tabs.list.hide(tabs.c.get());
    EXPECT_EQ(tabs.list.active(), tabs.a.get());
    tabs.list.hide(tabs.a.get());
    EXPECT_EQ(tabs.list.active(), nullptr);
    EXPECT_EQ(tabs.list.visibleCount(), 0);
    // Activating a hidden record shows it again.
    EXPECT_TRUE(tabs.list.activate(tabs.b.get()));
    EXPECT_FALSE(tabs.b->hidden());

    // A record that was never added must be left untouched: hiding it through this list changes
    // neither its own flag nor the active record.
    DockedWindowInfoRef stranger = record(L"x");
    tabs.list.hide(stranger.get());
    EXPECT_FALSE(stranger->hidden());
    EXPECT_EQ(tabs.list.active(), tabs.b.get());
}

TEST(DockedWindowInfoListTest, ActiveChangesAreSignalled)
{
    ThreeTabs tabs;
    std::vector<std::pair<DockedWindowInfo*, DockedWindowInfo*>> changes;
    // Connected after the fixture is built, so the activations made while the list was filled are
    // not recorded.
    tabs.list.activeChanged().connect(
        [&changes](DockedWindowInfo* previous, DockedWindowInfo* current) {
            changes.push_back({previous, current});
        });
    // b is already active, so this must stay silent. The single pair expected below comes from the
    // removal, where c follows b.
    tabs.list.activate(tabs.b.get());
    tabs.list.remove(tabs.b.get());
    EXPECT_EQ(changes,
              (std::vector<std::pair<DockedWindowInfo*, DockedWindowInfo*>>{{tabs.b.get(), tabs.c.get()}}));
    EXPECT_EQ(tabs.list.infos().size(), 2u);
}

TEST(DockedWindowInfoListTest, MoveAllKeepsEachRecordOnce)
{
    ThreeTabs source;
    DockedWindowInfoList destination;
    // c sits in both lists before the move. The result must be c, a, b: the record already there
    // keeps its place and the others follow in source order.
    destination.add(source.c.get());
    // Hidden beforehand to show that moving a record makes it visible again.
    source.list.hide(source.a.get());
    source.list.moveAllTo(destination);
    ASSERT_EQ(destination.infos().size(), 3u);
    EXPECT_EQ(destination.infos()[0].get(), source.c.get());
    EXPECT_EQ(destination.infos()[1].get(), source.a.get());
    EXPECT_FALSE(source.a->hidden());
    // b was active in the source, but its activity does not travel with it.
    EXPECT_EQ(destination.active(), source.c.get());
    EXPECT_TRUE(source.list.infos().empty());
    EXPECT_EQ(source.list.active(), nullptr);
}

TEST(DockedWindowInfoListTest, AggregatedSizes)
{
    DockedWindowInfoList list;
    DockedWindowInfoRef wide = record(L"wide", {100, 0}, {-1, -1});
    DockedWindowInfoRef tall = record(L"tall", {50, 80}, {400, 300});
    list.add(wide.get());
    EXPECT_EQ(list.maxSize(), wxSize(-1, -1));
    list.add(tall.get());
    // Each axis is combined by itself: width takes the smaller minimum, 50 rather than 100, and
    // the height of 0 gives way to 80.
    EXPECT_EQ(list.minSize(), wxSize(50, 80));
    EXPECT_EQ(list.maxSize(), wxSize(400, 300));
    wide->setBestSize({300, -1});
    tall->setBestSize({200, 120});
    // Best sizes combine to the larger value on each axis: 300 over 200 in width, and 120 over the
    // unspecified -1 in height.
    EXPECT_EQ(list.bestSize(), wxSize(300, 120));
}

TEST(DockedWindowInfoTest, InitialGeometryTakesTheBestAndMinimumSizes)
{
    DockedWindowInfoRef info(new DockedWindowInfo(new FakeTarget({120, -1}, {-1, -1}), L"v", 0, {250, -1}));
    const DockGeometry geometry = info->initialGeometry();
    // The best width 250 and the minimum width 120 both reach the horizontal axis. Both heights
    // are -1, so the vertical axis keeps its defaults.
    EXPECT_EQ(geometry.horz, (DockAxis{0, 250, 0.0, 0.0, 120, 3000, 250, 250, 0}));
    EXPECT_EQ(geometry.vert, DockAxis{});
}

TEST(DockedWindowInfoTest, MostRecentlyUsedOrder)
{
    DockedWindowInfoRef a = record(L"a"), b = record(L"b");
    // A record joins the order only when it is first touched. The exact indexes below also need
    // the chain to be free of records from earlier tests.
    EXPECT_EQ(a->mruIndex(), DockedWindowInfo::kNotInChain);
    a->touch();
    b->touch();
    EXPECT_EQ(b->mruIndex(), 0);
    EXPECT_EQ(a->mruIndex(), 1);
    a->touch();
    EXPECT_EQ(a->mruIndex(), 0);
    EXPECT_EQ(b->mruIndex(), 1);
    {
        // c pushes a and b back by one while it lives. Its destruction at the end of the block
        // must take it out of the chain, so the chain cannot be what keeps a record alive.
        DockedWindowInfoRef c = record(L"c");
        c->touch();
        EXPECT_EQ(a->mruIndex(), 1);
    }
    EXPECT_EQ(a->mruIndex(), 0);
    EXPECT_EQ(b->mruIndex(), 1);
}

TEST(DockedWindowInfoTest, AttributeTexts)
{
    // Blanks around a name are ignored and the unknown name adds no bit, so the result is 1.
    EXPECT_EQ(dockedWindowAttributesFromText(L"  DockedWindowNonDestructiveClose |Gizmo"), 1u);
    EXPECT_EQ(dockedWindowAttributesText(1), ulvo::String(L"DockedWindowNonDestructiveClose"));
    EXPECT_EQ(dockedWindowAttributesText(0), ulvo::String());
}

TEST(DockEventsTest, ClonesKeepTheirAnswersAndRecords)
{
    DockQueryEvent query(nullptr);
    EXPECT_FALSE(query.accept());
    query.setAccept(true);
    query.setRect({10, 20, 100, 50});
    // Clone returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<wxEvent> queryClone(query.Clone());
    EXPECT_EQ(static_cast<DockQueryEvent*>(queryClone.get())->rect(), wxRect(10, 20, 100, 50));
    EXPECT_EQ(queryClone->GetEventType(), dockEvtDockQuery());

    DockSourceQueryEvent source(nullptr);
    EXPECT_EQ(source.answer(), nullptr);
    // The answer is a plain function pointer plus a void pointer, so the lambda may capture
    // nothing and the counter travels as the object.
    static int calls = 0;
    source.setAnswer(
        [](void* object) -> wxDataObject*
        {
            ++*static_cast<int*>(object);
            return nullptr;
        },
        &calls);
    std::unique_ptr<wxEvent> sourceClone(source.Clone());
    static_cast<DockSourceQueryEvent*>(sourceClone.get())->answer();
    EXPECT_EQ(calls, 1);

    DockedWindowInfoRef info = record(L"v");
    auto* notify = new NotifyDockedWindowEvent(nullptr, info);
    std::unique_ptr<wxEvent> notifyClone(notify->Clone());
    // Counted while both events exist. Deleting the original must drop exactly one reference,
    // which shows that the clone holds its own.
    const int heldByBoth = info->refCount();
    delete notify;
    EXPECT_EQ(info->refCount(), heldByBoth - 1);
    EXPECT_EQ(static_cast<NotifyDockedWindowEvent*>(notifyClone.get())->info().get(), info.get());
    EXPECT_NE(static_cast<wxEventType>(dockEvtDockQuery()), static_cast<wxEventType>(dockEvtDockInsert()));
}

} // namespace
