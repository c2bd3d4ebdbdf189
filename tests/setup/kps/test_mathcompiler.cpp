/*
 * Compiles small logger trees and checks the generated programs, their order, the issues and the
 * references and indices written back to the items. The fixture builds one message with fields and
 * maths channels; its compile() keeps the code and program starts that program() later cuts apart,
 * so it has to run first. Later tests compile the same tree in two ways, with every chain channel
 * present or with just the ends of the chains present, and demand equal results, which pins the
 * parallel parsing and generating to the outcome of a serial walk. The dependency tests likewise
 * compare a pass over the whole logger with updating each channel alone.
 */
#include "kps_test_tree.h"

#include "setup_issuelist.h"
#include "setup_loggroups.h"
#include "setup_mathblocks.h"
#include "setup_mathcompiler.h"
#include "setup_referenceindex.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "maths_builtinfunctions.h"

#include "ulvo_commandhistory.h"
#include "ulvo_narrowcast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <locale>
#include <tuple>

namespace ryn::testing
{
namespace
{

using kps::CodeBytes;
using kps::Item;

constexpr std::uint16_t kMathsChannel = 269;
// The value that holds a channel's script as UTF-16 text. Scaled channels of type 107 and logged
// fields can carry one too, not just items of type kMathsChannel.
constexpr std::uint16_t kScript = 4007;

// Low byte first, the order in which the code stores a float literal.
CodeBytes floatBytes(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

CodeBytes join(std::initializer_list<CodeBytes> parts)
{
    CodeBytes all;
    for (const CodeBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Widens char by char, which is right for ASCII; the scripts built here hold nothing else.
std::u16string wideOf(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A logger with one 4-byte message "S" whose fields are logged channels, and maths channels.
class MathCompilerTest : public ::testing::Test
{
protected:
    // The message gets a size of 4 bytes, which its datastore needs before a field can be read. A
    // test that wants a source without a size adds its own below m_sources.
    MathCompilerTest() : m_logger(m_setup.createLoggerItem())
    {
        m_sources = m_logger.add(kps::TID_SOURCE);
        m_message = m_sources.add(245, "S").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 4);
    }

    // Sets no 6075 value, so the field reads as unsigned unless the test adds one. Its type
    // decides opcodes and errors further down.
    Node addField(const std::string& name, std::uint16_t startBit, std::uint8_t bits) const
    {
        return m_message.add(246, name).u16(8054, startBit).u8(6074, bits);
    }
    // With present false the channel has no program of its own accord; it gets one when a compiled
    // channel refers to it or when its script forces it.
    Node addMaths(const std::string& name, const std::string& script, bool present = true) const
    {
        Node maths = m_logger.add(kMathsChannel, name).wide(kScript, wideOf(script));
        if (present)
            maths.u8(kps::VID_PRESENT, 1);
        return maths;
    }
    bool compile()
    {
        kps::MathCompiler compiler(Item(m_logger), m_issues);
        const bool result = compiler.compileAll();
        m_code = compiler.code();
        // Units come in program order, so position i here is the index that a call to that program
        // uses. A unit without a start counts as 0 to keep the positions aligned.
        for (const auto& unit : compiler.units())
            m_starts.push_back(unit->programStart.value_or(0));
        m_names.clear();
        for (const auto& unit : compiler.units())
            m_names.push_back(unit->name);
        return result;
    }
    CodeBytes program(std::size_t index) const
    {
        // A program has no stored length: it ends where the next one starts, and the last runs to
        // the end of the code. This holds when the units have real starts, so use it after a
        // compile that generated them.
        const std::size_t end = index + 1 < m_starts.size() ? m_starts[index + 1] : m_code.size();
        return CodeBytes(m_code.begin() + m_starts.at(index),
                         m_code.begin() + static_cast<std::ptrdiff_t>(end));
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> list;
        for (const kps::Issue& issue : m_issues.issues())
            list.push_back(ulvo::toUtf8(issue.text));
        return list;
    }
    static std::uint16_t indexOf(const Node& node)
    {
        // 0xFFFF stands for no program index, so a test can tell a channel that was not compiled
        // from one with index 0.
        return Item(node.item()).valueOr<std::uint16_t>(8207, 0xFFFF);
    }

    // Declared before the setup file and so destroyed after it, because the setup file clears the
    // history when it goes.
    ulvo::CommandHistory m_history;
    kps::SetupFile m_setup;
    kps::IssueList m_issues;
    Node m_logger;
    Node m_sources;
    Node m_message;
    CodeBytes m_code;
    std::vector<std::uint32_t> m_starts;
    std::vector<std::string> m_names;
};

TEST(MathInputs, NumberTextsAndRationalForms)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Ten significant digits with trailing zeros dropped: 9999999999 still fits and stays plain,
    // while 1e10 has eleven digits and switches to an exponent. 123456789012 is cut to
    // 1.234567890e+11 and loses its last zero. The sign of -0.0 is kept.
    for (const Case& c :
         {Case{0.1, "0.1"}, Case{1.0 / 3, "0.3333333333"}, Case{2.0, "2"}, Case{1.5e-10, "1.5e-10"},
          Case{-250.5, "-250.5"}, Case{123456789012.0, "1.23456789e+11"}, Case{0.0, "0"}, Case{-0.0, "-0"},
          Case{-7.0, "-7"}, Case{9999999999.0, "9999999999"}, Case{1e10, "1e+10"}, Case{-1e10, "-1e+10"}})
        EXPECT_EQ(kps::mathsNumberText(c.value), c.text) << c.value;
    struct Form
    {
        const wchar_t* expression;
        kps::RationalScaling scaling;
        std::string text;
    };
    // Long enough to outgrow a small fixed buffer, so the text has to be built whatever the length
    // of the expression.
    const std::wstring longInput(100, L'x');
    // The default scaling is the identity and gives back the bare expression without a call. The
    // other forms wrap it even if it is empty, and their numbers follow the same ten-digit rule.
    for (const Form& f :
         {Form{L"x", {}, "x"}, Form{L"__dsr_0()", {2, 1, 0, 1}, "rational1(__dsr_0(), 2, 1, 0, 1)"},
          Form{L"'A'", {-0.0, -250.5, 1, 0}, "rational1('A', -0, -250.5, 1, 0)"},
          Form{L"", {1.0 / 3, 1.5e-10, 0, 1}, "rational1(, 0.3333333333, 1.5e-10, 0, 1)"},
          Form{longInput.c_str(),
               {-1e10, 123456789012.0, 9999999999.0, -7},
               "rational1(" + std::string(100, 'x') + ", -1e+10, 1.23456789e+11, 9999999999, -7)"}})
        EXPECT_EQ(kps::rational1Text(f.expression, f.scaling), f.text.c_str()) << f.text;
}

// A program-wide locale with a decimal comma must not reach the logger's texts.
struct DecimalComma : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    // Groups of three, so that a stream using this locale would write 1234.5 as 1.234,5 and both
    // separators would show up in the comparison.
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

TEST(MathInputs, NumberTextsIgnoreTheProgramLocale)
{
    // The locale owns the facet passed to it and deletes it, so the plain new does not leak.
    // global() returns the locale it replaces, which is needed to put it back.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    EXPECT_EQ(kps::mathsNumberText(1234.5), "1234.5");
    EXPECT_EQ(kps::rational1Text(L"x", {0.1, 1.0 / 3, 2, 1.5e-10}),
              "rational1(x, 0.1, 0.3333333333, 2, 1.5e-10)");
    // The checks above are EXPECTs, which go on after a failure, so this line is reached and later
    // tests in the process get their own locale back.
    std::locale::global(previous);
}

TEST(MathParseStep, TheUnitKeepsItsTreeAndTheChannelsItNames)
{
    struct Case
    {
        const wchar_t* text;
        bool ok;
        bool root;
        std::vector<std::string> scaled;
        std::vector<std::string> source;
    };
    // Names are listed in the order of the text. 'C' stands inside raw() and so appears in source
    // but not in scaled. raw() without an argument parses into a tree and still fails, which is
    // why ok and root are separate columns.
    const Case cases[] = {
        {L"'B' * raw('C') + 'A'", true, true, {"B", "A"}, {"B", "C", "A"}},
        // A syntax error forms no tree and names no channel.
        {L"'A' +", false, false, {}, {}},
        {L"raw()", false, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ulvo::toUtf8(c.text));
        kps::CompileUnit unit;
        unit.name = "Boost";
        const MathCompileStatus status = kps::parseStep(unit, c.text, nullptr);
        EXPECT_EQ(status.ok, c.ok);
        EXPECT_EQ(unit.parseFailed, !c.ok);
        // Both objects exist even after a syntax error, so code that runs later may look into them
        // without testing for null. ASSERT is used because the lines below dereference them.
        ASSERT_TRUE(unit.script && unit.references);
        EXPECT_EQ(unit.script->root() != nullptr, c.root);
        EXPECT_EQ(unit.references->scaled, c.scaled);
        EXPECT_EQ(unit.references->source, c.source);
        EXPECT_TRUE(unit.references->scaledChannels.empty()) << "looked up by the compiler";
    }
}

// The unit needs just its item for this. The text wraps a read named after the order of asking,
// __dsr_0 and then __dsr_1, in the field's own scaling: factor 2 with offset 1, and 100 / x for
// the reciprocal one.
TEST_F(MathCompilerTest, InputExpressionsCarryTheChannelScaling)
{
    const Node linear = addField("Linear", 0, 16).real(1011, 2).real(1012, 1);
    const Node reciprocal = addField("Reciprocal", 16, 16).real(1011, 100).u8(1142, 1);
    kps::MathCompiler compiler(Item(m_logger), m_issues);
    kps::CompileUnit unit;
    unit.item = Item(linear.item());
    EXPECT_EQ(compiler.inputExpression(unit), "rational1(__dsr_0(), 2, 1, 0, 1)");
    unit.item = Item(reciprocal.item());
    EXPECT_EQ(compiler.inputExpression(unit), "rational1(__dsr_1(), 0, 100, 1, 0)");
    EXPECT_TRUE(m_issues.issues().empty());
    // One datastore for the message both fields lie in.
    EXPECT_EQ(Item(m_logger).childCount(kps::TID_DATASTORE), 1);
}

TEST_F(MathCompilerTest, ReadsAreFoundByTheirExactNamesOnly)
{
    const Node first = addField("First", 0, 8);
    const Node second = addField("Second", 8, 8);
    kps::MathCompiler compiler(Item(m_logger), m_issues);
    const ulvo::String names[] = {compiler.dataStoreReadFor(Item(first.item())),
                                  compiler.dataStoreReadFor(Item(second.item()))};
    ASSERT_EQ(names[1], "__dsr_1");
    EXPECT_NE(compiler.readNamed(names[0]), compiler.readNamed(names[1]));
    for (const ulvo::String& name : names)
        EXPECT_EQ(compiler.readNamed(name)->name(), name);
    // Names that a loose number parse would accept: __dsr_01 and __dsr_1x begin like read 1, and
    // 18446744073709551617 is 2^64 + 1, which wraps to 1 in 64 bits. A lookup that took them would
    // read the wrong field.
    for (const wchar_t* unknown : {L"__dsr_2", L"__dsr_01", L"__dsr_", L"__dsr_1x", L"__dsr_-1", L"__ft_0",
                                   L"dsr_0", L"__dsr_18446744073709551617"})
        EXPECT_EQ(compiler.readNamed(unknown), nullptr) << ulvo::toUtf8(unknown);
}

// T1 and T2 are separate items with the same breakpoints. The first expression writes the block
// into the code, 2 breakpoints of 8 bytes; the second finds it by content, names __ft_0 again and
// leaves the code size at 16. The reads differ, because the fields do.
TEST_F(MathCompilerTest, EqualFunctionTablesShareOneBlock)
{
    const auto addTable = [this](const std::string& name)
    {
        const Node table = m_logger.add(102, name);
        ulvocom::FunctionTable content;
        content.setEntries({{ulvocom::Var::fromSigned(0, ulvocom::Var::kI32), ulvocom::Var::fromDouble(0)},
                            {ulvocom::Var::fromSigned(10, ulvocom::Var::kI32), ulvocom::Var::fromDouble(5)}});
        content.writeBrindle(Brindle5::Item(table.item()));
        return table;
    };
    const Node first = addField("First", 0, 8);
    const Node second = addField("Second", 8, 8);
    // Slot 65 is where a field refers to the item that scales it, here a table. It lies just above
    // the 64 slots that dependencies may take.
    Item(first.item()).setReference(65, Item(addTable("T1").item()));
    Item(second.item()).setReference(65, Item(addTable("T2").item()));
    kps::MathCompiler compiler(Item(m_logger), m_issues);
    kps::CompileUnit unit;
    unit.item = Item(first.item());
    EXPECT_EQ(compiler.inputExpression(unit), "__ft_0(__dsr_0())");
    const std::size_t blockSize = compiler.code().size();
    EXPECT_EQ(blockSize, 2u * 8u);
    unit.item = Item(second.item());
    EXPECT_EQ(compiler.inputExpression(unit), "__ft_0(__dsr_1())");
    EXPECT_EQ(compiler.code().size(), blockSize);
    // A table built from an item takes the id it is given, here 7, and not one from the compiler's
    // numbering.
    const kps::MathCompilerFunctionTable fromItem(Item(addTable("T3").item()), 7);
    EXPECT_EQ(fromItem.name(), "__ft_7");
    EXPECT_EQ(fromItem.count(), 2);
}

// The message has no 1044 value. One cause gives three issues in this order: the source cannot be
// used, so the field has no input expression, so the channel that names it finds no input. The
// field must not keep an index.
TEST_F(MathCompilerTest, ASourceWithoutSizeIsReportedAndNotCompiled)
{
    const Node unsized = m_sources.add(245, "U").u8(kps::VID_LOGGING_UNIT, 1);
    const Node field = unsized.add(246, "F").u16(8054, 0).u8(6074, 8);
    addMaths("M", "'F' + 1");
    compile();
    const std::vector<std::string> expected = {
        "Channel Compiler: 'U' does not have a known source size and can't be used",
        "Maths Compiler: 'F': script not specified.", "Compiling Channel 'M': Channel not found: F"};
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(indexOf(field), 0xFFFF);
}

// Neither item lies below a source, so the index is 0xFFFF for none and an issue is added each
// time. Both items lack a name, and the text needs one from elsewhere to be of use.
TEST_F(MathCompilerTest, AnItemWithoutSourcesIsNamedByWhatItReferencesOrItsClass)
{
    const Node classed = m_logger.add(107).text(kps::VID_CLASS_NAME, "kps.channel");
    const Node pointing = m_logger.add(107);
    Item(pointing.item()).setReference(1, Item(m_logger.add(107, "Target").item()));
    kps::MathCompiler compiler(Item(m_logger), m_issues);
    EXPECT_EQ(compiler.sourceDatastoreIndex(Item(classed.item())), 0xFFFF);
    EXPECT_EQ(compiler.sourceDatastoreIndex(Item(pointing.item())), 0xFFFF);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"Channel Compiler: Could not find any sources for item 'kps.channel'",
                                        "Channel Compiler: Could not find any sources for item 'Target'"}));
}

TEST_F(MathCompilerTest, TheUnitSystemIsTheSetupFilesElseADefaultOne)
{
    EXPECT_EQ(kps::MathCompiler(Item(m_logger), m_issues).mathInfo().unitSystem, m_setup.unitSystem());
    // A bare session has no setup file around it, so the compiler has to supply a unit system
    // itself. The null check matters because the maths code is handed this pointer.
    Brindle5::LegacySession bare;
    const Item logger(Brindle5::Item::appendItem(bare.root(), kps::TID_LOGGER));
    EXPECT_NE(kps::MathCompiler(logger, m_issues).mathInfo().unitSystem, nullptr);
}

// floor() takes a real, and what a channel calls is typed only once it is generated.
TEST_F(MathCompilerTest, DependenciesOnChannelsWhoseTypeMattersAreKept)
{
    const Node field = addField("F", 0, 8).real(1011, 0.5);
    const Node floored = addMaths("M", "floor('F')");
    // The shift needs an integer and floor() a real, so both checks depend on the type of 'M',
    // which is not known when dependencies are collected. Judging the types at that point would
    // reject a valid script and drop its reference.
    const Node next = addMaths("N", "abs(if('M' > 1, 0x1, int(floor('M'))) >> 2)");
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list after a successful compile.
    EXPECT_TRUE(compile()) << texts().front();
    EXPECT_EQ(Item(floored.item()).reference(1), Item(field.item()));
    EXPECT_EQ(Item(next.item()).reference(1), Item(floored.item()));
    kps::IssueList issues;
    // A separate compiler with its own issue list: updating one channel alone, without a full
    // compile, must not report the open types either.
    EXPECT_TRUE(kps::MathCompiler(Item(m_logger), issues).updateChannelDependencies(Item(next.item())));
    EXPECT_EQ(issues.issues().size(), 0u);
}

TEST_F(MathCompilerTest, ProgramBytes)
{
    struct Case
    {
        const char* script;
        CodeBytes bytes;
    };
    // Hex literals are integers and decimal ones reals. In 0x1 + 2.5 the integer is pushed by 16,
    // 1, turned into a real by 70, and the sum and the end are the real forms 134 and 3, 11. In
    // the if, jumps count from their own opcode: 9 skips itself, its offset, the converted then
    // branch and the second jump, 2 + 3 + 2 = 7, stored as 7 * 4 = 0x1C; 8 skips 2 + 6 = 8, stored
    // as 0x20.
    const Case cases[] = {
        {"0x1 + 2.5", join({{16, 1, 70, 21}, floatBytes(2.5f), {72, 134, 3, 11}})},
        {"0x3 << 2", {16, 3, 87, 2, 3, 7}},
        {"-(0x2)", {16, 2, 80, 3, 7}},
        {"if(0x1, 0x1, 2.0)",
         join({{16, 1, 9, 0x1C, 16, 1, 70, 8, 0x20, 21}, floatBytes(2.0f), {72, 3, 11}})},
        {"min(0x1, 0.5)", join({{16, 1, 70, 21}, floatBytes(0.5f), {72, 162, 3, 11}})},
        {"0x1 < 0x2", {16, 1, 16, 2, 150, 100, 3, 3}},
        {"rational1(0x4, 0x2, 0x1, 0x0, 0x1)", join({{16,  4,  70, 64, 16,  2,  70, 140, 16,  1,   70, 134,
                                                      128, 16, 0,  70, 140, 16, 1,  70,  134, 143, 3,  11}})},
        {"floor(0.5)", join({{21}, floatBytes(0.5f), {72, 90, 3, 11}})},
        {"0.1", join({{22},
                      []
                      {
                          const auto bits = std::bit_cast<std::uint64_t>(0.1);
                          CodeBytes b;
                          for (int i = 0; i < 8; ++i)
                              b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
                          return b;
                      }(),
                      {3, 11}})},
    };
    // The channels do not refer to each other, so they compile in the order they are added and
    // program i belongs to case i.
    for (const Case& c : cases)
        addMaths(std::string("M") + std::to_string(&c - cases), c.script);
    EXPECT_TRUE(compile()) << (texts().empty() ? "" : texts().front());
    for (const Case& c : cases)
        EXPECT_EQ(program(static_cast<std::size_t>(&c - cases)), c.bytes) << c.script;
}

TEST_F(MathCompilerTest, AnElseBranchOfFortyBytesWidensTheSkip)
{
    // An else branch of 38 bytes: the skip's offset needs a second byte.
    std::string elseBranch = "0x1";
    // The first literal takes two bytes and each added term three, a literal and the addition, so
    // 2 + 12 * 3 = 38. One-byte offsets end at 31.
    for (int i = 0; i < 12; ++i)
        elseBranch += " + 0x1";
    addMaths("M", "if(0x1, 0x2, " + elseBranch + ")");
    ASSERT_TRUE(compile());
    const CodeBytes code = program(0);
    const std::size_t elseSize = 2 + 12 * 3;
    ASSERT_EQ(code.size(), 2 + 2 + 2 + 1 + 3 + elseSize + 2);
    // The skip of 8 counts itself, its two-byte offset and the else branch.
    const CodeBytes skip = kps::signedVarint(static_cast<std::int64_t>(3 + elseSize));
    EXPECT_EQ(skip.size(), 2u);
    EXPECT_EQ(code[7], 8);
    EXPECT_EQ(CodeBytes(code.begin() + 8, code.begin() + 10), skip);
    // The test jumps over the then branch, the placeholder and the whole skip.
    EXPECT_EQ(code[2], 9);
    EXPECT_EQ(code[3], kps::signedVarint(2 + 2 + 1 + 3)[0]);
}

TEST_F(MathCompilerTest, GeneratorErrors)
{
    // An unsigned field, for the cases where abs() and sgn() refuse the type.
    addField("U", 0, 16);
    struct Case
    {
        const char* script;
        const char* message;
    };
    // These scripts parse and fail when code is generated. Each gives one issue and the next
    // channel is still compiled, so the issues line up with the cases. $0 is refused because a
    // maths channel has no sample of its own.
    const Case cases[] = {
        {"floor(0x3)", "floor() called on integer value"},
        {"foo(1)", "Call not supported: 33"},
        {"raw(3)", "raw() can only be called on channel reference"},
        {"$1", "Input variable 1 not handled."},
        {"$0", "Input variable 0 not handled."},
        {"1.5 << 2", "Shift of floating point values is not supported 10"},
        {"1.5 & 1", "Bitwise operations on floating point values is not supported 14"},
        {"abs(1, 2)", "abs: expected 1 argument"},
        {"abs('U')", "abs() called on unsigned value"},
        // A failing branch fails the whole if, whatever the other branch gives.
        {"if(0x1, abs('U'), 0x2)", "abs() called on unsigned value"},
        {"sgn('U')", "sgn() on unsigned value: 33"},
        {"if(1, 2)", "if: expected 3 arguments"},
        {"rational1(1, 2)", "rational1: expected 5 arguments"},
        {"2 ** 3", "Instruction not supported 13"},
    };
    for (const Case& c : cases)
        addMaths(std::string("M") + std::to_string(&c - cases), c.script);
    EXPECT_FALSE(compile());
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back("Compiling Channel 'M" + std::to_string(&c - cases) + "': " + c.message);
    EXPECT_EQ(texts(), expected);
}

TEST_F(MathCompilerTest, TheFunctionListIsTheLibrarysBuiltinsAndTheRegisteredNames)
{
    addField("F", 0, 8);
    addMaths("M", "'F' + 1");
    kps::MathCompiler compiler(Item(m_logger), m_issues);
    const auto& functions = *compiler.mathInfo().functions;
    // The compiler offers a subset of the library's functions, each with the same name and
    // argument count. sin is not among them, so a script calling it cannot count on being compiled
    // for the logger.
    EXPECT_EQ(functions.count(), 12);
    const auto library = builtinMathFunctionModel();
    for (const auto& function : functions.elements())
        EXPECT_TRUE(library->findFunction(function->name, function->arity)) << ulvo::toUtf8(function->name);
    EXPECT_TRUE(functions.findFunction(L"rational1", 5));
    EXPECT_FALSE(functions.findFunction(L"sin", 1));
    compiler.compileAll();
    // Read again after the compile, which registers the datastore reads as functions without
    // arguments. Without that the text of an input expression could not be resolved.
    EXPECT_TRUE(compiler.mathInfo().functions->findFunction(L"__dsr_0", 0));
}

// A is met first, but its inputs have to be finished before it, so the order is C, B, A. C is not
// marked present and is compiled because B needs it.
TEST_F(MathCompilerTest, DependenciesComeFirst)
{
    const Node a = addMaths("A", "'B' + 0x1");
    const Node b = addMaths("B", "'C' * 0x2");
    const Node c = addMaths("C", "0x3", false);
    EXPECT_TRUE(compile());
    EXPECT_EQ(m_names, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(indexOf(a), 2);
    EXPECT_EQ(indexOf(b), 1);
    EXPECT_EQ(indexOf(c), 0);
    // 27, 1, 0 calls program 1, low byte of the index first, then 0x1 is pushed and added as an
    // integer. The opcode can be chosen because the type of 'B' is already known.
    EXPECT_EQ(program(2), (CodeBytes{27, 1, 0, 16, 1, 132, 3, 7}));
    EXPECT_EQ(Item(a.item()).reference(1), Item(b.item()));
    EXPECT_EQ(Item(b.item()).reference(1), Item(c.item()));
}

// Carriers handed over in two parts: a name held twice is the first holder's, and maths channels
// come after every carrier.
TEST_F(MathCompilerTest, ANameHeldTwiceIsTheFirstCarriersAcrossBothParts)
{
    const Node first = addField("F", 0, 8);
    const Node again = addField("F", 8, 8);
    const Node later = addField("R", 16, 8);
    addMaths("R", "0x1");
    const Node user = addMaths("U", "'F' + 'R'");
    // The first function hands over one carrier, the second the rest. 'F' is in both parts and 'R'
    // is also a maths channel, so the two references show both rules: the first holder wins, and a
    // carrier wins over a maths channel.
    kps::MathCompiler compiler(Item(m_logger), m_issues,
                               {[&] { return std::vector<Item>{Item(first.item())}; },
                                [&] {
                                    return std::vector<Item>{Item(again.item()), Item(later.item())};
                                }});
    EXPECT_TRUE(compiler.compileAll()) << texts().front();
    EXPECT_EQ(Item(user.item()).reference(1), Item(first.item()));
    EXPECT_EQ(Item(user.item()).reference(2), Item(later.item()));
}

// A logger whose source logs a 16-bit field "F".
Node loggerLoggingF(kps::SetupFile& setup)
{
    const Node logger(setup.createLoggerItem());
    logger.add(kps::TID_SOURCE)
        .add(245, "S")
        .u8(kps::VID_LOGGING_UNIT, 1)
        .u16(1044, 4)
        .add(246, "F")
        .u16(8054, 0)
        .u8(6074, 16);
    return logger;
}

std::vector<std::string> issueTexts(const kps::IssueList& issues)
{
    std::vector<std::string> texts;
    for (const kps::Issue& issue : issues.issues())
        texts.push_back(ulvo::toUtf8(issue.text));
    return texts;
}

// Each maths channel's references by name, slot by slot.
std::vector<std::vector<std::string>> referenceNames(const Item& logger)
{
    std::vector<std::vector<std::string>> names;
    for (int i = 0; i < logger.childCount(kMathsChannel); ++i)
    {
        names.emplace_back();
        const Item channel = logger.child(kMathsChannel, i);
        // Slots count from 1 and are filled without gaps, so the first missing record ends the
        // list.
        for (std::uint16_t slot = 1; channel.hasReferenceRecord(slot); ++slot)
            names.back().push_back(channel.reference(slot).name());
    }
    return names;
}

// What a whole compile of a logger gives: its units' names in order, the code and the issues.
struct Compiled
{
    std::vector<std::string> names;
    CodeBytes code;
    std::vector<std::string> issues;
};

// Returns copies of names, code and texts, so the result stays valid after the setup file it came
// from is gone.
Compiled compiledUnder(const Node& logger)
{
    kps::IssueList issues;
    kps::MathCompiler compiler(Item(logger.item()), issues);
    compiler.compileAll();
    Compiled result{{}, compiler.code(), issueTexts(issues)};
    for (const auto& unit : compiler.units())
        result.names.push_back(unit->name);
    return result;
}

// The references each maths channel's own update writes, one channel at a time.
void updateEachAlone(const Item& logger, kps::IssueList& issues)
{
    kps::MathCompiler each(logger, issues);
    // The compiler is shared between the channels, but each update starts from a single channel,
    // and this is the result that the passes over a whole logger are measured against.
    for (int i = 0; i < logger.childCount(kMathsChannel); ++i)
        each.updateChannelDependencies(logger.child(kMathsChannel, i));
}

// Texts of present channels are parsed ahead on helper threads while the passes run (the thread
// sanitizer lane watches them): a long chain, a syntax error and a missing input compile as when
// each text is parsed where the compile reaches it.
TEST(MathCompilerParsing, ManyPresentChannelsCompileAsAChainReachedFromItsEnd)
{
    // With allPresent each channel is a starting point and its text may be parsed ahead. Otherwise
    // just the end of the chain is one, and the rest are reached through their references. The
    // items are the same apart from the present mark.
    const auto compile = [](bool allPresent)
    {
        kps::SetupFile setup;
        const Node logger = loggerLoggingF(setup);
        constexpr int kChain = 60;
        for (int i = 0; i < kChain; ++i)
        {
            const std::string previous = i == 0 ? "F" : "M" + std::to_string(i - 1);
            const Node maths = logger.add(kMathsChannel, "M" + std::to_string(i))
                                   .wide(kScript, wideOf("'" + previous + "' * " + std::to_string(i)));
            if (allPresent || i == kChain - 1)
                maths.u8(kps::VID_PRESENT, 1);
        }
        logger.add(kMathsChannel, "Broken").wide(kScript, u"'M3' + * 1").u8(kps::VID_PRESENT, 1);
        logger.add(kMathsChannel, "Lost").wide(kScript, u"'Missing' + 'M7'").u8(kps::VID_PRESENT, 1);
        return compiledUnder(logger);
    };
    const Compiled ahead = compile(true);
    const Compiled reached = compile(false);
    // The field F, 60 chain channels, Broken and Lost. Asserted first, since two empty results
    // would compare equal as well.
    ASSERT_EQ(ahead.names.size(), 63u);
    EXPECT_EQ(ahead.names, reached.names);
    EXPECT_EQ(ahead.code, reached.code);
    EXPECT_EQ(ahead.issues, reached.issues);
    EXPECT_NE(std::find(ahead.issues.begin(), ahead.issues.end(),
                        "Expected: <term>, while parsing channel: Broken"),
              ahead.issues.end());
}

// The logged inputs a walk over every present channel puts off are parsed while it goes on, in
// batches, and settle as when each input is parsed in its turn: reached from the last channel,
// whose walk parses every text itself.
TEST(MathCompilerParsing, ManyLoggedInputsCompileAsWhenReachedFromTheLastChannel)
{
    const auto compile = [](bool allPresent)
    {
        kps::SetupFile setup;
        const Node logger(setup.createLoggerItem());
        const Node sources = logger.add(kps::TID_SOURCE);
        const Node message = sources.add(245, "S").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 8);
        sources.add(245, "U").u8(kps::VID_LOGGING_UNIT, 1).add(246, "Sizeless").u16(8054, 0).u8(6074, 8);
        constexpr int kChain = 300;
        for (int i = 0; i < kChain; ++i)
        {
            const std::string field = "L" + std::to_string(i);
            message.add(246, field).u16(8054, 0).u8(6074, 16).real(1011, 0.5 + i);
            const std::string previous = i == 0 ? "1" : "'M" + std::to_string(i - 1) + "'";
            // Two links of the chain get a bad input: one lies in a source without a size, the
            // other does not exist. The channels after them go on, so a failure in the middle must
            // not change what follows.
            const std::string input = i == 150 ? "'Sizeless'" : i == 200 ? "'Missing'" : "'" + field + "'";
            const Node maths = logger.add(kMathsChannel, "M" + std::to_string(i))
                                   .wide(kScript, wideOf(previous + " + " + input + " * 2"));
            if (allPresent || i == kChain - 1)
                maths.u8(kps::VID_PRESENT, 1);
        }
        return compiledUnder(logger);
    };
    const Compiled ahead = compile(true);
    const Compiled reached = compile(false);
    // 300 maths channels and 298 logged inputs, the 300 fields less the two that were replaced in
    // the scripts.
    ASSERT_EQ(ahead.names.size(), 598u);
    EXPECT_EQ(ahead.names, reached.names);
    EXPECT_EQ(ahead.code, reached.code);
    EXPECT_EQ(ahead.issues, reached.issues);
    // Issues from the walk come first and those from generating after them, each group in chain
    // order. Parsing in batches must not report an input earlier or later than a serial walk does.
    EXPECT_EQ(ahead.issues, (std::vector<std::string>{
                                "Channel Compiler: 'U' does not have a known source size and can't be used",
                                "Maths Compiler: 'Sizeless': script not specified.",
                                "Maths Compiler: Channel 'M200': could not find input 'Missing'",
                                "Compiling Channel 'M150': Channel not found: Sizeless",
                                "Compiling Channel 'M200': Channel not found: Missing"}));
}

// Inputs scaled every way the walk can read ahead, spread over sources whose datastores are made in
// the walk's order: without an issue the full compile keeps what the walk wrote, so the code, each
// input's program index and each source's datastore are those of a walk that reads every input in
// its turn. So it is where the datastores run out, and the walk reports the inputs it cannot read.
TEST(MathCompilerParsing, ScaledLoggedInputsWriteWhatTheWalkReachingEachWrites)
{
    // stored holds the program index of each field and then the datastore index of each source,
    // with 0xFFFF where there is none. Comparing it catches differences that leave the code the
    // same.
    struct Prepared
    {
        Compiled compiled;
        std::vector<int> stored;
    };
    const auto compile = [](bool allPresent, int datastoresHeld)
    {
        kps::SetupFile setup;
        const Node logger(setup.createLoggerItem());
        // Datastores that exist beforehand push up the indices of the new ones. With 0xFFFF - 6
        // held, the seven sources take 65529 to 65535, and the last value is the one that means
        // none.
        BL5_appendItems(logger.item(), kps::TID_DATASTORE, datastoresHeld);
        const Node sources = logger.add(kps::TID_SOURCE);
        std::vector<Node> messages;
        for (int m = 0; m < 7; ++m)
            messages.push_back(
                sources.add(245, "S" + std::to_string(m)).u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 8));
        const Node linear = logger.add(101).real(1011, 3).real(1012, -1);
        const Node passed = logger.add(120);
        std::vector<Node> fields;
        constexpr int kChain = 300;
        for (int i = 0; i < kChain; ++i)
        {
            const std::string field = "L" + std::to_string(i);
            // Steps of 3 through 7 sources visit them as 0, 3, 6, 2, 5, 1, 4, so datastores are
            // made in an order other than that of the items. An implementation that numbers them
            // by item order would give other indices.
            const Node input = messages[(i * 3) % messages.size()].add(246, field).u16(8054, 0).u8(6074, 16);
            // Six kinds of input: a factor alone, a linear scaling by reference, a factor of 1
            // that changes nothing, a reciprocal, a reference to an item without scaling values,
            // and a negative factor with an offset.
            switch (i % 6)
            {
            case 0:
                input.real(1011, 0.5 + i);
                break;
            case 1:
                Item(input.item()).setReference(65, Item(linear.item()));
                break;
            case 2:
                input.real(1011, 1);
                break;
            case 3:
                input.real(1011, 2).real(1012, 0.25).u8(1142, 1);
                break;
            case 4:
                Item(input.item()).setReference(65, Item(passed.item()));
                break;
            default:
                input.real(1011, -2).real(1012, 0.5 * i);
                break;
            }
            fields.push_back(input);
            const std::string previous = i == 0 ? "1" : "'M" + std::to_string(i - 1) + "'";
            const Node maths = logger.add(kMathsChannel, "M" + std::to_string(i))
                                   .wide(kScript, wideOf(previous + " - '" + field + "' + '" + field + "'"));
            if (allPresent || i == kChain - 1)
                maths.u8(kps::VID_PRESENT, 1);
        }
        Prepared prepared;
        try
        {
            prepared.compiled = compiledUnder(logger);
        }
        catch (const ulvo::Exception& e)
        {
            // An exception becomes text in the issues, so that both ways of compiling can still be
            // compared if one of them throws.
            prepared.compiled.issues.push_back(ulvo::toUtf8(e.message()));
        }
        for (const Node& node : fields)
            prepared.stored.push_back(Item(node.item()).valueOr<std::uint16_t>(8207, 0xFFFF));
        for (const Node& node : messages)
            prepared.stored.push_back(
                Item(node.item()).valueOr<std::uint16_t>(kps::VID_DATASTORE_INDEX, 0xFFFF));
        return prepared;
    };
    // With that many held, the last source's datastore takes the index that means none.
    for (const int held : {0, 0xFFFF - 6})
    {
        SCOPED_TRACE(held);
        const Prepared ahead = compile(true, held);
        const Prepared reached = compile(false, held);
        // Without held datastores there are 300 channels and 300 inputs. Otherwise the inputs of
        // the seventh source visited drop out, those with i % 7 == 6, which are 42 of 300, and 600
        // - 42 = 558.
        EXPECT_EQ(ahead.compiled.names.size(), held == 0 ? 600u : 558u);
        EXPECT_EQ(ahead.compiled.names, reached.compiled.names);
        EXPECT_EQ(ahead.compiled.code, reached.compiled.code);
        EXPECT_EQ(ahead.compiled.issues, reached.compiled.issues);
        EXPECT_EQ(ahead.compiled.issues.empty(), held == 0);
        EXPECT_EQ(ahead.stored, reached.stored);
    }
}

