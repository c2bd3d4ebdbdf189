/*
 * Checks lookup tables that interpolate over any permitted number of axes, and the functions that
 * carry them. Tables are built from breakpoint lists by one helper and read by another, then
 * compared with hand-worked rows, an outside generator and a plain array that mirrors the cells.
 * Further tests save and load a function with its table through XML and build a table from the
 * points of a storage document. Size limits are checked both on direct calls and on loading.
 */
#include "maths_function.h"
#include "maths_lookuptable.h"

#include "../../fixtures/fixture_folder.h"

#include "ulvo_archivexml.h"
#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvocom_var.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace
{

using ryn::MathLookupTable;

// Axes given as breakpoint lists, cells in cell-index order.
ulvo::RCPtr<MathLookupTable> makeLookupTable(const std::vector<std::vector<double>>& axes,
                                             const std::vector<double>& cells)
{
    ulvo::RCPtr<MathLookupTable> table(new MathLookupTable);
    table->setAxisCount(axes.size());
    for (std::size_t a = 0; a < axes.size(); ++a)
    {
        table->setAxisLength(a, axes[a].size());
        for (std::size_t i = 0; i < axes[a].size(); ++i)
            table->setAxisValue(a, i, axes[a][i]);
    }
    // Counts through the cells like an odometer with the first axis turning fastest. The loop
    // condition raises one position; when that reaches its axis length it is reset and the carry
    // moves to the next axis. With lengths 3 and 2 the order is (0,0), (1,0), (2,0), (0,1) and so
    // on. Cells not listed keep their initial 0.
    std::vector<std::size_t> index(axes.size(), 0);
    for (const double value : cells)
    {
        table->setCell(index.data(), index.size(), value);
        for (std::size_t a = 0; a < index.size() && ++index[a] == axes[a].size(); ++a)
            index[a] = 0;
    }
    return table;
}

double lookUp(const MathLookupTable& table, std::vector<double> inputs)
{
    // The table is const during a lookup, so the caller supplies the working memory.
    MathLookupTable::Scratch scratch;
    return table.lookup(inputs.data(), inputs.size(), scratch);
}

TEST(MathLookupTable, InterpolatesBetweenBreakpointsAndHoldsTheEdges)
{
    const struct
    {
        std::vector<std::vector<double>> axes;
        std::vector<double> cells;
        std::vector<double> inputs;
        // Rows worth tracing: on the falling axis 20, 10, 0 the input 12 lies 0.8 of the way from
        // 20 to 10, so cells 1 and 2 give 1.8. On the two-axis table, (0.5, 0.5) averages the four
        // cells 0 to 3 to 1.5.
        double expected;
    } rows[] = {
        {{{0, 10, 20}}, {1, 2, 4}, {5}, 1.5},
        {{{0, 10, 20}}, {1, 2, 4}, {15}, 3},
        {{{0, 10, 20}}, {1, 2, 4}, {-3}, 1},
        {{{0, 10, 20}}, {1, 2, 4}, {25}, 4},
        {{{0, 10, 20}}, {1, 2, 4}, {10}, 2},
        {{{20, 10, 0}}, {1, 2, 4}, {12}, 1.8},
        {{{20, 10, 0}}, {1, 2, 4}, {5}, 3},
        {{{20, 10, 0}}, {1, 2, 4}, {25}, 1},
        {{{20, 10, 0}}, {1, 2, 4}, {-3}, 4},
        {{{20, 10, 0}}, {1, 2, 4}, {10}, 2},
        {{{0, 1}, {0, 1}}, {0, 1, 2, 3}, {0.5, 0.5}, 1.5},
        {{{0, 1}, {0, 1}}, {0, 1, 2, 3}, {1, 0}, 1},
        // Missing axes take their first breakpoint.
        {{{0, 1}, {0, 1}}, {0, 1, 2, 3}, {0.5}, 0.5},
        // Flat axes always use the first breakpoint; a flat step picks the later one.
        {{{5, 5, 5}}, {7, 8, 9}, {100}, 7},
        {{{0, 0, 10}}, {5, 6, 7}, {0}, 6},
        {{{3}}, {9}, {-1000}, 9},
        // A table without cells reads 0.
        {{{0, 10}, {}}, {}, {5, 5}, 0},
    };
    for (const auto& row : rows)
    {
        const auto table = makeLookupTable(row.axes, row.cells);
        // The failure text shows the first input, so a row needs at least one.
        EXPECT_DOUBLE_EQ(lookUp(*table, row.inputs), row.expected) << row.inputs[0];
    }
}

TEST(MathLookupTable, NanInputsAndSurplusInputs)
{
    const auto table = makeLookupTable({{0, 10, 20}}, {1, 2, 4});
    // NaN compares unequal to itself, so the result is tested with isnan.
    EXPECT_TRUE(std::isnan(lookUp(*table, {std::nan("")})));
    // A flat axis takes its first cell without using the input, so even NaN gives 3.
    EXPECT_EQ(lookUp(*makeLookupTable({{5, 5}}, {3, 4}), {std::nan("")}), 3);
    // Inputs beyond the axes are ignored rather than read past the table.
    EXPECT_DOUBLE_EQ(lookUp(*table, {5, 1e9, -1e9}), 1.5);
}

TEST(MathLookupTable, CellsExtremesAxesAndArgumentText)
{
    const auto table = makeLookupTable({{0, 1, 2}, {10, 20}}, {4, -2, 7, 1, 0, 3});
    EXPECT_EQ(table->cellCount(), 6u);
    EXPECT_EQ(table->minimum(), -2);
    EXPECT_EQ(table->maximum(), 7);
    // Index 2 is valid on the first axis but not on the second, which has length 2. The write must
    // be ignored and the read give 0, because 2 + 3 * 2 = 8 would lie past the six cells.
    const std::size_t outside[] = {2, 2};
    table->setCell(outside, 2, 100);
    EXPECT_EQ(table->maximum(), 7);
    EXPECT_EQ(table->cell(outside, 2), 0);
    const std::size_t second[] = {1, 1};
    // 1 + 3 * 1 = 4: a step on the second axis skips the three cells of the first. The 0 read next
    // is the stored value, not the answer for an index out of range.
    EXPECT_EQ(table->cellIndex(second, 2), 4u);
    EXPECT_EQ(table->cell(second, 2), 0);
    EXPECT_EQ(table->cellIndex(nullptr, 0), 0u);

    const auto falling = makeLookupTable({{30, 20, 10}}, {});
    EXPECT_EQ(falling->axisMinimum(0), 10);
    EXPECT_EQ(falling->axisMaximum(0), 30);
    EXPECT_TRUE(falling->axisDecreasing(0));
    EXPECT_FALSE(falling->axisIncreasing(0));
    EXPECT_EQ(makeLookupTable({{}}, {})->axisMinimum(0), 0);

    EXPECT_EQ(MathLookupTable().argumentText(), L"()");
    MathLookupTable six;
    six.setAxisCount(6);
    // The first four axes have letters; later ones are numbered by their zero-based position, so
    // the fifth is a4.
    EXPECT_EQ(six.argumentText(), L"(x,y,z,w,a4,a5)");
    const MathLookupTable empty;
    EXPECT_EQ(empty.minimum(), 0);
    EXPECT_EQ(empty.maximum(), 0);
}

TEST(MathLookupTable, SizeLimitsRefuseAndChangeNothing)
{
    MathLookupTable table;
    EXPECT_THROW(table.setAxisCount(MathLookupTable::kMaxAxes + 1), ulvo::Exception);
    EXPECT_EQ(table.axisCount(), 0u);
    table.setAxisCount(2);
    // 4096 * 4096 equals the cell limit exactly, so one more breakpoint on the second axis is
    // refused. The old length and cell count must survive the exception.
    table.setAxisLength(0, 4096);
    table.setAxisLength(1, 4096);
    EXPECT_EQ(table.cellCount(), MathLookupTable::kMaxCells);
    EXPECT_THROW(table.setAxisLength(1, 4097), ulvo::Exception);
    EXPECT_EQ(table.axisLength(1), 4096u);
    EXPECT_EQ(table.cellCount(), MathLookupTable::kMaxCells);
}

TEST(MathLookupTable, CopiesAreDeep)
{
    const auto table = makeLookupTable({{0, 10}}, {1, 2});
    const ulvo::RCPtr<MathLookupTable> copy(new MathLookupTable(*table));
    const std::size_t first[] = {0};
    copy->setCell(first, 1, 50);
    copy->setAxisValue(0, 1, 20);
    EXPECT_EQ(table->cell(first, 1), 1);
    EXPECT_EQ(table->axisValue(0, 1), 10);
    // The copy must start its own reference count. Taking over the count of the source would leave
    // it above 1 and the copy would not be freed with its last pointer.
    EXPECT_EQ(copy->refCount(), 1);
}

TEST(MathLookupTable, AgreesWithAnIndependentInterpolator)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("lookup", {"11"}, "make_lookup_cases.py"));
    std::ifstream in(folder.path("lookup.txt"));
    std::string line;
    int cases = 0;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::size_t axisCount = 0;
        words >> axisCount;
        std::vector<std::vector<double>> axes(axisCount);
        // Each list is stored as its length followed by its values, so the reads must keep the
        // order of the line: axes, cells, inputs, result. "1 3 0 10 20 3 1 2 4 1 5 1.5" is one
        // axis of three breakpoints, three cells, the input 5 and the expected 1.5.
        const auto readList = [&words](std::vector<double>& list)
        {
            std::size_t n = 0;
            words >> n;
            list.resize(n);
            for (double& v : list)
                words >> v;
        };
        for (auto& axis : axes)
            readList(axis);
        std::vector<double> cells, inputs;
        readList(cells);
        readList(inputs);
        double expected = 0;
        words >> expected;
        const auto table = makeLookupTable(axes, cells);
        // The tolerance is relative for results above 1 in size and absolute below, so values near
        // zero do not demand impossible precision.
        EXPECT_NEAR(lookUp(*table, inputs), expected, 1e-9 * std::max(1.0, std::fabs(expected))) << line;
        ++cases;
    }
    // Without this count, an empty or cut-off file would pass.
    EXPECT_EQ(cases, 2000);
}

