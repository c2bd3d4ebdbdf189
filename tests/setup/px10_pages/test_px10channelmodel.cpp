/*
 * Turns channel names of the form "RPM (PX10)" into a grid and checks the result, with the text
 * before the parentheses giving the row and the text inside them the column. Each test fills its
 * own model through addChannel, so the position of a cell follows from the order of those calls.
 * The tests then read cells by index or by full name and change them through setData, toggleColumn
 * or makeExclusive. Where signals matter, a Counter is attached after the channels are added, so
 * that it starts from zero.
 */
#include "px10pages_channelmodel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ryn
{
namespace
{

// The index is made from bare numbers without a model, so tests can also name positions outside
// the grid, such as row -1.
ulvo::ModelIndex at(int row, int column)
{
    return ulvo::ModelIndex(row, column);
}

// The connected lambda holds this, so a Counter must stay at its address while the model can still
// signal; a copy would not receive the counts.
struct Counter
{
    explicit Counter(SetupPX10ChannelModel& model)
    {
        model.changed.connect([this] { ++count; });
    }
    int count = 0;
};

std::vector<std::string> headers(const SetupPX10ChannelModel& model, bool rows)
{
    std::vector<std::string> texts;
    const int count = rows ? model.rowCount() : model.columnCount();
    for (int i = 0; i < count; ++i)
        texts.push_back((rows ? model.rowHeaderText(i) : model.columnHeaderText(i)).utf8_string());
    return texts;
}

TEST(SetupPX10ChannelModel, FoldsNamesIntoRowsAndColumnsLeavingOutMinMaxAndSourcelessNames)
{
    SetupPX10ChannelModel model;
    // Rows and columns are numbered by first appearance, and case matters: "rpm" gets row 2 beside
    // "RPM" at row 0, and "ecu" gets column 2 beside "ECU" at column 1. A skipped name must add
    // neither a row nor a column, or the later numbers would shift.
    for (const wchar_t* name : {L"RPM (PX10)", L"min RPM (PX10)", L"MAX rpm (ECU)", L"Oil (ECU)",
                                L"no source", L"rpm (ECU)", L"RPM (ecu)", L"RPM (ECU)"})
        model.addChannel(name, false, false);
    EXPECT_EQ(headers(model, true), (std::vector<std::string>{"RPM", "Oil", "rpm"}));
    EXPECT_EQ(headers(model, false), (std::vector<std::string>{"PX10", "ECU", "ecu"}));
    struct Case
    {
        const wchar_t* name;
        bool found;
        int row;
        int column;
    };
    // "Oil (PX10)" has an existing row and an existing column, but the pair was not added, so it
    // is a miss. A miss gives -1 for both coordinates.
    for (const Case& c : {Case{L"RPM (PX10)", true, 0, 0}, Case{L"RPM (ecu)", true, 0, 2},
                          Case{L"rpm (ECU)", true, 2, 1}, Case{L"min RPM (PX10)", false, -1, -1},
                          Case{L"no source", false, -1, -1}, Case{L"Oil (PX10)", false, -1, -1}})
    {
        const SetupPX10ChannelModel::Cell cell = model.findCell(c.name);
        EXPECT_EQ(cell.found, c.found) << ulvo::String(c.name).utf8_string();
        EXPECT_EQ(cell.row, c.row) << ulvo::String(c.name).utf8_string();
        EXPECT_EQ(cell.column, c.column) << ulvo::String(c.name).utf8_string();
    }
    EXPECT_FALSE(model.isChecked(L"min RPM (PX10)"));
    EXPECT_FALSE(model.isChecked(L"no source"));
}

TEST(SetupPX10ChannelModel, FlagsAndDataTellFixedEditableAndMissingCells)
{
    SetupPX10ChannelModel model;
    // The second argument fixes the cell and the third is its initial check. A fixed cell reads as
    // checked even though the third argument is false here.
    model.addChannel(L"Battery (PX10)", true, false);
    model.addChannel(L"Oil (ECU)", false, true);
    Counter changes(model);
    struct Case
    {
        int row;
        int column;
        ulvo::ItemFlags flags;
    };
    // (0, 0) is the fixed cell and (1, 1) the editable one. (0, 1) is a gap inside the 2 by 2 grid
    // and must differ from the last three positions, which lie outside it.
    for (const Case& c :
         {Case{0, 0, 96}, Case{1, 1, 34}, Case{0, 1, 2}, Case{2, 0, 0}, Case{0, 2, 0}, Case{-1, 0, 0}})
        EXPECT_EQ(model.flags(at(c.row, c.column)), c.flags) << c.row << "," << c.column;
    EXPECT_TRUE(model.data(at(0, 0), ulvo::RoleCheckState).toBool());
    EXPECT_EQ(model.data(at(0, 0), ulvo::RoleText).kind(), ulvo::Variant::Kind::Empty);
    EXPECT_EQ(model.text(at(0, 0), ulvo::RoleText), L"");
    EXPECT_EQ(model.rowHeaderText(5), L"");
    EXPECT_EQ(model.columnHeaderText(5), L"");
    // Writing true is refused too, although the fixed cell already holds it: the result tells
    // whether the write was accepted, not whether the value differs.
    for (const bool value : {false, true})
        EXPECT_FALSE(model.setData(at(0, 0), ulvo::RoleCheckState, ulvo::Variant(value)));
    EXPECT_FALSE(model.setData(at(0, 1), ulvo::RoleCheckState, ulvo::Variant(true)));
    EXPECT_FALSE(model.setData(at(1, 1), ulvo::RoleText, ulvo::Variant(false)));
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(model.isChecked(L"Battery (PX10)"));
    EXPECT_TRUE(model.setData(at(1, 1), ulvo::RoleCheckState, ulvo::Variant(false)));
    EXPECT_FALSE(model.isChecked(L"Oil (ECU)"));
    EXPECT_EQ(changes.count, 1);
}

TEST(SetupPX10ChannelModel, ExclusiveRowsKeepOneCheckedSource)
{
    SetupPX10ChannelModel model;
    model.addChannel(L"A (S0)", false, false);
    model.addChannel(L"A (S1)", false, false);
    model.addChannel(L"A (S2)", false, false);
    model.addChannel(L"B (S1)", false, false);
    model.addChannel(L"C (S0)", false, true);
    model.addChannel(L"C (S1)", false, true);
    model.addChannel(L"D (S0)", false, true);
    model.addChannel(L"D (S2)", false, false);
    model.makeExclusive();
    // Row A has several sources and none checked, so its last one is chosen, while B has a single
    // source and stays unchecked. C has two checked and keeps the later, S1. D keeps S0, because a
    // checked source wins over a later unchecked one.
    const std::vector<std::vector<bool>> expected{
        {false, false, true}, {false, false, false}, {false, true, false}, {true, false, false}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(model.data(at(row, column), ulvo::RoleCheckState).toBool(),
                      expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])
                << row << "," << column;

    Counter changes(model);
    // Unchecking the chosen source is accepted and signals once, yet the row must not end up
    // empty, so S2 is still checked afterwards.
    EXPECT_TRUE(model.setData(at(0, 2), ulvo::RoleCheckState, ulvo::Variant(false)));
    EXPECT_TRUE(model.isChecked(L"A (S2)"));
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(model.setData(at(0, 0), ulvo::RoleCheckState, ulvo::Variant(true)));
    EXPECT_TRUE(model.isChecked(L"A (S0)"));
    EXPECT_FALSE(model.isChecked(L"A (S2)"));
    model.clear();
    EXPECT_TRUE(model.isExclusive());
}

TEST(SetupPX10ChannelModel, ColumnToggleChecksAllThenClearsAllButFixedCells)
{
    SetupPX10ChannelModel model;
    model.addChannel(L"Battery (PX10)", true, false);
    model.addChannel(L"RPM (PX10)", false, false);
    model.addChannel(L"Oil (PX10)", false, true);
    model.addChannel(L"Oil (ECU)", false, false);
    Counter changes(model);
    model.toggleColumn(0);
    for (const wchar_t* name : {L"Battery (PX10)", L"RPM (PX10)", L"Oil (PX10)"})
        EXPECT_TRUE(model.isChecked(name)) << ulvo::String(name).utf8_string();
    // Two signals arrive although only RPM changes state, Battery being fixed and Oil checked
    // already. The count is therefore not the number of changed cells.
    EXPECT_EQ(changes.count, 2);
    model.toggleColumn(0);
    EXPECT_TRUE(model.isChecked(L"Battery (PX10)"));
    EXPECT_FALSE(model.isChecked(L"RPM (PX10)"));
    EXPECT_FALSE(model.isChecked(L"Oil (PX10)"));
    EXPECT_FALSE(model.isChecked(L"Oil (ECU)"));
}

TEST(SetupPX10ChannelModel, ColumnToggleOnAnExclusiveModelChangesNothingWhenAllAreChecked)
{
    SetupPX10ChannelModel model;
    model.addChannel(L"RPM (PX10)", false, true);
    model.addChannel(L"Oil (PX10)", false, true);
    model.addChannel(L"Oil (ECU)", false, false);
    model.makeExclusive();
    // Clearing this column would leave both rows without a checked source, so the toggle has no
    // effect in exclusive mode.
    model.toggleColumn(0);
    EXPECT_TRUE(model.isChecked(L"RPM (PX10)"));
    EXPECT_TRUE(model.isChecked(L"Oil (PX10)"));
    model.toggleColumn(1);
    EXPECT_FALSE(model.isChecked(L"Oil (PX10)"));
    EXPECT_TRUE(model.isChecked(L"Oil (ECU)"));
}

TEST(SetupPX10ChannelModel, HoldsMoreSourcesThanAMachineWordHasBits)
{
    SetupPX10ChannelModel model;
    // Only S39 is checked. If sources were bits of a 32-bit word and the shift wrapped, 39 would
    // land on bit 39 - 32 = 7, and the S7 check below would fail.
    for (int source = 0; source < 40; ++source)
        model.addChannel(ulvo::String(L"RPM (S") + ulvo::String::number(source) + L")", false, source == 39);
    model.addChannel(L"Oil (S35)", false, false);
    EXPECT_EQ(model.columnCount(), 40);
    EXPECT_TRUE(model.isChecked(L"RPM (S39)"));
    EXPECT_FALSE(model.isChecked(L"RPM (S7)"));
    EXPECT_EQ(model.flags(at(1, 35)), 34u);
    EXPECT_EQ(model.flags(at(1, 36)), 2u);
    model.makeExclusive();
    EXPECT_FALSE(model.isChecked(L"Oil (S35)"));
    EXPECT_TRUE(model.setData(at(0, 33), ulvo::RoleCheckState, ulvo::Variant(true)));
    EXPECT_FALSE(model.isChecked(L"RPM (S39)"));
    EXPECT_TRUE(model.isChecked(L"RPM (S33)"));
}

} // namespace
} // namespace ryn