// Programs generated together on the helpers call one another as when generated one after
// another: many chains whose value types change along them (a call left untyped would skip a
// conversion or pick another opcode), one channel read by every chain, and a loop.
TEST(MathCompilerParsing, ChainsGeneratedTogetherCallEachOtherAsInTurn)
{
    constexpr int kChains = 12;
    constexpr int kDepth = 8;
    const auto compile = [](bool allPresent)
    {
        kps::SetupFile setup;
        const Node logger = loggerLoggingF(setup);
        logger.add(kMathsChannel, "Shared").wide(kScript, u"'F' * 0.5");
        // The steps yield integer, real, unsigned and real again, so the value type changes from
        // link to link. % is replaced by the name of the previous channel.
        const char* const steps[] = {"'%' + 0x1", "'%' * 2.5", "uint('%') >> 1", "int('%') - 'Shared'"};
        for (int chain = 0; chain < kChains; ++chain)
            for (int depth = 0; depth < kDepth; ++depth)
            {
                const std::string previous = "C" + std::to_string(chain) + "_" + std::to_string(depth - 1);
                // Even chains start with an integer, odd ones with the real 'Shared', so the same
                // step meets different input types.
                std::string script = chain % 2 == 0 ? "0x2" : "'Shared'";
                if (depth > 0)
                {
                    script = steps[(chain + depth) % 4];
                    script.replace(script.find('%'), 1, previous);
                }
                const Node maths =
                    logger.add(kMathsChannel, "C" + std::to_string(chain) + "_" + std::to_string(depth))
                        .wide(kScript, wideOf(script));
                if (allPresent || depth == kDepth - 1)
                    maths.u8(kps::VID_PRESENT, 1);
            }
        // The loop also calls into the middle of chain 3, which ties it to programs that may be
        // generated at the same time. Both of its channels are marked present in either mode.
        logger.add(kMathsChannel, "LoopA").wide(kScript, u"'LoopB' + 'C3_2'").u8(kps::VID_PRESENT, 1);
        logger.add(kMathsChannel, "LoopB").wide(kScript, u"'LoopA' * 2.0").u8(kps::VID_PRESENT, 1);
        kps::IssueList issues;
        kps::MathCompiler compiler(Item(logger.item()), issues);
        compiler.compileAll();
        std::vector<std::pair<std::string, std::uint32_t>> units;
        for (const auto& unit : compiler.units())
            units.emplace_back(unit->name, unit->programStart.value_or(0));
        return std::make_tuple(units, compiler.code(), issueTexts(issues));
    };
    const auto together = compile(true);
    const auto inTurn = compile(false);
    // F and Shared, 12 * 8 chain channels and the two of the loop.
    ASSERT_EQ(std::get<0>(together).size(), 2u + kChains * kDepth + 2u);
    EXPECT_EQ(std::get<0>(together), std::get<0>(inTurn));
    EXPECT_EQ(std::get<1>(together), std::get<1>(inTurn));
    EXPECT_EQ(std::get<2>(together), std::get<2>(inTurn));
    // Chain 1 starts real: its shift converts what it calls first, and the sum after a real
    // difference converts its literal.
    const auto& units = std::get<0>(together);
    // The position in units is the program index, so one lookup serves both to find a program and
    // to build the call to it.
    const auto at = [&units](const std::string& name)
    {
        return std::find_if(units.begin(), units.end(), [&](const auto& u) { return u.first == name; }) -
               units.begin();
    };
    const CodeBytes& code = std::get<1>(together);
    const auto program = [&](const std::string& name)
    {
        const auto index = static_cast<std::size_t>(at(name));
        // The next unit's start marks the end, so this cannot be used for the last unit. The chain
        // channels asked for below have the loop behind them.
        return CodeBytes(code.begin() + units[index].second, code.begin() + units[index + 1].second);
    };
    const auto calls = [&](const std::string& name)
    {
        const auto index = static_cast<std::uint16_t>(at(name));
        return CodeBytes{27, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8)};
    };
    // uint() of a real needs the conversion 68 before the unsigned shift 89, 1. If the type of
    // C1_0 were unknown at that moment, the conversion would be missing and the shift would work
    // on the bits of a real.
    EXPECT_EQ(program("C1_1"), join({calls("C1_0"), {68, 89, 1, 3, 3}}));
    // C1_2 subtracts a real and is real itself, so the literal 1 is converted by 70 and the real
    // addition 134 is chosen.
    EXPECT_EQ(program("C1_3"), join({calls("C1_2"), {16, 1, 70, 134, 3, 11}}));
}

