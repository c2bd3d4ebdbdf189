/*
 * Parses one logger channel's script into a syntax tree and sorts the channels it reads. The text
 * parser reports to a builder that forwards to AstBuilder with shifted argument numbers. The
 * statements left on the tree's stack are then gathered under one root, and a walk from that root
 * fills the sets of channel names. A failed parse or an empty stack returns before a root is made.
 */
#include "maths_loggerscript.h"

#include "maths_astbuilder.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <utility>

namespace ryn
{

namespace
{

// Logger scripts number their input variables as written: $0 is the channel's own input.
class LoggerScriptBuilder final : public IMathProgramBuilder
{
public:
    explicit LoggerScriptBuilder(BrindleMath::AstTree& tree) : m_tree(tree) {}

    void setSource(const ulvo::String& text) override { m_tree.setSource(text); }
    void begin(const wchar_t* text, std::size_t length) override { m_tree.begin(text, length); }
    void addOperation(MathOp op) override { m_tree.addOperation(op); }
    void addInt(std::int64_t value) override { m_tree.addInt(value); }
    void addUInt(std::uint64_t value) override { m_tree.addUInt(value); }
    void addReal(double value) override { m_tree.addReal(value); }
    void addChannel(const ulvo::String& name, int position, const MathInfo* info) override
    {
        m_tree.addChannel(name, position, info);
    }
    void addUnits(const ulvo::String& text, int position, const MathInfo* info) override
    {
        m_tree.addUnits(text, position, info);
    }
    void addVariable(const ulvo::String& text, int position, const MathInfo* info) override
    {
        m_tree.addVariable(text, position, info);
    }
    void addArgument(const ulvo::String& text, int index, int position, const MathInfo* info) override
    {
        // The one call that is changed on its way through: an index of 0 is handed on as 1.
        m_tree.addArgument(text, index + 1, position, info);
    }
    void addFunction(const ulvo::String& name, int argumentCount, int position, const MathInfo* info) override
    {
        m_tree.addFunction(name, argumentCount, position, info);
    }
    void addConstant(const ulvo::String& name, int position, const MathInfo* info) override
    {
        m_tree.addConstant(name, position, info);
    }

private:
    BrindleMath::AstBuilder m_tree;
};

// Position and length keep their default values; the message alone tells what went wrong.
MathCompileStatus loggerScriptFailure(const ulvo::String& message)
{
    MathCompileStatus status;
    status.ok = false;
    status.message = message;
    return status;
}

} // namespace

LoggerMathsScript::LoggerMathsScript(std::string channelName) : m_channelName(std::move(channelName))
{
    // Set once here, since clearing the tree keeps the permission.
    m_tree.setChannelNamesAllowed(true);
}

LoggerMathsScript::LoggerMathsScript(std::string channelName, std::pmr::memory_resource* room)
    : m_channelName(std::move(channelName)), m_tree(room)
{
    m_tree.setChannelNamesAllowed(true);
}

MathCompileStatus LoggerMathsScript::parse(const ulvo::String& script, const MathInfo* context)
{
    // Results of the previous parse go first, so a script that fails to parse leaves no root and
    // no channel names from an earlier one.
    m_root = nullptr;
    m_tokens.clear();
    m_referencedChannels.clear();
    m_valueChannels.clear();
    m_rawChannels.clear();
    LoggerScriptBuilder builder(m_tree);
    MathCompileStatus status = parseMathText(script, builder, &m_tokens, context);
    // What the tree could not hold (units, named variables...) fails the script as a syntax
    // error does: the tree would be missing an operand.
    if (status.ok)
        status = m_tree.status();
    if (!status.ok)
    {
        status.message +=
            ulvo::translate(L", while parsing channel: ") + ulvo::fromUtf8(m_channelName.c_str());
        return status;
    }
    if (m_tree.stack().empty())
        return loggerScriptFailure(ulvo::translate(L"No AST root"));
    m_root = m_tree.createNode(MathOp::Root);
    // createNode does not push the root, so the stack size still counts just the statements.
    m_tree.attach(m_root, m_tree.stack().size());
    // The statements come off the stack from the top: the last one leads the root.
    std::reverse(m_root->children.begin(), m_root->children.end());
    return collectChannelReferences(m_root);
}

MathCompileStatus LoggerMathsScript::collectChannelReferences(BrindleMath::AstNode* node)
{
    // Its own stack, in the order a recursive walk would take: a raw call marks its first
    // argument before that argument is visited.
    std::vector<BrindleMath::AstNode*> pending = {node};
    while (!pending.empty())
    {
        BrindleMath::AstNode* next = pending.back();
        pending.pop_back();
        if (next->kind == MathOp::ChannelRef || next->kind == MathOp::RawChannel)
        {
            const std::string name = ulvo::toUtf8(next->name);
            // For raw(A) + A the name A lands in both the raw and the value set, and once in the
            // referenced set.
            m_referencedChannels.insert(name);
            (next->kind == MathOp::ChannelRef ? m_valueChannels : m_rawChannels).insert(name);
        }
        else if (next->kind == MathOp::Call && next->name == L"raw")
        {
            if (next->children.empty())
                return loggerScriptFailure(ulvo::translate(L"raw() called without any arguments"));
            // The kind is changed in the tree itself, so whoever walks the tree later sees
            // RawChannel. Further arguments of the call keep their kind and count as values if
            // they are channels.
            if (next->children.front()->kind == MathOp::ChannelRef)
                next->children.front()->kind = MathOp::RawChannel;
        }
        // Pushed in reverse, so that the first child is popped first.
        pending.insert(pending.end(), next->children.rbegin(), next->children.rend());
    }
    return {};
}

} // namespace ryn
