#pragma once
// One maths channel of a logger setup, parsed into a syntax tree before logger code is made from
// it, with the channels it reads as values and those it reads raw.
#include "maths_asttree.h"
#include "maths_mathparser.h"
#include "ulvo_string.h"

#include <memory_resource>
#include <set>
#include <string>
#include <vector>

namespace ryn
{

class LoggerMathsScript
{
public:
    explicit LoggerMathsScript(std::string channelName);
    // The tree takes its room from `room`, which outlives the script.
    LoggerMathsScript(std::string channelName, std::pmr::memory_resource* room);

    // On success the tree's stack holds one root whose children are the statements in order.
    MathCompileStatus parse(const ulvo::String& script, const MathInfo* context);
    // Collects the channels below the node; the first argument of a call of raw, when it is a
    // channel, is read raw.
    MathCompileStatus collectChannelReferences(BrindleMath::AstNode* node);

    const std::string& channelName() const { return m_channelName; }
    BrindleMath::AstTree& tree() { return m_tree; }
    // The root after a successful parse, else null.
    BrindleMath::AstNode* root() const { return m_root; }
    const std::vector<MathTextReference>& tokens() const { return m_tokens; }
    const std::set<std::string>& referencedChannels() const { return m_referencedChannels; }
    const std::set<std::string>& valueChannels() const { return m_valueChannels; }
    const std::set<std::string>& rawChannels() const { return m_rawChannels; }

private:
    std::string m_channelName;
    BrindleMath::AstTree m_tree;
    BrindleMath::AstNode* m_root = nullptr;
    std::vector<MathTextReference> m_tokens;
    std::set<std::string> m_referencedChannels;
    std::set<std::string> m_valueChannels;
    std::set<std::string> m_rawChannels;
};

} // namespace ryn
