/*
 * Checks the blocks that maths programs read from, function tables and datastore reads, and the
 * item helpers around them. Tables are built in memory by tableOf, written into a byte blob and
 * then looked up, and the offset that writing records is checked too. The item tests build a small
 * logger tree in a shared fixture; there a read can be made once datastoreIndexOf has given the
 * source a datastore with a size. The rest covers scalings, display names, tree walks and the undo
 * scope of dependency updates.
 */
#include "kps_test_tree.h"

#include "setup_loggroups.h"
#include "setup_mathblocks.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_commandhistory.h"

#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"

#include <gtest/gtest.h>

#include <limits>

namespace ryn::testing
{
namespace
{

using kps::CodeBytes;
using kps::Item;
using ulvocom::FunctionTable;
using ulvocom::Var;

// Inputs count up from 0 and outputs are twice the input, except that the last output is
// lastOutput: tableOf(3, 0.25) gives (0, 0), (1, 2), (2, 0.25). One odd output at the end is
// enough to decide the width of the output column.
FunctionTable tableOf(std::size_t count, double lastOutput = 0, bool interpolate = false)
{
    std::vector<FunctionTable::Entry> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({Var::fromSigned(static_cast<std::int64_t>(i), Var::kI32),
                           Var::fromDouble(i + 1 == count ? lastOutput : 2.0 * i)});
    FunctionTable table;
    table.setEntries(entries);
    table.setInterpolate(interpolate);
    return table;
}

// 127 breakpoints are accepted and 128 fail with the readable message. 300 does not fit a byte and
// fails as a narrowing error instead, which callers have to catch as a different type.
TEST(MathBlocks, FunctionTableSizesAreLimited)
{
    EXPECT_NO_THROW(kps::MathCompilerFunctionTable(tableOf(127), 0));
    try
    {
        kps::MathCompilerFunctionTable(tableOf(128), 0);
        ADD_FAILURE() << "128 breakpoints accepted";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), "MathCompilerFunctionTable too large: max 128 elements");
    }
    EXPECT_THROW(kps::MathCompilerFunctionTable(tableOf(300), 0), ulvo::narrow_cast_error);
}

TEST(MathBlocks, FunctionTableColumnsAndBlocks)
{
    // 0.25 is exact as a float, so a breakpoint takes 4 + 4 bytes. 0.1 is not, so the output
    // column becomes doubles and a breakpoint takes 4 + 8, for all three breakpoints.
    struct Case
    {
        double lastOutput;
        std::uint8_t types;
        std::size_t bytesPerBreakpoint;
    };
    // An infinity is a float's too.
    for (const Case& c :
         {Case{0.25, 0xAA, 8}, Case{0.1, 0xBA, 12}, Case{std::numeric_limits<double>::infinity(), 0xAA, 8}})
    {
        kps::MathCompilerFunctionTable table(tableOf(3, c.lastOutput, true), 4);
        EXPECT_EQ(table.name(), "__ft_4");
        EXPECT_EQ(table.id(), 4u);
        // The byte already in the blob shows that writeData appends and that the table remembers
        // where its block begins, here offset 1.
        CodeBytes blob{0xEE};
        table.writeData(blob);
        EXPECT_EQ(table.offset(), 1);
        EXPECT_EQ(blob.size(), 1 + 3 * c.bytesPerBreakpoint);
        CodeBytes code;
        EXPECT_EQ(table.emitLookup(kps::MathValueType::Int, code), kps::MathValueType::Real);
        // The id 4 is followed by 0x83, the count 3 with the top bit set, in a table that
        // interpolates.
        EXPECT_EQ(code, (CodeBytes{70, 11, 0x04, 0x83, c.types}));
    }
    CodeBytes blob;
    kps::MathCompilerFunctionTable(tableOf(2, 0.25), 0).writeData(blob);
    // Breakpoint (1, 0.25): input 1.0f, output 0.25f.
    EXPECT_EQ(CodeBytes(blob.begin() + 8, blob.end()),
              (CodeBytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3E}));
}

