/*
 * Reads JSON text into a tree of JsonValue and writes the tree back as text. JsonValue::parse
 * first lets a Builder read the bytes as strict JSON; if that gives up, a second Builder takes the
 * tokens of the general parser. Both ways collect finished values and member names on stacks, and
 * closing a bracket moves the container's share into one array or object. A JsonValue holds plain
 * bits or a pointer to a string, array or object that it alone owns, which copying and moving
 * preserve.
 */
#include "ulvo_json.h"

#include "ulvo_json_parser.h"
#include "ulvo_parser_sourcestack.h"
#include "ulvo_parser_utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <tuple>

namespace ulvo
{
namespace
{

using Kind = JsonValue::Kind;
using NumberForm = JsonValue::NumberForm;

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits from `at` added to `significand`, counting them; the count goes on past 19 digits but the
// significand stops.
const char* readJsonDigits(const char* at, const char* end, std::uint64_t& significand, int& digits)
{
    // Characters below '0' wrap round to large unsigned numbers, so one comparison tests both ends
    // of the range.
    for (unsigned digit = 0; at != end && (digit = static_cast<unsigned char>(*at) - 0x30u) < 10; ++at)
    {
        // Nineteen nines still fit in 64 bits; a twentieth digit might not.
        if (++digits <= 19)
            significand = significand * 10 + digit;
    }
    return at;
}

// The text [-]digits[.digits][e[+|-]digits] as a double when its significand fits 53 bits and its
// power of ten is exact: one multiplication or division then rounds correctly. False otherwise.
bool readExactJsonDouble(std::string_view text, double& number)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    at += negative ? 1 : 0;
    std::uint64_t significand = 0;
    int digits = 0;
    at = readJsonDigits(at, end, significand, digits);
    int exponent = 0;
    if (at != end && *at == '.')
    {
        const int whole = digits;
        at = readJsonDigits(at + 1, end, significand, digits);
        // Digits after the point lower the exponent: "12.345" has 2 whole digits of 5, giving
        // 12345 and -3, and 12345 / 1000 rounds once.
        exponent = whole - digits;
    }
    // Past 19 digits the significand is incomplete.
    if (digits == 0 || digits > 19)
        return false;
    if (at != end && (*at | 0x20) == 'e')
    {
        const bool negativeExponent = ++at != end && *at == '-';
        at += at != end && (*at == '-' || *at == '+') ? 1 : 0;
        const char* const first = at;
        int power = 0;
        // Four digits at most keep `power` small; a fifth leaves text behind, which the test for
        // the end below rejects.
        for (; at != end && at - first < 4 && static_cast<unsigned char>(*at) - 0x30u < 10; ++at)
            power = power * 10 + (*at - '0');
        if (at == first)
            return false;
        exponent += negativeExponent ? -power : power;
    }
    if (at != end || significand > (std::uint64_t(1) << 53) || exponent < -22 || exponent > 22)
        return false;
    const double value = static_cast<double>(significand);
    // Dividing by 1000 rounds once, while multiplying by 0.001 would start from a factor that is
    // no exact double.
    const double scaled =
        exponent < 0 ? value / kExactPowersOfTen[-exponent] : value * kExactPowersOfTen[exponent];
    number = negative ? -scaled : scaled;
    return true;
}

// Where a strict number or literal may end: white space, a comma, a closing bracket or the end.
bool endsStrictJsonToken(const char* at, const char* end)
{
    if (at == end)
        return true;
    switch (*at)
    {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case ',':
    case ']':
    case '}':
        return true;
    default:
        return false;
    }
}

const char* skipStrictJsonSpace(const char* at, const char* end)
{
    // Only the four blanks of the JSON standard; any other stops the strict reader.
    while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
        ++at;
    return at;
}

// Bytes that end a run of plain text in a double-quoted string.
constexpr std::array<bool, 256> kStrictJsonStringStops = []
{
    // Bytes from 0x80 up need their UTF-8 checked, a backslash starts an escape, and a raw line
    // break makes the strict reader give up.
    std::array<bool, 256> stops{};
    for (std::size_t byte = 0x80; byte < stops.size(); ++byte)
        stops[byte] = true;
    for (const char c : {'"', '\\', '\n', '\r'})
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

const char* strictJsonRunEnd(const char* at, const char* end)
{
    // The cast matters: a negative char would index before the table.
    while (at != end && !kStrictJsonStringStops[static_cast<unsigned char>(*at)])
        ++at;
    return at;
}

void appendNumber(const JsonValue& value, std::string& out)
{
    // Long enough for the widest results: 20 characters for a 64-bit integer with sign, 24 for
    // -1.7976931348623157e+308.
    char text[32];
    std::to_chars_result result{};
    switch (value.numberForm())
    {
    case NumberForm::Double:
        // Without a precision to_chars writes the shortest text that reads back as the same
        // double.
        result = std::to_chars(std::begin(text), std::end(text), value.asDouble());
        // Plain digits beyond the 64-bit integers would read back as an overflowing integer.
        if (std::string_view(text, result.ptr).find_first_not_of("-0123456789") == std::string_view::npos &&
            (value.asDouble() >= 0x1p64 || value.asDouble() < -0x1p63))
            result = std::to_chars(std::begin(text), std::end(text), value.asDouble(),
                                   std::chars_format::scientific);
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

// toText uses this for every kind; write uses it for null, booleans and numbers only, since
// strings come out here without quotes and containers as a bare word.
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

// Objects and values write each other, so one has to be declared first.
void write(const JsonValue& value, std::string& out);

void write(const JsonObject& object, std::string& out)
{
    out += '{';
    for (const auto& [name, member] : object.members())
    {
        // Right after the opening brace no comma is due. A written member cannot end in '{', as
        // strings end with a quote and containers with their closing bracket.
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
        // JSON has no text for infinity or NaN. The form is tested first because asDouble throws
        // for the other two.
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
        // Reached by a value of kind None, also when it sits deep inside the tree.
        throw JsonUnhandledType();
    }
}

} // namespace

// The tree is built bottom-up: finished values wait on one stack and member names on another
// until their container closes, which then takes them in one allocation of the exact size.
class JsonValue::Builder
{
public:
    // Strict JSON, what documents usually hold, read straight from the bytes. False for anything
    // else (relaxed syntax, numbers that need the general conversion, errors): the builder is then
    // dropped and the general walk reads the text again, so its results and messages hold.
    bool readStrict(const char* begin, const char* end);
    // Takes the token the walk has just accepted, which lies `offset` bytes into the text.
    void take(parsers::lang_jsonx::Parser& parser, std::uint32_t offset);
    void takeOther(parsers::lang_jsonx::Parser& parser, std::uint32_t offset);
    // The document once the walk has ended without error; null when it held no value.
    JsonValue root();

private:
    // The heights of the stacks when a container was opened; what lies above them at its closing
    // belongs to it. `offset` is that of the opening bracket.
    struct Open
    {
        std::size_t firstValue;
        std::size_t firstName;
        std::size_t firstDecodedByte;
        std::uint32_t offset;
        bool object;
    };
    // A member name in the text, or, when `text` is null, in the decoded names from `decodedAt`.
    struct Name
    {
        const char* text;
        std::size_t size;
        std::size_t decodedAt;
    };

    // The reference holds until the next push, which may move the stack.
    JsonValue& push(Kind kind, std::uint32_t offset);
    void pushString(std::string_view text, std::uint32_t offset);
    void growValues();
    void addName(std::string_view text, bool decoded);
    void growNames();
    void open(bool object, std::uint32_t offset);
    void closeArray();
    void closeObject();
    void pushContainer(Kind kind, Payload payload, std::uint32_t offset);
    void setInteger(JsonValue& value, parsers::lang_jsonx::Parser& parser);
    void setDouble(JsonValue& value, parsers::lang_jsonx::Parser& parser);
    static void reportNumber(parsers::lang_jsonx::Parser& parser, const char* message);

    // The strict reader's steps: each returns the position after what it read, or null to give up.
    const char* readStrictValue(const char* at);
    const char* readStrictAfterValue(const char* at);
    const char* readStrictName(const char* at);
    const char* readStrictString(const char* at, std::string_view& text);
    const char* decodeStrictString(const char* inside, const char* at, std::string_view& text);
    const char* readStrictEscape(const char* at);
    const char* readStrictNumber(const char* at);
    const char* readStrictDouble(const char* first, const char* at);
    const char* readStrictLiteral(const char* at, std::string_view literal, Kind kind, bool truth);
    // Offsets have 32 bits, so they are exact for texts below 4 GiB.
    std::uint32_t strictOffset(const char* at) const { return static_cast<std::uint32_t>(at - m_begin); }

    // Stacks kept at their full size, so that a push neither constructs nor grows in line: the
    // values above the count are empty, as taking a value into its container leaves it.
    std::vector<JsonValue> m_values;
    // The live height of the stack; m_values.size() is only the number of slots.
    std::size_t m_valueCount = 0;
    std::vector<Name> m_names;
    std::size_t m_nameCount = 0;
    // Names that escapes or encoding changed, which the lexer does not keep.
    std::string m_decodedNames;
    // One entry per container still open, the innermost last; empty means the document's value is
    // complete or not yet begun.
    std::vector<Open> m_open;
    // The strict reader's text and the decoded form of its last string with escapes.
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    // Reused for the next string, so a text that lies here has to be copied first.
    std::string m_decoded;
};

// The common tokens are taken here, in the walk's loop; the rest allocate or convert.
inline void JsonValue::Builder::take(parsers::lang_jsonx::Parser& parser, std::uint32_t offset)
{
    using namespace parsers::lang_jsonx;
    const Lexeme& token = parser.lastLexeme();
    switch (token.symbol)
    {
    case Key:
        // Text that lies in the token's own buffer was decoded and must be copied; other text
        // points into the source.
        addName(token.text(), token.text().data() == token.decoded.data());
        return;
    case IntegerLiteral:
        // A negative number goes to setInteger, which has to check the lower bound.
        if (token.decimal && *token.textFirst != '-')
            return push(Kind::Number, offset).setUnsigned(token.magnitude);
        break;
    case True:
    case False:
        push(Kind::Boolean, offset).m_payload.bits = token.symbol == True;
        return;
    case Null:
        push(Kind::Null, offset);
        return;
    default:
        break;
    }
    takeOther(parser, offset);
}

void JsonValue::Builder::takeOther(parsers::lang_jsonx::Parser& parser, std::uint32_t offset)
{
    using namespace parsers::lang_jsonx;
    const Lexeme& token = parser.lastLexeme();
    switch (token.symbol)
    {
    case BeginObject:
    case BeginArray:
        open(token.symbol == BeginObject, offset);
        return;
    case EndObject:
        closeObject();
        return;
    case EndArray:
        closeArray();
        return;
    case IntegerLiteral:
        // The value is pushed before its conversion. If that fails, the reported error keeps parse
        // from taking the builder's result.
        setInteger(push(Kind::Number, offset), parser);
        return;
    case DoubleLiteral:
        setDouble(push(Kind::Number, offset), parser);
        return;
    case StringLiteral:
    case Identifier:
        pushString(token.text(), offset);
        return;
    default:
        throw JsonUnhandledValueType();
    }
}

inline JsonValue& JsonValue::Builder::push(Kind kind, std::uint32_t offset)
{
    if (m_valueCount == m_values.size()) [[unlikely]]
        growValues();
    JsonValue& value = m_values[m_valueCount++];
    value.m_kind = static_cast<std::uint8_t>(kind);
    value.m_offset = offset;
    return value;
}

void JsonValue::Builder::growValues()
{
    m_values.resize(std::max<std::size_t>(64, m_values.size() * 2));
}

inline void JsonValue::Builder::pushString(std::string_view text, std::uint32_t offset)
{
    // The kind stays None until the string exists: if the allocation throws, no value claims a
    // payload it lacks.
    JsonValue& value = push(Kind::None, offset);
    value.m_payload.text = new std::string(text);
    value.m_kind = static_cast<std::uint8_t>(Kind::String);
}

// A decoded name is copied, as the text it lies in is reused for the next one.
inline void JsonValue::Builder::addName(std::string_view text, bool decoded)
{
    if (m_nameCount == m_names.size()) [[unlikely]]
        growNames();
    Name& name = m_names[m_nameCount++];
    name.size = text.size();
    if (!decoded)
    {
        // The name is not copied, so the source text has to stay in place until the object closes.
        name.text = text.data();
        return;
    }
    name.text = nullptr;
    // An offset rather than a pointer, because appending may move the buffer.
    name.decodedAt = m_decodedNames.size();
    m_decodedNames.append(text);
}

void JsonValue::Builder::growNames()
{
    m_names.resize(std::max<std::size_t>(64, m_names.size() * 2));
}

inline void JsonValue::Builder::open(bool object, std::uint32_t offset)
{
    m_open.push_back({m_valueCount, m_nameCount, m_decodedNames.size(), offset, object});
}

void JsonValue::Builder::closeArray()
{
    // Copied, because popping ends the entry.
    const Open open = m_open.back();
    m_open.pop_back();
    const auto first = m_values.begin() + static_cast<std::ptrdiff_t>(open.firstValue);
    const auto last = m_values.begin() + static_cast<std::ptrdiff_t>(m_valueCount);
    // In "[1,[2,3]]" the inner array takes slots 1 and 2, then lands in slot 1 itself; the outer
    // one takes slots 0 and 1. Moving leaves the slots empty for later pushes.
    auto array = std::make_unique<ArrayType>(std::make_move_iterator(first), std::make_move_iterator(last));
    // Must come before pushContainer, which writes at this height.
    m_valueCount = open.firstValue;
    Payload payload{};
    payload.array = array.get();
    pushContainer(Kind::Array, payload, open.offset);
    // Given up only after the push, which may throw while growing the stack.
    array.release();
}

void JsonValue::Builder::closeObject()
{
    const Open open = m_open.back();
    m_open.pop_back();
    auto object = std::make_unique<JsonObject>();
    JsonObject::Members& members = object->members();
    members.reserve(m_valueCount - open.firstValue);
    // Inner objects have already removed their names, so the names and values above the marks pair
    // up one to one. Repeated names are kept, in text order.
    for (std::size_t i = open.firstValue, name = open.firstName; i < m_valueCount; ++i, ++name)
    {
        const Name& pending = m_names[name];
        const char* const text = pending.text ? pending.text : m_decodedNames.data() + pending.decodedAt;
        members.emplace_back(std::piecewise_construct, std::forward_as_tuple(text, pending.size),
                             std::forward_as_tuple(std::move(m_values[i])));
    }
    m_valueCount = open.firstValue;
    m_nameCount = open.firstName;
    // The buffer shrinks after the members have copied their names out of it.
    m_decodedNames.resize(open.firstDecodedByte);
    Payload payload{};
    payload.object = object.get();
    pushContainer(Kind::Object, payload, open.offset);
    object.release();
}

void JsonValue::Builder::pushContainer(Kind kind, Payload payload, std::uint32_t offset)
{
    push(kind, offset).m_payload = payload;
}

// Plain decimal digits come with the value the lexer read (unsigned ones are taken in the walk);
// other texts are converted by base.
void JsonValue::Builder::setInteger(JsonValue& value, parsers::lang_jsonx::Parser& parser)
{
    const parsers::lang_jsonx::Lexeme& lexeme = parser.lastLexeme();
    // The size of the lowest 64-bit integer, one more than the highest positive one.
    constexpr std::uint64_t kLowest = std::uint64_t(1) << 63;
    const bool negative = *lexeme.textFirst == '-';
    bool converted = true;
    if (lexeme.decimal)
    {
        converted = lexeme.magnitude <= kLowest;
        // 2^63 does not fit a positive int64, so -9223372036854775808 is set directly rather than
        // by negating.
        value.setSigned(lexeme.magnitude == kLowest ? std::numeric_limits<std::int64_t>::min()
                                                    : -static_cast<std::int64_t>(lexeme.magnitude));
    }
    else if (negative)
        value.setSigned(parser.last().toInteger(&converted));
    else
        value.setUnsigned(parser.last().toUInt64(&converted));
    if (!converted)
        reportNumber(parser, "Failed to parse integer value %0");
}

void JsonValue::Builder::setDouble(JsonValue& value, parsers::lang_jsonx::Parser& parser)
{
    // Three attempts, the cheapest first: one exact multiplication or division, then from_chars
    // over the whole text, then the general conversion.
    const std::string_view text = parser.lastLexeme().text();
    double number = 0;
    bool converted = readExactJsonDouble(text, number);
    if (!converted)
    {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        converted = error == std::errc() && end == text.data() + text.size() && std::isfinite(number);
    }
    // What from_chars leaves (a leading plus, underflow) goes to the general conversion.
    if (!converted)
        number = parser.last().toDouble(&converted);
    value.m_form = static_cast<std::uint8_t>(NumberForm::Double);
    // Doubles are kept as their bit pattern, which asDouble turns back.
    value.m_payload.bits = std::bit_cast<std::uint64_t>(number);
    if (!converted)
        reportNumber(parser, "Failed to parse double value %0");
}

void JsonValue::Builder::reportNumber(parsers::lang_jsonx::Parser& parser, const char* message)
{
    parser.reportAtLast(toUtf8(translate(message).arg(fromUtf8(parser.last().text.c_str()))));
}

bool JsonValue::Builder::readStrict(const char* begin, const char* end)
{
    m_begin = begin;
    m_end = end;
    const char* at = readStrictValue(skipStrictJsonSpace(begin, end));
    // Each round stands behind a finished value or at the closing bracket of an empty container.
    // With no container open the document's own value is complete, and text other than blanks
    // after it makes the strict reader give up.
    while (at)
    {
        at = skipStrictJsonSpace(at, m_end);
        if (m_open.empty())
            return at == m_end;
        at = readStrictAfterValue(at);
    }
    return false;
}

// A comma and the next member or element, or the closing bracket of the innermost container.
const char* JsonValue::Builder::readStrictAfterValue(const char* at)
{
    if (at == m_end)
        return nullptr;
    const bool object = m_open.back().object;
    if (*at == ',')
    {
        // A closing bracket after the comma, as in "[1,]", is no value, so such text goes to the
        // general walk.
        const char* const next = skipStrictJsonSpace(at + 1, m_end);
        return object ? readStrictName(next) : readStrictValue(next);
    }
    if (*at != (object ? '}' : ']'))
        return nullptr;
    if (object)
        closeObject();
    else
        closeArray();
    return at + 1;
}

const char* JsonValue::Builder::readStrictValue(const char* at)
{
    if (at == m_end)
        return nullptr;
    std::string_view text;
    switch (*at)
    {
    case '{':
    case '[':
    {
        const bool object = *at == '{';
        // Also bounds the recursion: readStrictValue calls itself, directly or through
        // readStrictName, once per opened container.
        if (m_open.size() >= parsers::lang_jsonx::kMaxNesting)
            return nullptr;
        open(object, strictOffset(at));
        const char* const inside = skipStrictJsonSpace(at + 1, m_end);
        // The bracket is not passed: the loop in readStrict goes on here and lets
        // readStrictAfterValue close the empty container.
        if (inside != m_end && *inside == (object ? '}' : ']'))
            return inside;
        return object ? readStrictName(inside) : readStrictValue(inside);
    }
    case '"':
    {
        const char* const next = readStrictString(at, text);
        // Pushed before anything else is read, since `text` may lie in m_decoded.
        if (next)
            pushString(text, strictOffset(at));
        return next;
    }
    case 't':
        return readStrictLiteral(at, "true", Kind::Boolean, true);
    case 'f':
        return readStrictLiteral(at, "false", Kind::Boolean, false);
    case 'n':
        return readStrictLiteral(at, "null", Kind::Null, false);
    default:
        return readStrictNumber(at);
    }
}

// A member name, its colon and the value after it.
const char* JsonValue::Builder::readStrictName(const char* at)
{
    std::string_view text;
    if (at == m_end || *at != '"' || !(at = readStrictString(at, text)))
        return nullptr;
    at = skipStrictJsonSpace(at, m_end);
    if (at == m_end || *at != ':')
        return nullptr;
    // The name goes on its stack before its value is read: the value may reuse m_decoded, and
    // names of nested objects must lie above this one.
    addName(text, text.data() == m_decoded.data());
    return readStrictValue(skipStrictJsonSpace(at + 1, m_end));
}

// The text between the quotes, as it stands or decoded.
const char* JsonValue::Builder::readStrictString(const char* at, std::string_view& text)
{
    const char* const inside = at + 1;
    at = strictJsonRunEnd(inside, m_end);
    if (at == m_end)
        return nullptr;
    // Any other stop, such as a backslash or a byte from 0x80 up, needs decoding.
    if (*at != '"')
        return decodeStrictString(inside, at, text);
    text = std::string_view(inside, static_cast<std::size_t>(at - inside));
    return at + 1;
}

const char* JsonValue::Builder::decodeStrictString(const char* inside, const char* at, std::string_view& text)
{
    // The plain text read so far is taken over; from here on the string grows in m_decoded.
    m_decoded.assign(inside, at);
    while (at && at != m_end && *at != '"')
    {
        if (*at == '\\')
            at = readStrictEscape(at + 1);
        else if (*at == '\n' || *at == '\r')
            return nullptr;
        else if (!kStrictJsonStringStops[static_cast<unsigned char>(*at)])
        {
            const char* const run = at;
            at = strictJsonRunEnd(at, m_end);
            m_decoded.append(run, at);
        }
        else
        {
            // Well-formed UTF-8 is kept as it stands; the rest is the general walk's to replace.
            const char* next = at;
            // U+FFFD written out in the text looks the same as a decoding error and gives up as
            // well.
            if (parsers::decodeUtf8(next, m_end) == parsers::kReplacementCharacter)
                return nullptr;
            m_decoded.append(at, next);
            at = next;
        }
    }
    // Null comes from an escape that gave up; the end means that no closing quote was found.
    if (!at || at == m_end)
        return nullptr;
    text = m_decoded;
    return at + 1;
}

// The escape after a backslash; surrogates and the relaxed escapes give up.
const char* JsonValue::Builder::readStrictEscape(const char* at)
{
    if (at == m_end)
        return nullptr;
    switch (*at)
    {
    case 'b':
        m_decoded += '\b';
        return at + 1;
    case 'f':
        m_decoded += '\f';
        return at + 1;
    case 'n':
        m_decoded += '\n';
        return at + 1;
    case 'r':
        m_decoded += '\r';
        return at + 1;
    case 't':
        m_decoded += '\t';
        return at + 1;
    case '"':
    case '/':
    case '\\':
        m_decoded += *at;
        return at + 1;
    case 'u':
        break;
    default:
        return nullptr;
    }
    // The letter u and four digits.
    if (m_end - at < 5)
        return nullptr;
    char32_t value = 0;
    for (const char* digit = at + 1; digit != at + 5; ++digit)
    {
        if (!parsers::isHexDigit(static_cast<unsigned char>(*digit)))
            return nullptr;
        value = value << 4 | static_cast<char32_t>(parsers::hexValue(static_cast<unsigned char>(*digit)));
    }
    // A surrogate is half of a character beyond 0xFFFF, and pairs are not put together here.
    if (value >= 0xD800 && value <= 0xDFFF)
        return nullptr;
    parsers::encodeUtf8(value, m_decoded);
    return at + 5;
}

// Decimal integers of up to 19 digits, and decimal fractions and exponents.
const char* JsonValue::Builder::readStrictNumber(const char* at)
{
    const char* const first = at;
    const bool negative = *at == '-';
    at += negative ? 1 : 0;
    const char* const digits = at;
    std::uint64_t magnitude = 0;
    for (unsigned digit = 0; at != m_end && (digit = static_cast<unsigned char>(*at) - 0x30u) < 10; ++at)
        magnitude = magnitude * 10 + digit;
    // Any character that starts no value ends up here too, through the default case of
    // readStrictValue.
    if (at == digits)
        return nullptr;
    // `magnitude` is dropped here; the text from `first` is converted as a whole.
    if (at != m_end && (*at == '.' || (*at | 0x20) == 'e'))
        return readStrictDouble(first, at);
    constexpr std::uint64_t kLowest = std::uint64_t(1) << 63;
    // Beyond 19 digits `magnitude` may have wrapped. So 18446744073709551615, with 20 digits, is
    // left to the general walk although it fits 64 bits.
    if (at - digits > 19 || (negative && magnitude > kLowest) || !endsStrictJsonToken(at, m_end))
        return nullptr;
    JsonValue& value = push(Kind::Number, strictOffset(first));
    if (!negative)
        value.setUnsigned(magnitude);
    else
        value.setSigned(magnitude == kLowest ? std::numeric_limits<std::int64_t>::min()
                                             : -static_cast<std::int64_t>(magnitude));
    return at;
}

// The fraction and exponent from `at`, converted as the general walk converts them.
const char* JsonValue::Builder::readStrictDouble(const char* first, const char* at)
{
    if (*at == '.')
    {
        const char* const fraction = ++at;
        while (at != m_end && static_cast<unsigned char>(*at) - 0x30u < 10)
            ++at;
        // A digit has to follow the point: "1." gives up.
        if (at == fraction)
            return nullptr;
    }
    if (at != m_end && (*at | 0x20) == 'e')
    {
        if (++at != m_end && (*at == '+' || *at == '-'))
            ++at;
        const char* const power = at;
        while (at != m_end && static_cast<unsigned char>(*at) - 0x30u < 10)
            ++at;
        if (at == power)
            return nullptr;
    }
    if (!endsStrictJsonToken(at, m_end))
        return nullptr;
    double number = 0;
    if (!readExactJsonDouble(std::string_view(first, static_cast<std::size_t>(at - first)), number))
    {
        // `at` is the end found by the checks above; stopping short of it, overflow and underflow
        // all give up.
        const auto [last, error] = std::from_chars(first, at, number);
        if (error != std::errc() || last != at || !std::isfinite(number))
            return nullptr;
    }
    JsonValue& value = push(Kind::Number, strictOffset(first));
    value.m_form = static_cast<std::uint8_t>(NumberForm::Double);
    value.m_payload.bits = std::bit_cast<std::uint64_t>(number);
    return at;
}

const char* JsonValue::Builder::readStrictLiteral(const char* at, std::string_view literal, Kind kind,
                                                  bool truth)
{
    // The length is tested first, as the view must not reach past the end.
    if (static_cast<std::size_t>(m_end - at) < literal.size() ||
        std::string_view(at, literal.size()) != literal || !endsStrictJsonToken(at + literal.size(), m_end))
        return nullptr;
    // For null `truth` is false, which leaves the payload 0.
    push(kind, strictOffset(at)).m_payload.bits = truth;
    return at + literal.size();
}

JsonValue JsonValue::Builder::root()
{
    // The last value is the document's; it is moved out, so root can deliver it only once.
    return m_valueCount == 0 ? JsonValue(Kind::Null) : std::move(m_values[m_valueCount - 1]);
}

JsonValue::JsonValue(bool value) : m_kind(static_cast<std::uint8_t>(Kind::Boolean))
{
    m_payload.bits = value;
}

JsonValue::JsonValue(double value) : m_kind(static_cast<std::uint8_t>(Kind::Number))
{
    m_payload.bits = std::bit_cast<std::uint64_t>(value);
}

// `text` must not be null, as std::string requires.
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
    // A copy of its own; the argument stays the caller's.
    m_payload.object = new JsonObject(object);
}

JsonValue::JsonValue(Kind kind)
{
    switch (kind)
    {
    // These own nothing, so setting the kind is enough; the others need an allocated payload.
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

// The member list copies the payload bits as they are, which is right for plain kinds. For owning
// kinds the pointer is then replaced by a copy of its own; if that allocation throws, the
// destructor does not run and the other value keeps its payload.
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

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    // The copy is made first: if it throws, this value is unchanged, and `other` may lie inside
    // this value's own tree.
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
        // Where `other` lies in the old payload it is destroyed here, after its contents have
        // moved over.
        destroy(oldKind, oldPayload);
    }
    return *this;
}

// Kind and payload come as arguments because the value itself may hold new contents by now, as in
// the move assignment.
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
    // Read first, as release() gives the contents away.
    const Kind oldKind = kind();
    destroy(oldKind, release());
}

void JsonValue::requireKind(Kind kind) const
{
    if (this->kind() != kind)
        throw JsonInvalidType();
}

void JsonValue::requireNumber(NumberForm form) const
{
    // The form must match exactly; a number is not converted between signed, unsigned and double.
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
    // Allocated before clear(): if it throws, the old contents remain. makeArray and makeObject
    // keep the same order.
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
    // What `out` held before is replaced; arrays and objects give only the word for their kind.
    out.clear();
    appendScalarText(*this, out);
}

// The whole tree as JSON. Throws for a value of kind None or a number that is not finite, wherever
// it sits.
std::string JsonValue::toString() const
{
    std::string out;
    write(*this, out);
    return out;
}

// m_offset is left out, so equal values from different places in a text compare equal.
bool JsonValue::operator==(const JsonValue& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (kind())
    {
    case Kind::Boolean:
        return m_payload.bits == other.m_payload.bits;
    case Kind::Number:
        // Bits are compared, not numbers: 0.0 and -0.0 differ, a signed and an unsigned 1 differ,
        // and a NaN equals one with the same bits.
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
    {
        // In a scope of its own, so a reading that was given up is dropped before the general walk
        // starts anew.
        Builder strict;
        if (strict.readStrict(begin, end))
        {
            *this = strict.root();
            return parsers::Diagnostic();
        }
    }
    parsers::SourceStack source;
    // The base of the offsets: each token's position is measured from here.
    const char* const start = source.pushSourceInPlace(begin, end, std::string())->begin();
    parsers::lang_jsonx::Parser parser(source);
    // Errors are to be found in lastError() rather than thrown.
    parser.setThrowing(false);
    Builder builder;
    while (parser.step())
        builder.take(parser, static_cast<std::uint32_t>(parser.lastLexeme().first - start));
    // After an error this value keeps its old contents.
    if (parser.lastError().code == parsers::kNoError)
        *this = builder.root();
    return parser.lastError();
}

JsonValue* JsonObject::find(std::string_view name)
{
    // A linear search: the first of several members with the same name is found, and null stands
    // for none.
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
    // No search for an existing member: a repeated name is added again, and find keeps giving the
    // first. A later add may move the members and end the returned reference.
    return m_members.emplace_back(std::move(name), std::move(value)).second;
}

parsers::Diagnostic JsonObject::parse(const char* begin, const char* end)
{
    // Read into a value of its own, so the members change only when the text is valid and its root
    // is an object.
    JsonValue document;
    parsers::Diagnostic result = document.parse(begin, end);
    if (result.code != parsers::kNoError)
        return result;
    if (document.kind() != JsonValue::Kind::Object)
        return parsers::Diagnostic(toUtf8(translate("JSON does not specify an object at the document root.")),
                                   parsers::kRequiredObject, parsers::SourceLocation());
    // Replaces the old members rather than adding to them.
    m_members = std::move(document.asObject().m_members);
    return result;
}

std::string JsonObject::toString() const
{
    std::string out;
    write(*this, out);
    return out;
}

// Kind, form and offset share 8 bytes and the payload takes the other 8; a larger value would
// widen every array and stack of values.
static_assert(sizeof(JsonValue) == 16);

} // namespace ulvo
