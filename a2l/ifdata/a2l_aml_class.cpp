#include "a2l_aml_class.h"

#include "a2l_aml_instance.h"
#include "a2l_context.h"
#include "a2l_enum.h"

#include <algorithm>
#include <string>
#include <utility>

namespace A2L
{
namespace
{

constexpr int kMaxAmlInstanceNesting = 256;

// Declarations being read on this thread, each with the token it started at: a declaration met
// again at the same token would recurse without end.
struct AmlActiveRead
{
    const AmlClass* declaration;
    const Token* token;
};

thread_local std::vector<AmlActiveRead> tAmlActiveReads;

class AmlActiveReadScope
{
public:
    AmlActiveReadScope(const AmlClass* declaration, const Token* token)
    {
        tAmlActiveReads.push_back({declaration, token});
    }
    ~AmlActiveReadScope() { tAmlActiveReads.pop_back(); }
    AmlActiveReadScope(const AmlActiveReadScope&) = delete;
    AmlActiveReadScope& operator=(const AmlActiveReadScope&) = delete;
};

bool isAmlReadActive(const AmlClass* declaration, const Token* token)
{
    return std::any_of(tAmlActiveReads.begin(), tAmlActiveReads.end(),
                       [&](const AmlActiveRead& read)
                       { return read.declaration == declaration && read.token == token; });
}

// Passes the next significant token when it is an identifier with this text, else inserts one.
void passOrInsertAmlWord(Context& context, std::string_view text, std::int32_t separatorAfter)
{
    context.skipTrivia();
    if (context.cursor && context.cursor->kind() == Symbol::ident && context.cursor->equals(text))
    {
        context.cursor = context.cursor->next();
        context.setSeparator(separatorAfter);
        return;
    }
    context.insertToken(Symbol::ident, text, separatorAfter);
}

void writeAmlSymbol(Context& context, Symbol kind, std::int32_t separatorBefore, std::int32_t separatorAfter)
{
    context.setSeparator(separatorBefore);
    context.writeSymbol(kind, separatorAfter);
    // A symbol passed over leaves the same separator for what follows as a new one.
    context.setSeparator(separatorAfter);
}

const char* amlStructKeyword(AmlKind kind)
{
    switch (kind)
    {
    case AmlKind::Struct:
        return "struct";
    case AmlKind::TaggedStruct:
        return "taggedstruct";
    case AmlKind::TaggedUnion:
        return "taggedunion";
    default:
        return "enum";
    }
}

// A struct-like node: its head and body, or only keyword and name for a reference.
void writeAmlComposite(AmlClass& node, Context& context, void (*writeBody)(AmlClass&, Context&))
{
    const char* keyword = amlStructKeyword(node.kind);
    if (node.isReference())
    {
        passOrInsertAmlWord(context, keyword, Context::kBlank);
        passOrInsertAmlWord(context, node.typeName.text(), Context::kNothing);
        return;
    }
    context.writeAmlHead(keyword, node.typeName.text());
    writeBody(node, context);
    context.writeCloseBrace();
}

bool isAmlBlockElement(const AmlClass& node)
{
    const AmlClass* element = &node;
    while (element->kind == AmlKind::List && !element->children.empty())
        element = element->children.front().get();
    return element->kind == AmlKind::Block;
}

} // namespace

const char* amlKindName(AmlKind kind)
{
    static constexpr const char* kNames[] = {"root",        "block", "struct", "taggedstruct",
                                             "taggedunion", "enum",  "value",  "char[]",
                                             "tag",         "list",  "array"};
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(kNames) ? kNames[index] : "undefined";
}

AmlClass::AmlClass(Object* parent, AmlKind kind) : Object(parent, typeField(kTypeCode)), kind(kind) {}

Object* AmlClass::member(std::uint32_t index)
{
    if (index == 0)
        return &tag;
    if (index == 1)
        return &typeName;
    return childMember(index, 2);
}

Object* AmlClass::childMember(std::uint32_t index, std::uint32_t first)
{
    if (index < first || index - first >= children.size())
        return nullptr;
    return children[index - first].get();
}

void AmlClass::parse(Context&)
{
    throw InternalError("Not implemented");
}

void AmlClass::write(Context& context)
{
    writeNode(context);
}

bool AmlClass::parseInstance(AmlInstance& instance, Context& context)
{
    context.skipTrivia();
    if (tAmlActiveReads.size() >= kMaxAmlInstanceNesting)
    {
        context.state = kSyntaxError;
        context.report(kSyntaxError, "IF_DATA nested deeper than " + std::to_string(kMaxAmlInstanceNesting));
        return false;
    }
    if (isAmlReadActive(this, context.cursor))
    {
        context.state = 2006;
        context.report(2006, std::string(amlKindName(kind)) + " " + std::string(typeName.text()));
        return false;
    }
    AmlActiveReadScope active(this, context.cursor);
    if (definition)
        return definition->parseInstance(instance, context);
    return readInstance(instance, context);
}

AmlClass* AmlClass::findChildByTag(std::string_view text) const
{
    for (const auto& child : children)
        if (child->tag.text() == text)
            return child.get();
    return nullptr;
}

AmlClass& AmlClass::append(std::unique_ptr<AmlClass> node)
{
    node->parent = this;
    node->scope = this;
    children.push_back(std::move(node));
    return *children.back();
}

void AmlClass::writeChildren(Context& context)
{
    for (auto& child : children)
        child->write(context);
}

void AmlClass::writeTerminator(Context& context)
{
    const AmlClass* enclosing = scope;
    while (enclosing && (enclosing->kind == AmlKind::Block || enclosing->kind == AmlKind::Tag))
        enclosing = enclosing->scope;
    if (!enclosing)
    {
        writeAmlSymbol(context, Symbol::semicolon, Context::kNothing, Context::kNewLine);
        return;
    }
    switch (enclosing->kind)
    {
    case AmlKind::Root:
    case AmlKind::Struct:
    case AmlKind::TaggedStruct:
    case AmlKind::TaggedUnion:
        writeAmlSymbol(context, Symbol::semicolon, Context::kNothing, Context::kNewLine);
        return;
    case AmlKind::Enum:
    case AmlKind::Value:
    case AmlKind::String:
    case AmlKind::List:
    case AmlKind::Array:
        return;
    default:
        throw InternalError("Unhandled class kind");
    }
}

AmlClass* findDefinition(AmlClass& start, AmlKind kind, std::string_view name)
{
    for (AmlClass* node = &start; node; node = node->scope)
        for (const auto& child : node->children)
            if (child->hasBody() && child->kind == kind && child->typeName.text() == name)
                return child.get();
    return nullptr;
}

bool AmlRoot::readInstance(AmlInstance&, Context&)
{
    throw InternalError("AmlRoot::parse unexpected");
}

void AmlRoot::writeNode(Context& context)
{
    writeChildren(context);
}

bool AmlBlock::readInstance(AmlInstance& instance, Context& context)
{
    context.skipTrivia();
    Token* begin = context.cursor;
    if (!begin || begin->kind() != Symbol::begin)
        return false;
    Token* keyword = begin->next();
    while (keyword && keyword->isTrivia())
        keyword = keyword->next();
    if (!keyword || keyword->kind() != Symbol::ident || !keyword->equals(tag.text()))
        return false;
    context.cursor = keyword->next();
    instance.setFirstToken(begin);
    if (!children.empty())
    {
        AmlClass& content = *children.front();
        content.parseInstance(newInstance(instance, content), context);
    }
    instance.endToken = context.expect(Symbol::end);
    return context.expectKeyword(tag.text()) != nullptr;
}

void AmlBlock::writeNode(Context& context)
{
    passOrInsertAmlWord(context, "block", Context::kBlank);
    tag.separatorAfter = Context::kBlank;
    tag.write(context);
    writeChildren(context);
}

bool AmlStruct::readInstance(AmlInstance& instance, Context& context)
{
    for (auto& child : children)
        if (!child->parseInstance(newInstance(instance, *child), context))
            return false;
    return true;
}

void AmlStruct::writeNode(Context& context)
{
    writeAmlComposite(*this, context,
                      [](AmlClass& node, Context& c)
                      {
                          for (auto& child : node.children)
                              child->write(c);
                      });
    writeTerminator(context);
}

bool AmlTaggedBase::readTaggedMember(AmlInstance& instance, Context& context)
{
    const std::string tagText(context.peekKeyword());
    if (tagText.empty())
        return false;
    AmlClass* member = findChildByTag(tagText);
    if (!member)
        return false;
    if (isAmlBlockElement(*member))
    {
        if (context.cursorKind() != Symbol::begin)
        {
            context.expect(Symbol::begin);
            return false;
        }
        return member->parseInstance(newInstance(instance, *member), context);
    }
    const bool wrapped = context.cursorKind() == Symbol::begin;
    if (wrapped)
        context.cursor = context.cursor->next();
    if (!member->parseInstance(newInstance(instance, *member), context))
        return false;
    if (!wrapped)
        return true;
    return context.expect(Symbol::end) && context.expectKeyword(tagText);
}

void AmlTaggedBase::writeNode(Context& context)
{
    writeAmlComposite(*this, context,
                      [](AmlClass& node, Context& c)
                      {
                          for (auto& child : node.children)
                              child->write(c);
                      });
    writeTerminator(context);
}

bool AmlTaggedStruct::readInstance(AmlInstance& instance, Context& context)
{
    while (true)
    {
        context.skipTrivia();
        const Token* before = context.cursor;
        if (!readTaggedMember(instance, context) || context.cursor == before)
            return true;
    }
}

bool AmlTaggedUnion::readInstance(AmlInstance& instance, Context& context)
{
    return readTaggedMember(instance, context);
}

Object* AmlEnumerator::member(std::uint32_t index)
{
    const std::size_t pairs = 2 * enumerators.size();
    if (index < pairs)
    {
        Entry& entry = *enumerators[index / 2];
        return index % 2 == 0 ? static_cast<Object*>(&entry.name) : &entry.value;
    }
    const std::uint32_t rest = index - static_cast<std::uint32_t>(pairs);
    if (rest == 0)
        return &tag;
    if (rest == 1)
        return &typeName;
    return childMember(rest, 2);
}

void AmlEnumerator::buildDefinition()
{
    enumDefinition = std::make_unique<EnumTable>(std::string(typeName.text()));
    std::int32_t next = 0;
    for (const auto& entry : enumerators)
    {
        const std::int32_t value = entry->hasValue ? entry->value.value : next;
        enumDefinition->insert(entry->name.text(), value);
        next = value + 1;
    }
}

bool AmlEnumerator::readInstance(AmlInstance& instance, Context& context)
{
    if (!context.atIdent())
        return false;
    std::unique_ptr<Dynamic::TImpl<Enum>> value;
    if (enumDefinition)
        value = std::make_unique<Dynamic::TImpl<Enum>>(&instance, *enumDefinition);
    else
        value = std::make_unique<Dynamic::TImpl<Enum>>(&instance, typeName.text());
    value->value.parse(context);
    instance.setFirstToken(value->value.firstToken);
    instance.value = std::move(value);
    return true;
}

void AmlEnumerator::writeNode(Context& context)
{
    if (isReference())
    {
        passOrInsertAmlWord(context, "enum", Context::kBlank);
        passOrInsertAmlWord(context, typeName.text(), Context::kNothing);
        writeTerminator(context);
        return;
    }
    context.writeAmlHead("enum", typeName.text());
    bool first = true;
    for (auto& entry : enumerators)
    {
        if (!first)
            writeAmlSymbol(context, Symbol::comma, Context::kNothing, Context::kNewLine);
        first = false;
        entry->name.separatorAfter = Context::kBlank;
        entry->name.write(context);
        context.skipTrivia();
        if (entry->hasValue)
        {
            writeAmlSymbol(context, Symbol::equals, Context::kBlank, Context::kBlank);
            entry->value.write(context);
        }
        else if (context.cursorKind() == Symbol::equals)
        {
            // A value dropped since reading takes its "=" and number with it.
            Token* after = context.document->remove(context.cursor);
            while (after && after->isTrivia())
                after = after->next();
            context.cursor = after && (after->kind() == Symbol::decimal || after->kind() == Symbol::hex)
                                 ? context.document->remove(after)
                                 : after;
        }
    }
    // A "," read before the "}" stays.
    context.skipTrivia();
    if (!enumerators.empty() && context.cursorKind() == Symbol::comma)
        context.cursor = context.cursor->next();
    context.writeCloseBrace();
    writeTerminator(context);
}

namespace
{

std::unique_ptr<AmlValueBase> makeAmlValue(Object* parent, std::string_view keyword)
{
    if (keyword == "char")
        return std::make_unique<AmlValue<Integer<signed char>>>(parent);
    if (keyword == "int")
        return std::make_unique<AmlValue<Integer<short>>>(parent);
    if (keyword == "long")
        return std::make_unique<AmlValue<Integer<int>>>(parent);
    if (keyword == "int64")
        return std::make_unique<AmlValue<Integer<std::int64_t>>>(parent);
    if (keyword == "uchar")
        return std::make_unique<AmlValue<Integer<unsigned char>>>(parent);
    if (keyword == "uint")
        return std::make_unique<AmlValue<Integer<unsigned short>>>(parent);
    if (keyword == "ulong")
        return std::make_unique<AmlValue<Integer<unsigned int>>>(parent);
    if (keyword == "uint64")
        return std::make_unique<AmlValue<Integer<std::uint64_t>>>(parent);
    if (keyword == "float")
        return std::make_unique<AmlValue<Float<float>>>(parent);
    if (keyword == "double")
        return std::make_unique<AmlValue<Float<double>>>(parent);
    return nullptr;
}

} // namespace

std::unique_ptr<AmlValueBase> AmlValueBase::create(Object* parent, std::string_view keyword)
{
    auto node = makeAmlValue(parent, keyword);
    // A node made in code writes its keyword; one read keeps the token.
    if (node)
        node->typeName.setText(keyword);
    return node;
}

void AmlValueBase::writeNode(Context& context)
{
    typeName.separatorAfter = Context::kNothing;
    typeName.write(context);
    writeTerminator(context);
}

template<class T>
bool AmlValue<T>::readInstance(AmlInstance& instance, Context& context)
{
    if (!context.atNumber())
        return false;
    auto value = std::make_unique<Dynamic::TImpl<T>>(&instance);
    value->value.parse(context);
    instance.setFirstToken(value->value.firstToken);
    instance.value = std::move(value);
    return true;
}

bool AmlString::readInstance(AmlInstance& instance, Context& context)
{
    context.skipTrivia();
    if (context.cursorKind() != Symbol::string)
        return false;
    auto value = std::make_unique<Dynamic::TImpl<String>>(&instance);
    value->value.parse(context);
    instance.setFirstToken(value->value.firstToken);
    if (value->value.text().size() > maxLength)
        context.report(4009, "max: " + std::to_string(maxLength));
    instance.value = std::move(value);
    return true;
}

void AmlString::writeNode(Context& context)
{
    typeName.separatorAfter = Context::kNothing;
    typeName.write(context);
    writeAmlSymbol(context, Symbol::lbracket, Context::kNothing, Context::kNothing);
    if (!context.atNumber())
        context.insertToken(Symbol::decimal, std::to_string(maxLength), Context::kNothing);
    else
        context.cursor = context.cursor->next();
    writeAmlSymbol(context, Symbol::rbracket, Context::kNothing, Context::kNothing);
    writeTerminator(context);
}

bool AmlTagged::readInstance(AmlInstance& instance, Context& context)
{
    if (!context.atIdent() || !context.cursor->equals(tag.text()))
        return false;
    instance.setFirstToken(context.cursor);
    context.cursor = context.cursor->next();
    if (children.empty())
        return true;
    AmlClass& content = *children.front();
    return content.parseInstance(newInstance(instance, content), context);
}

void AmlTagged::writeNode(Context& context)
{
    tag.separatorAfter = Context::kBlank;
    tag.write(context);
    if (children.empty())
        writeTerminator(context);
    else
        writeChildren(context);
}

bool AmlList::readInstance(AmlInstance& instance, Context& context)
{
    if (children.empty())
        return false;
    AmlClass& element = *children.front();
    bool matched = false;
    while (true)
    {
        context.skipTrivia();
        const Token* before = context.cursor;
        if (!element.parseInstance(newInstance(instance, element), context))
        {
            instance.children.pop_back();
            return matched;
        }
        matched = true;
        // An element that matches without reading a token would match for ever.
        if (context.cursor == before)
            return true;
    }
}

void AmlList::writeNode(Context& context)
{
    writeAmlSymbol(context, Symbol::lparen, context.state, Context::kNothing);
    writeChildren(context);
    writeAmlSymbol(context, Symbol::rparen, Context::kNothing, Context::kNothing);
    writeAmlSymbol(context, Symbol::star, Context::kNothing, Context::kNothing);
    writeTerminator(context);
}

Object* AmlArray::member(std::uint32_t index)
{
    if (index == 0)
        return &count;
    if (index == 1)
        return &tag;
    if (index == 2)
        return &typeName;
    return childMember(index, 3);
}

bool AmlArray::readInstance(AmlInstance& instance, Context& context)
{
    if (children.empty())
        return false;
    AmlClass& element = *children.front();
    for (std::uint32_t i = 0; i < count.value; ++i)
    {
        context.skipTrivia();
        const Token* before = context.cursor;
        if (!element.parseInstance(newInstance(instance, element), context))
            return false;
        // Elements that read nothing would all be alike; a count of millions must not make them.
        if (context.cursor == before)
            return true;
    }
    return true;
}

void AmlArray::writeNode(Context& context)
{
    writeChildren(context);
    writeAmlSymbol(context, Symbol::lbracket, Context::kNothing, Context::kNothing);
    count.write(context);
    writeAmlSymbol(context, Symbol::rbracket, Context::kNothing, Context::kNothing);
    writeTerminator(context);
}

} // namespace A2L
