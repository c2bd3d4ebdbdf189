/*
 * Builds a tree from the bottom up: leaves go onto an operand stack, and attaching a node moves
 * the top operands under it and puts the node back as an operand itself. The deque owns the nodes
 * until the tree is cleared or destroyed, while the stack and the child lists hold plain pointers
 * to them. Problems are collected as errors rather than thrown, and the status reports the first.
 */
#include "maths_asttree.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn::BrindleMath
{

bool AstNode::isZero() const
{
    if (kind == MathOp::Int || kind == MathOp::UInt)
        return payload == 0;
    // Compared as a double rather than by payload, so -0.0, whose bits are not zero, counts as
    // zero too.
    return kind == MathOp::Real && real() == 0.0;
}

bool AstNode::isOne() const
{
    if (kind == MathOp::Int || kind == MathOp::UInt)
        return payload == 1;
    return kind == MathOp::Real && real() == 1.0;
}

// Destroys the nodes, so node pointers kept from before dangle. The permission for channel names
// is a setting and survives.
void AstTree::clear()
{
    m_nodes.clear();
    m_stack.clear();
    m_errors.clear();
    m_highestArgument = -1;
    m_argumentsUsed.clear();
}

AstNode* AstTree::pushLeaf(MathOp kind, std::uint64_t payload, const ulvo::String& name)
{
    AstNode* node = createNode(kind, payload, name);
    m_stack.push_back(node);
    return node;
}

AstNode* AstTree::createNode(MathOp kind, std::uint64_t payload, const ulvo::String& name)
{
    AstNode& node = m_nodes.emplace_back();
    node.kind = kind;
    node.payload = payload;
    node.name = name;
    // Recorded at creation, so an argument counts as used even if its node is never attached.
    if (kind == MathOp::Argument)
    {
        const auto index = static_cast<std::int64_t>(payload);
        m_highestArgument = std::max(m_highestArgument, index);
        m_argumentsUsed.insert(index);
    }
    return &node;
}

void AstTree::attach(AstNode* node, std::size_t count)
{
    attachWithoutPush(node, count);
    m_stack.push_back(node);
}

void AstTree::attachWithoutPush(AstNode* node, std::size_t count)
{
    if (m_stack.size() < count)
    {
        addError(-1, 0, ulvo::translate(L"Stack underflow"));
        count = m_stack.size();
    }
    // With a, b, c on the stack and a count of 2, the children become b, c and a stays behind.
    const auto first = m_stack.end() - static_cast<std::ptrdiff_t>(count);
    node->children.insert(node->children.end(), first, m_stack.end());
    m_stack.erase(first, m_stack.end());
}

void AstTree::addError(int position, int length, const ulvo::String& message)
{
    m_errors.push_back({false, position, length, message});
}

MathCompileStatus AstTree::status() const
{
    MathCompileStatus status;
    if (m_errors.empty())
        return status;
    status.ok = false;
    status.position = m_errors.front().position;
    status.length = m_errors.front().length;
    status.message = m_errors.front().message;
    return status;
}

bool AstTree::isConstant(const AstNode* node)
{
    // An explicit stack: trees built from token lists can be far deeper than the call stack.
    std::vector<const AstNode*> pending = {node};
    while (!pending.empty())
    {
        const AstNode* next = pending.back();
        pending.pop_back();
        switch (next->kind)
        {
        case MathOp::ChannelRef:
        case MathOp::RawChannel:
        case MathOp::Channel:
        case MathOp::Variable:
        case MathOp::Argument:
            return false;
        default:
            // A call has no case of its own: it is constant when its arguments are.
            pending.insert(pending.end(), next->children.begin(), next->children.end());
        }
    }
    return true;
}

bool AstTree::topIsConstant() const
{
    return !m_stack.empty() && isConstant(m_stack.back());
}

} // namespace ryn::BrindleMath
