/*
 * Tests RECORD_LAYOUT in both directions: text parsed into objects, and objects written back to
 * text. Parsed layouts are reduced to a one-line summary that lists members in member order, so
 * the order in the source does not matter to the comparison. Writing is tested on unchanged
 * blocks, which must come back as read, on one changed value, and on objects built from nothing,
 * which get a layout of their own.
 */
#include "a2l_model_text.h"
#include "a2l_record_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

// Keyword text of every filled member, in member order, with its parameters' texts.
std::string recordTestSummary(const A2L::RECORD_LAYOUT& layout)
{
    std::string text(layout.name.text());
    auto& record = const_cast<A2L::RECORD_LAYOUT&>(layout);
    // The 55 optional slots are 0 to 54; slot 0x37, which is 55, is null. Slot 36 (0x24) is the
    // RESERVED list and is walked until member() returns null, while the other holders have at
    // most the one object at 0. A new optional member needs both numbers checked again.
    for (std::uint32_t k = 0; k < 55; ++k)
    {
        A2L::Object* holder = record.member(A2L::kOptionalMember + k);
        for (std::uint32_t entry = 0;; ++entry)
        {
            A2L::Object* member =
                k == 36 ? holder->member(entry) : (entry == 0 ? holder->member(0) : nullptr);
            if (!member)
                break;
            // The low 16 bits of the type are the keyword code that keywordText() takes.
            text += " " + std::string(A2L::keywordText(member->type & 0xFFFF)) + "(";
            for (std::uint32_t p = 0; A2L::Object* value = member->member(p); ++p)
            {
                // An enumeration without a valid value has empty text, which leaves "RESERVED(4,)"
                // in the summary. A parameter that is neither an enumeration nor an unsigned short
                // would be left out without a trace.
                if (auto* e = dynamic_cast<A2L::EnumBase*>(value))
                    text += (p ? "," : "") + std::string(e->text());
                else if (auto* n = dynamic_cast<A2L::Integer<unsigned short>*>(value))
                    text += (p ? "," : "") + std::to_string(n->value);
            }
            text += ")";
        }
    }
    return text;
}

void recordTestExpectParses(const ulvo::testing::A2lParseCase& c)
{
    ulvo::testing::expectA2lParses<A2L::RECORD_LAYOUT>(c, [](const A2L::RECORD_LAYOUT& layout)
                                                       { return recordTestSummary(layout); });
}

} // namespace

TEST(A2lRecordLayout, MembersAndTypeFields)
{
    // A holder's type has the keyword code of its entries in the high half: 0x403F6003 belongs to
    // fncValues, whose created object has 0x403F. The low half is 0x6003 for the single member
    // here and 0x6002 for reserved, the list.
    A2L::RECORD_LAYOUT layout(nullptr);
    EXPECT_EQ(layout.type & 0xFFFF, 0x5027u);
    EXPECT_EQ(layout.member(0), &layout.name);
    EXPECT_EQ(layout.member(1), nullptr);
    EXPECT_EQ(layout.member(A2L::kOptionalMember + 0x17), &layout.fncValues);
    EXPECT_EQ(layout.fncValues.type, 0x403F6003u);
    EXPECT_EQ(layout.member(A2L::kOptionalMember + 0x24), &layout.reserved);
    EXPECT_EQ(layout.reserved.type, 0x40636002u);
    EXPECT_EQ(layout.member(A2L::kOptionalMember + 0x36), &layout.staticRecordLayout);
    EXPECT_EQ(layout.member(A2L::kOptionalMember + 0x37), nullptr);
    // Objects come from create() for single members and from append() for the list. Their
    // parameters have no stored count, so they are counted by asking for member 0, 1 and so on
    // until null.
    const struct
    {
        A2L::Object* object;
        std::uint16_t code;
        int parameters;
    } shapes[] = {
        {&layout.axisPts4.create(), 0x4010, 4},
        {&layout.axisRescaleX.create(), 0x4016, 5},
        {&layout.distOp5.create(), 0x402C, 2},
        {&layout.fixNoAxisPtsZ.create(), 0x403E, 1},
        {&layout.fncValues.create(), 0x403F, 4},
        {&layout.identification.create(), 0x4045, 2},
        {&layout.reserved.append(), 0x4063, 2},
        {&layout.ripAddrW.create(), 0x4067, 2},
        {&layout.srcAddrX.create(), 0x4075, 2},
        {&layout.staticAddressOffsets.create(), 0x4078, 0},
        {&layout.staticRecordLayout.create(), 0x4079, 0},
    };
    for (const auto& shape : shapes)
    {
        EXPECT_EQ(shape.object->type & 0xFFFF, shape.code);
        int count = 0;
        while (shape.object->member(static_cast<std::uint32_t>(count)))
            ++count;
        EXPECT_EQ(count, shape.parameters) << shape.code;
    }
}

