#include "a2l_layout.h"

#include <algorithm>
#include <numeric>

namespace A2L
{

Layout::Layout(Kind kind, std::uint16_t code, std::vector<LayoutField> params,
               std::vector<LayoutField> members, LayoutOptions options)
    : m_kind(kind), m_keyword(keywordText(code)), m_params(std::move(params)), m_members(std::move(members)),
      m_options(std::move(options))
{
    if (m_options.writeOrder.empty())
    {
        m_options.writeOrder.resize(m_members.size());
        std::iota(m_options.writeOrder.begin(), m_options.writeOrder.end(), std::size_t(0));
    }
    std::vector<std::size_t> order(m_members.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(),
              [this](std::size_t a, std::size_t b)
              { return keywordText(m_members[a].keyword) < keywordText(m_members[b].keyword); });
    for (const std::size_t index : order)
    {
        m_lookup.push_back(keywordText(m_members[index].keyword));
        m_lookupMember.push_back(index);
    }
}

Layout Layout::block(std::uint16_t code, std::vector<LayoutField> params, std::vector<LayoutField> members,
                     LayoutOptions options)
{
    return Layout(Kind::Block, code, std::move(params), std::move(members), std::move(options));
}

Layout Layout::simple(std::uint16_t code, std::vector<LayoutField> params, LayoutOptions options)
{
    return Layout(Kind::Simple, code, std::move(params), {}, std::move(options));
}

Layout Layout::record(std::vector<LayoutField> params)
{
    return Layout(Kind::Record, 0, std::move(params), {}, {});
}

Object* Layout::member(Object& owner, std::uint32_t index) const
{
    if (index < m_params.size())
        return &m_params[index].get(owner);
    if (index >= kOptionalMember && index - kOptionalMember < m_members.size())
        return &m_members[index - kOptionalMember].get(owner);
    return nullptr;
}

void Layout::parse(Object& owner, Context& context) const
{
    switch (m_kind)
    {
    case Kind::Record:
        parseParams(owner, context);
        return;
    case Kind::Simple:
        owner.setFirstToken(context.expectKeyword(m_keyword));
        parseParams(owner, context);
        return;
    case Kind::Block:
        break;
    }
    auto& block = static_cast<Block&>(owner);
    Token* begin = context.expect(Symbol::begin);
    context.expectKeyword(m_keyword);
    block.setFirstToken(begin);
    parseParams(owner, context);
    if (parseMembers(owner, context) == LoopEnd::OtherToken || m_options.alwaysExpectEnd)
    {
        block.endToken = context.expect(Symbol::end);
        context.expectClosingName(block.endToken, m_keyword);
    }
}

Layout::LoopEnd Layout::parseMembers(Object& owner, Context& context) const
{
    while (context.cursor)
    {
        const std::int32_t found = findKeyword(m_lookup, context.peekKeyword());
        if (found < 0)
            return LoopEnd::OtherToken;
        // A pass that reads nothing would meet the same token again.
        if (!m_members[m_lookupMember[found]].parse(owner, context))
            return LoopEnd::OtherToken;
        // Parsing is the second half of a load.
        context.document->noteProgress(context.cursor, 0.5, 0.5);
    }
    return LoopEnd::EndOfTokens;
}

void Layout::parseParams(Object& owner, Context& context) const
{
    for (const auto& field : m_params)
        field.parse(owner, context);
}

void Layout::write(Object& owner, Context& context) const
{
    switch (m_kind)
    {
    case Kind::Record:
        writeParams(owner, context);
        return;
    case Kind::Simple:
        context.writeKeyword(owner, m_keyword);
        writeParams(owner, context);
        context.dedent();
        return;
    case Kind::Block:
        break;
    }
    auto& block = static_cast<Block&>(owner);
    context.writeBeginBlock(block, m_keyword);
    writeParams(owner, context);
    writeMembers(owner, context);
    context.writeEndBlock(m_keyword, block.endToken);
}

void Layout::writeParams(Object& owner, Context& context) const
{
    if (m_options.blankAfterKeyword && !m_params.empty() && m_kind != Kind::Record)
        context.setSeparator(Context::kBlank);
    for (const auto& field : m_params)
        field.get(owner).write(context);
}

void Layout::writeMembers(Object& owner, Context& context) const
{
    // A member read from the file is written over its own tokens wherever they stand; a new one
    // follows whatever was written before it.
    for (const std::size_t index : m_options.writeOrder)
    {
        Object& holder = m_members[index].get(owner);
        // Most holders are empty: they write nothing and need no call.
        const std::uint16_t own = ownCode(holder.type);
        if ((own == Code::PtrHolder && !static_cast<GenericPtr&>(holder).held()) ||
            (own == Code::ListHolder && static_cast<GenericList&>(holder).empty()))
            continue;
        holder.write(context);
    }
}

} // namespace A2L
