#pragma once
// Enumeration values: the built-in enumerations, whose words are fixed in their classes, and
// A2L::Enum, read against an enumeration declared at run time.
#include "a2l_enum_table.h"
#include "a2l_object.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace A2L
{
namespace Code
{

enum : std::uint16_t
{
    BuiltInEnumsBefore = Enum,
#define A2L_BUILT_IN_ENUM(name, ...) name,
#include "a2l_enums.def"
#undef A2L_BUILT_IN_ENUM
    BuiltInEnumsEnd,
};

} // namespace Code

class EnumBase : public Terminal
{
public:
    virtual std::string_view text() const = 0;

protected:
    using Terminal::Terminal;
};

class BuiltInEnum : public EnumBase
{
public:
    void parse(Context& context) override;
    // EnumValueNotSet for a new value that names no enumerator.
    void write(Context& context) override;
    // The enumerator of `value`; empty for 0 or a value outside the table.
    std::string_view text() const override;

    std::span<const std::string_view> enumerators() const;
    // The class name without namespace.
    std::string_view className() const;

    // 0 not set, else the enumerator's place from 1.
    std::int32_t value = 0;

protected:
    BuiltInEnum(Object* parent, std::uint16_t code) : EnumBase(parent, typeField(code)) {}

private:
    // What parse read from the first token: while the value and the token stay so, the token
    // holds the value's enumerator and writing need not read its text again.
    std::int32_t m_valueAtRead = 0;
};

#define A2L_BUILT_IN_ENUM(name, ...)                                                                         \
    class name : public BuiltInEnum                                                                          \
    {                                                                                                        \
    public:                                                                                                  \
        static constexpr std::uint16_t kTypeCode = Code::name;                                               \
        explicit name(Object* parent) : BuiltInEnum(parent, kTypeCode) {}                                    \
    };
#include "a2l_enums.def"
#undef A2L_BUILT_IN_ENUM

class Enum : public EnumBase
{
public:
    static constexpr std::uint16_t kTypeCode = Code::Enum;

    struct Value
    {
        std::string_view text;
        std::int32_t number;
    };

    // Read against the table, which must outlive the value.
    Enum(Object* parent, const EnumTable& table);
    // An enumeration known only by its name, whose text must outlive the value; reading looks
    // the name up in the document.
    Enum(Object* parent, std::string_view name) : EnumBase(parent, typeField(kTypeCode)), enumName(name) {}

    void parse(Context& context) override;
    void write(Context& context) override;
    // EnumClassNotDefinedError without a table, EnumInvalidIdentifierError without a match.
    Value value() const;
    std::string_view text() const override { return value().text; }

    std::string_view enumName;
    const EnumTable* enumDefinition = nullptr;
    const std::int32_t* entry = nullptr;
};

} // namespace A2L
