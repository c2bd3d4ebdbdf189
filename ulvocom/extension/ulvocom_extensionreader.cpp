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

constexpr std::int32_t kMissingId = 3005;
constexpr std::size_t kNumberTextLimit = 63;

// strtod in the C locale, whatever the program's locale is.
double cNumber(const std::string& text)
{
    static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const std::string limited = text.substr(0, kNumberTextLimit);
    return ::strtod_l(limited.c_str(), nullptr, c);
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isHex(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// "#RRGGBB" or "#AARRGGBB"; anything else is opaque black.
Ext::Colour colourOf(const std::string& text)
{
    const std::string digits = text.size() > 1 && text[0] == '#' ? text.substr(1) : std::string();
    if ((digits.size() != 6 && digits.size() != 8) || !isHex(digits))
        return 0xFF000000u;
    const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    const std::uint32_t alpha = digits.size() == 8 ? value >> 24 : 0xFF;
    const std::uint32_t red = (value >> 16) & 0xFF;
    const std::uint32_t green = (value >> 8) & 0xFF;
    const std::uint32_t blue = value & 0xFF;
    return red | green << 8 | blue << 16 | alpha << 24;
}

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
    if ((pin.pwm && *pin.pwm > 0) || (pin.outPin && *pin.outPin > 0))
        return Ext::PinDirection::Out;
    if ((pin.a2d && *pin.a2d >= 0) || (pin.swt && *pin.swt > 0))
        return Ext::PinDirection::In;
    return Ext::PinDirection::Unknown;
}

} // namespace

ExtensionReader::ExtensionReader(ZorAzaExtension& extension, std::string_view text, std::string name,
                                 const ulvo::parsers::SourceStack& root)
    : m_extension(extension), m_text(text), m_root(root), m_name(std::move(name))
{
}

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
    if (m_stopped || parser.endObject())
        return false;
    return parser.expectKey();
}

bool ExtensionReader::readScalar(Parser& parser)
{
    for (const json::Symbol symbol : {json::StringLiteral, json::IntegerLiteral, json::DoubleLiteral,
                                      json::Identifier, json::True, json::False, json::Null})
        if (parser.readValueOf(symbol))
            return true;
    return false;
}

void ExtensionReader::skip(Parser& parser)
{
    if (!parser.skipValue())
        parser.expectValue();
}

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
    if (readScalar(parser))
        target = detail::trunc32(std::trunc(toNumber(parser)));
    else
        skip(parser);
}

void ExtensionReader::readOptionalInteger(Parser& parser, Ext::OptionalInt& target)
{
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
                 if (readText(parser, text))
                     target.push_back(ulvo::fromUtf8(text.c_str()));
             });
}

void ExtensionReader::readPoint(Parser& parser, Ext::Point& target)
{
    if (parser.beginArray())
    {
        double* const parts[] = {&target.x, &target.y};
        for (std::size_t i = 0; !m_stopped && !parser.endArray(); ++i)
        {
            double ignored = 0;
            readReal(parser, i < 2 ? *parts[i] : ignored);
        }
    }
    else if (parser.beginObject())
    {
        while (nextMember(parser))
        {
            const std::string key = parser.last().text;
            if (key == "x")
                readReal(parser, target.x);
            else if (key == "y")
                readReal(parser, target.y);
            else
                skip(parser);
        }
    }
    else if (readScalar(parser))
        reportExpected(parser, json::ObjectOrArray);
    else
        skip(parser);
}

void ExtensionReader::readSize(Parser& parser, Ext::Size& target)
{
    if (parser.beginArray())
    {
        double* const parts[] = {&target.width, &target.height};
        for (std::size_t i = 0; !m_stopped && !parser.endArray(); ++i)
        {
            double ignored = 0;
            readReal(parser, i < 2 ? *parts[i] : ignored);
        }
    }
    else if (parser.beginObject())
    {
        while (nextMember(parser))
        {
            const std::string key = parser.last().text;
            if (key == "width" || key == "w")
                readReal(parser, target.width);
            else if (key == "height" || key == "h")
                readReal(parser, target.height);
            else
                skip(parser);
        }
    }
    else if (readScalar(parser))
        reportExpected(parser, json::ObjectOrArray);
    else
        skip(parser);
}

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
    if (readText(parser, target.text))
        target.location = locationOf(parser.lastLexeme().first);
}