// One compile for the whole dependency pass must write what compiling each channel alone writes:
// shared inputs, a loop, a missing input, a broken dependency, a raw read of a channel it does not
// compile, and stale references to drop.
TEST(MathDependencies, OnePassWritesWhatEachChannelAloneWrites)
{
    ulvo::CommandHistory history;
    const auto build = [](kps::SetupFile& setup)
    {
        const Node logger(setup.createLoggerItem());
        const Node message =
            logger.add(kps::TID_SOURCE).add(245, "S").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 4);
        const Node f1 = message.add(246, "F1").u16(8054, 0).u8(6074, 16);
        message.add(246, "F2").u16(8054, 16).u8(6074, 16);
        const std::pair<const char*, const char*> channels[] = {
            {"A", "'B' + 'F1'"}, {"B", "'C' * 2"},         {"C", "'F2' + 1"},      {"D", "'A' + 'C' + 'B'"},
            {"E", "'X' + 1"},    {"P", "'Q' + 1"},         {"Q", "'P' + 'C'"},     {"S", "1 +"},
            {"T", "'S' + 'C'"},  {"R", "raw('C') + 'F1'"}, {"U", "raw('C') + 'C'"}};
        for (const auto& [name, script] : channels)
            logger.add(kMathsChannel, name).wide(kScript, wideOf(script)).u8(kps::VID_PRESENT, 1);
        // Three stale references to F1 on each channel. A channel with fewer inputs, or with a
        // broken script, has to lose the surplus ones, which a tree without references would not
        // show.
        for (int i = 0; i < Item(logger.item()).childCount(kMathsChannel); ++i)
            for (std::uint16_t slot = 1; slot <= 3; ++slot)
                Item(logger.item()).child(kMathsChannel, i).setReference(slot, Item(f1.item()));
        return Item(logger.item());
    };
    kps::SetupFile onePass;
    kps::SetupFile alone;
    const Item onePassLogger = build(onePass);
    const Item aloneLogger = build(alone);
    kps::IssueList issues;
    kps::MathCompiler(onePassLogger, issues).updateDependencies();
    updateEachAlone(aloneLogger, issues);
    // Program indices are the full compile's to give.
    kps::clearProgramIndices(onePassLogger);
    kps::clearProgramIndices(aloneLogger);
    EXPECT_TRUE(compareItemSubtrees(onePassLogger.handle(), aloneLogger.handle()));
    const Item d = onePassLogger.child(kMathsChannel, 3);
    // References follow the order of names in the script 'A' + 'C' + 'B', not the order in which
    // the channels were compiled.
    EXPECT_EQ(d.reference(1).name(), "A");
    EXPECT_EQ(d.reference(2).name(), "C");
    EXPECT_EQ(d.reference(3).name(), "B");
    // T names the broken S and ends without references, although 'C' would be found. R reads 'C'
    // raw and would not compile it alone; in the one pass other channels do, and R must still come
    // out as it does alone. So one unusable input drops the whole list.
    EXPECT_FALSE(onePassLogger.child(kMathsChannel, 8).hasReferenceRecord(1));
    EXPECT_FALSE(onePassLogger.child(kMathsChannel, 9).hasReferenceRecord(1));
}

