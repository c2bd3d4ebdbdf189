#pragma once
// Writes a syntax tree of the legacy forms (numbers, inputs, negation, the four operations,
// powers and keyword calls) back as maths script text.
#include "maths_asttree.h"
#include "maths_operatortable.h"
#include "ulvo_string.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ryn
{

// Appends nodes to one output. Input k is written as the k-th name when `names` has one, else
// as "$k+1".
class ExpressionPrinter
{
public:
    ExpressionPrinter(ulvo::String& output, const std::vector<ulvo::String>* names)
        : m_output(output), m_names(names)
    {
    }

    void printVariable(std::uint64_t index);

private:
    // One step of the walk: a node to write under its parent's kind, or a text to append.
    struct Step
    {
        const BrindleMath::AstNode* node = nullptr;
        MathOp context = MathOp::None;
        const wchar_t* text = nullptr;
    };

    friend void printExpressionNode(ExpressionPrinter& printer, const BrindleMath::AstNode& node,
                                    MathOp context);

    static Step text(const wchar_t* value);
    static Step textIf(bool condition, const wchar_t* value);
    void schedule(std::initializer_list<Step> steps);
    void writeNode(const BrindleMath::AstNode& node, MathOp context);
    void writeBinary(const BrindleMath::AstNode& node, MathOp context);
    void writeInput(const BrindleMath::AstNode& node);
    void writeCall(const BrindleMath::AstNode& node);

    ulvo::String& m_output;
    const std::vector<ulvo::String>* m_names;
    // Its own stack: a chain of operators in a token list gives a tree as deep as the list is long.
    std::vector<Step> m_steps;
};

// Appends one node as it reads under a parent of kind `context`: None at the top, Call for a
// call's argument. Raises MathVMException for a node it cannot write, and ulvo::Exception for a
// name the language cannot quote; what was written before stays.
void printExpressionNode(ExpressionPrinter& printer, const BrindleMath::AstNode& node, MathOp context);

// Appends every expression left on the tree's stack, "; " between them.
void printSyntaxTree(const BrindleMath::AstTree& tree, ulvo::String& output,
                     const std::vector<ulvo::String>* names);

// The maths export's name for the writer.
inline void printExpression(const BrindleMath::AstTree& tree, ulvo::String& output,
                            const std::vector<ulvo::String>* names)
{
    printSyntaxTree(tree, output, names);
}

} // namespace ryn