template<class Record, class ReadMembers>
void ExtensionReader::readKeyedList(Parser& parser, std::vector<std::shared_ptr<Record>>& list,
                                    ReadMembers readMembers)
{
    // Found by id through a hash index, so that long lists read in linear time.
    using Id = std::remove_cvref_t<decltype(Record::id)>;
    std::unordered_map<Id, std::size_t> index;
    for (std::size_t i = 0; i < list.size(); ++i)
        index.try_emplace(list[i]->id, i);
    readList(parser, [&] { readKeyedObject(parser, list, index, readMembers); });
}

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
    const char* const start = parser.lastLexeme().first;
    std::optional<Id> id;
    while (nextMember(parser))
    {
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
    if (m_stopped || !parser.ok())
        return;
    if (!id)
    {
        m_extension.m_reporter.report(
            ulvo::parsers::Diagnostic("\"id\" key not found in object", kMissingId, locationOf(start)));
        stop();
        return;
    }
    const auto [at, added] = index.try_emplace(*id, list.size());
    if (added)
    {
        list.push_back(std::make_shared<Record>());
        list.back()->id = *id;
    }
    Record& record = *list[at->second];
    // The whole object again from its brace, now that its record is known.
    ulvo::parsers::SourceStack stack;
    stack.pushSourceInPlace(m_text.data(), m_text.data() + m_text.size(), m_name);
    stack.seek(start);
    Parser again(stack, &m_extension.m_reporter);
    again.start();
    if (again.beginObject())
        (this->*readMembers)(again, record);
    if (!again.ok())
        stop();
}

void ExtensionReader::readRoot(Parser& parser)
{
    parser.start();
    if (!parser.beginObject())
    {
        if (parser.ok())
            m_extension.report("Expected object at root of file");
        return;
    }
    Ext& e = m_extension;
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "includes")
            readList(parser,
                     [&]
                     {
                         std::string path;
                         if (readText(parser, path))
                             e.include(path);
                     });
        else if (key == "ecu_family")
            readList(parser,
                     [&]
                     {
                         std::string family;
                         if (readText(parser, family))
                             e.m_ecuFamilies.insert(family);
                     });
        else if (key == "default_pin")
            readDefaultPin(parser);
        else if (key == "connectors")
            readKeyedList(parser, e.m_connectors, &ExtensionReader::readConnector);
        else if (key == "timers")
            readKeyedList(parser, e.m_timers, &ExtensionReader::readTimer);
        else if (key == "switches")
            readKeyedList(parser, e.m_switches, &ExtensionReader::readSwitch);
        else if (key == "a2ds")
            readKeyedList(parser, e.m_a2ds, &ExtensionReader::readA2d);
        else if (key == "pwms")
            readKeyedList(parser, e.m_pwms, &ExtensionReader::readPwm);
        else if (key == "system_constants")
            readKeyedList(parser, e.m_systemConstants, &ExtensionReader::readSystemConstant);
        else if (key == "functions")
            readKeyedList(parser, e.m_functions, &ExtensionReader::readFunction);
        else if (key == "function_templates")
            readKeyedList(parser, e.m_templates, &ExtensionReader::readTemplate);
        else if (!readFilterKey(parser, key))
            skip(parser);
    }
}

bool ExtensionReader::readFilterKey(Parser& parser, const std::string& key)
{
    static const std::array<std::string, Ext::kFilterCount> names{
        "switch_inputs", "a2d_options", "pwm_options", "out_pin_options", "timer_options"};
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        Ext::ItemFilter& filter = m_extension.m_filters[i];
        if (key == names[i])
            readStringList(parser, filter.include);
        else if (key == names[i] + "_exclude")
            readStringList(parser, filter.exclude);
        else
            continue;
        return true;
    }
    return false;
}

void ExtensionReader::readDefaultPin(Parser& parser)
{
    if (!parser.beginObject())
    {
        skip(parser);
        return;
    }
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "size")
            readSize(parser, m_extension.m_defaultPin.size);
        else if (key == "shape")
            readShape(parser, m_extension.m_defaultPin.shape);
        else
            skip(parser);
    }
}

void ExtensionReader::readConnector(Parser& parser, Ext::Connector& connector)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "id")
            readText(parser, connector.id);
        else if (key == "part")
            readText(parser, connector.part);
        else if (key == "comment")
            readText(parser, connector.comment);
        else if (key == "pos")
            readPoint(parser, connector.pos);
        else if (key == "size")
            readSize(parser, connector.size);
        else if (key == "sections")
            readKeyedList(parser, connector.sections, &ExtensionReader::readSection);
        else
            skip(parser);
    }
}

