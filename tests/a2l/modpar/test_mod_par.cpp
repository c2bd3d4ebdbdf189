/*
 * Checks MOD_PAR with its nested calibration methods, memory layouts and memory segments.
 * modParTestSummary flattens an object into one line, and the parse cases compare that line and
 * the report codes with what is expected. The same summary later compares an object built in code
 * with the copy read from its written text. Shuffled member texts must write back unchanged, and a
 * changed number must keep the notation it was read in.
 */
#include "a2l_mod_par.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

// Serves the optional members whose class has one text parameter called value. An absent member
// adds nothing, so it differs from a present one with empty text, which still prints its label.
template<class T>
std::string modParTestText(const char* label, const A2L::Ptr<T>& holder)
{
    return holder ? std::string(" ") + label + "=" + std::string(holder->value.text()) : "";
}

// Prints the five fixed offsets. An array has no length of its own to show, so an offset that was
// not read appears as 0: "0 1 2 3" in the text gives "0,1,2,3,0".
std::string modParTestOffsets(const A2L::Array<A2L::Integer<int>, 5>& offsets)
{
    std::string text;
    for (std::size_t i = 0; i < 5; ++i)
        text += (i ? "," : "") + std::to_string(offsets[i].value);
    return text;
}

// Members are printed in the order of the member table, whatever order the text had, so two
// objects with equal content give equal lines. Repeated members keep their order among themselves.
// A new member of MOD_PAR has to be added here, or the comparisons in this file will not notice
// when it gets lost.
std::string modParTestSummary(const A2L::MOD_PAR& par)
{
    std::string text = "\"" + std::string(par.comment.text()) + "\"";
    for (std::size_t i = 0; i < par.addrEpk.size(); ++i)
        text += " EPKAT=" + std::to_string(par.addrEpk[i].value.value);
    for (std::size_t i = 0; i < par.calibrationMethods.size(); ++i)
    {
        const auto& method = par.calibrationMethods[i];
        text += " CM=" + std::string(method.method.text()) + "/" + std::to_string(method.version.value);
        // A handle is put in brackets even when it is empty, so the number of handles stays
        // visible: three handles, the second one empty, print as "[1,2,3,4 "t"] [] [7]".
        for (std::size_t h = 0; h < method.handles.size(); ++h)
        {
            text += " [";
            for (std::size_t k = 0; k < method.handles[h].handles.size(); ++k)
                text += (k ? "," : "") + std::to_string(method.handles[h].handles[k].value);
            if (method.handles[h].text)
                text += " \"" + std::string(method.handles[h].text->text.text()) + "\"";
            text += "]";
        }
    }
    text += modParTestText("CPU", par.cpuType) + modParTestText("CU", par.customer) +
            modParTestText("CUNO", par.customerNo) + modParTestText("ECU", par.ecu);
    if (par.ecuCalibrationOffset)
        text += " OFF=" + std::to_string(par.ecuCalibrationOffset->value.value);
    text += modParTestText("EPK", par.epk);
    for (std::size_t i = 0; i < par.memoryLayouts.size(); ++i)
    {
        const auto& layout = par.memoryLayouts[i];
        // For IF_DATA just the number of blocks is printed, so a difference inside such a block
        // does not show in the summary.
        text += " ML=" + std::string(layout.programType.text()) + "@" + std::to_string(layout.address.value) +
                "+" + std::to_string(layout.size.value) + "(" + modParTestOffsets(layout.offsets) + ")IF" +
                std::to_string(layout.ifData.size());
    }
    for (std::size_t i = 0; i < par.memorySegments.size(); ++i)
    {
        const auto& segment = par.memorySegments[i];
        text += " MS=" + std::string(segment.name.text()) + ":" + std::string(segment.programType.text()) +
                "/" + std::string(segment.memoryType.text()) + "/" + std::string(segment.attribute.text()) +
                "@" + std::to_string(segment.address.value) + "+" + std::to_string(segment.size.value) + "(" +
                modParTestOffsets(segment.offsets) + ")IF" + std::to_string(segment.ifData.size());
    }
    if (par.noOfInterfaces)
        text += " NI=" + std::to_string(par.noOfInterfaces->value.value);
    text += modParTestText("PH", par.phoneNo) + modParTestText("SUP", par.supplier);
    for (std::size_t i = 0; i < par.systemConstants.size(); ++i)
        text += " SC " + std::string(par.systemConstants[i].name.text()) + "=" +
                std::string(par.systemConstants[i].value.text());
    return text + modParTestText("USER", par.user) + modParTestText("V", par.version);
}

} // namespace