// With enough channels the logged inputs are parsed on the helpers after the walk; every channel
// must still get the references its own update gives it: scaled inputs whose texts hold
// exponents, an input without a size, a broken script over a logged input, and a loop.
TEST(MathDependencies, ManyLoggedInputsWriteWhatEachChannelAloneWrites)
{
    ulvo::CommandHistory history;
    const auto build = [](kps::SetupFile& setup)
    {
        const Node logger(setup.createLoggerItem());
        const Node sources = logger.add(kps::TID_SOURCE);
        const Node message = sources.add(245, "S").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 64);
        sources.add(245, "U").u8(kps::VID_LOGGING_UNIT, 1).add(246, "Sizeless").u16(8054, 0).u8(6074, 8);
        for (int k = 0; k < 24; ++k)
        {
            const std::string field = "L" + std::to_string(k);
            // Factors of 1e20 and 1 / 3 and offsets of -1.5e-10 put exponents and long fractions
            // into the input texts, which are then parsed as scripts. 24 fields of 16 bits take 48
            // of the 64 bytes.
            message.add(246, field)
                .u16(8054, static_cast<std::uint16_t>(16 * k))
                .u8(6074, 16)
                .real(1011, k % 3 == 0   ? 1e20
                            : k % 3 == 1 ? 1.0 / 3
                                         : 2)
                .real(1012, k % 2 == 0 ? -1.5e-10 : 0);
            // Channel 5 breaks off, 9 uses the field without a size, 12 refers to a later channel,
            // and 20 and 21 form a loop. The others use their own field.
            const std::string script = k == 5    ? "'L5' +"
                                       : k == 9  ? "'Sizeless' + 'L9'"
                                       : k == 12 ? "'L12' + 'L3' + 'N13'"
                                       : k == 20 ? "'L20' + 'N21'"
                                       : k == 21 ? "'L21' + 'N20'"
                                                 : "'" + field + "' * 2";
            logger.add(kMathsChannel, "N" + std::to_string(k))
                .wide(kScript, wideOf(script))
                .u8(kps::VID_PRESENT, 1);
        }
        return Item(logger.item());
    };
    kps::SetupFile full;
    kps::SetupFile alone;
    const Item fullLogger = build(full);
    const Item aloneLogger = build(alone);
    kps::IssueList issues;
    kps::MathCompiler(fullLogger, issues).compileAll();
    updateEachAlone(aloneLogger, issues);
    const auto written = referenceNames(fullLogger);
    EXPECT_EQ(written, referenceNames(aloneLogger));
    EXPECT_EQ(written[12], (std::vector<std::string>{"L12", "L3", "N13"}));
    // Channel 5 has a syntax error and 9 an input that cannot be read. Neither keeps a partial
    // list, though 'L5' and 'L9' exist.
    EXPECT_TRUE(written[5].empty());
    EXPECT_TRUE(written[9].empty());
}

