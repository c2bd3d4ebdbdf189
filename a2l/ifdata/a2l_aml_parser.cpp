#include "a2l_aml_parser.h"

#include <string>
#include <utility>

namespace A2L
{

AmlParser::Nested::Nested(AmlParser& parser, AmlClass& node)
    : m_parser(parser), m_saved(parser.m_scope), m_tooDeep(parser.m_depth >= kMaxAmlNesting)
{
    ++parser.m_depth;
    parser.m_scope = &node;
    if (m_tooDeep)
    {
        parser.m_context.state = kSyntaxError;
        parser.m_context.report(kSyntaxError, "A2ML nested deeper than " + std::to_string(kMaxAmlNesting));
    }
}

AmlParser::Nested::~Nested()
{
    --m_parser.m_depth;
    m_parser.m_scope = m_saved;
}

bool AmlParser::parseDeclarations()
{
    bool any = false;
    while (declaration())
        any = true;
    return any;
}

bool AmlParser::declaration()
{
    Outcome outcome = type();
    if (outcome == Outcome::None)
        outcome = blockDefinition();
    if (outcome != Outcome::Read)
        return false;
    return m_context.expect(Symbol::semicolon) != nullptr;
}

AmlParser::Outcome AmlParser::type()
{
    if (atWord("struct"))
        return composite("struct", std::make_unique<AmlStruct>(m_scope));
    if (atWord("taggedstruct"))
        return composite("taggedstruct", std::make_unique<AmlTaggedStruct>(m_scope));
    if (atWord("taggedunion"))
        return composite("taggedunion", std::make_unique<AmlTaggedUnion>(m_scope));
    if (atWord("enum"))
        return enumeration();
    return predefined();
}

AmlParser::Outcome AmlParser::composite(std::string_view keyword, std::unique_ptr<AmlClass> created)
{
    AmlClass& node = appendNode(std::move(created), take());
    if (m_context.atIdent())
        node.typeName.parse(m_context);
    if (!atSymbol(Symbol::lbrace))
    {
        if (node.typeName.text().empty())
        {
            m_context.expect(Symbol::lbrace);
            return Outcome::Failed;
        }
        resolve(node);
        return Outcome::Read;
    }
    take();
    {
        Nested nested(*this, node);
        if (nested.tooDeep())
            return Outcome::Failed;
        if (keyword == "struct")
            structBody();
        else
            taggedBody();
    }
    return m_context.expect(Symbol::rbrace) ? Outcome::Read : Outcome::Failed;
}

void AmlParser::structBody()
{
    for (bool first = true;; first = false)
    {
        const Outcome outcome = type();
        if (outcome == Outcome::Read)
            arraySuffixes();
        const bool closed = outcome == Outcome::Read && atSymbol(Symbol::semicolon);
        if (closed)
        {
            take();
            continue;
        }
        if (first)
        {
            if (outcome == Outcome::Read)
                m_context.expect(Symbol::semicolon);
            reportUnexpected();
        }
        return;
    }
}

void AmlParser::taggedBody()
{
    bool any = false;
    while (taggedMember() == Outcome::Read)
        any = true;
    if (!any)
        reportUnexpected();
}

AmlParser::Outcome AmlParser::enumeration()
{
    auto created = std::make_unique<AmlEnumerator>(m_scope);
    auto& node = static_cast<AmlEnumerator&>(appendNode(std::move(created), take()));
    if (m_context.atIdent())
        node.typeName.parse(m_context);
    if (!atSymbol(Symbol::lbrace))
    {
        if (node.typeName.text().empty())
        {
            m_context.expect(Symbol::lbrace);
            return Outcome::Failed;
        }
        resolve(node);
        return Outcome::Read;
    }
    take();
    if (!atSymbol(Symbol::string))
    {
        m_context.expect(Symbol::string);
        return m_context.expect(Symbol::rbrace) ? Outcome::Read : Outcome::Failed;
    }
    const bool complete = enumerators(node);
    node.buildDefinition();
    if (!complete)
        return Outcome::Failed;
    return m_context.expect(Symbol::rbrace) ? Outcome::Read : Outcome::Failed;
}

bool AmlParser::enumerators(AmlEnumerator& node)
{
    while (atSymbol(Symbol::string))
    {
        auto entry = std::make_unique<AmlEnumerator::Entry>(&node);
        entry->name.parse(m_context);
        AmlEnumerator::Entry& added = *node.enumerators.emplace_back(std::move(entry));
        if (atSymbol(Symbol::equals))
        {
            take();
            if (!m_context.atNumber())
            {
                m_context.expectNumber();
                return false;
            }
            added.value.parse(m_context);
            added.hasValue = true;
        }
        if (!atSymbol(Symbol::comma))
            return true;
        take();
    }
    return true;
}

AmlParser::Outcome AmlParser::predefined()
{
    if (!m_context.atIdent())
        return Outcome::None;
    auto created = AmlValueBase::create(m_scope, m_context.cursor->text());
    if (!created)
        return Outcome::None;
    AmlClass& node = appendNode(std::move(created), m_context.cursor);
    node.typeName.parse(m_context);
    return Outcome::Read;
}

AmlParser::Outcome AmlParser::blockDefinition()
{
    if (!atWord("block"))
        return Outcome::None;
    AmlClass& node = appendNode(std::make_unique<AmlBlock>(m_scope), take());
    node.tag.parse(m_context);
    Nested nested(*this, node);
    if (nested.tooDeep())
        return Outcome::Failed;
    const Outcome outcome = member();
    if (outcome == Outcome::None)
        reportUnexpected();
    return outcome == Outcome::Read ? Outcome::Read : Outcome::Failed;
}

AmlParser::Outcome AmlParser::member()
{
    if (!atSymbol(Symbol::lparen))
    {
        const Outcome outcome = type();
        if (outcome == Outcome::Read)
            arraySuffixes();
        return outcome;
    }
    AmlClass& list = appendNode(std::make_unique<AmlList>(m_scope), take());
    Nested nested(*this, list);
    if (nested.tooDeep())
        return Outcome::Failed;
    const Outcome outcome = type();
    if (outcome != Outcome::Read)
    {
        if (outcome == Outcome::None)
            reportUnexpected();
        return Outcome::Failed;
    }
    arraySuffixes();
    m_context.expect(Symbol::rparen);
    m_context.expect(Symbol::star);
    return Outcome::Read;
}

void AmlParser::arraySuffixes()
{
    while (atSymbol(Symbol::lbracket) && !m_scope->children.empty())
    {
        Token* bracket = take();
        if (!m_context.atNumber())
        {
            m_context.expect(Symbol::rbracket);
            continue;
        }
        auto count = std::make_unique<AmlArray>(m_scope);
        count->count.parse(m_context);
        m_context.expect(Symbol::rbracket);
        std::unique_ptr<AmlClass>& last = m_scope->children.back();
        if (last->kind == AmlKind::Value && last->typeName.text() == "char")
        {
            auto text = std::make_unique<AmlString>(m_scope);
            text->scope = m_scope;
            text->setFirstToken(last->firstToken);
            text->typeName.setFirstToken(last->typeName.firstToken);
            text->maxLength = count->count.value;
            last = std::move(text);
            continue;
        }
        count->setFirstToken(bracket);
        count->scope = m_scope;
        last->parent = count.get();
        last->scope = count.get();
        count->children.push_back(std::move(last));
        last = std::move(count);
    }
}

AmlParser::Outcome AmlParser::taggedMember()
{
    Outcome outcome = Outcome::None;
    if (atSymbol(Symbol::lparen))
    {
        AmlClass& list = appendNode(std::make_unique<AmlList>(m_scope), take());
        {
            Nested nested(*this, list);
            if (nested.tooDeep())
                return Outcome::Failed;
            outcome = taggedElement();
            if (outcome == Outcome::None)
                reportUnexpected();
            if (outcome != Outcome::Read)
                return Outcome::Failed;
            m_context.expect(Symbol::rparen);
            m_context.expect(Symbol::star);
        }
        list.tag.setText(list.children.front()->tag.text());
    }
    else
        outcome = taggedElement();
    if (outcome != Outcome::Read)
        return outcome;
    return m_context.expect(Symbol::semicolon) ? Outcome::Read : Outcome::Failed;
}

AmlParser::Outcome AmlParser::taggedElement()
{
    const Outcome block = blockDefinition();
    if (block != Outcome::None)
        return block;
    if (!atSymbol(Symbol::string))
        return Outcome::None;
    AmlClass& node = appendNode(std::make_unique<AmlTagged>(m_scope), m_context.cursor);
    node.tag.parse(m_context);
    Nested nested(*this, node);
    if (nested.tooDeep())
        return Outcome::Failed;
    return member() == Outcome::Failed ? Outcome::Failed : Outcome::Read;
}

void AmlParser::resolve(AmlClass& reference)
{
    const std::string_view name = reference.typeName.text();
    reference.definition = findDefinition(reference, reference.kind, name);
    if (reference.definition)
        return;
    m_context.state = 2006;
    m_context.report(2006, std::string(amlKindName(reference.kind)) + " " + std::string(name));
}

bool AmlParser::atWord(std::string_view text)
{
    return m_context.atIdent() && m_context.cursor->equals(text);
}

bool AmlParser::atSymbol(Symbol kind)
{
    m_context.skipTrivia();
    return m_context.cursor && m_context.cursor->kind() == kind;
}

Token* AmlParser::take()
{
    m_context.skipTrivia();
    Token* token = m_context.cursor;
    m_context.cursor = token->next();
    return token;
}

AmlClass& AmlParser::appendNode(std::unique_ptr<AmlClass> node, Token* first)
{
    node->setFirstToken(first);
    return m_scope->append(std::move(node));
}

void AmlParser::reportUnexpected()
{
    m_context.state = kUnexpectedSymbol;
    m_context.report(kUnexpectedSymbol, to_string(m_context.cursorKind()));
}

} // namespace A2L