// The function is taken as non-const because the same serialize call also fills it when loading.
// The child entered here has to match the one entered by the load helper.
std::string savedLookupFunction(ryn::MathFunction& function)
{
    ulvo::ArchiveXml archive(2);
    archive.enterChild(L"item");
    function.serialize(archive);
    archive.leaveChild();
    ulvo::String text;
    archive.toString(text, false);
    return text.utf8_string();
}

ryn::MathFunction loadedLookupFunction(const std::string& xml)
{
    ulvo::ArchiveXml archive(1);
    archive.fromString(ulvo::String(xml));
    archive.enterChild(L"item");
    ryn::MathFunction function;
    function.serialize(archive);
    archive.leaveChild();
    return function;
}

TEST(MathLookupFunction, TableFunctionsTakeOneArgumentPerAxisAndTravelWithTheirTable)
{
    const auto table = makeLookupTable({{0, 1}, {0, 10, 20}}, {1, 2, 3, 4, 5, 6});
    ryn::MathFunction boost(L"boost", table, L"User Lookup Table");
    EXPECT_EQ(boost.arity, 2);
    EXPECT_EQ(boost.spec, L"boost(x,y)");
    EXPECT_EQ(boost.flags, 0);
    EXPECT_TRUE(boost.isPure());
    // The function shares the table with the local pointer instead of copying it.
    EXPECT_EQ(table->refCount(), 2);
    boost.setName(L"trim");
    // Renaming must rebuild the argument text as well, so the two cannot drift apart.
    EXPECT_EQ(boost.spec, L"trim(x,y)");

    const std::string saved = savedLookupFunction(boost);
    EXPECT_NE(saved.find("<lut>"), std::string::npos);
    const ryn::MathFunction loaded = loadedLookupFunction(saved);
    ASSERT_TRUE(loaded.lookupTable);
    // Loading builds a table of its own, while the uuid stays the same.
    EXPECT_NE(loaded.lookupTable, boost.lookupTable);
    EXPECT_EQ(loaded.uuid, boost.uuid);
    EXPECT_EQ(loaded.spec, L"trim(x,y)");
    EXPECT_EQ(loaded.arity, 2);
    // Both sides are 4.5: halfway along x gives 3.5 at y = 10 and 5.5 at y = 20, and 15 lies in
    // the middle.
    EXPECT_DOUBLE_EQ(lookUp(*loaded.lookupTable, {0.5, 15}), lookUp(*table, {0.5, 15}));
    EXPECT_EQ(loaded.lookupTable->minimum(), 1);
    EXPECT_EQ(loaded.lookupTable->maximum(), 6);
    EXPECT_TRUE(loaded.lookupTable->axisIncreasing(1));
}