void ExtensionReader::readSection(Parser& parser, Ext::ConnectorSection& section)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "id")
            readText(parser, section.id);
        else if (key == "pos")
            readPoint(parser, section.pos);
        else if (key == "size")
            readSize(parser, section.size);
        else if (key == "comment")
            readText(parser, section.comment);
        else if (key == "pin_offset")
            readPoint(parser, section.pinOffset);
        else if (key == "pins")
            readKeyedList(parser, section.pins, &ExtensionReader::readPin);
        else if (key == "diagram")
            readList(parser,
                     [&]
                     {
                         if (!parser.beginObject())
                             return skip(parser);
                         section.diagram.push_back(std::make_shared<Ext::DiagramItem>());
                         readDiagramItem(parser, *section.diagram.back());
                     });
        else
            skip(parser);
    }
}

void ExtensionReader::readDiagramItem(Parser& parser, Ext::DiagramItem& item)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "id")
            readText(parser, item.id);
        else if (key == "shape")
            readShape(parser, item.shape);
        else if (key == "radius")
            readReal(parser, item.radius);
        else if (key == "stroke_width")
            readReal(parser, item.strokeWidth);
        else if (key == "fill")
            readFlag(parser, item.fill);
        else if (key == "pos")
            readPoint(parser, item.pos);
        else if (key == "size")
            readSize(parser, item.size);
        else if (key == "comment")
            readText(parser, item.comment);
        else
            skip(parser);
    }
}

void ExtensionReader::readPin(Parser& parser, Ext::Pin& pin)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        std::string text;
        if (key == "id")
            readText(parser, pin.id);
        else if (key == "func")
            readText(parser, pin.func);
        else if (key == "dir")
        {
            if (readText(parser, text))
                pin.dir = directionOf(text);
        }
        else if (key == "pwm")
            readOptionalInteger(parser, pin.pwm);
        else if (key == "out_pin")
            readOptionalInteger(parser, pin.outPin);
        else if (key == "swt")
            readOptionalInteger(parser, pin.swt);
        else if (key == "a2d")
            readOptionalInteger(parser, pin.a2d);
        else if (key == "timer")
            readOptionalInteger(parser, pin.timer);
        else if (key == "pullup")
        {
            if (parser.readValueOf(json::StringLiteral))
                pin.pullupScript = parser.last().text;
            else if (parser.readNumber())
                pin.pullup = detail::trunc32(std::trunc(toNumber(parser)));
            else if (readScalar(parser))
                reportExpected(parser, json::StringLiteralOrNumber);
            else
                skip(parser);
        }
        else if (key == "mux")
            readText(parser, pin.mux);
        else if (key == "pos")
            readPoint(parser, pin.pos);
        else if (key == "size")
            readSize(parser, pin.size);
        else if (key == "shape")
            readShape(parser, pin.shape);
        else if (key == "comment")
            readText(parser, pin.comment);
        else if (key == "wire")
        {
            if (parser.beginObject())
                readWire(parser, pin.wire);
            else
                skip(parser);
        }
        else if (key == "used_if")
            readList(parser,
                     [&]
                     {
                         if (!parser.beginObject())
                             return skip(parser);
                         pin.usedIf.emplace_back();
                         readPinFunction(parser, pin.usedIf.back());
                     });
        else
            skip(parser);
    }
    if (pin.dir == Ext::PinDirection::Unknown)
        pin.dir = derivedDirection(pin);
}

void ExtensionReader::readPinFunction(Parser& parser, Ext::PinFunction& function)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "func")
            readText(parser, function.func);
        else if (key == "expr")
            readExpression(parser, function.expr);
        else if (key == "option")
            readText(parser, function.option);
        else
            skip(parser);
    }
}

void ExtensionReader::readWire(Parser& parser, Ext::Wire& wire)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        std::string text;
        if (key == "colour")
        {
            wire.colours.clear();
            readList(parser,
                     [&]
                     {
                         if (readText(parser, text))
                             wire.colours.push_back(colourOf(text));
                     });
        }
        else if (key == "widths")
        {
            wire.widths.clear();
            readList(parser,
                     [&]
                     {
                         std::int32_t width = 0;
                         if (readScalar(parser))
                         {
                             width = detail::trunc32(std::trunc(toNumber(parser)));
                             wire.widths.push_back(width);
                         }
                         else
                             skip(parser);
                     });
        }
        else if (key == "pattern")
        {
            if (readText(parser, text))
                wire.pattern = wirePatternOf(text);
        }
        else if (key == "text")
            readText(parser, wire.text);
        else
            skip(parser);
    }
}