TEST(A2lRecordLayout, Examples)
{
    // A case holds the text, the expected codes in order and the summary. A repeated single member
    // is reported with 3009 and the first one stays, whereas RESERVED may repeat. Bad values do
    // not drop the member: UWORD is no size for RESERVED and leaves it empty (2003), and 70000
    // does not fit 16 bits and leaves 0 (4003). The last two cases differ only in the final line
    // break: text that stops right after the last value passes, but with a break behind it the
    // missing end is reported.
    const std::vector<ulvo::testing::A2lParseCase> cases = {
        {"/begin RECORD_LAYOUT RL_A FNC_VALUES 1 UBYTE ROW_DIR DIRECT /end RECORD_LAYOUT",
         {},
         "RL_A FNC_VALUES(1,UBYTE,ROW_DIR,DIRECT)"},
        {"/begin RECORD_LAYOUT R SHIFT_OP_X 4 UBYTE NO_AXIS_PTS_X 0x10 UWORD AXIS_PTS_X 2 SWORD INDEX_INCR "
         "DIRECT "
         "ALIGNMENT_WORD 2 SRC_ADDR_X 3 UWORD AXIS_PTS_4 9 UBYTE INDEX_DECR PBYTE /end RECORD_LAYOUT",
         {},
         "R ALIGNMENT_WORD(2) AXIS_PTS_X(2,SWORD,INDEX_INCR,DIRECT) AXIS_PTS_4(9,UBYTE,INDEX_DECR,PBYTE) "
         "NO_AXIS_PTS_X(16,UWORD) SRC_ADDR_X(3,UWORD) SHIFT_OP_X(4,UBYTE)"},
        {"/begin RECORD_LAYOUT R AXIS_RESCALE_X 2 UBYTE 5 INDEX_INCR DIRECT FIX_NO_AXIS_PTS_Y 8 "
         "IDENTIFICATION 1 ULONG STATIC_RECORD_LAYOUT STATIC_ADDRESS_OFFSETS /end RECORD_LAYOUT",
         {},
         "R AXIS_RESCALE_X(2,UBYTE,5,INDEX_INCR,DIRECT) FIX_NO_AXIS_PTS_Y(8) IDENTIFICATION(1,ULONG) "
         "STATIC_ADDRESS_OFFSETS() STATIC_RECORD_LAYOUT()"},
        {"/begin RECORD_LAYOUT R RESERVED 1 BYTE OFFSET_X 2 UBYTE RESERVED 2 WORD RIP_ADDR_W 3 UBYTE "
         "RESERVED 3 "
         "LONG /end RECORD_LAYOUT",
         {},
         "R OFFSET_X(2,UBYTE) RESERVED(1,BYTE) RESERVED(2,WORD) RESERVED(3,LONG) RIP_ADDR_W(3,UBYTE)"},
        {"/begin RECORD_LAYOUT R FNC_VALUES 1 UBYTE ROW_DIR DIRECT FNC_VALUES 2 SBYTE COLUMN_DIR DIRECT "
         "STATIC_RECORD_LAYOUT STATIC_RECORD_LAYOUT /end RECORD_LAYOUT",
         {3009, 3009},
         "R FNC_VALUES(1,UBYTE,ROW_DIR,DIRECT) STATIC_RECORD_LAYOUT()"},
        {"/begin RECORD_LAYOUT R RESERVED 4 UWORD DIST_OP_Z 70000 UBYTE /end RECORD_LAYOUT",
         {2003, 4003},
         "R DIST_OP_Z(0,UBYTE) RESERVED(4,)"},
        // A data type after a fixed count is no member of the record layout.
        {"/begin RECORD_LAYOUT R FIX_NO_AXIS_PTS_X 8 UBYTE /end RECORD_LAYOUT",
         {1001, 3005},
         "R FIX_NO_AXIS_PTS_X(8)"},
        {"/begin RECORD_LAYOUT R READ_ONLY /end RECORD_LAYOUT", {1001, 3005}, "R"},
        {"/begin RECORD_LAYOUT R /begin IF_DATA X /end IF_DATA /end RECORD_LAYOUT", {1001, 1001}, "R"},
        // A member written as a block reads nothing: each of its values is reported at the "/begin",
        // and the block ends there.
        {"/begin RECORD_LAYOUT R /begin FNC_VALUES 1 UBYTE ROW_DIR DIRECT /end RECORD_LAYOUT",
         {1000, 1001, 1001, 1001, 1001, 1001, 1001, 1001},
         "R"},
        {"/begin RECORD_LAYOUT RL_A FNC_VALUES 1 UBYTE ROW_DIR DIRECT",
         {},
         "RL_A FNC_VALUES(1,UBYTE,ROW_DIR,DIRECT)"},
        {"/begin RECORD_LAYOUT RL_A FNC_VALUES 1 UBYTE ROW_DIR DIRECT\n",
         {1001},
         "RL_A FNC_VALUES(1,UBYTE,ROW_DIR,DIRECT)"},
    };
    for (const auto& c : cases)
        recordTestExpectParses(c);
}

