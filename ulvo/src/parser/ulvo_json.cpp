#include "ulvo_json.h"

#include "ulvo_json_parser.h"
#include "ulvo_parser_sourcestack.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace ulvo
{
namespace
{

using Kind = JsonValue::Kind;
using NumberForm = JsonValue::NumberForm;

void appendNumber(const JsonValue& value, std::string& out)
{
    char text[32];
    std::to_chars_result result{};
    switch (value.numberForm())
    {
    case NumberForm::Double:
        result = std::to_chars(std::begin(text), std::end(text), value.asDouble());
        break;
    case NumberForm::Signed:
        result = std::to_chars(std::begin(text), std::end(text), value.asInt64());
        break;
    case NumberForm::Unsigned:
        result = std::to_chars(std::begin(text), std::end(text), value.asUInt64());
        break;
    }
    out.append(text, result.ptr);
}

void appendQuoted(const std::string& text, std::string& out)
{
    static const char kDigits[] = "0123456789abcdef";
    out += '"';
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte)
        {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F)
            {
                out += "\\u00";
                out += kDigits[byte >> 4];
                out += kDigits[byte & 0xF];
            }
            else
                out += c;
        }
    }
    out += '"';
}

void appendScalarText(const JsonValue& value, std::string& out)
{
    switch (value.kind())
    {
    case Kind::None:
        break;
    case Kind::Null:
        out += "null";
        break;
    case Kind::Boolean:
        out += value.asBool() ? "true" : "false";
        break;
    case Kind::Number:
        appendNumber(value, out);
        break;
    case Kind::String:
        out += value.asString();
        break;
    case Kind::Array:
        out += "array";
        break;
    case Kind::Object:
        out += "object";
        break;
    }
}

void write(const JsonValue& value, std::string& out);

void write(const JsonObject& object, std::string& out)
{
    out += '{';
    for (const auto& [name, member] : object.members())
    {
        if (out.back() != '{')
            out += ',';
        appendQuoted(name, out);
        out += ':';
        write(member, out);
    }
    out += '}';
}

void write(const JsonValue& value, std::string& out)
{
    switch (value.kind())
    {
    case Kind::Number:
        if (value.numberForm() == NumberForm::Double && !std::isfinite(value.asDouble()))
            throw JsonInvalidNumber();
        [[fallthrough]];
    case Kind::Null:
    case Kind::Boolean:
        appendScalarText(value, out);
        break;
    case Kind::String:
        appendQuoted(value.asString(), out);
        break;
    case Kind::Array:
        out += '[';
        for (const JsonValue& element : value.asArray())
        {
            if (out.back() != '[')
                out += ',';
            write(element, out);
        }
        out += ']';
        break;
    case Kind::Object:
        write(value.asObject(), out);
        break;
    default:
        throw JsonUnhandledType();
    }
}

} // namespace

// The tree is built bottom-up: finished values wait on one stack and member names on another
// until their container closes, which then takes them in one allocation of the exact size.
class JsonValue::Builder
{
public:
    // Takes the token the walk has just accepted, which lies `offset` bytes into the text.
    void take(parsers::lang_jsonx::Parser& parser, std::uint32_t offset);
    // The document once the walk has ended without error; null when it held no value.
    JsonValue root();

private:
    struct Open
    {
        std::size_t firstValue;
        std::size_t firstName;
        std::uint32_t offset;
        bool object;
    };

    void close();
    void closeObject(JsonValue& container, std::size_t firstValue, std::size_t firstName);
    void setInteger(JsonValue& value, parsers::lang_jsonx::Parser& parser);
    void setDouble(JsonValue& value, parsers::lang_jsonx::Parser& parser);
    static void reportNumber(parsers::lang_jsonx::Parser& parser, const char* message);

    std::vector<JsonValue> m_values;
    std::vector<std::string> m_names;
    std::vector<Open> m_open;
};

