#include "ulvo_json.h"

#include "ulvo_json_parser.h"
#include "ulvo_parser_sourcestack.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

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
        value.toText(out);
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

JsonValue::JsonValue(bool value) : kind_(Kind::Boolean), payload_(std::uint64_t(value)) {}

JsonValue::JsonValue(double value) : kind_(Kind::Number), payload_(std::bit_cast<std::uint64_t>(value)) {}

JsonValue::JsonValue(const char* text) : kind_(Kind::String), payload_(std::string(text)) {}

JsonValue::JsonValue(const std::string& text) : kind_(Kind::String), payload_(text) {}

JsonValue::JsonValue(std::string&& text) : kind_(Kind::String), payload_(std::move(text)) {}

JsonValue::JsonValue(const JsonObject& object)
    : kind_(Kind::Object), payload_(std::make_unique<JsonObject>(object))
{
}

JsonValue::JsonValue(Kind kind)
{
    switch (kind)
    {
    case Kind::None:
    case Kind::Null:
    case Kind::Boolean:
    case Kind::Number:
        kind_ = kind;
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

JsonValue::JsonValue(const JsonValue& other) : kind_(other.kind_), form_(other.form_), offset_(other.offset_)
{
    switch (other.payload_.index())
    {
    case 0:
        payload_ = std::get<0>(other.payload_);
        break;
    case 1:
        payload_ = std::get<1>(other.payload_);
        break;
    case 2:
        payload_ = std::make_unique<ArrayType>(*std::get<2>(other.payload_));
        break;
    case 3:
        payload_ = std::make_unique<JsonObject>(*std::get<3>(other.payload_));
        break;
    }
}

JsonValue::JsonValue(JsonValue&& other) noexcept
    : kind_(other.kind_), form_(other.form_), offset_(other.offset_), payload_(std::move(other.payload_))
{
    other.clear();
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
        auto payload = std::move(other.payload_);
        kind_ = other.kind_;
        form_ = other.form_;
        offset_ = other.offset_;
        other.clear();
        payload_ = std::move(payload);
    }
    return *this;
}

JsonValue::~JsonValue() = default;

void JsonValue::clear()
{
    kind_ = Kind::None;
    form_ = NumberForm::Double;
    payload_ = std::uint64_t(0);
}

void JsonValue::setSigned(std::int64_t value)
{
    form_ = NumberForm::Signed;
    payload_ = static_cast<std::uint64_t>(value);
}

void JsonValue::setUnsigned(std::uint64_t value)
{
    form_ = NumberForm::Unsigned;
    payload_ = value;
}

std::uint64_t JsonValue::bits() const
{
    return std::get<std::uint64_t>(payload_);
}

void JsonValue::requireNumber(NumberForm form) const
{
    if (kind_ != Kind::Number || form_ != form)
        throw JsonInvalidType();
}

bool JsonValue::asBool() const
{
    if (kind_ != Kind::Boolean)
        throw JsonInvalidType();
    return bits() != 0;
}

std::int64_t JsonValue::asInt64() const
{
    requireNumber(NumberForm::Signed);
    return static_cast<std::int64_t>(bits());
}

std::uint64_t JsonValue::asUInt64() const
{
    requireNumber(NumberForm::Unsigned);
    return bits();
}

double JsonValue::asDouble() const
{
    requireNumber(NumberForm::Double);
    return std::bit_cast<double>(bits());
}

const std::string& JsonValue::asString() const
{
    if (kind_ != Kind::String)
        throw JsonInvalidType();
    return std::get<std::string>(payload_);
}

std::string& JsonValue::asString()
{
    if (kind_ != Kind::String)
        throw JsonInvalidType();
    return std::get<std::string>(payload_);
}

JsonValue::ArrayType& JsonValue::asArray()
{
    if (kind_ != Kind::Array)
        throw JsonInvalidType();
    return *std::get<std::unique_ptr<ArrayType>>(payload_);
}

const JsonValue::ArrayType& JsonValue::asArray() const
{
    if (kind_ != Kind::Array)
        throw JsonInvalidType();
    return *std::get<std::unique_ptr<ArrayType>>(payload_);
}

JsonObject& JsonValue::asObject()
{
    if (kind_ != Kind::Object)
        throw JsonInvalidType();
    return *std::get<std::unique_ptr<JsonObject>>(payload_);
}

const JsonObject& JsonValue::asObject() const
{
    if (kind_ != Kind::Object)
        throw JsonInvalidType();
    return *std::get<std::unique_ptr<JsonObject>>(payload_);
}

std::string& JsonValue::makeString()
{
    clear();
    kind_ = Kind::String;
    return payload_.emplace<std::string>();
}

JsonValue::ArrayType& JsonValue::makeArray()
{
    clear();
    kind_ = Kind::Array;
    return *payload_.emplace<std::unique_ptr<ArrayType>>(std::make_unique<ArrayType>());
}

JsonObject& JsonValue::makeObject()
{
    clear();
    kind_ = Kind::Object;
    return *payload_.emplace<std::unique_ptr<JsonObject>>(std::make_unique<JsonObject>());
}

void JsonValue::toText(std::string& out) const
{
    switch (kind_)
    {
    case Kind::None:
        break;
    case Kind::Null:
        out += "null";
        break;
    case Kind::Boolean:
        out += asBool() ? "true" : "false";
        break;
    case Kind::Number:
        appendNumber(*this, out);
        break;
    case Kind::String:
        out += asString();
        break;
    case Kind::Array:
        out += "array";
        break;
    case Kind::Object:
        out += "object";
        break;
    }
}

std::string JsonValue::toString() const
{
    std::string out;
    write(*this, out);
    return out;
}

bool JsonValue::operator==(const JsonValue& other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_)
    {
    case Kind::Boolean:
        return bits() == other.bits();
    case Kind::Number:
        return form_ == other.form_ && bits() == other.bits();
    case Kind::String:
        return asString() == other.asString();
    case Kind::Array:
        return asArray() == other.asArray();
    case Kind::Object:
        return asObject() == other.asObject();
    default:
        return true;
    }
}

