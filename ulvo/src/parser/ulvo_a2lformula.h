#pragma once
// The lexer of the A2L formula language (conversion formulas and enabler formulas of ECU
// descriptions): C-style numbers, names, strings and comments, five keywords, the input variables
// X, X1, X2 ... and a fixed set of operators.
#include <cstdint>
#include <string>

#include "ulvo_parser_lexer.h"

namespace ulvo::parsers::lang_formula_a2l
{

// The symbols after KEYWORD_MAX belong to the formula parser and its compiled form.
enum Symbol : std::int32_t
{
    Undefined,
    EndInclude,
    Comment,
    IntLiteral,
    DoubleLiteral,
    StringLiteral,
    Identifier,
    OPERATOR_MIN,
    BRACKET_OPERATOR_MIN,
    LeftParen,
    RightParen,
    BRACKET_OPERATOR_MAX,
    ShiftRight,
    ShiftLeft,
    LogicalAnd,
    LogicalOr,
    LeOp,
    GeOp,
    EqOp,
    NeOp,
    Comma,
    Colon,
    And,
    Bang,
    Minus,
    Plus,
    Star,
    Slash,
    Percent,
    LtOp,
    GtOp,
    Xor,
    BitOr,
    Question,
    OPERATOR_MAX,
    KEYWORD_MIN,
    Sysc,
    OptionReference,
    TableReference,
    MapReference,
    ChannelReference,
    KEYWORD_MAX,
    FunctionCall,
    InputVariable,
    ObjectReference,
    Negate,
    LogicalNot,
    Number,
    Expression,
    ArgumentList,
    JumpIfZero,
    Jump,
    LAST,
};

const std::string& symbolName(Symbol symbol);

enum class CommentKind
{
    Line,
    Block,
};

class Lexer : public LexerBase
{
public:
    // Reads the first token when the source holds any input. Without a reporter errors are
    // thrown as SyntaxError; with one they stop the input.
    explicit Lexer(SourceStack& source, Reporter* reporter = nullptr);

    // Skips blanks and reads one token; false at the end of the input.
    bool next();

    Symbol symbol() const { return static_cast<Symbol>(token().symbol); }
    Symbol previousSymbol() const { return static_cast<Symbol>(previousToken().symbol); }
    CommentKind commentKind() const { return commentKind_; }

protected:
    bool readToken() override { return next(); }

private:
    void readDivideOrComment();
    void readString();
    void readNumber();
    void readName();
    void readOperator();
    // Takes the current character into the token's text without moving past it.
    void includeCurrent();

    CommentKind commentKind_ = CommentKind::Line;
};

} // namespace ulvo::parsers::lang_formula_a2l