// Compiling again after edits, through an index of the references: a channel whose inputs stay
// keeps its references, one whose input changed or that lost inputs gets what its own update gives.
TEST(MathDependencies, CompilingAgainWritesWhatEachChannelAloneWrites)
{
    const auto build = [](kps::SetupFile& setup)
    {
        const Node logger(setup.createLoggerItem());
        const Node message =
            logger.add(kps::TID_SOURCE).add(245, "S").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 64);
        for (int k = 0; k < 24; ++k)
        {
            message.add(246, "L" + std::to_string(k))
                .u16(8054, static_cast<std::uint16_t>(16 * k))
                .u8(6074, 16);
            const std::string previous = k == 0 ? "1" : "'N" + std::to_string(k - 1) + "'";
            logger.add(kMathsChannel, "N" + std::to_string(k))
                .wide(kScript, wideOf("'L" + std::to_string(k) + "' + " + previous))
                .u8(kps::VID_PRESENT, 1);
        }
        const Item item(logger.item());
        kps::IssueList issues;
        kps::MathCompiler(item, issues).compileAll();
        // Changes the texts after the first compile and leaves the references as they were, so the
        // second compile starts from stale ones. Channel 3 gets another input, 7 and 9 lose one
        // each, 8 loses both, and 10 is left alone.
        for (const auto& [k, script] : {std::pair{3, "'L4' + 'N2'"}, {7, "'L7' * 2"}, {8, "3"}, {9, "'N8'"}})
            BL5_setUtf16(item.child(kMathsChannel, k).handle(), kScript, wideOf(script).c_str());
        return item;
    };
    kps::SetupFile full;
    kps::SetupFile alone;
    const Item fullLogger = build(full);
    const Item aloneLogger = build(alone);
    kps::IssueList issues;
    {
        // The index lives for the one compile that is to work through it and is gone before the
        // other tree is updated.
        const kps::ReferenceIndex index(fullLogger);
        kps::MathCompiler(fullLogger, issues).compileAll();
    }
    updateEachAlone(aloneLogger, issues);
    const auto written = referenceNames(fullLogger);
    EXPECT_EQ(written, referenceNames(aloneLogger));
    EXPECT_EQ(written[3], (std::vector<std::string>{"L4", "N2"}));
    EXPECT_EQ(written[7], (std::vector<std::string>{"L7"}));
    EXPECT_TRUE(written[8].empty());
    // Its script did not change, so the references of the first compile are still right, even
    // though its input N9 was edited.
    EXPECT_EQ(written[10], (std::vector<std::string>{"L10", "N9"}));
}

