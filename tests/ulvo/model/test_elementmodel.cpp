#include "test_models.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ulvo_elementmodel.h"

namespace
{

using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::String;
using ulvo::Variant;
using ulvo::testing::ModelSignalLog;

struct Fitting
{
    String name;
    int count = 0;
    bool greyed = false;
};

// Columns: name (text, set through role 5), count (display value and a setter hook), tagged flags.
class FittingTraits : public ulvo::ModelTraits<Fitting>
{
public:
    FittingTraits()
    {
        Column& name = addColumn("Name");
        name.tooltip = "The fitting's name";
        name.tag = 11;
        name.textFunction = [](const Fitting& fitting) { return fitting.name; };
        name.flagsFunction = [](const Fitting& fitting)
        {
            return fitting.greyed ? ulvo::ItemFlags{ulvo::ItemSelectable | ulvo::ItemGreyed}
                                  : ulvo::ItemDefaultFlags;
        };
        name.setDataMap[ulvo::RoleText] = [](Fitting& fitting, const Variant& value)
        {
            fitting.name = value.toString();
            return true;
        };
        name.headerDataHook = [](int role) { return role == 99 ? Variant(String("hooked")) : Variant(); };

        Column& count = addColumn("Count");
        count.extraFlags = ulvo::ItemCheckable;
        count.bindValue(
            ulvo::RoleDisplayValue, [](const Fitting& fitting) { return Variant(fitting.count); },
            [](Fitting& fitting, const Variant& value)
            {
                fitting.count = value.toInt();
                return true;
            });
        count.dataHook = [](const Fitting& fitting, const ModelIndex& index, int role)
        { return role == 50 ? Variant(index.row() * 1000 + fitting.count) : Variant(); };
        count.roleValueMap[ulvo::RoleTextColour] = [](const Fitting& fitting, std::uint32_t& colour)
        {
            colour = static_cast<std::uint32_t>(fitting.count);
            return fitting.count > 0;
        };
        count.textMap[40] = [](const Fitting& fitting) { return String::Format("%d pieces", fitting.count); };
        setColour(
            [](std::uint32_t& colour)
            {
                colour = 0xFF00FFu;
                return true;
            });
    }

