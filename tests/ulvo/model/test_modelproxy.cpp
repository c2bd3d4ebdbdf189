/*
 * Checks how proxy models bind to a source, pass its signals on and let go of it again. The base
 * proxy, the forwarding one, the typed one and those with their own columns are bound to small
 * list models, and a signal log records what listeners of the proxy would hear. The log is mostly
 * created after the first binding, so that its lines come from the later steps alone. In those
 * lines the number after "changed" is not a row: setting row 2 logs "changed 1", and a change of
 * everything logs "changed 0".
 */
#include "proxy_test_models.h"
#include "test_models.h"
#include "ulvo_modelproxy.h"
#include "ulvo_modelproxytraits.h"

#include <gtest/gtest.h>

#include <memory>

namespace ulvo
{
namespace
{

using testing::ModelSignalLog;
using testing::NumberListModel;
using Lines = std::vector<std::string>;

// The proxy base with identity mappings and its own translations of the source's signals.
class IdentityBaseProxy : public ModelProxy
{
public:
    ModelIndex mapToSource(const ModelIndex& index) const override { return index; }
    ModelIndex mapFromSource(const ModelIndex& index) const override { return index; }
};

// The source is altered after unbinding, and the single logged line comes from the unbinding
// itself. A connection left behind would add more lines.
TEST(ModelProxy, UnbindingDisconnectsAnnouncesAndNotifiesOnce)
{
    NumberListModel source({1, 2, 3});
    IdentityBaseProxy proxy;
    proxy.setSourceModel(&source);
    std::vector<Model*> announced;
    proxy.sourceModelChangedSignal().connect(
        [&](Model* self, Model* newSource) {
            announced = {self, newSource};
        });
    ModelSignalLog log(proxy);

    proxy.setSourceModel(nullptr);
    source.set(0, 7);
    source.insert(0, {4});

    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_EQ(announced, (std::vector<Model*>{&proxy, nullptr}));
    EXPECT_EQ(log.lines, Lines{"changed 0"});
    EXPECT_EQ(proxy.rowCount(), 0);
}

TEST(ModelProxy, DeadSourceLeavesAnEmptyProxyWithoutNotifying)
{
    // Held by pointer so that the source can be destroyed while the proxy still lives.
    auto source = std::make_unique<NumberListModel>(std::vector<int>{1, 2, 3});
    IdentityBaseProxy proxy;
    proxy.setSourceModel(source.get());
    ModelSignalLog log(proxy);

    source.reset();

    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_EQ(proxy.rowCount(), 0);
    // An index from before the source died may still be asked for text, and gives an empty string.
    EXPECT_TRUE(proxy.text(ModelIndex(0, 0), RoleText).empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(ModelProxy, RebindingKeepsOneConnectionPerSignal)
{
    NumberListModel source({1, 2});
    IdentityBaseProxy proxy;
    proxy.setSourceModel(&source);
    // Binding the same source again must not add a second set of connections, or each change below
    // would be logged twice.
    proxy.setSourceModel(&source);
    ModelSignalLog log(proxy);

    source.set(1, 5);
    source.notifyAllChanged();

    EXPECT_EQ(log.lines, (Lines{"changed 1", "changed 0"}));
}

// The insertion of rows 0 to 1 and the removal leave no line, so a derived proxy that needs them
// has to translate them itself.
TEST(ModelProxy, BaseForwardsOnlySingleRowInsertions)
{
    NumberListModel source({1, 2});
    IdentityBaseProxy proxy;
    proxy.setSourceModel(&source);
    ModelSignalLog log(proxy);

    source.insert(1, {9});
    source.insert(0, {7, 8});
    source.remove(0, 0);

    EXPECT_EQ(log.lines, Lines{"inserted 1-1"});
}

TEST(ModelProxy, ResetOfTheSourceIsPassedOn)
{
    NumberListModel source({1, 2});
    IdentityBaseProxy proxy;
    proxy.setSourceModel(&source);
    ModelSignalLog log(proxy);

    source.replaceAll({3});

    // Listeners get the warning before the reset and can drop their indexes in time. Two general
    // change notifications follow it.
    EXPECT_EQ(log.lines, (Lines{"about to reset", "reset", "changed 0", "changed 0"}));
}

TEST(ModelProxy, CopyShowsTheSameRowsButHearsNothing)
{
    NumberListModel source({1, 2, 3});
    ForwardingModelProxy proxy;
    proxy.setSourceModel(&source);
    // The copy takes over the source pointer but not the signal connections. It reads the new row
    // straight from the source, so its row count is 4 while its log stays empty.
    ForwardingModelProxy copy(proxy);
    ModelSignalLog log(copy);

    source.insert(0, {4});

    EXPECT_EQ(copy.sourceModel(), &source);
    EXPECT_EQ(copy.rowCount(), 4);
    EXPECT_EQ(copy.text(copy.index(0, 0), RoleText), "4");
    EXPECT_TRUE(log.lines.empty());
}

TEST(ForwardingModelProxy, PassesEveryNotificationAsItCame)
{
    NumberListModel source({1, 2, 3});
    ForwardingModelProxy proxy;
    proxy.setSourceModel(&source);
    ModelSignalLog log(proxy);

    // The list goes from 1, 2, 3 to 1, 7, 8, 2, 3, then to 7, 8, 2, 3, and set(2, 9) makes it 7,
    // 8, 9, 3. The source starts with three columns, so asking for 4 inserts column 3, and asking
    // for 1 removes columns 1 to 3.
    source.insert(1, {7, 8});
    source.remove(0, 0);
    source.set(2, 9);
    source.setColumnCount(4);
    source.setColumnCount(1);

    EXPECT_EQ(log.lines, (Lines{"inserted 1-2", "removed 0-0", "changed 1", "columns inserted 3-3",
                                "columns removed 1-3"}));
    EXPECT_EQ(proxy.text(proxy.index(2, 0), RoleText), "9");
}

TEST(ModelProxyGet, RefusesAnotherModelTypeAndKeepsTheBinding)
{
    NumberListModel numbers({1, 2, 3});
    testing::TableModel table(2, 2);
    ModelProxyGet<NumberListModel> proxy;
    proxy.setSourceModel(&numbers);
    ModelSignalLog log(proxy);

    // After the exception the proxy reports no source and no rows, yet its connections to the
    // number list remain, so the insertion below is still heard.
    EXPECT_THROW(proxy.setSourceModel(&table), std::bad_cast);

    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_EQ(proxy.rowCount(), 0);
    numbers.insert(0, {4});
    EXPECT_EQ(log.lines, Lines{"inserted 0-0"});
}

// The new source is announced before its rows. A listener reacting to the rows can therefore
// already rely on the change of source, and three rows arrive as the one range 0-2.
TEST(ModelProxyGet, AnnouncesTheRowsOfANewSource)
{
    NumberListModel numbers({1, 2, 3});
    ModelProxyGet<NumberListModel> proxy;
    Lines order;
    proxy.sourceModelChangedSignal().connect([&](Model*, Model*) { order.push_back("source"); });
    proxy.rowsInsertedSignal().connect(
        [&](const ModelIndex& parent, int first, int last)
        {
            EXPECT_FALSE(parent.isValid());
            order.push_back(std::to_string(first) + "-" + std::to_string(last));
        });

    proxy.setSourceModel(&numbers);

    EXPECT_EQ(order, (Lines{"source", "0-2"}));
    EXPECT_EQ(proxy.sourceModel(), &numbers);
    // value() is called without a cast because sourceModel() returns the concrete model type here.
    EXPECT_EQ(proxy.sourceModel()->value(2), 3);
}

struct ProxyGauge
{
    String name;
    int reading = 0;
};

// The columns of the source model itself. The proxies below replace them, so a text such as "90"
// or "[water]" shows that the proxy's own columns were used.
class ProxyGaugeTraits : public ModelTraits<ProxyGauge>
{
public:
    ProxyGaugeTraits()
    {
        addColumn("Name").textFunction = [](const ProxyGauge& gauge) { return gauge.name; };
    }
};

// Other columns over the same rows: the reading, then the name in brackets.
class ProxyGaugeReadingTraits : public ModelTraits<ProxyGauge>
{
public:
    ProxyGaugeReadingTraits()
    {
        addColumn("Reading").textFunction = [](const ProxyGauge& gauge)
        { return String::Format("%d", gauge.reading); };
        addColumn("Label").textFunction = [](const ProxyGauge& gauge) { return "[" + gauge.name + "]"; };
    }
};

using ProxyGaugeModel = DequeModel<ProxyGauge, ProxyGaugeTraits>;

TEST(ModelProxyTraits, ShowsTheSourceRowsThroughItsOwnColumns)
{
    ProxyGaugeModel gauges;
    gauges.append({"oil", 80});
    ModelProxyTraits<ProxyGaugeModel, ProxyGaugeReadingTraits> proxy;
    proxy.setSourceModel(&gauges);
    ModelSignalLog log(proxy);

    gauges.append({"water", 90});

    // Only the first line is compared, which leaves further notifications after the insertion
    // open.
    EXPECT_EQ(log.lines.front(), "inserted 1-1");
    EXPECT_EQ(proxy.rowCount(), 2);
    EXPECT_EQ(proxy.columnCount(), 2);
    EXPECT_EQ(proxy.columnHeaderText(1), "Label");
    EXPECT_EQ(proxy.text(proxy.index(1, 0), RoleText), "90");
    EXPECT_EQ(proxy.text(proxy.index(1, 1), RoleText), "[water]");
    EXPECT_TRUE(proxy.text(proxy.index(2, 0), RoleText).empty());
    // The addresses are equal, so the proxy hands out the source's own element and not a copy.
    EXPECT_EQ(&proxy.elementFor(proxy.index(0, 0)), &gauges.element(0));
}

TEST(RandomAccessModelProxy, RemovesTheSourceRowAndRefusesAnotherModelType)
{
    ProxyGaugeModel gauges;
    gauges.append({"oil", 80});
    gauges.append({"water", 90});
    RandomAccessModelProxy<ProxyGaugeModel, ProxyGaugeReadingTraits> proxy;
    // Without a source there is no row to remove, and the call returns false instead of failing.
    EXPECT_FALSE(proxy.removeRow(0));
    proxy.setSourceModel(&gauges);
    ModelSignalLog log(proxy);

    // The row is removed from the source itself, so "water" moves up to row 0. Row 5 does not
    // exist and is refused without any change.
    EXPECT_TRUE(proxy.removeRow(0));
    EXPECT_FALSE(proxy.removeRow(5));

    EXPECT_EQ(log.lines.front(), "removed 0-0");
    ASSERT_EQ(gauges.count(), 1);
    EXPECT_EQ(proxy.text(proxy.index(0, 1), RoleText), "[water]");
    NumberListModel numbers({1});
    EXPECT_THROW(proxy.setSourceModel(&numbers), std::bad_cast);
    EXPECT_EQ(proxy.sourceModel(), nullptr);
}

} // namespace
} // namespace ulvo