TEST(MathLookupFunction, LoadedArityFollowsTheTableAndMissingCellsReadZero)
{
    // The stored arity disagrees with the axes; "length" promises more cells than are listed.
    const std::string xml =
        "<item name=\"gain\" uuid=\"00112233-4455-6677-8899-aabbccddeeff\" arity=\"3\" spec=\"gain(x)\""
        " enabled=\"1\"><description>d</description><lut><axes length=\"1\"><item><axis length=\"2\">"
        "<item>0</item><item>10</item></axis></item></axes><values length=\"9\"><item>4</item>"
        "</values></lut></item>";
    const ryn::MathFunction loaded = loadedLookupFunction(xml);
    ASSERT_TRUE(loaded.lookupTable);
    EXPECT_EQ(loaded.arity, 1);
    // The axis has two breakpoints, so the table has two cells whatever the stored length says.
    // The listed 4 and the missing 0 give 2 at the midpoint.
    EXPECT_DOUBLE_EQ(lookUp(*loaded.lookupTable, {5}), 2);

    ryn::MathFunction plain = loadedLookupFunction(
        "<item name=\"f\" arity=\"1\" spec=\"f(x)\" enabled=\"1\"><description/></item>");
    EXPECT_FALSE(plain.lookupTable);
    EXPECT_EQ(plain.implementation, nullptr);
    EXPECT_EQ(savedLookupFunction(plain).find("lut"), std::string::npos);
}

