#include "test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ulvo_model.h"

namespace
{

using ulvo::Model;
using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::String;
using ulvo::Variant;
using ulvo::testing::ModelSignalLog;
using ulvo::testing::ReversingProxy;
using ulvo::testing::TableModel;

class PlainModel : public Model
{
};

TEST(Model, BaseDefaults)
{
    PlainModel model;
    const ModelIndex cell = model.index(3, 2, ModelIndex(1, 1));
    EXPECT_TRUE(cell == ModelIndex(3, 2));
    EXPECT_EQ(nullptr, cell.node());
    EXPECT_TRUE(model.parent(cell) == ModelIndex::invalid);
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ(1, model.columnCount());
    EXPECT_EQ(ulvo::ItemFlags{7}, model.flags(cell));
    EXPECT_EQ(String(), model.text(cell, ulvo::RoleText));
    EXPECT_EQ(Variant::Kind::Empty, model.data(cell, ulvo::RoleText).kind());
    EXPECT_FALSE(model.isValid(cell));
    EXPECT_FALSE(model.isValid(ModelIndex(0, 0)));
    EXPECT_FALSE(model.setData(cell, ulvo::RoleText, Variant(1)));
    EXPECT_FALSE(model.removeRow(0));
    EXPECT_FALSE(model.reservedQuery(-1, ModelIndex::invalid));
    EXPECT_FALSE(model.removeSelection(ModelSelection(cell)));
    EXPECT_FALSE(model.moveRows(ModelSelection(cell), 1));
    EXPECT_EQ(1, model.columnSpan(cell));
    EXPECT_EQ(1, model.rowSpan(cell));
    EXPECT_TRUE(model.isExpanded(ModelIndex::invalid));
    EXPECT_FALSE(model.isExpanded(cell));
    EXPECT_EQ(&model, model.rootModel());
    EXPECT_EQ(nullptr, model.sourceModel());
    EXPECT_TRUE(model.find("x", ulvo::RoleText, true) == ModelIndex::invalid);
}

TEST(Model, IsValidChecksRowAndColumnAgainstTheCounts)
{
    TableModel model(4, 3);
    EXPECT_TRUE(model.isValid(ModelIndex(3, 2)));
    EXPECT_FALSE(model.isValid(ModelIndex(4, 0)));
    EXPECT_FALSE(model.isValid(ModelIndex(0, 3)));
    EXPECT_FALSE(model.isValid(ModelIndex(1, -1)));
    EXPECT_FALSE(model.isValid(ModelIndex(-1, 1)));
}

TEST(Model, HeaderDataWithoutSourceComesFromHeaderTexts)
{
    class Headers : public TableModel
    {
    public:
        Headers() : TableModel(2, 2) {}
        String columnHeaderText(int column, const ModelIndex&) const override
        {
            return String::Format("col%d", column);
        }
        String rowHeaderText(int row, const ModelIndex&) const override
        {
            return String::Format("row%d", row);
        }
    } model;
    EXPECT_EQ(String("col1"), model.columnHeaderData(ModelIndex(-1, 1), ulvo::RoleText).toString());
    EXPECT_EQ(String("row1"), model.rowHeaderData(ModelIndex(1, -1), ulvo::RoleText).toString());
    EXPECT_EQ(Variant::Kind::Empty, model.columnHeaderData(ModelIndex(-1, 1), ulvo::RoleToolTip).kind());
    EXPECT_FALSE(model.setColumnHeaderData(ModelIndex(-1, 1), ulvo::RoleText, Variant(1)));
}

TEST(Model, FindScansColumnZero)
{
    TableModel model(4, 2);
    model.setRowText(2, "Alpha");
    EXPECT_TRUE(model.find("alpha", ulvo::RoleText, false) == ModelIndex(2, 0));
    EXPECT_TRUE(model.find("alpha", ulvo::RoleText, true) == ModelIndex::invalid);
    EXPECT_TRUE(model.find("Alpha", ulvo::RoleText, true) == ModelIndex(2, 0));
    EXPECT_TRUE(model.find("r1c1", ulvo::RoleText, true) == ModelIndex::invalid);
}

TEST(Model, CompareUsesSortValuesElseTextIgnoringCase)
{
    TableModel model(3, 1);
    model.setRowText(0, "abc");
    model.setRowText(1, "ABC");
    model.setRowText(2, "abd");
    EXPECT_EQ(0, model.compare(ModelIndex(0, 0), ModelIndex(1, 0)));
    EXPECT_EQ(-1, model.compare(ModelIndex(1, 0), ModelIndex(2, 0)));
    EXPECT_EQ(1, model.compare(ModelIndex(2, 0), ModelIndex(0, 0)));
    model.setSortValues({Variant(10), Variant(2), Variant(2.5)});
    EXPECT_EQ(1, model.compare(ModelIndex(0, 0), ModelIndex(1, 0)));
    EXPECT_EQ(-1, model.compare(ModelIndex(1, 0), ModelIndex(2, 0)));
}

TEST(Model, CompareNoCaseCoversTheWholeText)
{
    EXPECT_EQ(0, ulvo::compareNoCase("Abc", "aBC"));
    EXPECT_EQ(-1, ulvo::compareNoCase("ab", "abc"));
    EXPECT_EQ(1, ulvo::compareNoCase("b", "ABC"));
    const String withNul(L"a\0b", 3);
    const String withNulOther(L"A\0c", 3);
    EXPECT_EQ(-1, ulvo::compareNoCase(withNul, withNulOther));
}

// A slot that notifies from inside its own call is called again, until the depth limit drops
// the call; a slot that updates what it listens to sees its own change.
TEST(Model, SlotNotifyingItselfIsCalledAgainUpToTheLimit)
{
    PlainModel model;
    int emissions = 0;
    model.changedSignal().connect(
        [&](const ModelSelection&, const Model* origin)
        {
            EXPECT_EQ(&model, origin);
            ++emissions;
            if (emissions < 200)
                model.notifyChanged(ModelSelection(ModelIndex(emissions, 0)));
        });
    model.notifyAllChanged();
    EXPECT_EQ(101, emissions);
    // The depth came back down: a new burst gets the full depth again.
    emissions = 0;
    model.notifyAllChanged();
    EXPECT_EQ(101, emissions);
}

// Each slot notifies again from inside until the depth limit drops the call; every level is a
// further slot's.
TEST(Model, NestedNotificationsStopAfterTheLimit)
{
    PlainModel model;
    int active = 0;
    int deepest = 0;
    for (int i = 0; i < 200; ++i)
        model.changedSignal().connect(
            [&, i](const ModelSelection&, const Model* origin)
            {
                EXPECT_EQ(&model, origin);
                if (active != i)
                    return;
                deepest = std::max(deepest, ++active);
                model.notifyChanged(ModelSelection(ModelIndex(active, 0)));
                --active;
            });
    model.notifyAllChanged();
    EXPECT_EQ(101, deepest);
    // The depth came back down: a new burst gets the full depth again.
    deepest = 0;
    model.notifyAllChanged();
    EXPECT_EQ(101, deepest);
}

TEST(Model, SlotThatThrowsLeavesTheDepthAsItWas)
{
    PlainModel model;
    int emissions = 0;
    model.changedSignal().connect(
        [&]
        {
            ++emissions;
            throw std::runtime_error("slot failed");
        });
    for (int i = 0; i < 150; ++i)
        EXPECT_THROW(model.notifyAllChanged(), std::runtime_error);
    EXPECT_EQ(150, emissions);
}

TEST(Model, AllChangedIsOneSharedEmptySelection)
{
    PlainModel model;
    std::vector<const ModelSelection*> seen;
    model.changedSignal().connect([&](const ModelSelection& selection) { seen.push_back(&selection); });
    model.notifyAllChanged();
    model.notifyAllChanged();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(&Model::allChanged(), seen[0]);
    EXPECT_TRUE(seen[0]->isEmpty());
}

TEST(Model, ResetAndEmittersSignalInOrder)
{
    PlainModel model;
    ModelSignalLog log(model);
    model.emitAboutToReset();
    model.reset();
    model.emitRowsInserted(ModelIndex::invalid, 2, 4);
    model.emitRowsRemoved(ModelIndex::invalid, 1, 1);
    model.emitColumnsInserted(ModelIndex::invalid, 0, 1);
    model.emitColumnsRemoved(ModelIndex::invalid, 0, 0);
    const std::vector<std::string> expected = {"about to reset",     "reset",       "changed 0",
                                               "inserted 2-4",       "removed 1-1", "columns inserted 0-1",
                                               "columns removed 0-0"};
    EXPECT_EQ(expected, log.lines);

    Model* announced = nullptr;
    model.sourceModelChangedSignal().connect([&](Model* self, Model* source)
                                             { announced = self == &model ? source : nullptr; });
    TableModel other(1, 1);
    model.sourceModelChanged(&other);
    EXPECT_EQ(&other, announced);
}

TEST(Model, ModelDestroyedInsideASlotCallsNoFurtherSlots)
{
    ulvo::RCPtr<TableModel> model(new TableModel(1, 1));
    int later = 0;
    model->changedSignal().connect([&] { model.reset(); });
    model->changedSignal().connect([&] { ++later; });
    model->notifyAllChanged();
    EXPECT_EQ(nullptr, model.get());
    EXPECT_EQ(0, later);
}

TEST(Model, CopiedModelKeepsConnectionsInItsOwnSignals)
{
    TableModel model(1, 1);
    int calls = 0;
    model.changedSignal().connect([&] { ++calls; });
    TableModel copy(model);
    copy.notifyAllChanged();
    EXPECT_EQ(1, calls);
    EXPECT_NE(model.changedSignal().impl(), copy.changedSignal().impl());
}

TEST(Model, ProxyForwardsThroughItsMapping)
{
    TableModel source(4, 2);
    source.setUnselectableRow(0);
    ReversingProxy proxy(&source);
    EXPECT_EQ(4, proxy.rowCount());
    EXPECT_EQ(2, proxy.columnCount());
    EXPECT_EQ(String("r3c1"), proxy.text(ModelIndex(0, 1), ulvo::RoleText));
    EXPECT_EQ(ulvo::ItemFlags{ulvo::ItemEditable}, proxy.flags(ModelIndex(3, 0)));
    EXPECT_EQ(ulvo::ItemFlags{7}, proxy.flags(ModelIndex(2, 0)));
    // A row the mapping cannot place has no flags at all.
    EXPECT_EQ(ulvo::ItemFlags{0}, proxy.flags(ModelIndex(9, 0)));
    EXPECT_EQ(&source, proxy.rootModel());
    EXPECT_TRUE(proxy.isExpanded(ModelIndex::invalid));
    // find answers in the source's coordinates.
    source.setRowText(1, "one");
    EXPECT_TRUE(proxy.find("one", ulvo::RoleText, true) == ModelIndex(1, 0));
    source.setSortValues({Variant(1), Variant(2), Variant(3), Variant(4)});
    EXPECT_EQ(1, proxy.compare(ModelIndex(0, 0), ModelIndex(1, 0)));
}

TEST(Model, MappingAcrossAChain)
{
    TableModel root(5, 1);
    ReversingProxy middle(&root);
    ReversingProxy top(&middle);
    TableModel stranger(5, 1);

    EXPECT_TRUE(top.mapToModel(ModelIndex(1, 0), &top) == ModelIndex(1, 0));
    EXPECT_TRUE(top.mapToModel(ModelIndex(1, 0), &middle) == ModelIndex(3, 0));
    EXPECT_TRUE(top.mapToModel(ModelIndex(1, 0), &root) == ModelIndex(1, 0));
    EXPECT_TRUE(top.mapToModel(ModelIndex(1, 0), &stranger) == ModelIndex::invalid);
    EXPECT_TRUE(top.mapToRoot(ModelIndex(0, 0)) == ModelIndex(0, 0));
    EXPECT_TRUE(middle.mapToRoot(ModelIndex(0, 0)) == ModelIndex(4, 0));
    EXPECT_TRUE(middle.mapFromRoot(ModelIndex(4, 0)) == ModelIndex(0, 0));
    EXPECT_TRUE(top.mapFromModel(&middle, ModelIndex(3, 0)) == ModelIndex(1, 0));
    EXPECT_TRUE(top.mapFromModel(&root, ModelIndex(3, 0)) == ModelIndex(3, 0));
    EXPECT_TRUE(middle.mapFromModel(&root, ModelIndex(3, 0)) == ModelIndex(1, 0));
    EXPECT_TRUE(top.mapFromModel(&stranger, ModelIndex(3, 0)) == ModelIndex::invalid);

    ModelSelection selection(ModelIndex(0, 0), ModelIndex(1, 0));
    const ModelSelection inRoot = middle.mapSelectionToModel(selection, &root);
    ASSERT_EQ(2, inRoot.count());
    EXPECT_TRUE(inRoot.at(0) == ModelIndex(4, 0));
    EXPECT_TRUE(inRoot.anchor() == ModelIndex(4, 0));
    EXPECT_TRUE(inRoot.current() == ModelIndex(3, 0));
    const ModelSelection back = top.mapSelectionFromModel(&root, inRoot);
    ASSERT_EQ(2, back.count());
    EXPECT_TRUE(back.at(0) == ModelIndex(4, 0));
    EXPECT_TRUE(back.at(1) == ModelIndex(3, 0));
    EXPECT_TRUE(stranger.mapSelectionToModel(selection, &root).isEmpty());
    EXPECT_TRUE(stranger.mapSelectionFromModel(&root, selection).isEmpty());
}

TEST(Model, SelectionMappingDropsWhatCannotBeMapped)
{
    TableModel source(3, 2);
    ReversingProxy proxy(&source);
    ModelSelection selection;
    selection.add(ModelIndex(0, 1));
    selection.add(ModelIndex(7, 0));
    selection.add(ModelIndex(2, 0));
    selection.setCurrent(ModelIndex(8, 0));
    const ModelSelection mapped = proxy.mapSelectionToSource(selection);
    ASSERT_EQ(2, mapped.count());
    EXPECT_TRUE(mapped.at(0) == ModelIndex(2, 1));
    EXPECT_TRUE(mapped.at(1) == ModelIndex(0, 0));
    EXPECT_FALSE(mapped.current().isValid());
    // Without a source the selection comes back as it is.
    EXPECT_TRUE(source.mapSelectionToSource(selection).equals(selection));
}

} // namespace