void JsonValue::Builder::take(parsers::lang_jsonx::Parser& parser, std::uint32_t offset)
{
    using namespace parsers::lang_jsonx;
    const Lexeme& token = parser.lastLexeme();
    switch (token.symbol)
    {
    case BeginObject:
    case BeginArray:
        m_open.push_back({m_values.size(), m_names.size(), offset, token.symbol == BeginObject});
        return;
    case EndObject:
    case EndArray:
        close();
        return;
    case Key:
        m_names.emplace_back(token.text());
        return;
    default:
        break;
    }
    JsonValue& value = m_values.emplace_back();
    switch (token.symbol)
    {
    case IntegerLiteral:
        setInteger(value, parser);
        break;
    case DoubleLiteral:
        setDouble(value, parser);
        break;
    case StringLiteral:
    case Identifier:
        value = JsonValue(std::string(token.text()));
        break;
    case True:
    case False:
        value = JsonValue(token.symbol == True);
        break;
    case Null:
        value.m_kind = static_cast<std::uint8_t>(Kind::Null);
        break;
    default:
        throw JsonUnhandledValueType();
    }
    value.m_offset = offset;
}

void JsonValue::Builder::close()
{
    const Open open = m_open.back();
    m_open.pop_back();
    JsonValue container;
    const auto first = m_values.begin() + static_cast<std::ptrdiff_t>(open.firstValue);
    if (open.object)
        closeObject(container, open.firstValue, open.firstName);
    else
        container.makeArray().assign(std::make_move_iterator(first), std::make_move_iterator(m_values.end()));
    container.m_offset = open.offset;
    m_values.erase(first, m_values.end());
    m_values.push_back(std::move(container));
}

void JsonValue::Builder::closeObject(JsonValue& container, std::size_t firstValue, std::size_t firstName)
{
    JsonObject::Members& members = container.makeObject().members();
    members.reserve(m_values.size() - firstValue);
    for (std::size_t i = firstValue, name = firstName; i < m_values.size(); ++i, ++name)
        members.emplace_back(std::move(m_names[name]), std::move(m_values[i]));
    m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(firstName), m_names.end());
}

// Plain decimal digits come with the value the lexer read; other texts are converted by base.
void JsonValue::Builder::setInteger(JsonValue& value, parsers::lang_jsonx::Parser& parser)
{
    const parsers::lang_jsonx::Lexeme& lexeme = parser.lastLexeme();
    constexpr std::uint64_t kLowest = std::uint64_t(1) << 63;
    const bool negative = lexeme.text().starts_with('-');
    bool converted = true;
    if (lexeme.decimal && !negative)
        value.setUnsigned(lexeme.magnitude);
    else if (lexeme.decimal)
    {
        converted = lexeme.magnitude <= kLowest;
        value.setSigned(lexeme.magnitude == kLowest ? std::numeric_limits<std::int64_t>::min()
                                                    : -static_cast<std::int64_t>(lexeme.magnitude));
    }
    else if (negative)
        value.setSigned(parser.last().toInteger(&converted));
    else
        value.setUnsigned(parser.last().toUInt64(&converted));
    value.m_kind = static_cast<std::uint8_t>(Kind::Number);
    if (!converted)
        reportNumber(parser, "Failed to parse integer value %0");
}

void JsonValue::Builder::setDouble(JsonValue& value, parsers::lang_jsonx::Parser& parser)
{
    const std::string_view text = parser.lastLexeme().text();
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    bool converted = error == std::errc() && end == text.data() + text.size() && std::isfinite(number);
    // What from_chars leaves (a leading plus, underflow) goes to the general conversion.
    if (!converted)
        number = parser.last().toDouble(&converted);
    value = JsonValue(number);
    if (!converted)
        reportNumber(parser, "Failed to parse double value %0");
}

void JsonValue::Builder::reportNumber(parsers::lang_jsonx::Parser& parser, const char* message)
{
    parser.reportAtLast(toUtf8(translate(message).arg(fromUtf8(parser.last().text.c_str()))));
}

JsonValue JsonValue::Builder::root()
{
    return m_values.empty() ? JsonValue(Kind::Null) : std::move(m_values.back());
}

JsonValue::JsonValue(bool value) : m_kind(static_cast<std::uint8_t>(Kind::Boolean))
{
    m_payload.bits = value;
}

JsonValue::JsonValue(double value) : m_kind(static_cast<std::uint8_t>(Kind::Number))
{
    m_payload.bits = std::bit_cast<std::uint64_t>(value);
}