TEST(A2lModPar, MembersAndTypeFields)
{
    A2L::MOD_PAR par(nullptr);
    EXPECT_EQ(par.type & 0xFFFF, 0x5023u);
    EXPECT_EQ(par.member(0), &par.comment);
    EXPECT_EQ(par.member(A2L::kOptionalMember), &par.addrEpk);
    // 0x4003 is the code of ADDR_EPK and 0x6002 marks a list: this member may be repeated, unlike
    // the optional ones marked 0x6003.
    EXPECT_EQ(par.addrEpk.type, 0x40036002u);
    EXPECT_EQ(par.member(A2L::kOptionalMember + 15), &par.version);
    // Sixteen optional members, ADDR_EPK at offset 0 to VERSION at offset 15, so 16 is out of
    // range.
    EXPECT_EQ(par.member(A2L::kOptionalMember + 16), nullptr);
    A2L::SYSTEM_CONSTANT constant(nullptr);
    EXPECT_EQ(constant.member(1), &constant.value);
    A2L::MEMORY_SEGMENT segment(nullptr);
    EXPECT_EQ(segment.type & 0xFFFF, 0x5020u);
    EXPECT_EQ(segment.member(7), &segment.offsets);
    // The five offsets take one index of the segment, and the array then answers for its elements
    // by their own index, 0 to 4.
    EXPECT_EQ(segment.offsets.member(4), &segment.offsets[4]);
    EXPECT_EQ(segment.offsets.member(5), nullptr);
    EXPECT_EQ(segment.ifData.type, 0x50196002u);
    EXPECT_EQ(segment.attribute.type & 0xFFFF, 0x2011u);
    A2L::CALIBRATION_HANDLE handle(nullptr);
    // The handles are a list of integers, while the text is a single optional member, 0x401A with
    // 0x6003.
    EXPECT_EQ(handle.handles.type, 0x10046002u);
    EXPECT_EQ(handle.text.type, 0x401A6003u);
    EXPECT_EQ(A2L::CALIBRATION_METHOD(nullptr).type & 0xFFFF, 0x500Au);
}

