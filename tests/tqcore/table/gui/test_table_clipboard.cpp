/*
 * Checks how a block of table cells is copied and pasted, as tab-separated text and in a private
 * binary form that also carries the selection and its weights. Small helpers push text or bytes
 * through SetData, as a real paste would, and the result is then written into a second table and
 * compared cell by cell. Note the order of sizes: LutTable takes rows before columns,
 * weightedSelection takes columns before rows. Malformed bytes and oversized text must be refused
 * and leave the object empty. The last test uses the real clipboard and so needs a display.
 */
#include "table_clipboard.h"

#include "../table_test_support.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

#include <cmath>
#include <cstring>

namespace
{

using tabletest::cellsOf;
using tabletest::LutTable;
using tabletest::weightedSelection;

// The buffer has exactly the size reported, so the comparisons would also notice a terminating
// zero counted as data.
std::string bytesOfText(const MetaClipboardData& data)
{
    std::string bytes(data.GetDataSize(wxDF_TEXT), '\0');
    EXPECT_TRUE(data.GetDataHere(wxDF_TEXT, bytes.data()));
    return bytes;
}

MetaClipboardData pasted(const std::string& text)
{
    MetaClipboardData data;
    EXPECT_TRUE(data.SetData(wxDF_TEXT, text.size(), text.data()));
    return data;
}

// The result of SetData is not checked here, because one caller passes a version that is not read;
// callers look at the values instead.
MetaClipboardData fromPrivate(const std::string& bytes)
{
    MetaClipboardData data;
    data.SetData(MetaClipboardData::privateFormat(), bytes.size(), bytes.data());
    return data;
}

TEST(MetaClipboardData, OffersTheBlockAsTabSeparatedTextHighestRowFirst)
{
    LutTable table(4, 4);
    table.fill({0, 1, 2, 3, 10, 12.5, 1.0 / 3.0, 2e6, 20, 21, 22, 23, 30, 31, 32, 33});
    // The two cells span rows 1 to 2 and columns 1 to 3, and the text covers that whole block,
    // including the cells not selected. Row 2 comes first, each value is followed by a tab even at
    // the end of a line, and numbers have six significant digits: 1/3 becomes 0.333333.
    const MetaSelection selection = weightedSelection(cellsOf({{1, 1}, {2, 3}}), 4, 4, 0.0);
    const MetaClipboardData data(table.model, selection);
    EXPECT_EQ(bytesOfText(data), "21\t22\t23\t\r\n12.5\t0.333333\t2e+06\t\r\n");
    // The text has one byte per character, so equal sizes mean the Unicode form does too.
    EXPECT_EQ(data.GetDataSize(wxDF_UNICODETEXT), data.GetDataSize(wxDF_TEXT));
    EXPECT_EQ(data.GetDataSize(wxDataFormat(wxDF_BITMAP)), 0u);
    EXPECT_EQ(data.GetFormatCount(), 3u);
    wxDataFormat formats[3];
    // The private form is listed first, ahead of the two text forms, because wxWidgets expects the
    // preferred format at the front.
    data.GetAllFormats(formats);
    EXPECT_EQ(formats[0], MetaClipboardData::privateFormat());
    EXPECT_EQ(formats[1], wxDataFormat(wxDF_TEXT));
    EXPECT_EQ(formats[2], wxDataFormat(wxDF_UNICODETEXT));

    // A whole row spans every column.
    ulvo::ModelSelection row;
    // Column -1 in an index stands for the row as a whole.
    row.add(ulvo::ModelIndex(3, -1));
    MetaSelection wholeRow = weightedSelection(row, 4, 4, 0.0);
    EXPECT_EQ(bytesOfText(MetaClipboardData(table.model, wholeRow)), "30\t31\t32\t33\t\r\n");
    EXPECT_EQ(
        MetaClipboardData(table.model, weightedSelection(cellsOf({}), 4, 4, 0.0)).GetDataSize(wxDF_TEXT), 0u);
}

TEST(MetaClipboardData, PastesTextOneToOneAtTheSelectedCell)
{
    LutTable table(6, 3);
    // The value -1 marks cells that the paste has not touched.
    table.fill(std::vector<double>(18, -1.0));
    // Mirrors the copy order: the first line goes to the selected row 5 and the second to row 4
    // below it, so text copied from a table returns the same way up.
    pasted("1\t2\r\n3\t4\r\n").pasteInto(table.model, weightedSelection(cellsOf({{5, 0}}), 3, 6, 0.0));
    EXPECT_EQ(table.at(5, 0), 1.0);
    EXPECT_EQ(table.at(5, 1), 2.0);
    EXPECT_EQ(table.at(4, 0), 3.0);
    EXPECT_EQ(table.at(4, 1), 4.0);
    EXPECT_EQ(table.at(5, 2), -1.0);

    LutTable other(2, 2);
    other.fill({-1, -1, -1, -1});
    table.changes = 0;
    // A field that is no number leaves a gap: cell (1, 1) keeps its -1 while its neighbours are
    // written. The values are listed from row 0, so the second line's 3 and 4 come first.
    const MetaClipboardData gap = pasted("1\tx\r\n3\t4\r\n");
    gap.pasteInto(other.model, weightedSelection(cellsOf({{1, 0}}), 2, 2, 0.0));
    EXPECT_EQ(other.values(), (std::vector<double>{3, 4, 1, -1}));

    // Cells beyond the table are skipped; text without numbers pastes nothing.
    pasted("9\t9\t9\r\n").pasteInto(other.model, weightedSelection(cellsOf({{0, 1}}), 2, 2, 0.0));
    EXPECT_EQ(other.values(), (std::vector<double>{3, 9, 1, -1}));
    const MetaClipboardData words = pasted("a\tb\n");
    EXPECT_TRUE(words.selection().cells().isEmpty());
}

// The clipboard holds floats, the lookup tables doubles: a value comes back as the decimal it was,
// not as its float's 5.0500001907, whether typed elsewhere, copied here, or stretched.
TEST(MetaClipboardData, DecimalsComeBackAsTheyWereInATableOfDoubles)
{
    LutTable table(2, 3);
    table.fill(std::vector<double>(6, 0.0));
    pasted("5.05\t1.1\t-0.3\r\n").pasteInto(table.model, weightedSelection(cellsOf({{1, 0}}), 3, 2, 0.0));
    EXPECT_EQ(table.at(1, 0), 5.05);
    EXPECT_EQ(table.at(1, 1), 1.1);
    EXPECT_EQ(table.at(1, 2), -0.3);

    // Takes the values once more through the private bytes, whose floats must also turn back into
    // the exact decimals.
    const MetaClipboardData copied(table.model, weightedSelection(cellsOf({{1, 0}, {1, 1}}), 3, 2, 0.0));
    LutTable same(2, 3);
    fromPrivate(copied.privateBytes()).pasteInto(same.model, weightedSelection(cellsOf({{0, 0}}), 3, 2, 0.0));
    EXPECT_EQ(same.at(0, 0), 5.05);
    EXPECT_EQ(same.at(0, 1), 1.1);

    ulvo::ModelSelection row;
    // Two copied cells over three: the outer cells must receive 5.05 and 1.1 exactly, even though
    // the paste interpolates.
    row.selectRange(ulvo::ModelIndex(0, 0), ulvo::ModelIndex(0, 2));
    copied.pasteInto(same.model, weightedSelection(row, 3, 2, 0.0));
    EXPECT_EQ(same.at(0, 0), 5.05);
    EXPECT_EQ(same.at(0, 2), 1.1);
}

TEST(MetaClipboardData, StretchesABlockOverALargerSelection)
{
    LutTable source(2, 2);
    source.fill({1, 2, 3, 4});
    const MetaClipboardData copied(source.model,
                                   weightedSelection(cellsOf({{0, 0}, {0, 1}, {1, 0}, {1, 1}}), 2, 2, 0.0));
    LutTable target(3, 3);
    ulvo::ModelSelection block;
    // Each axis of the 2 x 2 block is spread over three cells, at positions 0, 0.5 and 1. Edge
    // cells get the mean of two values, such as 1.5 between 1 and 2, and the centre gets (1 + 2 +
    // 3 + 4) / 4 = 2.5.
    block.selectRange(ulvo::ModelIndex(0, 0), ulvo::ModelIndex(2, 2));
    target.changes = 0;
    copied.pasteInto(target.model, weightedSelection(block, 3, 3, 0.0));
    // Nine cells are written, but the paste counts as a single change.
    EXPECT_EQ(target.changes, 1);
    EXPECT_EQ(target.values(), (std::vector<double>{1, 1.5, 2, 2, 2.5, 3, 3, 3.5, 4}));
}

TEST(MetaClipboardData, SoftEdgedCellsBlendByTheirWeight)
{
    LutTable source(1, 3);
    source.fill({10, 10, 10});
    // exp(-1 / (2 s^2)) = 0.5 for the neighbours.
    const double spread = 1.0 / std::sqrt(2.0 * std::log(2.0));
    const MetaClipboardData copied(source.model, weightedSelection(cellsOf({{0, 1}}), 3, 1, spread));
    LutTable target(1, 3);
    target.fill({0, 0, 0});
    // The target selection is one cell without spread, yet its neighbours change, because the
    // weights travel with the copied block: 0 x 0.5 + 10 x 0.5 = 5. The centre has full weight and
    // receives exactly 10.
    copied.pasteInto(target.model, weightedSelection(cellsOf({{0, 1}}), 3, 1, 0.0));
    EXPECT_NEAR(target.at(0, 0), 5.0, 1e-5);
    EXPECT_EQ(target.at(0, 1), 10.0);
    EXPECT_NEAR(target.at(0, 2), 5.0, 1e-5);
}

TEST(MetaClipboardData, PrivateFormKeepsSelectionAndSinglePrecisionValues)
{
    LutTable table(3, 4);
    table.fill({0.1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    MetaSelection selection = weightedSelection(cellsOf({{1, 1}, {1, 2}}), 4, 3, 0.8);
    const MetaClipboardData copied(table.model, selection);
    const std::string& bytes = copied.privateBytes();
    // 4 + 8 + 8 + 4 + 48 values, 4 + 4 + 8 + 4 + 48 weights, 4 + 16 entries, 16 ends.
    EXPECT_EQ(bytes.size(), 72u + 68u + 20u + 16u);
    const MetaClipboardData read = fromPrivate(bytes);
    EXPECT_TRUE(read.refusal().empty());
    EXPECT_EQ(read.columns(), 4u);
    EXPECT_EQ(read.rows(), 3u);
    // The private form holds all 12 values of the table although only two cells are selected; the
    // selection is stored separately.
    EXPECT_EQ(read.values(), copied.values());
    EXPECT_EQ(read.values()[0], 0.1f);
    EXPECT_EQ(read.selection().weights(), selection.weights());
    // The spread is stored as a double, unlike values and weights, so 0.8 can be compared exactly.
    EXPECT_EQ(read.selection().spread(), 0.8);
    EXPECT_TRUE(read.selection().cells().equals(selection.cells()));

    LutTable target(3, 4);
    read.pasteInto(target.model, weightedSelection(cellsOf({{1, 1}}), 4, 3, 0.0));
    LutTable expected(3, 4);
    copied.pasteInto(expected.model, weightedSelection(cellsOf({{1, 1}}), 4, 3, 0.0));
    EXPECT_EQ(target.values(), expected.values());

    std::string later = bytes;
    const std::int32_t version = 1;
    // Overwrites the version, the first four bytes, with 1. Everything after it is still well
    // formed, but the object stays empty and a paste from it changes nothing.
    std::memcpy(later.data(), &version, 4);
    const MetaClipboardData empty = fromPrivate(later);
    EXPECT_TRUE(empty.values().empty());
    LutTable untouched(3, 4);
    empty.pasteInto(untouched.model, weightedSelection(cellsOf({{0, 0}}), 4, 3, 0.0));
    EXPECT_EQ(untouched.values(), std::vector<double>(12, 0.0));
}

// Appends the bytes as they lie in memory, with no padding between fields. Callers name T
// explicitly because its size is part of the layout: a bare 2 would be deduced as a four-byte int
// where the column count takes eight.
template<class T>
void append(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The layout laid down field by field, as another instance of the program reads it.
TEST(MetaClipboardData, PrivateBytesFollowTheDocumentedLayout)
{
    LutTable table(1, 2);
    table.fill({1.5, -2});
    const MetaClipboardData copied(table.model, weightedSelection(cellsOf({{0, 1}}), 2, 1, 0.0));
    std::string expected;
    // Version, columns and rows, then the number of values, which must be columns x rows = 2, and
    // the values as floats.
    append<std::int32_t>(expected, 0);
    append<std::uint64_t>(expected, 2);
    append<std::uint64_t>(expected, 1);
    append<std::uint32_t>(expected, 2);
    append<float>(expected, 1.5f);
    append<float>(expected, -2.0f);
    // The weights have their own grid, again columns before rows but in four bytes each, followed
    // by the spread and the weight count. Of the two cells only the selected one weighs 1.
    append<std::uint32_t>(expected, 2);
    append<std::uint32_t>(expected, 1);
    append<double>(expected, 0.0);
    append<std::uint32_t>(expected, 2);
    append<float>(expected, 0.0f);
    append<float>(expected, 1.0f);
    append<std::uint32_t>(expected, 1);
    // The entry (row, column), then the anchor and the current cell, here unset.
    for (const std::int32_t word : {0, 1, -1, -1, -1, -1})
        append<std::int32_t>(expected, word);
    EXPECT_EQ(copied.privateBytes(), expected);
}

// Copies the first size bytes of the value, which for size 4 are its low half on a little-endian
// machine. Offset plus size must stay within the string, as nothing here checks it.
void putWord(std::string& bytes, std::size_t offset, std::uint64_t value, std::size_t size)
{
    std::memcpy(bytes.data() + offset, &value, size);
}

TEST(MetaClipboardData, RefusesForeignPrivateBytesBeforeAllocating)
{
    LutTable table(2, 2);
    const std::string bytes =
        MetaClipboardData(table.model, weightedSelection(cellsOf({{0, 0}}), 2, 2, 0.0)).privateBytes();
    // Each shorter prefix must be refused, whichever field it breaks off in, and must leave no
    // partly read values behind.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        MetaClipboardData data;
        EXPECT_FALSE(data.SetData(MetaClipboardData::privateFormat(), length, bytes.data())) << length;
        EXPECT_TRUE(data.values().empty());
    }
    struct Hostile
    {
        const char* what;
        std::size_t offset;
        std::uint64_t value;
        std::size_t size;
    };
    // Offsets: columns 4, rows 12, N 20, values 24, grid 40 and 44, spread 48, W 56, weights 60,
    // E 76.
    const Hostile cases[] = {
        {"columns beyond the cap", 4, 5000, 8},
        {"rows beyond the cap", 12, std::uint64_t{1} << 40, 8},
        {"N beyond the bytes", 20, 0xFFFFFFFF, 4},
        {"N not columns x rows", 20, 3, 4},
        {"grid of another size", 40, 3, 4},
        {"W beyond the bytes", 56, 0x40000000, 4},
        {"E above W", 76, 5, 4},
        {"E beyond the bytes", 76, 0xFFFFFFFF, 4},
        {"negative version", 0, 0xFFFFFFFF, 4},
    };
    for (const Hostile& c : cases)
    {
        std::string hostile = bytes;
        putWord(hostile, c.offset, c.value, c.size);
        MetaClipboardData data;
        EXPECT_FALSE(data.SetData(MetaClipboardData::privateFormat(), hostile.size(), hostile.data()))
            << c.what;
        EXPECT_TRUE(data.values().empty()) << c.what;
    }
    // A cell list beyond the snapshot reads, but its text covers only the snapshot: none here.
    std::string far = bytes;
    // Offset 80 follows the entry count at 76, so this is the row of the first selected cell.
    putWord(far, 80, 0x3FFFFFFF, 4);
    MetaClipboardData farCells;
    EXPECT_TRUE(farCells.SetData(MetaClipboardData::privateFormat(), far.size(), far.data()));
    EXPECT_TRUE(farCells.text().empty());

    // Surplus bytes are refused as well; together with the loop over the prefixes, this means the
    // length must match exactly.
    std::string longer = bytes + "xx";
    EXPECT_FALSE(
        MetaClipboardData().SetData(MetaClipboardData::privateFormat(), longer.size(), longer.data()));
}

TEST(MetaClipboardData, RefusesTextBeyondTheCellCap)
{
    // Only 8192 characters, but a grid of more than 4096 x 4096 cells, some 16.8 million. The
    // length of the text says nothing about the size of the block, so the limit has to be applied
    // to the counted rows and columns.
    std::string text(4096, '\t');
    text += std::string(4096, '\n');
    MetaClipboardData data;
    EXPECT_FALSE(data.SetData(wxDF_TEXT, text.size(), text.data()));
    EXPECT_EQ(data.refusal(), ulvo::String(L"The pasted text is larger than 4096 x 4096 cells."));
    EXPECT_EQ(data.rows(), 0u);
}

TEST(MetaClipboardData, PasteBeyondTheRangeIsKeptAndColoured)
{
    LutTable table(2, 2);
    table.fill({0, 20, 50, 100});
    // Replaces the smallest value, 0, with one above the largest, 100. It is not clamped, and the
    // recomputed range runs from 20, now the smallest, to 150.
    pasted("150\r\n").pasteInto(table.model, weightedSelection(cellsOf({{0, 0}}), 2, 2, 0.0));
    EXPECT_EQ(table.at(0, 0), 150.0);
    table.model.updateColourRange();
    table.model.colourRange().setMode(2);
    double low = 0;
    double high = 0;
    table.model.colourRange().range(low, high);
    EXPECT_EQ(high, 150.0);
    EXPECT_EQ(low, 20.0);
}

TEST(MetaClipboardData, TravelsThroughTheDisplaysClipboard)
{
    LutTable table(2, 3);
    table.fill({1, 2, 3, 4, 5, 6.25});
    const MetaSelection selection = weightedSelection(cellsOf({{0, 0}, {1, 2}}), 3, 2, 0.7);
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the object, so it is allocated with new and not deleted
    // here.
    wxTheClipboard->SetData(new MetaClipboardData(table.model, selection));
    wxTheClipboard->Close();

    MetaClipboardData received;
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->IsSupported(MetaClipboardData::privateFormat()));
    EXPECT_TRUE(wxTheClipboard->GetData(received));
    // A plain wxWidgets text object must be able to read the same clipboard, as another program
    // would.
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(received.values(), (std::vector<float>{1, 2, 3, 4, 5, 6.25f}));
    EXPECT_EQ(received.selection().weights(), selection.weights());
    // The selected cells (0, 0) and (1, 2) are opposite corners, so the text covers the whole
    // table, with row 1 first.
    EXPECT_EQ(ulvo::String(text.GetText()), ulvo::String(L"4\t5\t6.25\t\r\n1\t2\t3\t\r\n"));
}

} // namespace
