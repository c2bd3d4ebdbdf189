#include "a2l_enum.h"

#include "a2l_context.h"

#include <array>

namespace A2L
{
namespace
{

#define A2L_BUILT_IN_ENUM(name, ...) constexpr std::string_view kA2lEnumerators_##name[] = {__VA_ARGS__};
#include "a2l_enums.def"
#undef A2L_BUILT_IN_ENUM

struct A2lBuiltInEnumClass
{
    std::string_view name;
    std::span<const std::string_view> enumerators;
};

constexpr std::array kA2lBuiltInEnumClasses = {
#define A2L_BUILT_IN_ENUM(name, ...) A2lBuiltInEnumClass{#name, kA2lEnumerators_##name},
#include "a2l_enums.def"
#undef A2L_BUILT_IN_ENUM
};

constexpr bool areA2lEnumClassesSorted()
{
    for (std::size_t i = 1; i < kA2lBuiltInEnumClasses.size(); ++i)
        if (!(kA2lBuiltInEnumClasses[i - 1].name < kA2lBuiltInEnumClasses[i].name))
            return false;
    return true;
}

// Type codes are places in the list, so it must stay in byte order.
static_assert(areA2lEnumClassesSorted() && kA2lBuiltInEnumClasses.size() == 24);

const A2lBuiltInEnumClass& a2lBuiltInEnumClass(std::uint32_t type)
{
    return kA2lBuiltInEnumClasses.at(ownCode(type) - Code::BuiltInEnumsBefore - 1);
}

} // namespace

std::span<const std::string_view> BuiltInEnum::enumerators() const
{
    return a2lBuiltInEnumClass(type).enumerators;
}

std::string_view BuiltInEnum::className() const
{
    return a2lBuiltInEnumClass(type).name;
}

std::string_view BuiltInEnum::text() const
{
    const auto words = enumerators();
    return value >= 1 && static_cast<std::size_t>(value) <= words.size() ? words[value - 1]
                                                                         : std::string_view();
}

void BuiltInEnum::parse(Context& context)
{
    Token* token = context.expect(Symbol::ident);
    if (!token)
        return;
    const auto words = enumerators();
    value = 0;
    for (std::size_t i = 0; i < words.size() && value == 0; ++i)
        if (token->equals(words[i]))
            value = static_cast<std::int32_t>(i + 1);
    if (value == 0)
    {
        context.state = 2003;
        context.reportUnexpected(2003);
    }
    m_valueAtRead = value;
    setFirstToken(token);
}

void BuiltInEnum::write(Context& context)
{
    if (!firstToken && text().empty())
        throw EnumValueNotSet(std::string(className()));
    context.writeTerminal(*this, Symbol::ident, text(), Context::kNewLine);
    // A value changed in code replaces the word read; otherwise the edit would be lost on saving.
    Token* token = firstToken;
    const bool asRead = token && value == m_valueAtRead && !token->edited();
    if (token && !asRead && !text().empty() && !token->equals(text()))
        token->setText(text());
}

Enum::Enum(Object* parent, const EnumTable& table)
    : EnumBase(parent, typeField(kTypeCode)), enumName(table.name()), enumDefinition(&table)
{
}

void Enum::parse(Context& context)
{
    if (!enumDefinition)
        enumDefinition = context.document->findEnumClass(enumName);
    context.skipTrivia();
    if (context.cursorKind() != Symbol::ident)
    {
        if (!enumDefinition)
        {
            context.state = 3006;
            context.reportUnexpected(3006);
        }
        return;
    }
    Token* token = context.cursor;
    context.cursor = token->next();
    setFirstToken(token);
    if (!enumDefinition)
    {
        context.state = 3006;
        context.report(3006, std::string(enumName));
        return;
    }
    entry = enumDefinition->find(token->text());
    if (!entry)
    {
        context.state = 3007;
        context.report(3007, std::string(enumName) + "::" + std::string(token->text()));
    }
}

void Enum::write(Context& context)
{
    context.writeTerminal(*this, Symbol::ident, firstToken ? std::string_view() : text(), separatorAfter);
    // An entry changed in code replaces the word read, unless that word names the same number.
    if (!firstToken || !enumDefinition || !entry)
        return;
    const std::int32_t* read = enumDefinition->find(firstToken->text());
    if (!read || *read != *entry)
        firstToken->setText(value().text);
}

Enum::Value Enum::value() const
{
    if (!enumDefinition)
        throw EnumClassNotDefinedError(std::string(enumName));
    if (!entry)
        throw EnumInvalidIdentifierError(firstToken ? std::string(firstToken->text()) : std::string());
    for (const auto& candidate : enumDefinition->entries())
        if (candidate.value == *entry)
            return {candidate.name, *entry};
    return {firstToken ? firstToken->text() : std::string_view(), *entry};
}

} // namespace A2L
