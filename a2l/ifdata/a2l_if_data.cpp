#include "a2l_if_data.h"

#include "a2l_a2ml.h"
#include "a2l_aml_path_query.h"
#include "a2l_context.h"

namespace A2L
{
namespace
{

// MODULE's member places: the A2ML holder first, the IF_DATA list twelfth.
constexpr std::uint32_t kModuleA2mlMember = kOptionalMember;
constexpr std::uint32_t kModuleIfDataMember = kOptionalMember + 11;

void collectIfDataBlocks(DynamicBlock& block, const std::vector<std::string>& pieces, std::size_t level,
                         std::vector<DynamicBlock*>& found)
{
    for (auto& item : block.items)
    {
        auto* nested = dynamic_cast<Dynamic::TImpl<DynamicBlock>*>(item.get());
        if (!nested || !amlPieceMatches(pieces[level], nested->value.name.text()))
            continue;
        if (level + 1 == pieces.size())
            found.push_back(&nested->value);
        else
            collectIfDataBlocks(nested->value, pieces, level + 1, found);
    }
}

} // namespace

Object* IF_DATA::member(std::uint32_t index)
{
    if (generic.name.text().empty() && generic.items.empty())
        return instance.member(index);
    return generic.member(index);
}

void IF_DATA::parse(Context& context)
{
    Token* begin = context.expect(Symbol::begin);
    if (!begin)
        return;
    setFirstToken(begin);
    context.expectKeyword("IF_DATA");
    if (context.document->interpretAml())
        interpret(context);
    else
    {
        contentState = ContentState::Generic;
        readItems(generic, context);
        context.skipToEnd("IF_DATA");
    }
    endToken = context.expect(Symbol::end);
    // Content left unread is passed over to this block's own end, where the owner goes on.
    if (!endToken && context.skipToEnd("IF_DATA"))
        endToken = context.expect(Symbol::end);
    context.expectClosingName(endToken, "IF_DATA");
}

void IF_DATA::interpret(Context& context)
{
    contentState = ContentState::Interpreted;
    A2ML* a2ml = moduleA2ml(*this);
    if (!a2ml)
    {
        context.reportUnexpected(4008);
        contentState = ContentState::Ignored;
        context.skipToEnd("IF_DATA");
        return;
    }
    if (!a2ml->ifDataBlock)
    {
        context.state = 2006;
        context.report(2006, "IF_DATA");
        return;
    }
    instance.declaration = a2ml->ifDataBlock;
    if (a2ml->ifDataBlock->children.empty())
        return;
    AmlClass& content = *a2ml->ifDataBlock->children.front();
    content.parseInstance(newInstance(instance, content), context);
}

void IF_DATA::write(Context& context)
{
    context.writeBeginBlock(*this, "IF_DATA");
    context.setSeparator(Context::kBlank);
    switch (contentState)
    {
    case ContentState::Generic:
        generic.writeItems(context);
        break;
    case ContentState::Interpreted:
        for (auto& child : instance.children)
            child->write(context);
        break;
    case ContentState::Ignored:
        context.skipToEnd("IF_DATA");
        break;
    }
    context.writeEndBlock("IF_DATA", endToken);
}

A2ML* moduleA2ml(const Object& object)
{
    Object* module = object.parent;
    while (module && ownCode(module->type) != Code::MODULE)
        module = module->parent;
    if (!module)
        return nullptr;
    Object* holder = module->member(kModuleA2mlMember);
    if (!holder || holder->type != Ptr<A2ML>::kType)
        return nullptr;
    return static_cast<Ptr<A2ML>*>(holder)->get();
}

std::string_view ifDataName(const IF_DATA& ifData)
{
    if (const Identifier* first = ifData.generic.itemAs<Identifier>(0))
        return first->text();
    // Every interpreted content is declared by the block tagged "IF_DATA": the name that tells
    // them apart is that of the first named instance within.
    const AmlInstance* instance = &ifData.instance;
    while (!instance->children.empty())
    {
        instance = instance->children.front().get();
        if (!instance->name().empty())
            return instance->name();
    }
    return ifData.instance.name();
}

IF_DATA* findIfData(Object& module, std::string_view name)
{
    Object* holder = module.member(kModuleIfDataMember);
    if (!holder || holder->type != List<IF_DATA>::kType)
        return nullptr;
    auto& list = static_cast<List<IF_DATA>&>(*holder);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (ifDataName(list[i]) == name)
            return &list[i];
    return nullptr;
}

std::vector<DynamicBlock*> findIfDataBlocks(IF_DATA& ifData, std::string_view path)
{
    const std::vector<std::string> pieces = splitAmlPath(path);
    std::vector<DynamicBlock*> found;
    if (!amlPieceMatches(pieces.front(), ifDataName(ifData)) ||
        ifData.contentState != IF_DATA::ContentState::Generic)
        return found;
    if (pieces.size() == 1)
        found.push_back(&ifData.generic);
    else
        collectIfDataBlocks(ifData.generic, pieces, 1, found);
    return found;
}

} // namespace A2L