JsonValue::JsonValue(const char* text) : JsonValue(std::string(text)) {}

JsonValue::JsonValue(const std::string& text) : m_kind(static_cast<std::uint8_t>(Kind::String))
{
    m_payload.text = new std::string(text);
}

JsonValue::JsonValue(std::string&& text) : m_kind(static_cast<std::uint8_t>(Kind::String))
{
    m_payload.text = new std::string(std::move(text));
}

JsonValue::JsonValue(const JsonObject& object) : m_kind(static_cast<std::uint8_t>(Kind::Object))
{
    m_payload.object = new JsonObject(object);
}

JsonValue::JsonValue(Kind kind)
{
    switch (kind)
    {
    case Kind::None:
    case Kind::Null:
    case Kind::Boolean:
    case Kind::Number:
        m_kind = static_cast<std::uint8_t>(kind);
        break;
    case Kind::String:
        makeString();
        break;
    case Kind::Array:
        makeArray();
        break;
    case Kind::Object:
        makeObject();
        break;
    default:
        throw JsonUnhandledType();
    }
}

JsonValue::JsonValue(const JsonValue& other)
    : m_kind(other.m_kind), m_form(other.m_form), m_offset(other.m_offset), m_payload(other.m_payload)
{
    switch (other.kind())
    {
    case Kind::String:
        m_payload.text = new std::string(*other.m_payload.text);
        break;
    case Kind::Array:
        m_payload.array = new ArrayType(*other.m_payload.array);
        break;
    case Kind::Object:
        m_payload.object = new JsonObject(*other.m_payload.object);
        break;
    default:
        break;
    }
}

JsonValue::JsonValue(JsonValue&& other) noexcept
    : m_kind(other.m_kind), m_form(other.m_form), m_offset(other.m_offset), m_payload(other.release())
{
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    if (this != &other)
        *this = JsonValue(other);
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
    if (this != &other)
    {
        // The source may live inside this value's payload: take it before releasing ours.
        const Kind oldKind = kind();
        const Payload oldPayload = m_payload;
        m_kind = other.m_kind;
        m_form = other.m_form;
        m_offset = other.m_offset;
        m_payload = other.release();
        destroy(oldKind, oldPayload);
    }
    return *this;
}

JsonValue::~JsonValue()
{
    destroy(kind(), m_payload);
}

JsonValue::Payload JsonValue::release() noexcept
{
    const Payload payload = m_payload;
    m_kind = static_cast<std::uint8_t>(Kind::None);
    m_form = static_cast<std::uint8_t>(NumberForm::Double);
    m_payload.bits = 0;
    return payload;
}

void JsonValue::destroy(Kind kind, Payload payload) noexcept
{
    switch (kind)
    {
    case Kind::String:
        delete payload.text;
        break;
    case Kind::Array:
        delete payload.array;
        break;
    case Kind::Object:
        delete payload.object;
        break;
    default:
        break;
    }
}

void JsonValue::clear()
{
    const Kind oldKind = kind();
    destroy(oldKind, release());
}

void JsonValue::setSigned(std::int64_t value)
{
    m_form = static_cast<std::uint8_t>(NumberForm::Signed);
    m_payload.bits = static_cast<std::uint64_t>(value);
}

void JsonValue::setUnsigned(std::uint64_t value)
{
    m_form = static_cast<std::uint8_t>(NumberForm::Unsigned);
    m_payload.bits = value;
}

void JsonValue::requireKind(Kind kind) const
{
    if (this->kind() != kind)
        throw JsonInvalidType();
}

void JsonValue::requireNumber(NumberForm form) const
{
    if (kind() != Kind::Number || numberForm() != form)
        throw JsonInvalidType();
}

bool JsonValue::asBool() const
{
    requireKind(Kind::Boolean);
    return m_payload.bits != 0;
}

std::int64_t JsonValue::asInt64() const
{
    requireNumber(NumberForm::Signed);
    return static_cast<std::int64_t>(m_payload.bits);
}

std::uint64_t JsonValue::asUInt64() const
{
    requireNumber(NumberForm::Unsigned);
    return m_payload.bits;
}

double JsonValue::asDouble() const
{
    requireNumber(NumberForm::Double);
    return std::bit_cast<double>(m_payload.bits);
}

