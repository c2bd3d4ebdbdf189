#pragma once
// The parser of the formula language: one pass over the tokens that emits postfix instructions
// into a FormulaA2LVM, resolving item names and system constants through the owner.
#include "ulvo_a2lformula.h"
#include "ulvo_parser_diagnostic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ulvocom
{

class FormulaA2LVM;
class ICalibration;
class MetaObject;

class FormulaA2LParser
{
public:
    using Symbol = ulvo::parsers::lang_formula_a2l::Symbol;

    // Parses nested deeper than this (parentheses, unary operators, conditionals and system
    // constants together) are refused, so that no text can exhaust the stack.
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxConstantNesting = 4096;

    FormulaA2LParser(FormulaA2LVM& target, ICalibration* owner, ulvo::parsers::Reporter* reporter);
    ~FormulaA2LParser();
    FormulaA2LParser(const FormulaA2LParser&) = delete;
    FormulaA2LParser& operator=(const FormulaA2LParser&) = delete;

    // One conditional expression of the text; true when it parsed and nothing was reported.
    bool parse(const std::string& text);

private:
    struct Scanner;
    class Counter : public ulvo::parsers::Reporter
    {
    public:
        explicit Counter(ulvo::parsers::Reporter* target) : m_target(target) {}
        void report(const ulvo::parsers::Diagnostic& diagnostic) override;
        int errors() const { return m_errors; }

    private:
        ulvo::parsers::Reporter* m_target;
        int m_errors = 0;
    };

    ulvo::parsers::lang_formula_a2l::Lexer& lexer();
    Symbol current();
    void advance();
    bool expect(Symbol symbol);
    void reportExpected(Symbol symbol);
    void reportError(const std::string& message, std::int32_t code,
                     const ulvo::parsers::SourceLocation& where);
    ulvo::parsers::SourceLocation locationOf(const ulvo::parsers::Token& token);

    // Reports once when the nesting passes the limit.
    bool tooDeep();
    bool conditional();
    bool binary(std::size_t level);
    bool unary();
    bool unaryOperand(Symbol emitted);
    bool primary();
    bool literal(Symbol symbol);
    bool inputVariable();
    bool reference(Symbol keyword);
    bool systemConstant();
    bool functionCall(const std::string& name, const ulvo::parsers::SourceLocation& where);
    const MetaObject* findItem(Symbol keyword, const std::string& name) const;

    FormulaA2LVM& m_target;
    ICalibration* m_owner;
    Counter m_reporter;
    // The formula's scanner at the bottom, one per system constant being read above it.
    std::vector<std::unique_ptr<Scanner>> m_scanners;
    std::unordered_map<std::string, std::string> m_constantTexts;
    int m_constantNesting = 0;
    int m_depth = 0;
    bool m_aborted = false;
};

} // namespace ulvocom
