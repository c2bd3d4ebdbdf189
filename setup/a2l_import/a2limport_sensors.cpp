#include "a2limport_sensors.h"

#include "a2limport_nodes.h"

#include "a2l_expr_node.h"
#include "a2l_formula_translator.h"

#include "ulvo_stringarg.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace A2LImport
{
namespace
{

using ryn::LogSensorInfo;
using NodePtr = std::unique_ptr<A2L::ExprNode>;

constexpr std::uint16_t kStorageScalar = 101;
constexpr std::uint16_t kStorageTable = 102;
constexpr std::uint16_t kStorageMaths = 130;
constexpr std::uint16_t kStorageText = 132;
constexpr std::uint16_t kStorageRational = 288;
constexpr std::uint32_t kKindBits = 0x3FE;

enum ConversionType : std::int32_t
{
    kIdentical = 1,
    kForm = 2,
    kLinear = 3,
    kRatFunc = 4,
    kTabIntp = 5,
    kTabNoIntp = 6,
    kTabVerb = 7,
};

void setKind(LogSensorInfo& sensor, std::uint32_t kind, std::uint16_t storageType)
{
    sensor.flags = (sensor.flags & ~kKindBits) | kind;
    sensor.storageType = storageType;
}

NodePtr input()
{
    return std::make_unique<A2L::ExprNode>();
}

NodePtr constant(double value)
{
    return std::make_unique<A2L::ExprNode>(value);
}

NodePtr binary(std::int32_t kind, NodePtr left, NodePtr right)
{
    return std::make_unique<A2L::ExprNode>(static_cast<A2L::ExprNode::Kind>(kind), std::move(left),
                                           std::move(right));
}

NodePtr unary(std::int32_t kind, NodePtr child)
{
    return std::make_unique<A2L::ExprNode>(static_cast<A2L::ExprNode::Kind>(kind), std::move(child));
}

// k·X − m
NodePtr linearInRaw(double k, double m)
{
    return binary(A2L::ExprNode::Subtract, binary(A2L::ExprNode::Multiply, constant(k), input()),
                  constant(m));
}

NodePtr quadraticRoot(const A2L::COEFFS& q, bool plus)
{
    const double a = q.a.value, b = q.b.value, c = q.c.value, d = q.d.value, e = q.e.value, f = q.f.value;
    NodePtr discriminant =
        binary(A2L::ExprNode::Add, unary(A2L::ExprNode::Square, linearInRaw(e, b)),
               binary(A2L::ExprNode::Multiply,
                      binary(A2L::ExprNode::Multiply, constant(-4), linearInRaw(d, a)), linearInRaw(f, c)));
    NodePtr numerator = binary(plus ? A2L::ExprNode::Add : A2L::ExprNode::Subtract,
                               unary(A2L::ExprNode::Negate, linearInRaw(e, b)),
                               unary(A2L::ExprNode::SquareRoot, std::move(discriminant)));
    NodePtr root = binary(A2L::ExprNode::Divide, std::move(numerator),
                          binary(A2L::ExprNode::Multiply, constant(2), linearInRaw(d, a)));
    A2L::simplify(*root);
    return root;
}

double forward(const A2L::COEFFS& q, double p)
{
    return (q.a.value * p * p + q.b.value * p + q.c.value) / (q.d.value * p * p + q.e.value * p + q.f.value);
}

// The numerator and denominator proportional: every physical value gives the same raw value.
bool isDegenerate(const A2L::COEFFS& q)
{
    const double n[3] = {q.a.value, q.b.value, q.c.value};
    const double m[3] = {q.d.value, q.e.value, q.f.value};
    const bool zeroDenominator = m[0] == 0 && m[1] == 0 && m[2] == 0;
    return zeroDenominator || (n[0] * m[1] - n[1] * m[0] == 0 && n[0] * m[2] - n[2] * m[0] == 0 &&
                               n[1] * m[2] - n[2] * m[1] == 0);
}

std::string generalText(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

void reportNotInvertible(const A2L::COEFFS& coeffs, double lo, double hi)
{
    ModelNode::report(const_cast<A2L::COEFFS*>(&coeffs), kWarningInexact,
                      ulvo::toUtf8(ulvo::String(ulvo::translate(L"Can't invert rational for domain %0 to %1"))
                                       .arg(generalText(lo))
                                       .arg(generalText(hi))));
}

A2L::MODULE* moduleOf(A2L::Object* object)
{
    while (object && (object->type & 0xFFFF) != A2L::MODULE::kTypeCode)
        object = object->parent;
    return static_cast<A2L::MODULE*>(object);
}

template<class List>
auto* findNamed(List& list, std::string_view name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name.text() == name)
            return &list[i];
    return static_cast<decltype(&list[0])>(nullptr);
}

bool convertNumericTable(A2L::MODULE& module, A2L::COMPU_TAB_REF& ref, LogSensorInfo& sensor)
{
    A2L::COMPU_TAB* table = findNamed(module.compuTabs, ref.tableName.text());
    if (!table)
    {
        ModelNode::report(&ref, kErrorUndeclared, std::string(ref.tableName.text()));
        return false;
    }
    std::vector<ulvocom::FunctionTable::Entry> entries;
    for (std::size_t i = 0; i < table->values.size(); ++i)
        entries.push_back({ulvocom::Var::fromDouble(table->values[i].in.value),
                           ulvocom::Var::fromDouble(table->values[i].out.value)});
    const bool interpolate = sensor.table.interpolate();
    sensor.table.setEntries(std::move(entries));
    sensor.table.setInterpolate(interpolate);
    if (table->defaultValue)
        sensor.table.setErrorText(wideText(table->defaultValue->text.text()));
    if (table->defaultValueNumeric)
        sensor.table.setErrorValue(ulvocom::Var::fromDouble(table->defaultValueNumeric->value.value));
    return true;
}

bool convertVerbalTable(A2L::MODULE& module, A2L::COMPU_TAB_REF& ref, LogSensorInfo& sensor)
{
    std::vector<ulvocom::FunctionString::Entry> entries;
    const A2L::DEFAULT_VALUE* fallback = nullptr;
    if (A2L::COMPU_VTAB* exact = findNamed(module.compuVtabs, ref.tableName.text()))
    {
        for (std::size_t i = 0; i < exact->values.size(); ++i)
            entries.push_back({ulvocom::Var::fromDouble(exact->values[i].in.value), ulvocom::Var(),
                               wideText(exact->values[i].out.text())});
        sensor.textTable.setRangeBased(false);
        fallback = exact->defaultValue.get();
    }
    else if (A2L::COMPU_VTAB_RANGE* ranges = findNamed(module.compuVtabRanges, ref.tableName.text()))
    {
        for (std::size_t i = 0; i < ranges->values.size(); ++i)
            entries.push_back({ulvocom::Var::fromDouble(ranges->values[i].inMin.value),
                               ulvocom::Var::fromDouble(ranges->values[i].inMax.value),
                               wideText(ranges->values[i].out.text())});
        sensor.textTable.setRangeBased(true);
        fallback = ranges->defaultValue.get();
    }
    else
    {
        ModelNode::report(&ref, kErrorUndeclared, std::string(ref.tableName.text()));
        return false;
    }
    sensor.textTable.setEntries(std::move(entries));
    if (fallback)
        sensor.textTable.setErrorText(wideText(fallback->text.text()));
    return true;
}

bool convertTable(A2L::COMPU_METHOD& method, LogSensorInfo& sensor, std::int32_t type)
{
    if (!method.compuTabRef)
    {
        ModelNode::reportMissing("COMPU_TAB_REF", &method);
        return true;
    }
    A2L::MODULE* module = moduleOf(&method);
    if (!module)
        return false;
    return type == kTabVerb ? convertVerbalTable(*module, *method.compuTabRef, sensor)
                            : convertNumericTable(*module, *method.compuTabRef, sensor);
}

void applyFormula(A2L::FORMULA& formula, LogSensorInfo& sensor, ImportContext& context)
{
    std::vector<ulvo::String> names;
    const ulvo::String text = translateFormula(formula.formula.text(), *context.file, names);
    for (const ulvo::String& name : names)
        resolveSystemConstant(ulvo::toUtf8(name), &formula, context);
    setKind(sensor, LogSensorInfo::kKindMaths, kStorageMaths);
    sensor.setMathFunction(text);
}

// False when the method gives no sensor.
bool convertByType(A2L::COMPU_METHOD& method, const A2L::MEASUREMENT& measurement, LogSensorInfo& sensor,
                   ImportContext& context)
{
    const std::int32_t type = method.conversionType.value;
    switch (type)
    {
    case kIdentical:
        setKind(sensor, LogSensorInfo::kKindScalar, kStorageScalar);
        return true;
    case kLinear:
        setKind(sensor, LogSensorInfo::kKindScalar, kStorageScalar);
        if (!method.coeffsLinear)
            ModelNode::reportMissing("COEFFS_LINEAR", &method);
        else
            sensor.scaling =
                ulvocom::RationalFunction(ulvocom::Var::fromDouble(method.coeffsLinear->a.value),
                                          ulvocom::Var::fromDouble(method.coeffsLinear->b.value));
        return true;
    case kRatFunc:
        setKind(sensor, LogSensorInfo::kKindMaths, kStorageMaths);
        if (!method.coeffs)
        {
            ModelNode::reportMissing("COEFFS", &method);
            return true;
        }
        return invertCoeffs(*method.coeffs, sensor,
                            std::min(measurement.lowerLimit.value, measurement.upperLimit.value),
                            std::max(measurement.lowerLimit.value, measurement.upperLimit.value));
    case kForm:
        setKind(sensor, LogSensorInfo::kKindMaths, kStorageMaths);
        if (method.formula)
            applyFormula(*method.formula, sensor, context);
        else
            ModelNode::reportMissing("FORMULA", &method);
        return true;
    case kTabIntp:
    case kTabNoIntp:
        setKind(sensor, LogSensorInfo::kKindTable, kStorageTable);
        sensor.table.setInterpolate(type == kTabIntp);
        return convertTable(method, sensor, type);
    case kTabVerb:
        setKind(sensor, LogSensorInfo::kKindFunctionText, kStorageText);
        return convertTable(method, sensor, type);
    default:
        ModelNode::reportUnsupported(&method, "Conversion type");
        return false;
    }
}

} // namespace

SensorEntry* sensorFor(const MeasurementNode& node, ImportContext& context)
{
    A2L::MEASUREMENT& measurement = node.measurement();
    A2L::COMPU_METHOD* method = A2L::conversionMethodOf(measurement);
    if (!method)
        return nullptr;
    const std::string name(method->name.text());
    if (auto found = context.record->sensors.find(name); found != context.record->sensors.end())
        return &found->second;
    std::optional<SensorEntry> converted = convertCompuMethod(*method, measurement, context);
    if (!converted)
        return nullptr;
    return &context.record->sensors.try_emplace(name, std::move(*converted)).first->second;
}

std::optional<SensorEntry> convertCompuMethod(A2L::COMPU_METHOD& method, const A2L::MEASUREMENT& measurement,
                                              ImportContext& context)
{
    ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo);
    sensor->name = wideText(method.name.text());
    sensor->description = wideText(method.longIdentifier.text());
    const std::string_view unit = method.refUnit ? method.refUnit->unitName.text() : method.unit.text();
    sensor->unit = ulvo::units::UnitID(wideText(unit));
    if (method.statusStringRef)
        ModelNode::reportUnsupported(method.statusStringRef.get(), "Status strings");
    if (!method.format.text().empty())
    {
        sensor->formatText = convertFormat(method.format.text(), &method.format);
        sensor->updateFormatter();
    }
    if (!convertByType(method, measurement, *sensor, context))
        return std::nullopt;
    return SensorEntry{&method, std::string(method.name.text()), sensor};
}

