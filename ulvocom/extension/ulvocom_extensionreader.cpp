/*
 * Turns the token stream of one extension source into changes on an extension object that may
 * already hold records. Control starts at readRoot and goes down through readMembers, which looks
 * up each key in a static table whose entry consumes the key's value and stores it in a field.
 * Objects in keyed lists are scanned twice over the same text: once to find the id, then again to
 * fill the record that the id selects. A shared stop flag ends the loops at all nesting levels
 * after a reported error, while an unknown pin direction or wire pattern leaves as an exception.
 */
#include "ulvocom_extensionreader.h"

#include "ulvocom_var_convert.h"

#include "ulvo_exception.h"
#include "ulvo_parser_errors.h"
#include "ulvo_parser_sourcestack.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>
#include <type_traits>
#include <unordered_map>

namespace ulvocom
{
namespace
{

namespace json = ulvo::parsers::lang_jsonx;
using Ext = ZorAzaExtension;

// Passed with the diagnostic for an object in a keyed list that has no usable "id".
constexpr std::int32_t kMissingId = 3005;
// Numerals are cut to this many characters before conversion; what follows plays no part in the
// value.
constexpr std::size_t kNumberTextLimit = 63;

// strtod in the C locale, whatever the program's locale is.
double cNumber(const std::string& text)
{
    // Created on the first call and kept for the life of the program, so later conversions don't
    // pay for a new locale object. With a program locale that uses a decimal comma, plain strtod
    // would read "1.5" as 1.
    static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const std::string limited = text.substr(0, kNumberTextLimit);
    // With no end pointer, trailing characters are ignored: "12ab" gives 12, and text with no
    // leading number gives 0.
    return ::strtod_l(limited.c_str(), nullptr, c);
}

std::string lowered(std::string text)
{
    // The cast matters because tolower is undefined for negative values, which bytes above 127
    // have where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty text counts as not hexadecimal, although all_of alone would accept it.
bool isHex(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// "#RRGGBB" or "#AARRGGBB"; anything else is opaque black.
Ext::Colour colourOf(const std::string& text)
{
    // Text without a leading '#' becomes an empty digit string, which the length test below then
    // turns into black.
    const std::string digits = text.size() > 1 && text[0] == '#' ? text.substr(1) : std::string();
    // Checking both length and digits here means stoul below can neither throw nor stop early, and
    // at most eight digits fit in 32 bits.
    if ((digits.size() != 6 && digits.size() != 8) || !isHex(digits))
        return 0xFF000000u;
    const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    // Six digits carry no alpha, so the colour is made opaque.
    const std::uint32_t alpha = digits.size() == 8 ? value >> 24 : 0xFF;
    const std::uint32_t red = (value >> 16) & 0xFF;
    const std::uint32_t green = (value >> 8) & 0xFF;
    const std::uint32_t blue = value & 0xFF;
    // Red ends up in the lowest byte, the reverse of the order in the text. "#FF8000" splits into
    // red 0xFF, green 0x80 and blue 0x00, and comes out as 0xFF0080FF.
    return red | green << 8 | blue << 16 | alpha << 24;
}

// Case is ignored, so "IO" and "io" are the same. Other names throw instead of going through the
// reporter, and since no reader method catches this, the exception passes out of readRoot.
Ext::PinDirection directionOf(const std::string& text)
{
    const std::string name = lowered(text);
    if (name == "i")
        return Ext::PinDirection::In;
    if (name == "o")
        return Ext::PinDirection::Out;
    if (name == "io")
        return Ext::PinDirection::InOut;
    throw ulvo::Exception(ulvo::translate(L"Unknown pin direction %0").arg(text));
}

// Four of the patterns have a one-letter short form; "line" has none, because "l" is taken by
// longitudinal. Unknown names throw, as in directionOf.
Ext::WirePattern wirePatternOf(const std::string& text)
{
    const std::string name = lowered(text);
    if (name == "solid" || name == "s")
        return Ext::WirePattern::Solid;
    if (name == "diagonal" || name == "d")
        return Ext::WirePattern::Diagonal;
    if (name == "transverse" || name == "t")
        return Ext::WirePattern::Transverse;
    if (name == "longitudinal" || name == "l")
        return Ext::WirePattern::Longitudinal;
    if (name == "line")
        return Ext::WirePattern::Line;
    throw ulvo::Exception(ulvo::translate(L"Unknown wire pattern %0").arg(text));
}

// Out for a PWM or out-pin number above 0, In for an A2D number from 0 or a switch above 0.
Ext::PinDirection derivedDirection(const Ext::Pin& pin)
{
    // Outputs are tested first, so a pin with pwm 3 and a2d 5 is Out. Zero counts as unset for
    // pwm, outPin and swt but is a valid a2d number: pwm 0 with a2d 0 gives In.
    if ((pin.pwm && *pin.pwm > 0) || (pin.outPin && *pin.outPin > 0))
        return Ext::PinDirection::Out;
    if ((pin.a2d && *pin.a2d >= 0) || (pin.swt && *pin.swt > 0))
        return Ext::PinDirection::In;
    return Ext::PinDirection::Unknown;
}

} // namespace

// The extension, the text and the source stack are held by reference or view, so they must outlive
// the reader. The name is the reader's own copy, used again for each second pass over a keyed
// object.
ExtensionReader::ExtensionReader(ZorAzaExtension& extension, std::string_view text, std::string name,
                                 const ulvo::parsers::SourceStack& root)
    : m_extension(extension), m_text(text), m_root(root), m_name(std::move(name))
{
}

// Works on the token read last, so call it straight after a successful read. A bare identifier is
// accepted by readScalar but has no number, and so gives NaN here.
double ExtensionReader::toNumber(const Parser& parser)
{
    switch (parser.lastSymbol())
    {
    case json::IntegerLiteral:
    case json::DoubleLiteral:
    case json::StringLiteral:
        return cNumber(parser.last().text);
    case json::True:
        return 1;
    case json::False:
    case json::Null:
        return 0;
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// A quoted text is false whatever it says, "true" and "1" included, and so are null and
// identifiers.
bool ExtensionReader::toFlag(const Parser& parser)
{
    switch (parser.lastSymbol())
    {
    case json::IntegerLiteral:
    case json::DoubleLiteral:
    {
        const double value = cNumber(parser.last().text);
        return value != 0 || std::isnan(value);
    }
    case json::True:
        return true;
    default:
        return false;
    }
}

bool ExtensionReader::nextMember(Parser& parser)
{
    // The stop flag is tested first, so that after a stop no further token is taken from the
    // parser.
    if (m_stopped || parser.endObject())
        return false;
    // On success the key is the parser's last token, which is where callers pick it up. They must
    // then consume its value before calling this again.
    return parser.expectKey();
}

// On success the value is the parser's last token. On failure callers go on to skip or try the
// same value, so they depend on a failed attempt leaving it in place.
bool ExtensionReader::readScalar(Parser& parser)
{
    for (const json::Symbol symbol : {json::StringLiteral, json::IntegerLiteral, json::DoubleLiteral,
                                      json::Identifier, json::True, json::False, json::Null})
        if (parser.readValueOf(symbol))
            return true;
    return false;
}

// Used for unknown keys and for values of an unsuitable kind. expectValue is reached just when
// there was no value that could be skipped.
void ExtensionReader::skip(Parser& parser)
{
    if (!parser.skipValue())
        parser.expectValue();
}

// Must follow a successful scalar read, since both the message and the location come from the
// parser's last token. It also stops the whole read, not just the current record.
void ExtensionReader::reportExpected(Parser& parser, json::Symbol expected)
{
    const ulvo::parsers::Token& found = parser.last();
    m_extension.m_reporter.report(ulvo::parsers::Diagnostic(
        ulvo::parsers::expectedSymbolMessage(json::symbolName(expected),
                                             json::symbolName(static_cast<json::Symbol>(found.symbol)),
                                             found.text),
        ulvo::parsers::kUnexpectedSymbol, locationOf(parser.lastLexeme().first)));
    stop();
}

// Returns whether target was set; an array or object is skipped and leaves target as it was. Any
// scalar is accepted, and a number is stored as its token text, not as a converted value.
bool ExtensionReader::readText(Parser& parser, std::string& target)
{
    if (!readScalar(parser))
    {
        skip(parser);
        return false;
    }
    target = parser.last().text;
    return true;
}

void ExtensionReader::readInteger(Parser& parser, std::int32_t& target)
{
    // The fraction is dropped towards zero before the 32-bit conversion: 3.9 gives 3 and -3.9
    // gives -3. A null gives 0 here, unlike in readOptionalInteger.
    if (readScalar(parser))
        target = detail::trunc32(std::trunc(toNumber(parser)));
    else
        skip(parser);
}

void ExtensionReader::readOptionalInteger(Parser& parser, Ext::OptionalInt& target)
{
    // Null has to be tried first, because readScalar accepts it too and toNumber would turn it
    // into 0. An explicit null thus clears a number that an earlier object with the same id had
    // set, while a missing key leaves it alone.
    if (parser.readNull())
        target.reset();
    else if (readScalar(parser))
        target = detail::trunc32(std::trunc(toNumber(parser)));
    else
        skip(parser);
}

void ExtensionReader::readReal(Parser& parser, double& target)
{
    if (readScalar(parser))
        target = toNumber(parser);
    else
        skip(parser);
}

void ExtensionReader::readFlag(Parser& parser, bool& target)
{
    if (readScalar(parser))
        target = toFlag(parser);
    else
        skip(parser);
}

// A value without brackets counts as a list of one, so "a" and ["a"] read alike. The callback must
// consume exactly one value per call, because the loop itself takes none and would not move on
// otherwise.
template<class F>
void ExtensionReader::readList(Parser& parser, F&& readOne)
{
    if (!parser.beginArray())
    {
        readOne();
        return;
    }
    while (!m_stopped && !parser.endArray())
        readOne();
}

// Values are appended without clearing the target, so a repeated key, or a later object with the
// same id, extends the list. Elements that aren't scalars are skipped and leave no empty entry.
void ExtensionReader::readTextList(Parser& parser, std::vector<std::string>& target)
{
    readList(parser,
             [&]
             {
                 std::string text;
                 if (readText(parser, text))
                     target.push_back(std::move(text));
             });
}

void ExtensionReader::readStringList(Parser& parser, std::vector<ulvo::String>& target)
{
    readList(parser,
             [&]
             {
                 std::string text;
                 // Passing c_str() means a text with an embedded zero character ends there.
                 if (readText(parser, text))
                     target.push_back(ulvo::fromUtf8(text.c_str()));
             });
}

void ExtensionReader::readPoint(Parser& parser, Ext::Point& target)
{
    static constexpr Member<Ext::Point> kMembers[] = {
        {"x", into<&ExtensionReader::readReal, &Ext::Point::x>},
        {"y", into<&ExtensionReader::readReal, &Ext::Point::y>}};
    // The pointers give the meaning by position for the array form: [10, 20] sets x to 10 and y to
    // 20.
    readPair(parser, target, {&target.x, &target.y}, kMembers);
}

void ExtensionReader::readSize(Parser& parser, Ext::Size& target)
{
    // The long and short names write the same field, so if an object has both "width" and "w", the
    // one that comes later in the file wins.
    static constexpr Member<Ext::Size> kMembers[] = {
        {"width", into<&ExtensionReader::readReal, &Ext::Size::width>},
        {"w", into<&ExtensionReader::readReal, &Ext::Size::width>},
        {"height", into<&ExtensionReader::readReal, &Ext::Size::height>},
        {"h", into<&ExtensionReader::readReal, &Ext::Size::height>}};
    readPair(parser, target, {&target.width, &target.height}, kMembers);
}

template<class Record, std::size_t N>
void ExtensionReader::readPair(Parser& parser, Record& target, const std::array<double*, 2>& parts,
                               const Member<Record> (&members)[N])
{
    if (parser.beginArray())
    {
        // A short array leaves the remaining parts unchanged: [5] sets the first and keeps the
        // second. Elements past the second are still read, into a throwaway, so that the parser
        // reaches the closing bracket.
        for (std::size_t i = 0; !m_stopped && !parser.endArray(); ++i)
        {
            double ignored = 0;
            readReal(parser, i < parts.size() ? *parts[i] : ignored);
        }
    }
    else if (parser.beginObject())
        readMembers(parser, target, members);
    else if (readScalar(parser))
        reportExpected(parser, json::ObjectOrArray);
    else
        skip(parser);
}

// A name that isn't listed leaves the target at its earlier value, without the exception that pin
// directions and wire patterns raise.
void ExtensionReader::readShape(Parser& parser, Ext::PinShape& target)
{
    std::string name;
    if (!readText(parser, name))
        return;
    name = lowered(name);
    if (name == "rect")
        target = Ext::PinShape::Rect;
    else if (name == "round_rect")
        target = Ext::PinShape::RoundRect;
    else if (name == "circle")
        target = Ext::PinShape::Circle;
}

void ExtensionReader::readExpression(Parser& parser, Ext::Expression& target)
{
    // The location is taken at once, while the expression is still the parser's last token. It can
    // be looked up through the root source even during a second pass, because that pass reads the
    // same buffer.
    if (readText(parser, target.text))
        target.location = locationOf(parser.lastLexeme().first);
}

// Expects the opening brace to be consumed already and runs to the closing one. Fields whose keys
// are absent keep their values, which is what lets several objects with one id build up a single
// record. A repeated key runs its entry again, so a scalar field takes the last value.
template<class Record, std::size_t N>
void ExtensionReader::readMembers(Parser& parser, Record& record, const Member<Record> (&members)[N])
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        const auto found = std::find_if(std::begin(members), std::end(members),
                                        [&](const Member<Record>& member) { return member.name == key; });
        if (found == std::end(members))
            skip(parser);
        else
            found->read(*this, parser, record);
    }
}

// Merges into whatever the list already holds, including records put there before this call.
// Records are only ever appended here, so the positions stored in the index stay valid throughout.
template<class Record, class ReadMembers>
void ExtensionReader::readKeyedList(Parser& parser, std::vector<std::shared_ptr<Record>>& list,
                                    ReadMembers readMembers)
{
    // Found by id through a hash index, so that long lists read in linear time.
    using Id = std::remove_cvref_t<decltype(Record::id)>;
    std::unordered_map<Id, std::size_t> index;
    // If the list already has two records with the same id, try_emplace keeps the first, and later
    // objects merge into that one.
    for (std::size_t i = 0; i < list.size(); ++i)
        index.try_emplace(list[i]->id, i);
    readList(parser, [&] { readKeyedObject(parser, list, index, readMembers); });
}

// The id may stand anywhere in the object, so the first pass looks for it and skips the rest. For
// {"func": "x", "id": "A1"} it passes over "func", takes A1, finds or adds that record, and the
// second pass stores "x" in it. Nested keyed lists repeat this, so a pin inside a section inside a
// connector is scanned four times.
template<class Record, class Index, class ReadMembers>
void ExtensionReader::readKeyedObject(Parser& parser, std::vector<std::shared_ptr<Record>>& list,
                                      Index& index, ReadMembers readMembers)
{
    using Id = std::remove_cvref_t<decltype(Record::id)>;
    if (!parser.beginObject())
    {
        skip(parser);
        return;
    }
    // Taken before any member is read, while the brace is still the last lexeme; the second pass
    // and the missing-id message both depend on it.
    const char* const start = parser.lastLexeme().first;
    std::optional<Id> id;
    while (nextMember(parser))
    {
        // Just the first scalar "id" picks the record; another one, or an "id" holding an array or
        // object, is skipped in this pass.
        if (!id && parser.last().text == "id" && readScalar(parser))
        {
            if constexpr (std::is_same_v<Id, std::string>)
                id = parser.last().text;
            else
                id = detail::trunc32(std::trunc(toNumber(parser)));
        }
        else if (!parser.skipValue())
            parser.expectValue();
    }
    // An object that could not be scanned to its end adds no record.
    if (m_stopped || !parser.ok())
        return;
    if (!id)
    {
        // The location is that of the object's opening brace, as there is no key to point at.
        // Records finished before this object stay in the extension.
        m_extension.m_reporter.report(
            ulvo::parsers::Diagnostic("\"id\" key not found in object", kMissingId, locationOf(start)));
        stop();
        return;
    }
    // The list's size is taken before the new record is appended, so it is the position that
    // record will have. For a known id the stored position is kept and the size is ignored.
    const auto [at, added] = index.try_emplace(*id, list.size());
    if (added)
    {
        list.push_back(std::make_shared<Record>());
        list.back()->id = *id;
    }
    Record& record = *list[at->second];
    // The whole object again from its brace, now that its record is known.
    ulvo::parsers::SourceStack stack;
    // The second pass runs over the same characters, not a copy, so that the saved brace pointer
    // can be used for seek and later positions can be found through the root source. The outer
    // parser is already past the object and carries on from there.
    stack.pushSourceInPlace(m_text.data(), m_text.data() + m_text.size(), m_name);
    stack.seek(start);
    Parser again(stack, &m_extension.m_reporter);
    again.start();
    if (again.beginObject())
        (this->*readMembers)(again, record);
    // The outer parser knows nothing of an error met by the second one, so the failure is handed
    // on through the stop flag.
    if (!again.ok())
        stop();
}

void ExtensionReader::readRoot(Parser& parser)
{
    parser.start();
    if (!parser.beginObject())
    {
        // A parser that has itself failed gets no second message from here.
        if (parser.ok())
            m_extension.report("Expected object at root of file");
        return;
    }
    using R = ExtensionReader;
    // Entries may stand in any order, since the keys are handled as the file gives them. The
    // lambdas capture nothing because the table holds plain function pointers; reader, parser and
    // record arrive as arguments.
    static constexpr Member<Ext> kMembers[] = {
        {"includes",
         [](R& r, Parser& p, Ext& e)
         {
             r.readList(p,
                        [&]
                        {
                            std::string path;
                            // The include runs as soon as its path is read, so it takes effect
                            // before the keys that follow it in the file.
                            if (r.readText(p, path))
                                e.include(path);
                        });
         }},
        {"ecu_family",
         [](R& r, Parser& p, Ext& e)
         {
             r.readList(p,
                        [&]
                        {
                            std::string family;
                            if (r.readText(p, family))
                                e.m_ecuFamilies.insert(family);
                        });
         }},
        {"default_pin", into<&R::readDefaultPin, &Ext::m_defaultPin>},
        {"connectors", keyed<&Ext::m_connectors, &R::readConnector>},
        {"timers", keyed<&Ext::m_timers, &R::readTimer>},
        {"switches", keyed<&Ext::m_switches, &R::readSwitch>},
        {"a2ds", keyed<&Ext::m_a2ds, &R::readA2d>},
        {"pwms", keyed<&Ext::m_pwms, &R::readPwm>},
        {"system_constants", keyed<&Ext::m_systemConstants, &R::readSystemConstant>},
        {"functions", keyed<&Ext::m_functions, &R::readFunction>},
        {"function_templates", keyed<&Ext::m_templates, &R::readTemplate>},
        {"switch_inputs", filter<Ext::kSwitchInputs, &Ext::ItemFilter::include>},
        {"switch_inputs_exclude", filter<Ext::kSwitchInputs, &Ext::ItemFilter::exclude>},
        {"a2d_options", filter<Ext::kA2dOptions, &Ext::ItemFilter::include>},
        {"a2d_options_exclude", filter<Ext::kA2dOptions, &Ext::ItemFilter::exclude>},
        {"pwm_options", filter<Ext::kPwmOptions, &Ext::ItemFilter::include>},
        {"pwm_options_exclude", filter<Ext::kPwmOptions, &Ext::ItemFilter::exclude>},
        {"out_pin_options", filter<Ext::kOutPinOptions, &Ext::ItemFilter::include>},
        {"out_pin_options_exclude", filter<Ext::kOutPinOptions, &Ext::ItemFilter::exclude>},
        {"timer_options", filter<Ext::kTimerOptions, &Ext::ItemFilter::include>},
        {"timer_options_exclude", filter<Ext::kTimerOptions, &Ext::ItemFilter::exclude>}};
    // The extension itself is the record here, so root keys go through the same lookup as those of
    // any nested object.
    readMembers(parser, m_extension, kMembers);
}

void ExtensionReader::readDefaultPin(Parser& parser, Ext::DefaultPin& pin)
{
    static constexpr Member<Ext::DefaultPin> kMembers[] = {
        {"size", into<&ExtensionReader::readSize, &Ext::DefaultPin::size>},
        {"shape", into<&ExtensionReader::readShape, &Ext::DefaultPin::shape>}};
    // This reader opens its own brace because it is called straight from a table entry. The record
    // readers used by keyed lists are instead called with the brace already consumed.
    if (parser.beginObject())
        readMembers(parser, pin, kMembers);
    else
        skip(parser);
}

// Called with the object's brace consumed. Sections are merged by their own ids, so a second
// object for connector "A" can add pins to a section that the first one defined.
void ExtensionReader::readConnector(Parser& parser, Ext::Connector& connector)
{
    using R = ExtensionReader;
    using C = Ext::Connector;
    static constexpr Member<C> kMembers[] = {
        {"id", into<&R::readText, &C::id>},           {"part", into<&R::readText, &C::part>},
        {"comment", into<&R::readText, &C::comment>}, {"pos", into<&R::readPoint, &C::pos>},
        {"size", into<&R::readSize, &C::size>},       {"sections", keyed<&C::sections, &R::readSection>}};
    readMembers(parser, connector, kMembers);
}

void ExtensionReader::readSection(Parser& parser, Ext::ConnectorSection& section)
{
    using R = ExtensionReader;
    using S = Ext::ConnectorSection;
    static constexpr Member<S> kMembers[] = {{"id", into<&R::readText, &S::id>},
                                             {"pos", into<&R::readPoint, &S::pos>},
                                             {"size", into<&R::readSize, &S::size>},
                                             {"comment", into<&R::readText, &S::comment>},
                                             {"pin_offset", into<&R::readPoint, &S::pinOffset>},
                                             {"pins", keyed<&S::pins, &R::readPin>},
                                             {"diagram", [](R& r, Parser& p, S& s)
                                              {
                                                  r.readList(p,
                                                             [&]
                                                             {
                                                                 // Diagram items are appended without regard to their
                                                                 // "id", unlike pins: reading the same section twice
                                                                 // gives both sets of items. A value that isn't an
                                                                 // object is skipped and adds nothing.
                                                                 if (!p.beginObject())
                                                                     return r.skip(p);
                                                                 s.diagram.push_back(
                                                                     std::make_shared<Ext::DiagramItem>());
                                                                 r.readDiagramItem(p, *s.diagram.back());
                                                             });
                                              }}};
    readMembers(parser, section, kMembers);
}

void ExtensionReader::readDiagramItem(Parser& parser, Ext::DiagramItem& item)
{
    using R = ExtensionReader;
    using D = Ext::DiagramItem;
    static constexpr Member<D> kMembers[] = {
        {"id", into<&R::readText, &D::id>},         {"shape", into<&R::readShape, &D::shape>},
        {"radius", into<&R::readReal, &D::radius>}, {"stroke_width", into<&R::readReal, &D::strokeWidth>},
        {"fill", into<&R::readFlag, &D::fill>},     {"pos", into<&R::readPoint, &D::pos>},
        {"size", into<&R::readSize, &D::size>},     {"comment", into<&R::readText, &D::comment>}};
    readMembers(parser, item, kMembers);
}

// Works on a pin that may have been filled in part by an earlier object, so wire and scalar
// members change in place while used_if entries add up.
void ExtensionReader::readPin(Parser& parser, Ext::Pin& pin)
{
    using R = ExtensionReader;
    using P = Ext::Pin;
    static constexpr Member<P> kMembers[] = {
        {"id", into<&R::readText, &P::id>},
        {"func", into<&R::readText, &P::func>},
        {"dir",
         [](R& r, Parser& p, P& pin)
         {
             std::string text;
             if (r.readText(p, text))
                 pin.dir = directionOf(text);
         }},
        {"pwm", into<&R::readOptionalInteger, &P::pwm>},
        {"out_pin", into<&R::readOptionalInteger, &P::outPin>},
        {"swt", into<&R::readOptionalInteger, &P::swt>},
        {"a2d", into<&R::readOptionalInteger, &P::a2d>},
        {"timer", into<&R::readOptionalInteger, &P::timer>},
        {"pullup", [](R& r, Parser& p, P& pin) { r.readPullup(p, pin); }},
        {"mux", into<&R::readText, &P::mux>},
        {"pos", into<&R::readPoint, &P::pos>},
        {"size", into<&R::readSize, &P::size>},
        {"shape", into<&R::readShape, &P::shape>},
        {"comment", into<&R::readText, &P::comment>},
        {"wire",
         [](R& r, Parser& p, P& pin)
         {
             if (p.beginObject())
                 r.readWire(p, pin.wire);
             else
                 r.skip(p);
         }},
        {"used_if", [](R& r, Parser& p, P& pin)
         {
             r.readList(p,
                        [&]
                        {
                            if (!p.beginObject())
                                return r.skip(p);
                            // The new entry is filled through back() before another can be
                            // appended, so the reference stays valid while it is in use.
                            pin.usedIf.emplace_back();
                            r.readPinFunction(p, pin.usedIf.back());
                        });
         }}};
    readMembers(parser, pin, kMembers);
    // Done after the loop, because the numbers it depends on may come after or without a "dir"
    // key. A direction once set is kept: a pin derived as In from a2d 4 stays In when a later
    // object adds pwm 2.
    if (pin.dir == Ext::PinDirection::Unknown)
        pin.dir = derivedDirection(pin);
}

// A script text, or the resistance as a number.
void ExtensionReader::readPullup(Parser& parser, Ext::Pin& pin)
{
    // The token kind decides: "4700" in quotes is stored as a script, while 4700 without quotes is
    // stored as the resistance. Strings must be tried before the general scalar case, which would
    // report them as errors. True, false, null and identifiers are reported and stop the read.
    if (parser.readValueOf(json::StringLiteral))
        pin.pullupScript = parser.last().text;
    else if (parser.readNumber())
        pin.pullup = detail::trunc32(std::trunc(toNumber(parser)));
    else if (readScalar(parser))
        reportExpected(parser, json::StringLiteralOrNumber);
    else
        skip(parser);
}

void ExtensionReader::readPinFunction(Parser& parser, Ext::PinFunction& function)
{
    using R = ExtensionReader;
    using F = Ext::PinFunction;
    static constexpr Member<F> kMembers[] = {{"func", into<&R::readText, &F::func>},
                                             {"expr", into<&R::readExpression, &F::expr>},
                                             {"option", into<&R::readText, &F::option>}};
    readMembers(parser, function, kMembers);
}

void ExtensionReader::readWire(Parser& parser, Ext::Wire& wire)
{
    using R = ExtensionReader;
    using W = Ext::Wire;
    static constexpr Member<W> kMembers[] = {
        {"colour",
         [](R& r, Parser& p, W& w)
         {
             // The clear makes a later object replace the colours instead of adding to them, in
             // contrast to readTextList. It happens before the value is looked at, so an empty
             // array leaves the wire with no colours.
             w.colours.clear();
             r.readList(p,
                        [&]
                        {
                            std::string text;
                            if (r.readText(p, text))
                                w.colours.push_back(colourOf(text));
                        });
         }},
        {"widths",
         [](R& r, Parser& p, W& w)
         {
             // Widths are replaced as a whole too, and fractions are cut: [1.5, 2] gives 1 and 2.
             w.widths.clear();
             r.readList(p,
                        [&]
                        {
                            if (r.readScalar(p))
                                w.widths.push_back(detail::trunc32(std::trunc(toNumber(p))));
                            else
                                r.skip(p);
                        });
         }},
        {"pattern",
         [](R& r, Parser& p, W& w)
         {
             std::string text;
             if (r.readText(p, text))
                 w.pattern = wirePatternOf(text);
         }},
        {"text", into<&R::readText, &W::text>}};
    readMembers(parser, wire, kMembers);
}

// The "id" entry writes again the number that readKeyedObject matched on; the "channels" of a
// later object with that number are added to those present.
void ExtensionReader::readTimer(Parser& parser, Ext::Timer& timer)
{
    using R = ExtensionReader;
    using T = Ext::Timer;
    static constexpr Member<T> kMembers[] = {
        {"id", into<&R::readInteger, &T::id>},        {"tc_alias", into<&R::readInteger, &T::tcAlias>},
        {"valid", into<&R::readFlag, &T::valid>},     {"name", into<&R::readText, &T::name>},
        {"comment", into<&R::readText, &T::comment>}, {"channels", into<&R::readTextList, &T::channels>}};
    readMembers(parser, timer, kMembers);
}

void ExtensionReader::readSwitch(Parser& parser, Ext::Switch& entry)
{
    using R = ExtensionReader;
    using S = Ext::Switch;
    static constexpr Member<S> kMembers[] = {{"id", into<&R::readInteger, &S::id>},
                                             {"valid", into<&R::readFlag, &S::valid>},
                                             {"channel", into<&R::readText, &S::channel>},
                                             {"comment", into<&R::readText, &S::comment>}};
    readMembers(parser, entry, kMembers);
}

void ExtensionReader::readA2d(Parser& parser, Ext::A2D& a2d)
{
    using R = ExtensionReader;
    using A = Ext::A2D;
    // "pullup" is a plain integer here, so null stores 0, and there is no script form as there is
    // for a pin.
    static constexpr Member<A> kMembers[] = {{"id", into<&R::readInteger, &A::id>},
                                             {"channel", into<&R::readText, &A::channel>},
                                             {"name", into<&R::readText, &A::name>},
                                             {"pullup", into<&R::readInteger, &A::pullup>},
                                             {"comment", into<&R::readText, &A::comment>}};
    readMembers(parser, a2d, kMembers);
}

void ExtensionReader::readPwm(Parser& parser, Ext::PWM& pwm)
{
    using R = ExtensionReader;
    // "out_pin" is optional: null empties it, and leaving the key out keeps what the record had.
    static constexpr Member<Ext::PWM> kMembers[] = {
        {"id", into<&R::readInteger, &Ext::PWM::id>},
        {"out_pin", into<&R::readOptionalInteger, &Ext::PWM::outPin>},
        {"comment", into<&R::readText, &Ext::PWM::comment>}};
    readMembers(parser, pwm, kMembers);
}

void ExtensionReader::readSystemConstant(Parser& parser, Ext::SystemConstant& constant)
{
    using R = ExtensionReader;
    using S = Ext::SystemConstant;
    // The value is stored as token text even when the file gives a number, so no rounding or
    // conversion takes place here.
    static constexpr Member<S> kMembers[] = {{"id", into<&R::readText, &S::id>},
                                             {"value", into<&R::readText, &S::value>}};
    readMembers(parser, constant, kMembers);
}

// Also fills the prototype of a function template, so a key added to this table becomes available
// to templates as well.
void ExtensionReader::readFunction(Parser& parser, Ext::Function& function)
{
    using R = ExtensionReader;
    using F = Ext::Function;
    static constexpr Member<F> kMembers[] = {{"id", into<&R::readText, &F::id>},
                                             {"name", into<&R::readText, &F::name>},
                                             {"comment", into<&R::readText, &F::comment>},
                                             {"help", into<&R::readText, &F::help>},
                                             {"options", into<&R::readTextList, &F::options>},
                                             {"channels", into<&R::readTextList, &F::channels>},
                                             {"tables", into<&R::readTextList, &F::tables>},
                                             {"maps", into<&R::readTextList, &F::maps>},
                                             {"objects", into<&R::readTextList, &F::objects>},
                                             {"inputs", into<&R::readTextList, &F::inputs>},
                                             {"outputs", into<&R::readTextList, &F::outputs>},
                                             {"locals", into<&R::readTextList, &F::locals>},
                                             {"functions", into<&R::readTextList, &F::functions>},
                                             {"enable_if", [](R& r, Parser& p, F& f)
                                              {
                                                  // The condition is updated in place, so a second
                                                  // object for the same function can add exclusions
                                                  // and keep the expression it doesn't mention.
                                                  if (p.beginObject())
                                                      r.readEnableIf(p, f.enableIf);
                                                  else
                                                      r.skip(p);
                                              }}};
    readMembers(parser, function, kMembers);
}

// The expression is kept as text with its location and is not evaluated while reading.
void ExtensionReader::readEnableIf(Parser& parser, Ext::EnableIf& condition)
{
    using R = ExtensionReader;
    using E = Ext::EnableIf;
    static constexpr Member<E> kMembers[] = {{"expr", into<&R::readExpression, &E::expr>},
                                             {"option", into<&R::readText, &E::option>},
                                             {"exclude", [](R& r, Parser& p, E& e)
                                              {
                                                  if (p.beginObject())
                                                      r.readExclusions(p, e);
                                                  else
                                                      r.skip(p);
                                              }}};
    readMembers(parser, condition, kMembers);
}

// The number on each entry is the index into the condition's exclude lists, so "maps" fills
// exclude[2]. Those numbers must stay in step with the code that uses the lists; the order of the
// entries themselves has no effect.
void ExtensionReader::readExclusions(Parser& parser, Ext::EnableIf& condition)
{
    // In the order of the condition's exclusion lists.
    static constexpr Member<Ext::EnableIf> kMembers[] = {
        {"options", excluded<0>},  {"tables", excluded<1>},  {"maps", excluded<2>},
        {"channels", excluded<3>}, {"objects", excluded<4>}, {"functions", excluded<5>}};
    readMembers(parser, condition, kMembers);
}

void ExtensionReader::readTemplate(Parser& parser, Ext::FunctionTemplate& pattern)
{
    // The prototype must be read first, because the "id" key lands in it and is then copied to the
    // template, where it also serves as the pattern text.
    readFunction(parser, pattern.prototype);
    pattern.id = pattern.prototype.id;
    try
    {
        pattern.regex = std::make_shared<const PatternRegex>(pattern.id);
    }
    catch (const ulvo::Exception& e)
    {
        // A pattern that can't be built leaves the template in the list without a regex, so users
        // of the record must allow for a null pointer. The message is reported but the stop flag
        // isn't set here, so one bad pattern doesn't keep the following templates from being read.
        pattern.regex.reset();
        m_extension.report(ulvo::toUtf8(e.message()));
    }
}

} // namespace ulvocom
