#include "a2l_aml_instance.h"

#include "a2l_aml_class.h"
#include "a2l_context.h"

#include <string>

namespace A2L
{
namespace
{

constexpr int kMaxDynamicNesting = 256;
thread_local int tDynamicDepth = 0;

class DynamicDepthScope
{
public:
    DynamicDepthScope() { ++tDynamicDepth; }
    ~DynamicDepthScope() { --tDynamicDepth; }
    DynamicDepthScope(const DynamicDepthScope&) = delete;
    DynamicDepthScope& operator=(const DynamicDepthScope&) = delete;
};

template<class T>
void appendDynamicItem(DynamicBlock& block, Context& context)
{
    auto item = std::make_unique<Dynamic::TImpl<T>>(&block);
    item->value.parse(context);
    block.items.push_back(std::move(item));
}

bool isDynamicReal(std::string_view text)
{
    return text.find_first_of(".eE") != std::string_view::npos;
}

void appendDynamicNumber(DynamicBlock& block, Context& context)
{
    const Token& token = *context.cursor;
    const std::string_view text = token.text();
    const std::int64_t magnitude = Context::parseInteger(text, 0);
    if (token.kind() == Symbol::decimal && isDynamicReal(text))
        appendDynamicItem<Float<double>>(block, context);
    else if (token.kind() == Symbol::decimal && text.starts_with('-'))
    {
        if (magnitude >= -2147483647)
            appendDynamicItem<Integer<std::int32_t>>(block, context);
        else
            appendDynamicItem<Integer<std::int64_t>>(block, context);
    }
    else if (magnitude <= 4294967295)
        appendDynamicItem<Integer<std::uint32_t>>(block, context);
    else
        appendDynamicItem<Integer<std::uint64_t>>(block, context);
}

void appendDynamicBlock(DynamicBlock& block, Context& context)
{
    if (tDynamicDepth >= kMaxDynamicNesting)
    {
        context.state = kSyntaxError;
        context.report(kSyntaxError, "IF_DATA nested deeper than " + std::to_string(kMaxDynamicNesting));
        context.cursor = context.cursor->next();
        return;
    }
    DynamicDepthScope depth;
    appendDynamicItem<DynamicBlock>(block, context);
}

} // namespace

Object* DynamicBlock::member(std::uint32_t index)
{
    if (index == 0)
        return &name;
    return index - 1 < items.size() ? &items[index - 1]->object() : nullptr;
}

void DynamicBlock::parse(Context& context)
{
    Token* begin = context.expect(Symbol::begin);
    if (!begin)
        return;
    setFirstToken(begin);
    name.parse(context);
    readItems(*this, context);
    endToken = context.expect(Symbol::end);
    context.expectKeyword(name.text());
}

void DynamicBlock::write(Context& context)
{
    context.writeBeginBlock(*this, name.text());
    context.setSeparator(Context::kBlank);
    writeItems(context);
    context.writeEndBlock(name.text(), endToken);
}

void DynamicBlock::writeItems(Context& context)
{
    for (auto& item : items)
        item->write(context);
}

void readItems(DynamicBlock& block, Context& context)
{
    while (true)
    {
        context.skipTrivia();
        if (!context.cursor)
            return;
        switch (context.cursor->kind())
        {
        case Symbol::end:
            return;
        case Symbol::begin:
            appendDynamicBlock(block, context);
            break;
        case Symbol::ident:
            appendDynamicItem<Identifier>(block, context);
            break;
        case Symbol::string:
            appendDynamicItem<String>(block, context);
            break;
        case Symbol::decimal:
        case Symbol::hex:
            appendDynamicNumber(block, context);
            break;
        default:
            // A stray symbol is passed over and stays in the text for writing.
            context.reportUnexpected(4001);
            context.cursor = context.cursor->next();
            break;
        }
    }
}

DynamicBlock* findBlock(const DynamicBlock& block, std::string_view name)
{
    for (const auto& item : block.items)
    {
        auto* nested = dynamic_cast<Dynamic::TImpl<DynamicBlock>*>(item.get());
        if (nested && nested->value.name.text() == name)
            return &nested->value;
    }
    return nullptr;
}

AmlInstance::AmlInstance(Object* parent, AmlKind kind, const AmlClass* declaration)
    : Object(parent, typeField(kTypeCode)), kind(kind), declaration(declaration)
{
}

Object* AmlInstance::member(std::uint32_t index)
{
    if (!children.empty())
        return index < children.size() ? children[index].get() : nullptr;
    return index == 0 && value ? &value->object() : nullptr;
}

void AmlInstance::parse(Context&)
{
    throw InternalError("Not implemented");
}

void AmlInstance::write(Context& context)
{
    const AmlKind declared = declaration ? declaration->kind : kind;
    const std::string_view tag = name();
    if (declared == AmlKind::Block)
        context.writeBeginBlock(*this, tag);
    else if (declared == AmlKind::Tag)
        context.writeKeyword(*this, tag);
    if (value)
        value->write(context);
    for (auto& child : children)
        child->write(context);
    if (declared == AmlKind::Block)
        context.writeEndBlock(tag, endToken);
    else if (declared == AmlKind::Tag)
        context.dedent();
}

std::string_view AmlInstance::name() const
{
    return declaration ? declaration->tag.text() : std::string_view();
}

AmlInstance& newInstance(AmlInstance& parent, const AmlClass& declaration)
{
    parent.children.push_back(std::make_unique<AmlInstance>(&parent, declaration.kind, &declaration));
    return *parent.children.back();
}

} // namespace A2L