const std::string& JsonValue::asString() const
{
    requireKind(Kind::String);
    return *m_payload.text;
}

std::string& JsonValue::asString()
{
    requireKind(Kind::String);
    return *m_payload.text;
}

JsonValue::ArrayType& JsonValue::asArray()
{
    requireKind(Kind::Array);
    return *m_payload.array;
}

const JsonValue::ArrayType& JsonValue::asArray() const
{
    requireKind(Kind::Array);
    return *m_payload.array;
}

JsonObject& JsonValue::asObject()
{
    requireKind(Kind::Object);
    return *m_payload.object;
}

const JsonObject& JsonValue::asObject() const
{
    requireKind(Kind::Object);
    return *m_payload.object;
}

std::string& JsonValue::makeString()
{
    auto* text = new std::string();
    clear();
    m_kind = static_cast<std::uint8_t>(Kind::String);
    m_payload.text = text;
    return *text;
}

JsonValue::ArrayType& JsonValue::makeArray()
{
    auto* array = new ArrayType();
    clear();
    m_kind = static_cast<std::uint8_t>(Kind::Array);
    m_payload.array = array;
    return *array;
}

JsonObject& JsonValue::makeObject()
{
    auto* object = new JsonObject();
    clear();
    m_kind = static_cast<std::uint8_t>(Kind::Object);
    m_payload.object = object;
    return *object;
}

void JsonValue::toText(std::string& out) const
{
    out.clear();
    appendScalarText(*this, out);
}

std::string JsonValue::toString() const
{
    std::string out;
    write(*this, out);
    return out;
}

bool JsonValue::operator==(const JsonValue& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (kind())
    {
    case Kind::Boolean:
        return m_payload.bits == other.m_payload.bits;
    case Kind::Number:
        return m_form == other.m_form && m_payload.bits == other.m_payload.bits;
    case Kind::String:
        return *m_payload.text == *other.m_payload.text;
    case Kind::Array:
        return *m_payload.array == *other.m_payload.array;
    case Kind::Object:
        return *m_payload.object == *other.m_payload.object;
    default:
        return true;
    }
}

parsers::Diagnostic JsonValue::parse(const char* begin, const char* end)
{
    parsers::SourceStack source;
    const char* const start = source.pushSourceInPlace(begin, end, std::string())->begin();
    parsers::lang_jsonx::Parser parser(source);
    parser.setThrowing(false);
    Builder builder;
    while (parser.step())
        builder.take(parser, static_cast<std::uint32_t>(parser.lastLexeme().first - start));
    if (parser.lastError().code == parsers::kNoError)
        *this = builder.root();
    return parser.lastError();
}

JsonValue* JsonObject::find(std::string_view name)
{
    const auto found = findMember(name);
    return found == m_members.end() ? nullptr : &found->second;
}

const JsonValue* JsonObject::find(std::string_view name) const
{
    const auto found = findMember(name);
    return found == m_members.end() ? nullptr : &found->second;
}

JsonObject::Members::iterator JsonObject::findMember(std::string_view name)
{
    return std::find_if(m_members.begin(), m_members.end(),
                        [name](const Member& m) { return m.first == name; });
}

JsonObject::Members::const_iterator JsonObject::findMember(std::string_view name) const
{
    return std::find_if(m_members.begin(), m_members.end(),
                        [name](const Member& m) { return m.first == name; });
}

JsonValue& JsonObject::add(std::string name, JsonValue value)
{
    return m_members.emplace_back(std::move(name), std::move(value)).second;
}

parsers::Diagnostic JsonObject::parse(const char* begin, const char* end)
{
    JsonValue document;
    parsers::Diagnostic result = document.parse(begin, end);
    if (result.code != parsers::kNoError)
        return result;
    if (document.kind() != JsonValue::Kind::Object)
        return parsers::Diagnostic(toUtf8(translate("JSON does not specify an object at the document root.")),
                                   parsers::kRequiredObject, parsers::SourceLocation());
    m_members = std::move(document.asObject().m_members);
    return result;
}

std::string JsonObject::toString() const
{
    std::string out;
    write(*this, out);
    return out;
}

static_assert(sizeof(JsonValue) == 16);

} // namespace ulvo