bool coeffsAreLinearFractional(const A2L::COEFFS& coeffs, std::array<double, 4>& out)
{
    if (coeffs.a.value != 0 || coeffs.d.value != 0)
        return false;
    out = {coeffs.b.value, coeffs.c.value, coeffs.e.value, coeffs.f.value};
    return true;
}

bool invertCoeffs(const A2L::COEFFS& coeffs, LogSensorInfo& sensor, double lo, double hi)
{
    if (isDegenerate(coeffs))
    {
        reportNotInvertible(coeffs, lo, hi);
        return false;
    }
    std::array<double, 4> linear{};
    if (coeffsAreLinearFractional(coeffs, linear))
    {
        const auto [b, c, e, f] = linear;
        const double rm = -e, rc = b;
        sensor.scaling = ulvocom::RationalFunction::fromCoefficients(
            ulvocom::Var::fromDouble(f), ulvocom::Var::fromDouble(-c), ulvocom::Var::fromDouble(rm),
            ulvocom::Var::fromDouble(rc));
        if (rm == 0 && rc == 1)
            setKind(sensor, LogSensorInfo::kKindScalar, kStorageScalar);
        else
            setKind(sensor, LogSensorInfo::kKindRational, kStorageRational);
        return true;
    }
    NodePtr plus = quadraticRoot(coeffs, true);
    NodePtr minus = quadraticRoot(coeffs, false);
    const double xLo = forward(coeffs, lo), xHi = forward(coeffs, hi);
    const double plusLo = std::abs(A2L::evaluate(*plus, xLo) - lo),
                 plusHi = std::abs(A2L::evaluate(*plus, xHi) - hi);
    const double minusLo = std::abs(A2L::evaluate(*minus, xLo) - lo),
                 minusHi = std::abs(A2L::evaluate(*minus, xHi) - hi);
    const bool plusUsable = !std::isnan(plusLo) && !std::isnan(plusHi);
    const bool minusUsable = !std::isnan(minusLo) && !std::isnan(minusHi);
    bool usePlus = false;
    if (plusUsable && minusUsable)
        usePlus = plusLo < minusLo || (plusLo == minusLo && plusHi < minusHi);
    else if (plusUsable)
        usePlus = true;
    else if (!minusUsable)
        reportNotInvertible(coeffs, lo, hi);
    sensor.setMathFunction(A2L::print(usePlus ? *plus : *minus));
    return true;
}

