#pragma once
// A maths script as a tree of operation nodes, for code that walks it rather than runs it. The
// tree owns its nodes; a stack holds the operands not yet attached to a parent.
#include "maths_astallocator.h"
#include "maths_mathop.h"
#include "maths_mathparser.h"
#include "maths_program.h"
#include "ulvo_string.h"

#include <bit>
#include <cstdint>
#include <deque>
#include <memory_resource>
#include <set>
#include <vector>

namespace ryn::BrindleMath
{

struct AstNode
{
    MathOp kind = MathOp::None;
    // A number leaf's value (a Real's bits), an Argument's index, a Call's argument count.
    std::uint64_t payload = 0;
    // A ChannelRef's channel or a Call's function.
    ulvo::String name;
    std::vector<AstNode*> children;

    double real() const { return std::bit_cast<double>(payload); }
    bool isNumber() const { return kind == MathOp::Int || kind == MathOp::UInt || kind == MathOp::Real; }
    bool isZero() const;
    bool isOne() const;
};

class AstTree
{
public:
    AstTree() = default;
    // The nodes take room from `room`, which outlives the tree.
    explicit AstTree(std::pmr::memory_resource* room) : m_nodes(AstAllocator<AstNode>(room)) {}

    void clear();

    AstNode* pushLeaf(MathOp kind, std::uint64_t payload = 0, const ulvo::String& name = {});
    AstNode* createNode(MathOp kind, std::uint64_t payload = 0, const ulvo::String& name = {});
    // Moves up to `count` operands from the stack into the node's children, in source order; too
    // few records "Stack underflow".
    void attach(AstNode* node, std::size_t count);
    void attachWithoutPush(AstNode* node, std::size_t count);
    void addError(int position, int length, const ulvo::String& message);

    // No channel, variable or argument anywhere below the node.
    static bool isConstant(const AstNode* node);
    bool topIsConstant() const;

    std::vector<AstNode*>& stack() { return m_stack; }
    const std::vector<AstNode*>& stack() const { return m_stack; }
    const std::vector<MathCompileError>& errors() const { return m_errors; }
    // Ok, or the first error recorded.
    MathCompileStatus status() const;
    const std::deque<AstNode, AstAllocator<AstNode>>& nodes() const { return m_nodes; }
    // -1 while no argument is used.
    std::int64_t highestArgument() const { return m_highestArgument; }
    const std::set<std::int64_t>& argumentsUsed() const { return m_argumentsUsed; }

    bool channelNamesAllowed() const { return m_channelNamesAllowed; }
    void setChannelNamesAllowed(bool allowed) { m_channelNamesAllowed = allowed; }

private:
    // A deque never moves its elements, so node pointers stay valid while it grows.
    std::deque<AstNode, AstAllocator<AstNode>> m_nodes;
    std::vector<AstNode*> m_stack;
    std::vector<MathCompileError> m_errors;
    std::int64_t m_highestArgument = -1;
    std::set<std::int64_t> m_argumentsUsed;
    bool m_channelNamesAllowed = false;
};

} // namespace ryn::BrindleMath