parsers::Diagnostic JsonValue::parse(const char* begin, const char* end)
{
    using namespace parsers::lang_jsonx;
    parsers::SourceStack source;
    const char* const start = source.pushSource(begin, end, std::string())->begin();
    Parser parser(source);
    parser.setThrowing(false);

    JsonValue root(Kind::Null);
    std::vector<JsonValue*> open{&root};
    // The value a new token fills: a new element when the innermost container is an array.
    const auto target = [&open]() -> JsonValue&
    {
        if (open.back()->kind_ == Kind::Array)
            open.push_back(&open.back()->asArray().emplace_back(Kind::Null));
        return *open.back();
    };
    const auto fail = [&parser](const char* message, const std::string& text)
    { parser.reportAtLast(toUtf8(translate(message).arg(fromUtf8(text.c_str())))); };
    while (parser.step())
    {
        const parsers::Token& token = parser.last();
        const auto offset = static_cast<std::uint32_t>(token.position() - start);
        switch (token.symbol)
        {
        case BeginObject:
        case BeginArray:
        {
            JsonValue& container = target();
            token.symbol == BeginObject ? (void)container.makeObject() : (void)container.makeArray();
            container.offset_ = offset;
            continue;
        }
        case EndObject:
        case EndArray:
            open.pop_back();
            continue;
        case Key:
            open.push_back(&open.back()->asObject().add(token.text, JsonValue(Kind::Null)));
            continue;
        default:
            break;
        }
        JsonValue& value = target();
        bool converted = true;
        switch (token.symbol)
        {
        case IntegerLiteral:
            if (token.text.starts_with('-'))
                value.setSigned(token.toInteger(&converted));
            else
                value.setUnsigned(token.toUInt64(&converted));
            value.kind_ = Kind::Number;
            if (!converted)
                fail("Failed to parse integer value %0", token.text);
            break;
        case DoubleLiteral:
            value = JsonValue(token.toDouble(&converted));
            if (!converted)
                fail("Failed to parse double value %0", token.text);
            break;
        case StringLiteral:
        case Identifier:
            value = JsonValue(token.text);
            break;
        case True:
        case False:
            value = JsonValue(token.symbol == True);
            break;
        case Null:
            value = JsonValue(Kind::Null);
            break;
        default:
            throw JsonUnhandledValueType();
        }
        value.offset_ = offset;
        open.pop_back();
    }
    if (parser.lastError().code == parsers::kNoError)
        *this = std::move(root);
    return parser.lastError();
}

JsonValue* JsonObject::find(std::string_view name)
{
    const auto found = findMember(name);
    return found == members_.end() ? nullptr : &found->second;
}

const JsonValue* JsonObject::find(std::string_view name) const
{
    const auto found = findMember(name);
    return found == members_.end() ? nullptr : &found->second;
}

JsonObject::Members::iterator JsonObject::findMember(std::string_view name)
{
    return std::find_if(members_.begin(), members_.end(),
                        [name](const Member& m) { return m.first == name; });
}

JsonObject::Members::const_iterator JsonObject::findMember(std::string_view name) const
{
    return std::find_if(members_.begin(), members_.end(),
                        [name](const Member& m) { return m.first == name; });
}

JsonValue& JsonObject::add(std::string name, JsonValue value)
{
    return members_.emplace_back(std::move(name), std::move(value)).second;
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
    members_ = std::move(document.asObject().members_);
    return result;
}

std::string JsonObject::toString() const
{
    std::string out;
    write(*this, out);
    return out;
}

} // namespace ulvo