void ExtensionReader::readTimer(Parser& parser, Ext::Timer& timer)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "id")
            readInteger(parser, timer.id);
        else if (key == "tc_alias")
            readInteger(parser, timer.tcAlias);
        else if (key == "valid")
            readFlag(parser, timer.valid);
        else if (key == "name")
            readText(parser, timer.name);
        else if (key == "comment")
            readText(parser, timer.comment);
        else if (key == "channels")
            readTextList(parser, timer.channels);
        else
            skip(parser);
    }
}

void ExtensionReader::readSwitch(Parser& parser, Ext::Switch& entry)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "id")
            readInteger(parser, entry.id);
        else if (key == "valid")
            readFlag(parser, entry.valid);
        else if (key == "channel")
            readText(parser, entry.channel);
        else if (key == "comment")
            readText(parser, entry.comment);
        else
            skip(parser);
    }
}

void ExtensionReader::readA2d(Parser& parser, Ext::A2D& a2d)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "id")
            readInteger(parser, a2d.id);
        else if (key == "channel")
            readText(parser, a2d.channel);
        else if (key == "name")
            readText(parser, a2d.name);
        else if (key == "pullup")
            readInteger(parser, a2d.pullup);
        else if (key == "comment")
            readText(parser, a2d.comment);
        else
            skip(parser);
    }
}

void ExtensionReader::readPwm(Parser& parser, Ext::PWM& pwm)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "id")
            readInteger(parser, pwm.id);
        else if (key == "out_pin")
            readOptionalInteger(parser, pwm.outPin);
        else if (key == "comment")
            readText(parser, pwm.comment);
        else
            skip(parser);
    }
}

void ExtensionReader::readSystemConstant(Parser& parser, Ext::SystemConstant& constant)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "id")
            readText(parser, constant.id);
        else if (key == "value")
            readText(parser, constant.value);
        else
            skip(parser);
    }
}

void ExtensionReader::readFunction(Parser& parser, Ext::Function& function)
{
    while (nextMember(parser))
        if (!readFunctionMember(parser, parser.last().text, function))
            skip(parser);
}

bool ExtensionReader::readFunctionMember(Parser& parser, const std::string& key, Ext::Function& function)
{
    const std::pair<const char*, std::string Ext::Function::*> texts[] = {
        {"id", &Ext::Function::id},
        {"name", &Ext::Function::name},
        {"comment", &Ext::Function::comment},
        {"help", &Ext::Function::help}};
    for (const auto& [name, member] : texts)
        if (key == name)
            return readText(parser, function.*member), true;
    const std::pair<const char*, std::vector<std::string> Ext::Function::*> lists[] = {
        {"options", &Ext::Function::options},    {"channels", &Ext::Function::channels},
        {"tables", &Ext::Function::tables},      {"maps", &Ext::Function::maps},
        {"objects", &Ext::Function::objects},    {"inputs", &Ext::Function::inputs},
        {"outputs", &Ext::Function::outputs},    {"locals", &Ext::Function::locals},
        {"functions", &Ext::Function::functions}};
    for (const auto& [name, member] : lists)
        if (key == name)
            return readTextList(parser, function.*member), true;
    if (key != "enable_if")
        return false;
    if (parser.beginObject())
        readEnableIf(parser, function.enableIf);
    else
        skip(parser);
    return true;
}

void ExtensionReader::readEnableIf(Parser& parser, Ext::EnableIf& condition)
{
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        if (key == "expr")
            readExpression(parser, condition.expr);
        else if (key == "option")
            readText(parser, condition.option);
        else if (key == "exclude" && parser.beginObject())
            readExclusions(parser, condition);
        else
            skip(parser);
    }
}

void ExtensionReader::readExclusions(Parser& parser, Ext::EnableIf& condition)
{
    static constexpr std::array<const char*, 6> kinds{"options",  "tables",  "maps",
                                                      "channels", "objects", "functions"};
    while (nextMember(parser))
    {
        const std::string key = parser.last().text;
        const auto kind = std::find(kinds.begin(), kinds.end(), key);
        if (kind == kinds.end())
            skip(parser);
        else
            readTextList(parser, condition.exclude[static_cast<std::size_t>(kind - kinds.begin())]);
    }
}

void ExtensionReader::readTemplate(Parser& parser, Ext::FunctionTemplate& pattern)
{
    readFunction(parser, pattern.prototype);
    pattern.id = pattern.prototype.id;
    try
    {
        pattern.regex = std::make_shared<const PatternRegex>(pattern.id);
    }
    catch (const ulvo::Exception& e)
    {
        pattern.regex.reset();
        m_extension.report(ulvo::toUtf8(e.message()));
    }
}

} // namespace ulvocom