    String getDisplayText(const Fitting& fitting, int column) const override
    {
        return column == 0 ? fitting.name : String(String::Format("%d", fitting.count));
    }
};

using FittingModel = ulvo::DequeModel<Fitting, FittingTraits>;

std::vector<std::string> fittingNames(const FittingModel& model)
{
    std::vector<std::string> names;
    for (const Fitting& fitting : model.elements())
        names.push_back(ulvo::toUtf8(fitting.name));
    return names;
}

void fillFittings(FittingModel& model, int count)
{
    for (int i = 0; i < count; ++i)
        model.append(Fitting{String::Format("p%d", i), i});
}

ModelSelection rowSelection(std::initializer_list<int> rows)
{
    ModelSelection selection;
    for (const int row : rows)
        selection.add(ModelIndex(row, 0));
    return selection;
}

TEST(ElementModel, CellsComeFromTheColumnTable)
{
    FittingModel model;
    model.append(Fitting{"Bolt", 4});
    model.append(Fitting{"Nut", 0, true});
    EXPECT_EQ(2, model.rowCount());
    EXPECT_EQ(2, model.columnCount());
    EXPECT_EQ(String("Bolt"), model.text(ModelIndex(0, 0), ulvo::RoleText));
    // Without a text function the display value is shown; without a tool-tip function the text.
    EXPECT_EQ(String("4"), model.text(ModelIndex(0, 1), ulvo::RoleText));
    EXPECT_EQ(String("4"), model.text(ModelIndex(0, 1), ulvo::RoleToolTip));
    EXPECT_EQ(String("4 pieces"), model.text(ModelIndex(0, 1), 40));
    EXPECT_EQ(String(), model.text(ModelIndex(0, 2), ulvo::RoleText));
    EXPECT_EQ(String(), model.text(ModelIndex(2, 0), ulvo::RoleText));

    EXPECT_EQ(4, model.data(ModelIndex(0, 1), ulvo::RoleDisplayValue).toInt());
    EXPECT_EQ(1000, model.data(ModelIndex(1, 1), 50).toInt());
    EXPECT_EQ(0, model.cellData(ModelIndex(1, 1), 50).toInt());
    EXPECT_EQ(11, model.data(ModelIndex(0, 0), ulvo::RoleColumnTag).toInt());
    EXPECT_EQ(-1, model.data(ModelIndex(0, 1), ulvo::RoleColumnTag).toInt());

    EXPECT_EQ(ulvo::ItemFlags{0x27}, model.flags(ModelIndex(0, 1)));
    EXPECT_EQ(ulvo::ItemFlags{0x41}, model.flags(ModelIndex(1, 0)));
    EXPECT_EQ(ulvo::ItemFlags{7}, model.flags(ModelIndex(0, 5)));
    EXPECT_EQ(ulvo::ItemFlags{0}, model.flags(ModelIndex(2, 0)));

    std::uint32_t colour = 1;
    EXPECT_TRUE(model.roleValue(ModelIndex(0, 1), ulvo::RoleTextColour, colour));
    EXPECT_EQ(4u, colour);
    EXPECT_FALSE(model.roleValue(ModelIndex(0, 0), ulvo::RoleBackgroundColour, colour));
    EXPECT_TRUE(model.roleValue(ModelIndex(1, 0), ulvo::RoleBackgroundColour, colour));
    EXPECT_EQ(0xFF00FFu, colour);
}

TEST(ElementModel, Headers)
{
    FittingModel model;
    EXPECT_EQ(String("Name"), model.columnHeaderData(ModelIndex(-1, 0), ulvo::RoleText).toString());
    EXPECT_EQ(String("The fitting's name"),
              model.columnHeaderData(ModelIndex(-1, 0), ulvo::RoleToolTip).toString());
    EXPECT_EQ(11, model.columnHeaderData(ModelIndex(-1, 0), ulvo::RoleColumnTag).toInt());
    EXPECT_EQ(Variant::Kind::Empty, model.columnHeaderData(ModelIndex(-1, 2), ulvo::RoleText).kind());
    EXPECT_EQ(String("Count"), model.columnHeaderText(1));
    EXPECT_EQ(String(), model.columnHeaderText(2));
    EXPECT_EQ(String("hooked"), model.data(ModelIndex(-1, 0), 99).toString());
    EXPECT_EQ(-1, model.data(ModelIndex(-1, 1), ulvo::RoleColumnTag).toInt());
    EXPECT_EQ(-1, model.data(ModelIndex(-1, 7), ulvo::RoleColumnTag).toInt());
}

TEST(ElementModel, SetDataNotifiesTheCell)
{
    FittingModel model;
    fillFittings(model, 2);
    std::vector<int> changedRows;
    model.changedSignal().connect([&](const ModelSelection& selection)
                                  { changedRows.push_back(selection.first().row()); });
    EXPECT_TRUE(model.setData(ModelIndex(1, 1), ulvo::RoleDisplayValue, Variant(9)));
    EXPECT_EQ(9, model.element(1).count);
    EXPECT_FALSE(model.setData(ModelIndex(1, 1), ulvo::RoleText, Variant(9)));
    EXPECT_FALSE(model.setData(ModelIndex(1, 4), ulvo::RoleText, Variant(9)));
    EXPECT_EQ(std::vector<int>{1}, changedRows);
}

TEST(ElementModel, WritingPastTheLastRowNeedsAPendingElement)
{
    FittingModel model;
    fillFittings(model, 2);
    ModelSignalLog log(model);
    EXPECT_FALSE(model.setData(ModelIndex(2, 0), ulvo::RoleText, Variant(String("new"))));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(2, model.rowCount());

    model.setPendingElement(Fitting{"template", 7});
    EXPECT_TRUE(model.setData(ModelIndex(2, 0), ulvo::RoleText, Variant(String("new"))));
    EXPECT_EQ((std::vector<std::string>{"inserted 2-2", "changed 0", "changed 1"}), log.lines);
    EXPECT_EQ(String("new"), model.element(2).name);
    EXPECT_EQ(7, model.element(2).count);
    EXPECT_EQ(String("template"), model.pendingElement()->name);
}

TEST(ElementModel, RemoveSelection)
{
    FittingModel model;
    fillFittings(model, 10);
    ModelSignalLog log(model);
    EXPECT_TRUE(model.removeSelection(rowSelection({5, 2, 5, 7})));
    EXPECT_EQ((std::vector<std::string>{"removed 7-7", "removed 5-5", "removed 2-2", "changed 0"}),
              log.lines);
    EXPECT_EQ((std::vector<std::string>{"p0", "p1", "p3", "p4", "p6", "p8", "p9"}), fittingNames(model));

    EXPECT_TRUE(model.removeSelection(ModelSelection()));
    EXPECT_TRUE(model.removeSelection(rowSelection({0})));
    EXPECT_FALSE(model.removeSelection(rowSelection({40})));
    // Rows that no longer exist are passed over.
    EXPECT_TRUE(model.removeSelection(rowSelection({40, 0})));
    EXPECT_EQ((std::vector<std::string>{"p3", "p4", "p6", "p8", "p9"}), fittingNames(model));
    EXPECT_FALSE(model.removeRow(-1));
    EXPECT_FALSE(model.removeRow(5));
}

TEST(ElementModel, MoveRowsOneStep)
{
    const struct
    {
        std::initializer_list<int> rows;
        int direction;
        bool moved;
        std::vector<std::string> order;
    } cases[] = {
        {{0, 4}, -1, false, {"p0", "p1", "p2", "p3", "p4", "p5"}},
        {{3, 5}, 1, false, {"p0", "p1", "p2", "p3", "p4", "p5"}},
        {{1, 2, 4}, -1, true, {"p1", "p2", "p0", "p4", "p3", "p5"}},
        {{1, 2, 4}, 1, true, {"p0", "p3", "p1", "p2", "p5", "p4"}},
        // One row moves too.
        {{3}, -1, true, {"p0", "p1", "p3", "p2", "p4", "p5"}},
        {{0}, 1, true, {"p1", "p0", "p2", "p3", "p4", "p5"}},
        // A row that is gone makes the selection stale: nothing moves.
        {{2, 9}, -1, false, {"p0", "p1", "p2", "p3", "p4", "p5"}},
        {{}, 1, false, {"p0", "p1", "p2", "p3", "p4", "p5"}},
    };
    for (const auto& c : cases)
    {
        FittingModel model;
        fillFittings(model, 6);
        ModelSignalLog log(model);
        EXPECT_EQ(c.moved, model.moveRows(rowSelection(c.rows), c.direction));
        EXPECT_EQ(c.order, fittingNames(model));
        EXPECT_EQ(c.moved ? 1u : 0u, log.lines.size());
    }
}

TEST(ElementModel, MoveRowsTo)
{
    const struct
    {
        std::initializer_list<int> rows;
        int destination;
        int first;
        std::vector<std::string> order;
    } cases[] = {
        {{2, 5}, 8, 6, {"p0", "p1", "p3", "p4", "p6", "p7", "p2", "p5", "p8", "p9"}},
        {{2, 5}, 0, 0, {"p2", "p5", "p0", "p1", "p3", "p4", "p6", "p7", "p8", "p9"}},
        {{5, 2}, -1, 8, {"p0", "p1", "p3", "p4", "p6", "p7", "p8", "p9", "p2", "p5"}},
        {{9, 0}, 5, 4, {"p1", "p2", "p3", "p4", "p0", "p9", "p5", "p6", "p7", "p8"}},
        {{3, 14}, 99, 9, {"p0", "p1", "p2", "p4", "p5", "p6", "p7", "p8", "p9", "p3"}},
        {{}, 3, -1, {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"}},
    };
    for (const auto& c : cases)
    {
        FittingModel model;
        fillFittings(model, 10);
        EXPECT_EQ(c.first, model.moveRowsTo(rowSelection(c.rows), c.destination));
        EXPECT_EQ(c.order, fittingNames(model));
    }
}

TEST(ElementModel, ClearInsertAndAssign)
{
    FittingModel model;
    ModelSignalLog log(model);
    model.clear();
    EXPECT_EQ((std::vector<std::string>{"changed 0"}), log.lines);

    fillFittings(model, 3);
    model.insert(1, Fitting{"between"});
    model.insert(17, Fitting{"last"});
    model.insert(-1, Fitting{"end"});
    EXPECT_EQ((std::vector<std::string>{"p0", "between", "p1", "p2", "last", "end"}), fittingNames(model));
    log.lines.clear();
    model.clear();
    EXPECT_EQ((std::vector<std::string>{"removed 0-5", "changed 0"}), log.lines);

    fillFittings(model, 4);
    log.lines.clear();
    model.assign(std::vector<Fitting>{Fitting{"a"}, Fitting{"b"}});
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), fittingNames(model));
    EXPECT_EQ((std::vector<std::string>{"removed 0-3", "inserted 0-1", "changed 0"}), log.lines);
    log.lines.clear();
    model.assign(std::vector<Fitting>{Fitting{"x"}, Fitting{"y"}, Fitting{"z"}});
    EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), fittingNames(model));
    EXPECT_EQ((std::vector<std::string>{"removed 0-1", "inserted 0-2", "changed 0"}), log.lines);
    EXPECT_FALSE(model.reservedQuery(-1, ModelIndex::invalid));
}