ulvo::String translateFormula(std::string_view text, const A2L::File& file, std::vector<ulvo::String>& names)
{
    A2L::Asap2Version version;
    if (file.asap2Version)
        version = {file.asap2Version->versionNo.value, file.asap2Version->upgradeNo.value};
    return A2L::translateFormula(text, version, names);
}

void resolveSystemConstant(const std::string& name, A2L::Object* location, ImportContext& context)
{
    auto found = context.record->systemConstants.find(name);
    if (found == context.record->systemConstants.end())
    {
        ModelNode::report(location, kWarningSystemConstant, name);
        return;
    }
    SystemConstantEntry& entry = found->second;
    if (entry.maths)
    {
        if (entry.resolving && !entry.cycleReported)
        {
            entry.cycleReported = true;
            ModelNode::reportUnsupported(
                location, ulvo::toUtf8(ulvo::String(ulvo::translate(L"System constant refers to itself: %0"))
                                           .arg(wideText(name))));
        }
        return;
    }
    entry.maths = ryn::LogChannelInfo::create();
    entry.maths->name = wideText(name);
    entry.maths->initMaths();
    std::vector<ulvo::String> names;
    entry.resolving = true;
    entry.maths->script = translateFormula(entry.constant->value.text(), *context.file, names);
    for (const ulvo::String& referenced : names)
        resolveSystemConstant(ulvo::toUtf8(referenced), entry.constant, context);
    entry.resolving = false;
}

ulvo::String convertFormat(std::string_view format, A2L::Object* location)
{
    const std::size_t dot = format.find('.');
    std::uint32_t length = 0, layout = 0;
    const std::string_view lengthText =
        dot == std::string_view::npos ? std::string_view() : format.substr(1, dot - 1);
    const std::string_view layoutText =
        dot == std::string_view::npos ? std::string_view() : format.substr(dot + 1);
    const auto readsAll = [](std::string_view text, std::uint32_t& value)
    {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    const bool valid = format.starts_with('%') && dot != std::string_view::npos &&
                       (lengthText.empty() || readsAll(lengthText, length)) && readsAll(layoutText, layout) &&
                       length <= 64 && layout <= 64;
    if (!valid)
    {
        ModelNode::report(location, kWarningFormat, "Could not convert format");
        return ulvo::String();
    }
    std::wstring picture;
    if (!lengthText.empty() && layout < length)
        picture.assign(length - layout, L'9');
    else
        picture = L"#";
    if (layout > 0)
        picture += L"." + std::wstring(layout, L'9');
    return ulvo::String(picture);
}

} // namespace A2LImport