TEST(A2lModPar, Examples)
{
    // ADDR_EPK and SYSTEM_CONSTANT may be repeated and collect their values, while a second
    // VERSION gives 3009 and "v1" stays. MEMORY_LAYOUT has four offsets instead of five: one 1001
    // is reported, the last offset is 0 and the block still counts. The stray 2 behind
    // CALIBRATION_HANDLE_TEXT costs two reports in each of three nested blocks, hence six. 65536
    // is one more than 16 unsigned bits hold, so it gives 4003 and 0. Cut texts keep what was
    // read, and a comment after the last member turns a silent end into one 1001.
    const std::vector<ulvo::testing::A2lParseCase> cases = {
        {"/begin MOD_PAR \"\" /end MOD_PAR", {}, "\"\""},
        {"/begin MOD_PAR \"m\" SUPPLIER \"s\" ADDR_EPK 0x10 SYSTEM_CONSTANT \"a\" \"1\" CPU_TYPE \"c\" "
         "ADDR_EPK 32 SYSTEM_CONSTANT \"b\" \"2\" VERSION \"v1\" VERSION \"v2\" SYSTEM_CONSTANT \"c\" \"3\" "
         "ECU_CALIBRATION_OFFSET -4 NO_OF_INTERFACES 2 EPK \"e\" ECU \"u\" CUSTOMER \"cu\" CUSTOMER_NO \"9\" "
         "PHONE_NO \"0\" USER \"me\" /end MOD_PAR",
         {3009},
         "\"m\" EPKAT=16 EPKAT=32 CPU=c CU=cu CUNO=9 ECU=u OFF=-4 EPK=e NI=2 PH=0 SUP=s SC a=1 SC b=2 SC c=3 "
         "USER=me V=v1"},
        {"/begin MOD_PAR \"\" /begin MEMORY_SEGMENT Cal \"\" DATA FLASH INTERN 0x8000 0x100 -1 -1 -1 -1 -1 "
         "/begin IF_DATA XCP 1 /end IF_DATA /begin IF_DATA CCP /end IF_DATA /end MEMORY_SEGMENT "
         "/begin MEMORY_LAYOUT PRG_DATA 0x100 16 0 1 2 3 /end MEMORY_LAYOUT /end MOD_PAR",
         {1001},
         "\"\" ML=PRG_DATA@256+16(0,1,2,3,0)IF0 MS=Cal:DATA/FLASH/INTERN@32768+256(-1,-1,-1,-1,-1)IF2"},
        {"/begin MOD_PAR \"\" /begin CALIBRATION_METHOD \"InCircuit\" 2 /begin CALIBRATION_HANDLE 0x1 0x2 "
         "0x3 "
         "0x4 CALIBRATION_HANDLE_TEXT \"t\" CALIBRATION_HANDLE_TEXT \"u\" /end CALIBRATION_HANDLE "
         "/begin CALIBRATION_HANDLE /end CALIBRATION_HANDLE /begin CALIBRATION_HANDLE 7 /end "
         "CALIBRATION_HANDLE "
         "/end CALIBRATION_METHOD /end MOD_PAR",
         {3009},
         "\"\" CM=InCircuit/2 [1,2,3,4 \"t\"] [] [7]"},
        {"/begin MOD_PAR \"\" /begin CALIBRATION_METHOD \"m\" 1 /begin CALIBRATION_HANDLE 1 "
         "CALIBRATION_HANDLE_TEXT \"t\" 2 /end CALIBRATION_HANDLE /end CALIBRATION_METHOD /end MOD_PAR",
         // The stray number ends each enclosing block in turn.
         {1001, 1001, 1001, 1001, 1001, 1001},
         "\"\" CM=m/1 [1 \"t\"]"},
        {"/begin MOD_PAR \"\" NO_OF_INTERFACES 65536 /end MOD_PAR", {4003}, "\"\" NI=0"},
        {"/begin MOD_PAR \"\" EPK \"e\"", {}, "\"\" EPK=e"},
        {"/begin MOD_PAR \"\" EPK \"e\" // end", {1001}, "\"\" EPK=e"},
        {"/begin MOD_PAR \"\" /begin CALIBRATION_METHOD \"m\" 1 /begin CALIBRATION_HANDLE 5 6",
         {},
         "\"\" CM=m/1 [5,6]"},
        {"/begin MOD_PAR \"\" MOD_COMMON /end MOD_PAR", {1001, 3005}, "\"\""},
    };
    for (const auto& c : cases)
        ulvo::testing::expectA2lParses<A2L::MOD_PAR>(c, [](const A2L::MOD_PAR& par)
                                                     { return modParTestSummary(par); });
}