TEST(MathBlocks, EqualTablesShareAContentKey)
{
    const kps::MathCompilerFunctionTable a(tableOf(5, 1.5), 0);
    const kps::MathCompilerFunctionTable b(tableOf(5, 1.5), 1);
    const kps::MathCompilerFunctionTable c(tableOf(5, 1.75), 2);
    // Five breakpoints of two floats each, 5 * 8 bytes. The ids 0 and 1 stay out of the key,
    // otherwise equal tables could not be recognised.
    EXPECT_EQ(a.contentKey().size(), 40u);
    EXPECT_EQ(a.contentKey(), b.contentKey());
    EXPECT_NE(a.contentKey(), c.contentKey());
}

class MathBlockItems : public ::testing::Test
{
protected:
    // m_setup is declared before m_logger, so it exists when the logger item is created here.
    MathBlockItems() : m_logger(m_setup.createLoggerItem())
    {
        m_source = m_logger.add(kps::TID_SOURCE).add(245, "Frame").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 8);
    }

    // Before the setup, which clears it when it goes.
    ulvo::CommandHistory m_history;
    kps::SetupFile m_setup;
    Node m_logger;
    Node m_source;
};

// Without a datastore the constructor throws. datastoreIndexOf then makes one of 8 bytes for the
// source, and the reads of the fields below it use its index.
TEST_F(MathBlockItems, DatastoreReadsNeedASizedDatastore)
{
    const Node signal = m_source.add(246, "S").u8(6055, 1).u16(8054, 4).u8(6074, 12);
    EXPECT_THROW(kps::MathCompilerDataStoreRead(Item(signal.item()), 0, 0), ulvo::Exception);
    const std::uint16_t index = kps::datastoreIndexOf(Item(m_source.item()), 8);
    const kps::MathCompilerDataStoreRead read(Item(signal.item()), 3, index);
    EXPECT_EQ(read.name(), "__dsr_3");
    EXPECT_EQ(kps::MathCompilerDataStoreRead(Item(signal.item()), 10, index).name(), "__dsr_10");
    EXPECT_EQ(kps::MathCompilerDataStoreRead(Item(signal.item()), 4294967295u, index).name(),
              "__dsr_4294967295");
    EXPECT_EQ(read.id(), 3u);
    EXPECT_EQ(read.storeIndex(), index);
    EXPECT_EQ(read.storeSize(), 8);
    // The class follows the field's value type: 26 without a 6075 value, 25 with 0 and 27 with 3.
    EXPECT_EQ(read.operandClass(), 26);
    EXPECT_EQ(
        kps::MathCompilerDataStoreRead(Item(m_source.add(246).u8(6075, 0).item()), 0, index).operandClass(),
        25);
    EXPECT_EQ(
        kps::MathCompilerDataStoreRead(Item(m_source.add(246).u8(6075, 3).item()), 0, index).operandClass(),
        27);
    CodeBytes code;
    read.emit(code);
    // Takes 2 bytes at offset 0 of store 0, shifts right by the start bit 4 and masks with 0x0FFF,
    // the 12 bits of the field.
    EXPECT_EQ(code, (CodeBytes{0x18, 0, 0, 2, 0, 0x59, 4, 0x14, 0xFF, 0x0F, 0x93}));
    const Node sizeless = m_logger.add(kps::TID_SOURCE).add(245).u8(kps::VID_LOGGING_UNIT, 1);
    kps::datastoreIndexOf(Item(sizeless.item()), 0);
    // The size of 0 was accepted when the datastore was made; it is the read that refuses it.
    EXPECT_THROW(kps::MathCompilerDataStoreRead(Item(sizeless.add(246).item()), 0, 1), ulvo::Exception);
}