TEST(A2lRecordLayout, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    // The spellings are uneven on purpose: hex, a line break inside a member and a line comment.
    // Because of that comment the members must be joined with line breaks, or it would swallow the
    // next one.
    const std::vector<std::string> members = {
        "FNC_VALUES 1 FLOAT32_IEEE COLUMN_DIR DIRECT",
        "AXIS_PTS_X\n    2 SWORD INDEX_INCR DIRECT",
        "NO_AXIS_PTS_X 0x3 UBYTE // count",
        "ALIGNMENT_LONG 4",
        "RESERVED 5 BYTE",
        "RESERVED 6 WORD",
        "SRC_ADDR_Y 7 ULONG",
        "STATIC_RECORD_LAYOUT",
        "FIX_NO_AXIS_PTS_Y 12",
        "AXIS_RESCALE_X 8 UBYTE 5 INDEX_DECR PWORD",
    };
    // The fixed seed repeats the same choices on each run with a given standard library; the
    // result of std::shuffle may differ between libraries.
    std::mt19937 random(123);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        // Keeps 0 to 10 of the shuffled members, so a layout with only a name can come up as well.
        order.resize(random() % (order.size() + 1));
        std::string text = "/begin RECORD_LAYOUT RL";
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::RECORD_LAYOUT>(text + "\n/end RECORD_LAYOUT\n");
    }
}

TEST(A2lRecordLayout, NewObjectsAreLaidOutByShapeInMemberOrder)
{
    ulvo::testing::A2lModelText empty;
    A2L::RECORD_LAYOUT bare(nullptr);
    bare.name.setText("RL_A");
    EXPECT_EQ(empty.write(bare), "/begin RECORD_LAYOUT RL_A\n/end RECORD_LAYOUT");

    ulvo::testing::A2lModelText model;
    A2L::RECORD_LAYOUT layout(nullptr);
    layout.name.setText("RL");
    // Members are created out of order: SHIFT_OP_X comes first here but is written last. The
    // enumeration values are numbers, and the expected text shows their names: data type 1 is
    // UBYTE and 3 is UWORD, data size 1 is BYTE.
    auto& shift = layout.shiftOpX.create();
    shift.position.value = 4;
    shift.dataType.value = 1;
    auto& count = layout.noAxisPtsY.create();
    count.position.value = 2;
    count.dataType.value = 1;
    auto& reserved = layout.reserved.append();
    reserved.position.value = 5;
    reserved.dataSize.value = 1;
    auto& source = layout.srcAddrX.create();
    source.position.value = 3;
    source.dataType.value = 3;
    layout.alignmentWord.create().value.value = 2;
    const std::string written = model.write(layout);
    EXPECT_EQ(written,
              "/begin RECORD_LAYOUT RL\n  ALIGNMENT_WORD 2\n  NO_AXIS_PTS_Y\n    2\n    UBYTE\n"
              "  RESERVED 5\n    BYTE\n  SRC_ADDR_X\n    3\n    UWORD\n  SHIFT_OP_X\n    4\n    UBYTE\n"
              "/end RECORD_LAYOUT");
    // Reading the written text back shows that the chosen layout is valid input and that no value
    // was lost.
    ulvo::testing::A2lModelText reread(written);
    A2L::RECORD_LAYOUT copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(recordTestSummary(copy), recordTestSummary(layout));

    // A changed number keeps its notation: 0x10 set to 17 comes out as 0x0011, in hex with four
    // digits, while the text around it stays as it was.
    ulvo::testing::A2lModelText changed("/begin RECORD_LAYOUT R OFFSET_Y 0x10 UBYTE /end RECORD_LAYOUT");
    A2L::RECORD_LAYOUT read(nullptr);
    changed.parse(read);
    read.offsetY->position.value = 17;
    EXPECT_EQ(changed.write(read), "/begin RECORD_LAYOUT R OFFSET_Y 0x0011 UBYTE /end RECORD_LAYOUT");

    // A created member that was given no values cannot be written, and write() throws.
    ulvo::testing::A2lModelText unsetModel;
    A2L::RECORD_LAYOUT unset(nullptr);
    unset.name.setText("U");
    unset.distOpX.create();
    EXPECT_THROW(unsetModel.write(unset), A2L::Error);
    // The same holds inside a list, even when a later entry has a value.
    ulvo::testing::A2lModelText emptyEntryModel;
    A2L::RECORD_LAYOUT emptyEntry(nullptr);
    emptyEntry.name.setText("E");
    emptyEntry.reserved.append();
    emptyEntry.reserved.append().dataSize.value = 1;
    EXPECT_THROW(emptyEntryModel.write(emptyEntry), A2L::Error);
}