TEST(ElementModel, FindsByColumnZeroText)
{
    FittingModel model;
    fillFittings(model, 4);
    EXPECT_TRUE(model.find("P2", ulvo::RoleText, false) == ModelIndex(2, 0));
    EXPECT_TRUE(model.find("P2", ulvo::RoleText, true) == ModelIndex::invalid);
}

std::vector<int> sortedRows(FittingModel& model, ulvo::Model* view, int column, ulvo::ModelSortMode mode)
{
    ulvo::ModelRowMap rows(4);
    for (int row = 0; row < model.rowCount(); ++row)
        rows.push_back(row);
    model.sort(view, rows, column, mode);
    return std::vector<int>(rows.begin(), rows.end());
}

TEST(ElementModel, SortPolicyOrdersByDisplayTextIgnoringCase)
{
    FittingModel model;
    for (const char* name : {"beta", "Alpha", "gamma", "ALPHA", "Beta"})
        model.append(Fitting{name});
    EXPECT_EQ((std::vector<int>{1, 3, 0, 4, 2}),
              sortedRows(model, &model, 0, ulvo::ModelSortMode::Ascending));
    EXPECT_EQ((std::vector<int>{2, 0, 4, 1, 3}),
              sortedRows(model, &model, 0, ulvo::ModelSortMode::Descending));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), sortedRows(model, &model, 0, ulvo::ModelSortMode::None));
    // Row numbers of a view above the model are mapped into the model first.
    ulvo::testing::ReversingProxy view(&model);
    EXPECT_EQ((std::vector<int>{1, 3, 0, 4, 2}), sortedRows(model, &view, 0, ulvo::ModelSortMode::Ascending));
}