TEST(MathLookupFunction, OversizedStoredTablesAreRefused)
{
    std::string axes = "<axes>";
    // The loop includes kMaxAxes, giving one axis too many. Each has a single breakpoint, so the
    // cell count stays at 1 and only the number of axes breaks a limit.
    for (std::size_t a = 0; a <= MathLookupTable::kMaxAxes; ++a)
        axes += "<item><axis><item>0</item></axis></item>";
    axes += "</axes>";
    EXPECT_THROW(loadedLookupFunction("<item name=\"big\" arity=\"17\"><lut>" + axes + "</lut></item>"),
                 ulvo::Exception);
}

} // namespace

namespace
{

// A storage document whose table items the test fills point by point.
class LookupTableItem : public ::testing::Test
{
protected:
    // The reference taken here is given back in the destructor, so each test works on its own
    // session.
    LookupTableItem() : m_session(BL5_newSession()) { BL5_addRefCount(m_session); }
    ~LookupTableItem() override { BL5_remRefCount(m_session); }

    BL5_Item table() { return Brindle5::Item::appendItem(BL5_getRoot(m_session), 102); }
    template<class T>
    static void put(BL5_Item item, std::uint16_t vid, T value)
    {
        // The type of T decides how many bytes are stored. Calls with integer literals name it
        // explicitly, since a plain 7 would be written as a four-byte int.
        BL5_setValue(item, vid, &value, sizeof value);
    }
    static BL5_Item point(BL5_Item table, double output)
    {
        const BL5_Item added = Brindle5::Item::appendItem(table, 108);
        put(added, 1031, output);
        return added;
    }
    static std::vector<std::pair<double, double>> pointsOf(const MathLookupTable& read)
    {
        std::vector<std::pair<double, double>> points;
        // Reads the first axis only; the address of i serves as an index list with one entry.
        for (std::size_t i = 0; i < read.axisLength(0); ++i)
            points.emplace_back(read.axisValue(0, i), read.cell(&i, 1));
        return points;
    }

private:
    BL5_Session m_session;
};

TEST_F(LookupTableItem, PointsBecomeOneAscendingAxis)
{
    const BL5_Item item = table();
    // The input forms in the order they are preferred: typed raw, double, 16 bits.
    const BL5_Item typed = point(item, 30);
    put<std::uint8_t>(typed, 6056, ulvocom::mapKindCode(ulvocom::Var::kI32));
    // The raw field holds -40 as 64 unsigned bits, and the kind code stored beside it makes it
    // read as signed. The 7 in the 16-bit field must lose to it.
    put<std::uint64_t>(typed, 13502, static_cast<std::uint64_t>(-40));
    put<std::uint16_t>(typed, 1025, 7);
    const BL5_Item real = point(item, 10);
    put(real, 1026, 1500.5);
    put<std::uint16_t>(real, 1025, 9);
    // 0xFFFF must become 65535 and not -1, so the 16-bit input is unsigned.
    put<std::uint16_t>(point(item, 20), 1025, 0xFFFF);
    point(item, 5); // no input: 0
    MathLookupTable read;
    MathLookupTable::readItem(item, read);
    ASSERT_EQ(read.axisCount(), 1u);
    // Points are sorted by input although they were appended in the order -40, 1500.5, 65535, 0,
    // because interpolation needs an ordered axis.
    EXPECT_EQ(pointsOf(read),
              (std::vector<std::pair<double, double>>{{-40, 30}, {0, 5}, {1500.5, 10}, {65535, 20}}));
    ryn::MathLookupTable::Scratch scratch;
    const double between = 750.25;
    // 750.25 is halfway between 0 and 1500.5, so the outputs 5 and 10 give 7.5.
    EXPECT_DOUBLE_EQ(read.lookup(&between, 1, scratch), 7.5);

    // Without points the 16-bit inputs pass unchanged.
    MathLookupTable empty;
    MathLookupTable::readItem(table(), empty);
    EXPECT_EQ(pointsOf(empty), (std::vector<std::pair<double, double>>{{0, 0}, {65535, 65535}}));
}

TEST(MathLookupTable, ExtremesFollowEveryWriteWithoutAWholePass)
{
    ryn::MathLookupTable table;
    table.setAxisCount(1);
    table.setAxisLength(0, 10);
    // The mirror starts at zero like the new cells, so the comparison already holds while some
    // cells have not been written.
    std::vector<double> shadow(10, 0.0);
    std::uint32_t seed = 12345;
    for (int step = 0; step < 5000; ++step)
    {
        // Unsigned arithmetic wraps at 2^32, which makes the sequence the same on each run. The
        // index and value come from higher bits because the lowest bits of such a generator repeat
        // after short periods.
        seed = seed * 1664525u + 1013904223u;
        const std::size_t at = (seed >> 8) % 10;
        // Few distinct values, so extremes are often shared, rewritten unchanged and overwritten.
        const double value = static_cast<double>((seed >> 16) % 3) - 1.0;
        table.setCell(&at, 1, value);
        shadow[at] = value;
        ASSERT_EQ(table.minimum(), *std::min_element(shadow.begin(), shadow.end())) << "step " << step;
        ASSERT_EQ(table.maximum(), *std::max_element(shadow.begin(), shadow.end())) << "step " << step;
    }
    // A copy goes on counting from the original's extremes.
    ryn::MathLookupTable copy(table);
    for (std::size_t at = 0; at < 10; ++at)
        copy.setCell(&at, 1, 9.0);
    // The minimum can reach 9 only once the last old cell is overwritten, so it shows whether the
    // copy tracked the remaining old values correctly.
    EXPECT_EQ(copy.minimum(), 9.0);
    EXPECT_EQ(copy.maximum(), 9.0);
}

} // namespace
