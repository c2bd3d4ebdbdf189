#pragma once
// Syntax trees as one line of text for comparisons: numbers as their shortest text ("i5" and
// "u5" for integers), "$k" for argument k, "'name'" for a channel, "raw'name'" for one read
// raw, "name(...)" for a call and "(op a b)" for every other node.
#include "maths_asttree.h"
#include "ulvo_string.h"

#include <charconv>
#include <cmath>
#include <string>

namespace ryn::test
{

inline std::string dumpAstNode(const BrindleMath::AstNode& node)
{
    switch (node.kind)
    {
    case MathOp::Real:
    {
        if (std::isnan(node.real()))
            return "nan";
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, node.real()).ptr);
    }
    case MathOp::Int:
        return "i" + std::to_string(static_cast<std::int64_t>(node.payload));
    case MathOp::UInt:
        return "u" + std::to_string(node.payload);
    case MathOp::Argument:
        return "$" + std::to_string(node.payload);
    case MathOp::ChannelRef:
        return "'" + ulvo::toUtf8(node.name) + "'";
    case MathOp::RawChannel:
        return "raw'" + ulvo::toUtf8(node.name) + "'";
    default:
        break;
    }
    std::string text = node.kind == MathOp::Call ? ulvo::toUtf8(node.name) + "("
                                                 : "(op" + std::to_string(static_cast<int>(node.kind));
    for (std::size_t i = 0; i < node.children.size(); ++i)
        text += (i > 0 || node.kind != MathOp::Call ? " " : "") + dumpAstNode(*node.children[i]);
    return text + ")";
}

// The stack's entries with " ; " between them, then each recorded error as " !position,length
// message".
inline std::string dumpAstTree(const BrindleMath::AstTree& tree)
{
    std::string text;
    for (const BrindleMath::AstNode* node : tree.stack())
        text += (text.empty() ? "" : " ; ") + dumpAstNode(*node);
    for (const auto& error : tree.errors())
        text += " !" + std::to_string(error.position) + "," + std::to_string(error.length) + " " +
                ulvo::toUtf8(error.message);
    return text;
}

} // namespace ryn::test
