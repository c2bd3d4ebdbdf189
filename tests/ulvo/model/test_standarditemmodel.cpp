#include "test_models.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_standarditemmodel.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::ModelIndex;
using ulvo::RCPtr;
using ulvo::StandardItemModel;
using ulvo::StandardModelItem;
using ulvo::String;
using ulvo::Variant;

RCPtr<StandardModelItem> standardRow(const char* text, int flags = 3)
{
    return RCPtr<StandardModelItem>(new StandardModelItem(String(text), flags));
}

RCPtr<StandardModelItem> standardRowWithCells(std::initializer_list<const char*> texts)
{
    RCPtr<StandardModelItem> row(new StandardModelItem(7));
    for (const char* text : texts)
        row->appendCell(standardRow(text));
    return row;
}

TEST(StandardItemModel, ANewModelHasOneUntitledColumnAndNoRows)
{
    StandardItemModel model;
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.columnHeaderText(0), String());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.itemAt(0), nullptr);
}

TEST(StandardItemModel, CellsAnswerFromTheItemOrItsSubItems)
{
    StandardItemModel model;
    model.setColumns({String("Name"), String("Unit"), String("Rate"), String("Note")});
    model.append(standardRow("Speed"));
    model.append(standardRowWithCells({"Rpm", "1/min", "100"}));

    // A row without cells is column 0 only.
    EXPECT_EQ(model.text(ModelIndex(0, 0), ulvo::RoleText), String("Speed"));
    EXPECT_EQ(model.text(ModelIndex(0, 1), ulvo::RoleText), String());
    EXPECT_EQ(model.flags(ModelIndex(0, 0)), 3u);
    EXPECT_FALSE(model.setData(ModelIndex(0, 1), ulvo::RoleText, Variant(String("x"))));
    EXPECT_EQ(model.text(ModelIndex(0, 1), ulvo::RoleText), String());
    EXPECT_EQ(model.itemAt(ModelIndex(0, 0)), model.itemAt(0));
    EXPECT_EQ(model.itemAt(ModelIndex(0, 1)), nullptr);

    // A row with cells answers each column from its sub-item; past them, nothing.
    EXPECT_EQ(model.text(ModelIndex(1, 2), ulvo::RoleText), String("100"));
    EXPECT_EQ(model.text(ModelIndex(1, 3), ulvo::RoleText), String());
    EXPECT_EQ(model.data(ModelIndex(-1, 0), ulvo::RoleText).kind(), Variant::Kind::Empty);
    EXPECT_EQ(model.flags(ModelIndex(1, 2)), 7u);
    EXPECT_EQ(model.flags(ModelIndex(5, 0)), 0u);
    EXPECT_EQ(model.itemAt(ModelIndex(1, 1))->text(), String("1/min"));
    EXPECT_EQ(model.itemAt(ModelIndex(1, 3)), nullptr);
    EXPECT_FALSE(model.setData(ModelIndex(1, 3), ulvo::RoleText, Variant(String("x"))));
    EXPECT_EQ(model.columnSpan(ModelIndex(1, 3)), 1);
    EXPECT_EQ(model.columnHeaderText(3), String("Note"));
    EXPECT_EQ(model.columnHeaderText(4), String());
}

TEST(StandardItemModel, WritesGoToTheCellAndAreAnnounced)
{
    StandardItemModel model;
    model.append(standardRow("Speed"));
    ulvo::testing::ModelSignalLog log(model);
    EXPECT_TRUE(model.setData(ModelIndex(0, 0), ulvo::RoleCheckState, Variant(true)));
    EXPECT_TRUE(model.itemAt(0)->data(ulvo::RoleCheckState).toBool());
    EXPECT_EQ(log.lines, std::vector<std::string>{"changed 1"});

    log.lines.clear();
    model.append(standardRow("Rpm"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"inserted 1-1", "changed 0"}));
}

TEST(StandardItemModel, ItemsOutliveTheirRows)
{
    StandardItemModel model;
    RCPtr<StandardModelItem> kept = standardRow("Speed");
    kept->setUserData(Variant(42));
    model.append(kept);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(kept->text(), String("Speed"));
    EXPECT_EQ(kept->userData().toInt(), 42);
    EXPECT_EQ(kept->refCount(), 1);
}

TEST(StandardItemModel, FindsAndSortsByTheFirstColumnText)
{
    StandardItemModel model;
    for (const char* text : {"gamma", "Alpha", "beta"})
        model.append(standardRow(text));
    EXPECT_EQ(model.find(String("ALPHA"), ulvo::RoleText, false).row(), 1);
    EXPECT_FALSE(model.find(String("ALPHA"), ulvo::RoleText, true).isValid());

    ulvo::ModelProxySort sorted;
    sorted.setSourceModel(&model);
    sorted.setSort(0, ulvo::ModelSortMode::Ascending);
    EXPECT_EQ(sorted.text(sorted.index(0, 0), ulvo::RoleText), String("Alpha"));
    EXPECT_EQ(sorted.text(sorted.index(2, 0), ulvo::RoleText), String("gamma"));
}

TEST(StandardItemModel, ColumnTitles)
{
    StandardItemModel model;
    model.setColumnTitle(String("Channel"));
    EXPECT_EQ(model.columnHeaderText(0), String("Channel"));
    model.setColumns({});
    EXPECT_EQ(model.columnCount(), 0);
    model.setColumnTitle(String("ignored"));
    EXPECT_EQ(model.columnCount(), 0);
    model.resetColumns();
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.columnHeaderText(0), String());
}

} // namespace