// A is entered first and asks for B, which asks for A while A is still open. That is where the
// loop is noticed and reported on A; B is then finished first with index 0, and A gets 1.
TEST_F(MathCompilerTest, CircularReferencesAreReportedAndStillCompiled)
{
    const Node a = addMaths("A", "'B' + 1");
    const Node b = addMaths("B", "'A' + 1");
    compile();
    ASSERT_FALSE(texts().empty());
    EXPECT_EQ(texts().back(), "Maths Compiler: Circular dependency detected for channel 'A'");
    EXPECT_EQ(m_issues.issues().back().item, Item(a.item()));
    EXPECT_EQ(indexOf(b), 0);
    EXPECT_EQ(indexOf(a), 1);
    // B's program calls index 1, a program that comes after it. A call holds an index and not an
    // address, so it can be written before the target exists.
    EXPECT_EQ(program(0)[0], 27);
    EXPECT_EQ(program(0)[1], 1);
}

TEST_F(MathCompilerTest, WhatGetsCompiled)
{
    const Node unused = addMaths("Unused", "1", false);
    // The first line of the script forces a program although the channel is not marked present.
    // The text has to match in full: the one with a letter missing has no effect.
    const Node forced = addMaths("Forced", "#kpd-force-compile\n2", false);
    const Node almost = addMaths("Almost", "#kpd-force-compil\n3", false);
    // An index from an earlier compile on a field that no channel uses. Left in place, it would
    // point at some other program or at none.
    const Node stale = addField("Stale", 0, 8).u16(8207, 7);
    compile();
    EXPECT_EQ(indexOf(unused), 0xFFFF);
    EXPECT_EQ(indexOf(forced), 0);
    EXPECT_EQ(indexOf(almost), 0xFFFF);
    EXPECT_EQ(indexOf(stale), 0xFFFF);
    // What an earlier compile gave a program loses it once it is no longer compiled.
    forced.wide(kScript, u"2");
    almost.wide(kScript, u"#kpd-force-compile\n3");
    compile();
    EXPECT_EQ(indexOf(forced), 0xFFFF);
    EXPECT_EQ(indexOf(almost), 0);
}