struct Plain
{
    int value = 0;
};

class PlainTraits : public ulvo::ModelTraits<Plain>
{
public:
    PlainTraits()
    {
        addColumn("Value").textFunction = [](const Plain& p) { return String::Format("%d", p.value); };
    }
};

TEST(ElementModel, SortingWithoutDisplayTextIsAnInternalError)
{
    ulvo::DequeModel<Plain, PlainTraits> model;
    model.append(Plain{2});
    model.append(Plain{1});
    ulvo::ModelRowMap rows(4);
    rows.push_back(0);
    rows.push_back(1);
    EXPECT_EQ(String("ModelTraits: Unexpected function call getDisplayText"),
              ulvo::testing::thrownMessage<ulvo::InternalException>(
                  [&] { model.sort(&model, rows, 0, ulvo::ModelSortMode::Ascending); }));
}

// Rows held by shared handles and kept in a vector.
class SharedFittingTraits : public ulvo::ModelTraits<std::shared_ptr<Fitting>>
{
public:
    SharedFittingTraits()
    {
        addColumn("Name").textFunction = [](const std::shared_ptr<Fitting>& fitting)
        { return fitting->name; };
    }
};

TEST(ElementModel, RowsOfSharedHandlesInAVector)
{
    ulvo::RandomAccessModel<std::shared_ptr<Fitting>, std::vector<std::shared_ptr<Fitting>>,
                            SharedFittingTraits>
        model;
    auto fitting = std::make_shared<Fitting>(Fitting{"shared"});
    model.append(fitting);
    model.append(std::make_shared<Fitting>(Fitting{"other"}));
    EXPECT_EQ(2, fitting.use_count());
    EXPECT_EQ(String("shared"), model.text(ModelIndex(0, 0), ulvo::RoleText));
    EXPECT_EQ(0, model.moveRowsTo(rowSelection({1}), 0));
    EXPECT_EQ(String("other"), model.text(ModelIndex(0, 0), ulvo::RoleText));
    model.clear();
    EXPECT_EQ(1, fitting.use_count());
}

} // namespace
