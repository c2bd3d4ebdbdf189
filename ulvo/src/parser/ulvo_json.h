#pragma once
// JSON documents in memory: a tagged value and an ordered object, read from the relaxed JSON of
// the parser kit and written as compact JSON text (UTF-8).
#include "ulvo_parser_diagnostic.h"

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulvo
{

// The JSON errors do not log; each one's text is its class name.
class JsonException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value is used as an array or object, or as a scalar it is not.
class JsonInvalidType : public JsonException
{
public:
    JsonInvalidType() : JsonException("JsonInvalidType") {}
};

class JsonUnhandledType : public JsonException
{
public:
    JsonUnhandledType() : JsonException("JsonUnhandledType") {}
};

class JsonUnhandledValueType : public JsonException
{
public:
    JsonUnhandledValueType() : JsonException("JsonUnhandledValueType") {}
};

// A NaN or infinity has no JSON text.
class JsonInvalidNumber : public JsonException
{
public:
    JsonInvalidNumber() : JsonException("JsonInvalidNumber") {}
};

class JsonObject;

// Sixteen bytes: the kind, the number form and the source offset, then the number's bits or a
// pointer to the string, array or object the value owns.
class JsonValue
{
public:
    enum class Kind : std::int32_t
    {
        None,
        Null,
        Boolean,
        Number,
        String,
        Array,
        Object,
    };
    enum class NumberForm : std::int32_t
    {
        Double,
        Signed,
        Unsigned,
    };
    using ArrayType = std::vector<JsonValue>;

    JsonValue() = default;
    JsonValue(bool value);
    // Signed integers take the signed form, unsigned ones the unsigned form.
    template<std::integral T>
    JsonValue(T value) : m_kind(static_cast<std::uint8_t>(Kind::Number))
    {
        if constexpr (std::is_signed_v<T>)
            setSigned(value);
        else
            setUnsigned(value);
    }
    JsonValue(double value);
    JsonValue(const char* text);
    JsonValue(const std::string& text);
    JsonValue(std::string&& text);
    JsonValue(const JsonObject& object);
    // An empty value of that kind: false, the double 0, or an empty string, array or object.
    explicit JsonValue(Kind kind);

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept
        : m_kind(other.m_kind), m_form(other.m_form), m_offset(other.m_offset), m_payload(other.release())
    {
    }
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    // Scalars own nothing; only strings, arrays and objects need the call.
    ~JsonValue()
    {
        if (m_kind > static_cast<std::uint8_t>(Kind::Number))
            destroy(kind(), m_payload);
    }

    Kind kind() const { return static_cast<Kind>(m_kind); }
    NumberForm numberForm() const { return static_cast<NumberForm>(m_form); }
    // Byte offset of the token the value was read from; 0 for values built in code.
    std::uint32_t sourceOffset() const { return m_offset; }

    void clear();

    // Each throws JsonInvalidType for a value of another kind or number form.
    bool asBool() const;
    std::int64_t asInt64() const;
    std::uint64_t asUInt64() const;
    double asDouble() const;
    const std::string& asString() const;
    std::string& asString();
    ArrayType& asArray();
    const ArrayType& asArray() const;
    JsonObject& asObject();
    const JsonObject& asObject() const;

    std::string& makeString();
    ArrayType& makeArray();
    JsonObject& makeObject();

    // Replaces `out` by the scalar text: "" for kind None, "null", "true", "false", the string's
    // bytes, "array", "object", or the number's shortest text.
    void toText(std::string& out) const;
    // Compact JSON. Throws JsonUnhandledType for kind None and JsonInvalidNumber for NaN and
    // infinities.
    std::string toString() const;

    // Kinds, number forms and payloads equal; source offsets are not compared.
    bool operator==(const JsonValue& other) const;

    // Replaces this value by the document when the result's code is 0; otherwise this value is
    // unchanged and the result tells what went wrong and where.
    parsers::Diagnostic parse(const char* begin, const char* end);

private:
    class Builder;

    union Payload
    {
        std::uint64_t bits;
        std::string* text;
        ArrayType* array;
        JsonObject* object;
    };

    void setSigned(std::int64_t value)
    {
        m_form = static_cast<std::uint8_t>(NumberForm::Signed);
        m_payload.bits = static_cast<std::uint64_t>(value);
    }
    void setUnsigned(std::uint64_t value)
    {
        m_form = static_cast<std::uint8_t>(NumberForm::Unsigned);
        m_payload.bits = value;
    }
    void requireKind(Kind kind) const;
    void requireNumber(NumberForm form) const;
    // Hands the payload over, leaving this value of kind None with its offset.
    Payload release() noexcept
    {
        const Payload payload = m_payload;
        m_kind = static_cast<std::uint8_t>(Kind::None);
        m_form = static_cast<std::uint8_t>(NumberForm::Double);
        m_payload.bits = 0;
        return payload;
    }
    static void destroy(Kind kind, Payload payload) noexcept;

    std::uint8_t m_kind = 0;
    std::uint8_t m_form = 0;
    std::uint32_t m_offset = 0;
    Payload m_payload{0};
};

class JsonObject
{
public:
    using Member = std::pair<std::string, JsonValue>;
    using Members = std::vector<Member>;

    // The first member of that name, or null.
    JsonValue* find(std::string_view name);
    const JsonValue* find(std::string_view name) const;
    // The position of the first member of that name, or end.
    Members::iterator findMember(std::string_view name);
    Members::const_iterator findMember(std::string_view name) const;

    // Appends without looking for a member of the same name.
    JsonValue& add(std::string name, JsonValue value);

    Members& members() { return m_members; }
    const Members& members() const { return m_members; }
    std::size_t size() const { return m_members.size(); }
    bool empty() const { return m_members.empty(); }

    bool operator==(const JsonObject& other) const = default;

    // As JsonValue::parse; a document that is not an object gives code 3010. The object is
    // unchanged unless the code is 0.
    parsers::Diagnostic parse(const char* begin, const char* end);

    std::string toString() const;

private:
    Members m_members;
};

} // namespace ulvo