TEST(A2lModPar, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    // The two ADDR_EPK entries may both stay, because that member is a list. The texts mix
    // hexadecimal and decimal numbers, a comment, and line breaks with uneven indentation, so that
    // a writer which normalises any of these would fail.
    const std::vector<std::string> members = {
        "ADDR_EPK 0x4000",
        "ADDR_EPK 12",
        "/begin CALIBRATION_METHOD \"InCircuit\" 2\n    /begin CALIBRATION_HANDLE\n      0x1\n      0x2\n"
        "      CALIBRATION_HANDLE_TEXT \"t\"\n    /end CALIBRATION_HANDLE\n  /end CALIBRATION_METHOD",
        "CPU_TYPE \"x\"",
        "CUSTOMER \"c\" /* who */",
        "ECU_CALIBRATION_OFFSET -0x10",
        "/begin MEMORY_LAYOUT PRG_CODE 0x0 0x8000 -1 -1 -1 -1 -1\n  /begin IF_DATA A /end IF_DATA /end "
        "MEMORY_LAYOUT",
        "/begin MEMORY_SEGMENT S \"s\" CODE ROM EXTERN 0 1 0 0 0 0 0 /end MEMORY_SEGMENT",
        "SYSTEM_CONSTANT \"k\"\n    \"v\"",
        "VERSION \"1\"",
    };
    std::mt19937 random(113);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        // Keeps 0 to 10 of the ten shuffled texts; with 0 the block has its comment parameter
        // alone.
        order.resize(random() % (order.size() + 1));
        std::string text = "/begin MOD_PAR \"\"";
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::MOD_PAR>(text + "\n/end MOD_PAR\n");
    }
}

TEST(A2lModPar, NewObjectsAreLaidOutByKindAndReadBackEqual)
{
    ulvo::testing::A2lModelText model;
    A2L::MOD_PAR par(nullptr);
    // SUPPLIER and CPU_TYPE are created ahead of ADDR_EPK on purpose of order: the expected text
    // has them in table order, with ADDR_EPK first and SUPPLIER last.
    par.supplier.create().value.setText("s");
    par.cpuType.create().value.setText("c");
    par.addrEpk.append().value.value = 16;
    auto& layout = par.memoryLayouts.append();
    // Value 2 is written as PRG_DATA. Address and size keep their initial 0.
    layout.programType.value = 2;
    // Setting one offset is enough; the other four are written as 0, and all five share a line,
    // "-1 0 0 0 0".
    layout.offsets[0].value = -1;
    auto& method = par.calibrationMethods.append();
    method.method.setText("m");
    auto& handle = method.handles.append();
    handle.handles.append().value = 3;
    handle.text.create().text.setText("t");
    const std::string written = model.write(par);
    EXPECT_EQ(written,
              "/begin MOD_PAR \"\"\n  ADDR_EPK 16\n  /begin CALIBRATION_METHOD\n    \"m\"\n    0\n"
              "    /begin CALIBRATION_HANDLE\n      3\n      CALIBRATION_HANDLE_TEXT\n        \"t\"\n"
              "    /end CALIBRATION_HANDLE\n  /end CALIBRATION_METHOD\n  CPU_TYPE \"c\"\n"
              "  /begin MEMORY_LAYOUT PRG_DATA\n    0\n    0\n    -1 0 0 0 0\n  /end MEMORY_LAYOUT\n"
              "  SUPPLIER \"s\"\n/end MOD_PAR");
    ulvo::testing::A2lModelText reread(written);
    A2L::MOD_PAR copy(nullptr);
    // Zero means that the parse reported no error. The written text is attached to the message so
    // that a failure shows what was read.
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(modParTestSummary(copy), modParTestSummary(par));

    // A changed hexadecimal address keeps the hexadecimal form.
    ulvo::testing::A2lModelText changed("/begin MOD_PAR \"\" ADDR_EPK 0x10 /end MOD_PAR");
    A2L::MOD_PAR read(nullptr);
    changed.parse(read);
    // The new value is padded to eight digits, 0x00000ABC, although the text had two, 0x10. The
    // rest of the line, blanks included, stays as it was. The write goes through the model that
    // did the parsing, since the tokens to be changed are in its document.
    read.addrEpk[0].value.value = 0xABC;
    EXPECT_EQ(changed.write(read), "/begin MOD_PAR \"\" ADDR_EPK 0x00000ABC /end MOD_PAR");

    ulvo::testing::A2lModelText unsetModel;
    A2L::MOD_PAR unset(nullptr);
    unset.memorySegments.append();
    // The appended segment has neither a name nor its three words set, and there is no default
    // that could be written for them.
    EXPECT_THROW(unsetModel.write(unset), A2L::Error);
}