TEST_F(MathBlockItems, RationalScalingsAndNames)
{
    const Node plain = m_logger.add(107, "Plain").real(1011, 2.0).real(1012, 1.0);
    const Node reciprocal = m_logger.add(107).real(1011, 100.0).u8(1142, 1);
    const kps::RationalScaling a = kps::rationalScaling(Item(plain.item()));
    const kps::RationalScaling b = kps::rationalScaling(Item(reciprocal.item()));
    // The four numbers form (p x + q) / (r x + s): factor 2 and offset 1 give (2 x + 1) / 1, the
    // reciprocal form gives 100 / x.
    EXPECT_EQ((std::vector<double>{a.p, a.q, a.r, a.s}), (std::vector<double>{2, 1, 0, 1}));
    EXPECT_EQ((std::vector<double>{b.p, b.q, b.r, b.s}), (std::vector<double>{0, 100, 1, 0}));
    EXPECT_TRUE(kps::rationalScaling(Item(m_logger.add(107).item())).isIdentity());
    Item(reciprocal.item()).setReference(1, Item(plain.item()));
    EXPECT_EQ(kps::issueDisplayName(Item(plain.item())), "Plain");
    EXPECT_EQ(kps::issueDisplayName(Item(reciprocal.item())), "Plain");
    EXPECT_EQ(kps::issueDisplayName(Item(m_logger.add(107).item())), "");
    // Display names fall back to what is referenced, then to the class.
    const Node classed = m_logger.add(107).text(kps::VID_CLASS_NAME, "kps.channel");
    EXPECT_EQ(kps::itemDisplayName(Item(classed.item())), "kps.channel");
    EXPECT_EQ(kps::itemDisplayName(Item(reciprocal.item())), "Plain");
    // The referenced item has no name to lend, so the class name is used again.
    Item(classed.item()).setReference(1, Item(m_logger.add(107).item()));
    EXPECT_EQ(kps::itemDisplayName(Item(classed.item())), "kps.channel");
}

TEST_F(MathBlockItems, ADatastoreIsItsOwnDatastore)
{
    const Node signal = m_source.add(246, "S");
    EXPECT_FALSE(kps::datastoreOf(Item(signal.item())).isAttached());
    EXPECT_TRUE(kps::hasOwningSource(Item(signal.item())));
    EXPECT_FALSE(kps::hasOwningSource(Item(m_logger.add(107).item())));
    kps::datastoreIndexOf(Item(m_source.item()), 8);
    const Item datastore = kps::datastoreOf(Item(signal.item()));
    ASSERT_TRUE(datastore.isAttached());
    EXPECT_EQ(datastore.type(), kps::TID_DATASTORE);
    // Callers may pass a field or the datastore itself and get the same item.
    EXPECT_EQ(kps::datastoreOf(datastore), datastore);
}

TEST_F(MathBlockItems, WalksVisitParentsFirstAndClearProgramIndices)
{
    const Node a = m_logger.add(107, "A").u16(8207, 1);
    a.add(246, "A1").u16(8207, 2);
    m_logger.add(107, "B").u16(8207, 3);
    std::vector<std::string> names;
    kps::visitItemsIf(
        Item(m_logger.item()), [](const Item& at) { return at.hasValue(8207); },
        [&names](const Item& at) { names.push_back(at.name()); });
    // A1 comes directly after its parent A and before A's sibling B.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B"}));
    kps::clearProgramIndices(Item(m_logger.item()));
    int left = 0;
    kps::visitItems(Item(m_logger.item()), [&left](const Item& at) { left += at.hasValue(8207); });
    EXPECT_EQ(left, 0);
}

TEST_F(MathBlockItems, TheDependencyScopeJoinsAnOpenMacroUnlessAdjusting)
{
    const Item channel(m_logger.add(107).item());
    // Attached after the channel was added, so the history holds just the commands of the scopes
    // below.
    m_setup.attachUndoHandler(m_history);
    ulvo::CommandHistory& history = m_history;
    {
        const auto scope = kps::openDependencyUpdateScope(channel);
        channel.setInt16(8207, 1);
    }
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.text(history.index(1, 0), ulvo::RoleText), "Update maths channel dependencies");
    {
        // Outer is declared first and destroyed last, so the inner scope ends while the macro is
        // still open and adds no entry of its own.
        kps::SetupUndoScope outer(&m_setup, "Outer");
        const auto scope = kps::openDependencyUpdateScope(channel);
        channel.setInt16(8207, 2);
    }
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(history.text(history.index(2, 0), ulvo::RoleText), "Outer");
}

} // namespace
} // namespace ryn::testing