// With programs enough to generate them on the helpers beside the walk for index properties:
// what the walk compiles and drops still counts, down to a program calling a channel only the
// walk compiles.
TEST_F(MathCompilerTest, ManyProgramsStillGetWhatTheWalkCompiles)
{
    // raw() does not make 'Forced' a dependency that is compiled first, so P3 calls a channel that
    // gets its index later in the walk. The digits after 0x read as hex, and their values do not
    // matter here.
    for (int k = 0; k < 24; ++k)
        addMaths("P" + std::to_string(k), k == 3 ? "raw('Forced') + 1" : "0x" + std::to_string(k + 1));
    const Node forced = addMaths("Forced", "#kpd-force-compile\n2", false);
    const Node stale = addField("Stale", 0, 8).u16(8207, 7);
    EXPECT_TRUE(compile()) << texts().front();
    EXPECT_EQ(indexOf(forced), 24);
    EXPECT_EQ(indexOf(stale), 0xFFFF);
    const CodeBytes calls{27, 24, 0};
    const CodeBytes p3 = program(3);
    // Searches for the call to program 24, the index that 'Forced' takes behind the 24 present
    // channels. Generating P3 too early would leave the call without it.
    EXPECT_NE(std::search(p3.begin(), p3.end(), calls.begin(), calls.end()), p3.end());
}

// The dependency update compiles the logger's channels with a maths scaling as well; the full
// compile makes programs only of what it needs, in its own order.
TEST_F(MathCompilerTest, ChannelsOnlyTheDependencyUpdateCompiledGetNoProgram)
{
    addField("F", 0, 8);
    const Node a = addMaths("A", "0x1 + 'F'");
    const Node unused = addMaths("NP", "0x2", false);
    const Node forced = addMaths("FC", "#kpd-force-compile\n'NP' + 1", false);
    // A scaled channel that is not logged: the dependency update reads its script and writes its
    // reference to NP, but it gets no program. NP itself has one because FC, which is forced,
    // calls it.
    const Node channel = m_logger.add(107, "CH").u16(8064, 130).wide(kScript, u"'NP' * 2");
    EXPECT_TRUE(compile()) << texts().front();
    EXPECT_EQ(m_names, (std::vector<std::string>{"F", "A", "NP", "FC"}));
    EXPECT_EQ(indexOf(a), 1);
    EXPECT_EQ(indexOf(unused), 2);
    EXPECT_EQ(indexOf(forced), 3);
    EXPECT_EQ(indexOf(channel), 0xFFFF);
    EXPECT_EQ(Item(channel.item()).reference(1), Item(unused.item()));
    // F is unsigned, so the integer literal is added with the unsigned form 133. 27, 0, 0 calls F,
    // which comes first because A needs it.
    EXPECT_EQ(program(1), (CodeBytes{16, 1, 27, 0, 0, 133, 3, 3}));
}

// Nothing else compiles an unlogged scaled channel, so only the update can tell what is wrong.
TEST_F(MathCompilerTest, AScaledChannelOnlyTheUpdateCompilesKeepsItsIssues)
{
    m_logger.add(107, "Broken").u16(8064, 130).wide(kScript, u"1 +");
    m_logger.add(107, "Lost").u16(8064, 130).wide(kScript, u"'Nowhere' * 2");
    // The compile succeeds because neither channel gets a program, yet their four errors are kept.
    // Preparing the same setup fails on them, so the result of the compile alone does not tell
    // whether the setup is ready.
    EXPECT_TRUE(compile());
    EXPECT_EQ(m_issues.errorCount(), 4u);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"Expected: <term>, while parsing channel: Broken",
                                        "Compiling Channel 'Broken': Could not generate code for 'Broken'",
                                        "Maths Compiler: Channel 'Lost': could not find input 'Nowhere'",
                                        "Compiling Channel 'Lost': Channel not found: Nowhere"}));
    kps::IssueList issues;
    EXPECT_FALSE(m_setup.prepareForLogger(issues));
}

TEST_F(MathCompilerTest, TheCompilerGeneratesOneUnitOrOneNodeOnItsOwn)
{
    const Node sum = addMaths("Sum", "0x1 + 2.5");
    const Node bad = addMaths("Bad", "floor(0x3)");
    kps::MathCompiler compiler(Item(m_logger), m_issues);
    // compileChannel parses and makes the unit but writes no code. It has to run first, since
    // findUnit and the generate calls work on the unit it leaves.
    compiler.compileChannel(Item(sum));
    compiler.compileChannel(Item(bad));
    kps::CompileUnit* unit = compiler.findUnit(Item(sum));
    ASSERT_TRUE(unit && unit->script);
    EXPECT_TRUE(compiler.generateProgram(*unit).ok);
    const CodeBytes body = join({{16, 1, 70, 21}, floatBytes(2.5f), {72, 134}});
    EXPECT_EQ(compiler.code(), join({body, {3, 11}}));
    EXPECT_EQ(unit->programStart, 0u);
    EXPECT_EQ(unit->resultType, kps::MathValueType::Real);
    // Generating a node appends its code without the end 3, 11 that generateProgram adds, so the
    // body appears a second time without it.
    EXPECT_TRUE(compiler.generate(unit->script->root()).ok);
    EXPECT_EQ(compiler.code(), join({body, {3, 11}, body}));
    EXPECT_FALSE(compiler.generateProgram(*compiler.findUnit(Item(bad))).ok);
    // The error comes when the program is generated. Compiling the channel before had nothing to
    // report, because the script is valid in form.
    EXPECT_EQ(texts(), std::vector<std::string>{"Compiling Channel 'Bad': floor() called on integer value"});
}

