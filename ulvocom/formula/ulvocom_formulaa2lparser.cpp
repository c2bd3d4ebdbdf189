/*
 * Translates formula text into instructions for a FormulaA2LVM in one pass, by recursive descent
 * without a syntax tree. Every full expression enters through conditional, which descends through
 * the binary levels to unary and primary; operands are emitted before their operator, giving
 * postfix order. Tokens come from the topmost scanner, and a system constant pushes another one
 * for its own text. A method that returns false ends the parse, while unknown items and functions
 * are only reported and parsing goes on, so parse checks the error count too.
 */
#include "ulvocom_formulaa2lparser.h"

#include "ulvocom_formulaa2lvm.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_table.h"

#include "ulvo_parser_sourcestack.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace ulvocom
{
namespace
{

namespace a2l = ulvo::parsers::lang_formula_a2l;
using ulvo::parsers::Diagnostic;
using ulvo::parsers::SourceLocation;
using ulvo::parsers::Token;

constexpr std::int32_t kNotFound = 2005;
constexpr std::int32_t kTooDeep = 3013;
// Literals and input variable numbers are read from at most this many characters.
constexpr std::size_t kNumberTextLimit = 63;

struct FunctionEntry
{
    std::uint32_t number;
    std::uint32_t minimum;
    std::uint32_t maximum;
};

// A function's number is its position in names, counted from 0, and goes into the call
// instruction. Inserting or reordering names therefore changes the numbers, and also the positions
// 6 (atan2) and 18 (pow) that are tested below.
const std::unordered_map<std::string, FunctionEntry>& functionTable()
{
    static const std::unordered_map<std::string, FunctionEntry> table = []
    {
        static constexpr std::array names{"sin",  "cos",   "tan",  "asin",  "acos",  "atan",  "atan2",
                                          "sinh", "cosh",  "tanh", "asinh", "acosh", "atanh", "exp",
                                          "log",  "log10", "sqrt", "abs",   "pow",   "hex",   "phy",
                                          "min",  "max",   "arg",  "interp"};
        std::unordered_map<std::string, FunctionEntry> made;
        for (std::uint32_t i = 0; i < names.size(); ++i)
        {
            const std::uint32_t arguments = i == 6 || i == 18 ? 2 : 1;
            made.emplace(names[i], FunctionEntry{i, arguments, arguments});
        }
        // Replaces the entry the loop made for interp: the same number 24, but at least 2
        // arguments and practically no upper limit.
        made["interp"] = {24, 2, UINT32_MAX};
        return made;
    }();
    return table;
}

// One level of nesting for as long as it lives.
struct Level
{
    explicit Level(int& depth) : depth(++depth) {}
    ~Level() { --depth; }
    // A copy would decrement the shared counter a second time for a single increment.
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    int& depth;
};

// Lowest precedence first; each level's operands are the next level, the last one's are unary.
const std::array<std::vector<a2l::Symbol>, 10>& binaryLevels()
{
    static const std::array<std::vector<a2l::Symbol>, 10> levels{
        {{a2l::LogicalOr},
         {a2l::LogicalAnd},
         {a2l::BitOr},
         {a2l::Xor},
         {a2l::And},
         {a2l::EqOp, a2l::NeOp},
         {a2l::LtOp, a2l::LeOp, a2l::GtOp, a2l::GeOp},
         {a2l::ShiftLeft, a2l::ShiftRight},
         {a2l::Plus, a2l::Minus},
         {a2l::Star, a2l::Slash, a2l::Percent}}};
    return levels;
}

std::string limited(const std::string& text)
{
    return text.substr(0, kNumberTextLimit);
}

// Names are widened byte by byte; a byte that is not printable ASCII becomes "?".
ulvo::String widened(const std::string& name)
{
    ulvo::String wide;
    for (const unsigned char c : name)
        wide += c >= 0x20 && c < 0x7F ? static_cast<wchar_t>(c) : L'?';
    return wide;
}

} // namespace

struct FormulaA2LParser::Scanner
{
    // The stack receives pointers into text, so the string has to outlive the scanner: parse
    // relies on its caller's argument, systemConstant on the entry in m_constantTexts.
    Scanner(const std::string& text, const std::string& name, ulvo::parsers::Reporter* reporter)
    {
        stack.pushSource(text.data(), text.data() + text.size(), name);
        lexer = std::make_unique<a2l::Lexer>(stack, reporter);
    }

    ulvo::parsers::SourceStack stack;
    std::unique_ptr<a2l::Lexer> lexer;
};

// Every diagnostic is passed on, but only codes below kWarning are counted, so parse can succeed
// with warnings.
void FormulaA2LParser::Counter::report(const Diagnostic& diagnostic)
{
    if (diagnostic.code != ulvo::parsers::kNoError && diagnostic.code < ulvo::parsers::kWarning)
        ++m_errors;
    if (m_target)
        m_target->report(diagnostic);
}

FormulaA2LParser::FormulaA2LParser(FormulaA2LVM& target, ICalibration* owner,
                                   ulvo::parsers::Reporter* reporter)
    : m_target(target), m_owner(owner), m_reporter(reporter)
{
}

FormulaA2LParser::~FormulaA2LParser() = default;

bool FormulaA2LParser::parse(const std::string& text)
{
    m_scanners.push_back(std::make_unique<Scanner>(text, "formula", &m_reporter));
    const bool parsed = conditional();
    if (!parsed)
        reportExpected(Symbol::Expression);
    return parsed && m_reporter.errors() == 0;
}

a2l::Lexer& FormulaA2LParser::lexer()
{
    return *m_scanners.back()->lexer;
}

// Comments are skipped here and nowhere else. Grammar decisions have to use current(), because
// lexer().symbol() may still be a comment.
FormulaA2LParser::Symbol FormulaA2LParser::current()
{
    while (lexer().symbol() == Symbol::Comment)
        lexer().nextToken();
    return lexer().symbol();
}

void FormulaA2LParser::advance()
{
    lexer().nextToken();
}

bool FormulaA2LParser::expect(Symbol symbol)
{
    if (current() == symbol)
    {
        advance();
        return true;
    }
    reportExpected(symbol);
    return false;
}

void FormulaA2LParser::reportExpected(Symbol symbol)
{
    // Once an error has stopped the input, every level that gives up would say the same again.
    if (m_aborted || !lexer().isActive())
        return;
    lexer().reportExpected<Symbol>(symbol, lexer().token());
}

void FormulaA2LParser::reportError(const std::string& message, std::int32_t code, const SourceLocation& where)
{
    if (!m_aborted)
        m_reporter.report(Diagnostic(std::string(message), code, where));
}

// The lookup uses the topmost scanner's source, so a token's location has to be taken while the
// scanner it came from is on top.
SourceLocation FormulaA2LParser::locationOf(const Token& token)
{
    return lexer().source().location(token.view);
}

// The jump targets are unknown when the jumps are emitted, so both start as 0 and are filled in at
// the end as absolute instruction indexes. For "X1 ? 5 : 7" the code is 0 input, 1 JumpIfZero, 2
// number 5, 3 Jump, 4 number 7; JumpIfZero gets 4, the start of the second branch, and Jump gets
// 5, just past it. Both branches call conditional again, so "a ? b : c ? d : e" groups to the
// right.
bool FormulaA2LParser::conditional()
{
    const Level level(m_depth);
    if (tooDeep())
        return false;
    if (!binary(0))
        return false;
    if (current() != Symbol::Question)
        return true;
    advance();
    const std::size_t jumpIfZero = m_target.emit({Symbol::JumpIfZero, 0});
    if (!conditional())
    {
        reportExpected(Symbol::Expression);
        return false;
    }
    if (!expect(Symbol::Colon))
        return false;
    const std::size_t jump = m_target.emit({Symbol::Jump, 0});
    if (!conditional())
    {
        reportExpected(Symbol::Expression);
        return false;
    }
    m_target.m_instructions[jumpIfZero].operand = jump + 1;
    m_target.m_instructions[jump].operand = m_target.m_instructions.size();
    return true;
}

// Levels are counted in conditional and unaryOperand, the places through which nesting can grow
// without limit; the recursion in binary is bounded by its table. The first overrun is reported
// and sets m_aborted, which silences the follow-up errors as the callers unwind.
bool FormulaA2LParser::tooDeep()
{
    if (m_depth <= kMaxDepth)
        return false;
    if (!m_aborted)
    {
        lexer().report(Diagnostic("Expression nested too deeply", kTooDeep, locationOf(lexer().token())));
        m_aborted = true;
    }
    return true;
}

// Reads operands of the next tighter level and loops over this level's operators, which makes them
// group to the left: "8 - 3 - 2" emits 8, 3, Minus, 2, Minus. In "1 + 2 * 3" the right operand of
// Plus is read one level down, so Star is emitted before Plus. The logical operators get no jumps:
// the code of both their operands precedes them.
bool FormulaA2LParser::binary(std::size_t level)
{
    const auto& levels = binaryLevels();
    const auto operand = [&] { return level + 1 < levels.size() ? binary(level + 1) : unary(); };
    if (!operand())
        return false;
    for (;;)
    {
        const Symbol op = current();
        if (std::find(levels[level].begin(), levels[level].end(), op) == levels[level].end())
            return true;
        advance();
        if (!operand())
        {
            reportExpected(Symbol::Expression);
            return false;
        }
        m_target.emit({op, 0});
    }
}

bool FormulaA2LParser::unary()
{
    switch (current())
    {
    case Symbol::Bang:
        return unaryOperand(Symbol::LogicalNot);
    case Symbol::Minus:
        return unaryOperand(Symbol::Negate);
    case Symbol::Plus:
        return unaryOperand(Symbol::Undefined);
    case Symbol::LeftParen:
        advance();
        if (!conditional())
        {
            reportExpected(Symbol::Expression);
            return false;
        }
        return expect(Symbol::RightParen);
    default:
        return primary();
    }
}

// The operand is another unary, so "!-X1" nests, and signs bind tighter than any binary operator:
// "-2 * 3" emits 2, Negate, 3, Star. Undefined stands for the plus sign, which needs no
// instruction.
bool FormulaA2LParser::unaryOperand(Symbol emitted)
{
    const Level level(m_depth);
    if (tooDeep())
        return false;
    advance();
    if (!unary())
    {
        reportExpected(Symbol::Expression);
        return false;
    }
    if (emitted != Symbol::Undefined)
        m_target.emit({emitted, 0});
    return true;
}

// Returns false without a report when no operand starts here; the caller then reports the missing
// expression.
bool FormulaA2LParser::primary()
{
    const Symbol symbol = current();
    switch (symbol)
    {
    case Symbol::DoubleLiteral:
    case Symbol::IntLiteral:
        return literal(symbol);
    case Symbol::Sysc:
        advance();
        return systemConstant();
    case Symbol::InputVariable:
        return inputVariable();
    case Symbol::OptionReference:
    case Symbol::TableReference:
    case Symbol::MapReference:
    case Symbol::ChannelReference:
        return reference(symbol);
    case Symbol::Identifier:
    {
        advance();
        // Copied before current() looks ahead, since skipping a comment moves the lexer and
        // changes previousToken().
        const std::string name = lexer().previousToken().text;
        const SourceLocation where = locationOf(lexer().previousToken());
        if (current() == Symbol::LeftParen)
            return functionCall(name, where);
        reportExpected(Symbol::ArgumentList);
        return false;
    }
    default:
        return false;
    }
}

bool FormulaA2LParser::literal(Symbol symbol)
{
    advance();
    const Token& token = lexer().previousToken();
    double value = 0;
    bool ok = true;
    if (symbol == Symbol::DoubleLiteral)
    {
        const std::string text = limited(token.text);
        ok = std::from_chars(text.data(), text.data() + text.size(), value).ptr != text.data();
    }
    else
        value = static_cast<double>(token.toInteger(&ok));
    if (!ok)
    {
        // A zero takes the place of the unreadable literal, so the operand is still emitted and
        // the rest of the text is checked.
        value = 0;
        reportError("Invalid number: " + token.text, ulvo::parsers::kSyntaxError, locationOf(token));
    }
    m_target.emit(FormulaInstruction::number(value));
    return true;
}

// Variables count from 1 in the text and from 0 in the instruction: after the first character, "3"
// gives index 2. A lone letter means the first variable, and number 0 is refused because the
// subtraction below would wrap around.
bool FormulaA2LParser::inputVariable()
{
    advance();
    const Token& token = lexer().previousToken();
    std::uint64_t number = 1;
    if (token.text.size() > 1)
        number = std::strtoull(limited(token.text.substr(1)).c_str(), nullptr, 10);
    if (number == 0)
    {
        reportError("Invalid input variable: " + token.text, ulvo::parsers::kSyntaxError, locationOf(token));
        return false;
    }
    m_target.emit(FormulaInstruction::input(static_cast<std::uint32_t>(number - 1)));
    return true;
}

bool FormulaA2LParser::reference(Symbol keyword)
{
    advance();
    if (!expect(Symbol::LeftParen))
        return false;
    if (current() != Symbol::StringLiteral)
    {
        reportExpected(Symbol::StringLiteral);
        return false;
    }
    advance();
    const std::string name = lexer().previousToken().text;
    const SourceLocation where = locationOf(lexer().previousToken());
    // An item that is found is also recorded in the target, which is where EnablerFormula gets the
    // memory to watch. A missing one is reported without emitting an instruction, and parsing goes
    // on to the closing parenthesis.
    if (const MetaObject* item = findItem(keyword, name))
    {
        m_target.addReferencedItem(item);
        m_target.emit(FormulaInstruction::reference(item));
    }
    else
    {
        const ulvo::String message =
            ulvo::translate(L"%0 not found: '%1'").arg(a2l::symbolName(keyword)).arg(widened(name));
        reportError(ulvo::toUtf8(message), kNotFound, where);
    }
    return expect(Symbol::RightParen);
}

// Without an owner or a definition every reference counts as not found. The default case serves
// channel references, which are looked up as parameters.
const MetaObject* FormulaA2LParser::findItem(Symbol keyword, const std::string& name) const
{
    const Ort* definition = m_owner ? m_owner->definition() : nullptr;
    if (!definition)
        return nullptr;
    const FindOptions options{false, true};
    const ulvo::String wide = widened(name);
    switch (keyword)
    {
    case Symbol::OptionReference:
        return definition->findOption(wide, options);
    case Symbol::TableReference:
        return definition->findTable(wide, options);
    case Symbol::MapReference:
        return definition->findMap(wide, options);
    default:
        return definition->findParameter(wide, options);
    }
}

bool FormulaA2LParser::systemConstant()
{
    if (!expect(Symbol::LeftParen))
        return false;
    if (current() != Symbol::Identifier)
    {
        reportExpected(Symbol::Identifier);
        return false;
    }
    advance();
    const std::string name = lexer().previousToken().text;
    // Constants may refer to other constants or to themselves; this limit ends such a chain with
    // an error.
    if (m_constantNesting > kMaxConstantNesting)
    {
        reportError("Too many system constants included, possible infinite recursion", kTooDeep,
                    locationOf(lexer().previousToken()));
        return false;
    }
    auto found = m_constantTexts.find(name);
    if (found == m_constantTexts.end())
    {
        const std::string* text = m_owner ? m_owner->systemConstant(name) : nullptr;
        if (!text)
        {
            // This report does not go through reportError, so it needs its own test of m_aborted.
            if (!m_aborted)
                lexer().reportInclude(ulvo::parsers::kFailedToOpenFile, name);
            return false;
        }
        // The text is copied once per name, and later uses of the same constant read the copy.
        found = m_constantTexts.emplace(name, *text).first;
    }
    // The constant reads as if its text stood in parentheses here.
    m_scanners.push_back(std::make_unique<Scanner>(found->second, name, &m_reporter));
    ++m_constantNesting;
    const bool parsed = conditional();
    --m_constantNesting;
    // The constant's scanner has to go before the closing parenthesis is expected, as that token
    // stands in the outer text. With a constant text of "1+2", multiplying the reference by 2
    // gives 6, not 5, because the whole text was read as one expression.
    m_scanners.pop_back();
    return parsed && expect(Symbol::RightParen);
}

// Entered with the opening parenthesis as the current token. Arguments are full expressions whose
// code is emitted as they are read, ahead of the call. The name is looked up only afterwards, so
// errors inside the arguments of an unknown function are reported too; where still points at the
// name, which the lexer has long passed.
bool FormulaA2LParser::functionCall(const std::string& name, const SourceLocation& where)
{
    advance();
    std::uint32_t count = 0;
    if (current() == Symbol::RightParen)
        advance();
    else
    {
        for (;;)
        {
            if (!conditional())
            {
                reportExpected(Symbol::Expression);
                reportExpected(Symbol::ArgumentList);
                return false;
            }
            ++count;
            if (current() != Symbol::Comma)
                break;
            advance();
        }
        if (!expect(Symbol::RightParen))
            return false;
    }
    const auto& table = functionTable();
    const auto found = table.find(name);
    if (found == table.end())
    {
        reportError("Unknown function: " + name, kNotFound, where);
        return true;
    }
    const FunctionEntry& entry = found->second;
    if (count > entry.maximum)
        reportError("Too many arguments for function: " + name, ulvo::parsers::kSyntaxError, where);
    else if (count < entry.minimum)
        reportError("Too few arguments for function: " + name, ulvo::parsers::kSyntaxError, where);
    // The actual count goes along with the number, since interp accepts varying counts: three
    // arguments give call(24, 3).
    m_target.emit(FormulaInstruction::call(entry.number, count));
    return true;
}

} // namespace ulvocom