TEST_F(MathCompilerTest, ACompilerUsedAgainReadsScriptsChangedSince)
{
    const Node maths = addMaths("M", "0x2 + 0x3");
    kps::MathCompiler compiler(Item(m_logger), m_issues);
    ASSERT_TRUE(compiler.compileAll());
    const CodeBytes before = compiler.code();
    // Same length, so only the text tells them apart.
    maths.wide(kScript, u"0x2 + 0x4");
    // The second run must not reuse the tree of the old text. A fresh compiler on the same items
    // gives the yardstick, which also shows that the code of the first run is not left in front of
    // the new one.
    ASSERT_TRUE(compiler.compileAll());
    const CodeBytes after = compiler.code();
    ASSERT_TRUE(compile());
    EXPECT_EQ(after, m_code);
    EXPECT_NE(after, before);
}

TEST_F(MathCompilerTest, ASyntaxErrorStillStoresTheCode)
{
    addMaths("Good", "1");
    addMaths("Bad", "1 +");
    // False tells of the error, but the code item and its offset table are written all the same.
    // 8206 is the format with 16-bit offsets.
    EXPECT_FALSE(compile());
    ASSERT_EQ(m_issues.errorCount(), 2u);
    EXPECT_NE(texts()[0].find(", while parsing channel: Bad"), std::string::npos) << texts()[0];
    EXPECT_EQ(texts()[1], "Compiling Channel 'Bad': Could not generate code for 'Bad'");
    const Item code = Item(m_logger.item()).child(294, 0);
    ASSERT_TRUE(code.isAttached());
    EXPECT_EQ(code.child(293, 0).valueOr<std::uint16_t>(8061, 0), 8206);
}

TEST_F(MathCompilerTest, SeventyDependenciesKeepSixtyFourReferences)
{
    std::string script = "0";
    for (int i = 0; i < 70; ++i)
    {
        addMaths("D" + std::to_string(i), std::to_string(i), false);
        script += " + 'D" + std::to_string(i) + "'";
    }
    const Node sum = addMaths("Sum", script);
    compile();
    const Item item(sum.item());
    // D0 is in slot 1, so slot 64 holds D63. The six dependencies beyond it are dropped with one
    // warning and not an error. Slot 65 has to stay free, because an item's scaling reference goes
    // there.
    EXPECT_EQ(item.reference(64).name(), "D63");
    EXPECT_FALSE(item.hasReferenceRecord(65));
    const std::vector<std::string> expected = {"Maths channel 'Sum' depends on more than 64 channels"};
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(m_issues.warningCount(), 1u);
}

// F is compiled from an input expression built out of its scaling, G from its own script, where $0
// stands for its sample. Both programs start with the same read of the datastore.
TEST_F(MathCompilerTest, LoggedInputsReadTheirDatastore)
{
    // A signed 12-bit field at bit 4, scaled 2 x + 1: once as an input expression, once by a
    // script of its own that reads $0.
    addField("F", 4, 12).u8(6075, 0).real(1011, 2).real(1012, 1);
    addField("G", 4, 12).u8(6075, 0).real(1011, 2).real(1012, 1).u16(8064, 130).wide(kScript, u"$0");
    addMaths("M", "'F' + 'G'");
    ASSERT_TRUE(compile()) << texts().front();
    ASSERT_EQ(m_names, (std::vector<std::string>{"F", "G", "M"}));
    // Two bytes from offset 0, right by 4, masked to 12 bits, sign-extended from bit 11.
    const CodeBytes read = {23, 0, 0, 2, 0, 88, 4, 20, 0xFF, 0x0F, 147, 93, 11};
    // The text's literals are not typed before they are generated: the whole form.
    const auto real = [](float value) { return join({{21}, floatBytes(value), {72}}); };
    // The whole form of (2 x + 1) / (0 x + 1). The read gives an integer, so 70 turns it into a
    // real before it is used.
    EXPECT_EQ(program(0), join({read,
                                {70, 64},
                                real(2),
                                {140},
                                real(1),
                                {134, 128},
                                real(0),
                                {140},
                                real(1),
                                {134, 143, 3, 11}}));
    // $0 is scaled by 2 x + 1 directly, without the denominator, so the program is shorter and
    // gives the same value.
    EXPECT_EQ(program(1),
              join({read, {70, 21}, floatBytes(2.0f), {72, 140, 21}, floatBytes(1.0f), {72, 134, 3, 11}}));
    // Both inputs are already real, so the two calls are added without a conversion in between.
    EXPECT_EQ(program(2), (CodeBytes{27, 0, 0, 27, 1, 0, 134, 3, 11}));
}

TEST_F(MathCompilerTest, LogGroupChannelsCompileInTheFirstSetupFormats)
{
    const Node field = addField("F", 0, 8);
    const Node group = m_logger.add(kps::TID_LOG_GROUP, "G");
    Item(group.add(100).item()).setReference(1, Item(field.item()));
    compile();
    EXPECT_EQ(indexOf(field), 0xFFFF);
    // The same tree is compiled twice. With this value on the logger, a channel named by a log
    // group is compiled even though no maths channel uses it; without it the group has no effect
    // on the maths.
    m_logger.u16(8038, 1);
    compile();
    EXPECT_EQ(indexOf(field), 0);
    EXPECT_TRUE(m_issues.issues().empty()) << texts().front();
}

TEST_F(MathCompilerTest, PreparingCompilesInOneUndoStep)
{
    addField("F", 0, 8);
    addMaths("M", "'F' * 2");
    // A copy taken before anything is compiled, to compare with after the undo.
    const std::unique_ptr<kps::SetupFile> before = kps::SetupFile::copyOfLogger(m_logger);
    // Attached after the tree was built, so the one entry expected below is the preparation and
    // not the set-up of the test.
    m_setup.attachUndoHandler(m_history);
    EXPECT_TRUE(m_setup.prepareForLogger(m_issues)) << texts().front();
    EXPECT_TRUE(Item(m_logger.item()).child(294, 0).isAttached());
    ASSERT_EQ(m_history.count(), 1);
    EXPECT_EQ(m_history.text(m_history.index(1, 0), ulvo::RoleText), "Prepare for Logger");
    {
        kps::SetupUndoScope scope(&m_setup);
        m_history.undo();
    }
    // The undo has to take back the code, the indices, the datastores and the references together,
    // or the subtrees would differ.
    EXPECT_TRUE(compareItemSubtrees(m_logger, before->loggerItem()));
}

// 130 breakpoints exceed what a function table takes, and its constructor throws. compileMaths
// turns that into a false result with the message as an issue, so callers need not catch it. M is
// there to make the compiler reach F and its table.
TEST_F(MathCompilerTest, ACompileFailureBecomesAnIssue)
{
    const Node table = m_logger.add(102, "Big");
    ulvocom::FunctionTable content;
    std::vector<ulvocom::FunctionTable::Entry> entries;
    for (int i = 0; i < 130; ++i)
        entries.push_back({ulvocom::Var::fromSigned(i, ulvocom::Var::kI32), ulvocom::Var::fromDouble(i)});
    content.setEntries(entries);
    content.writeBrindle(Brindle5::Item(table.item()));
    Item(addField("F", 0, 8).item()).setReference(65, Item(table.item()));
    addMaths("M", "'F'");
    EXPECT_FALSE(m_setup.compileMaths(m_issues));
    const std::vector<std::string> expected = {"MathCompilerFunctionTable too large: max 128 elements"};
    EXPECT_EQ(texts(), expected);
}

} // namespace
} // namespace ryn::testing
