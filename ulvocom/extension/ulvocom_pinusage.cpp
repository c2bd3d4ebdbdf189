#include "ulvocom_pinusage.h"

#include "ulvocom_formulaa2lvm.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_var_convert.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace ulvocom
{
namespace
{

using Ext = ZorAzaExtension;

std::int32_t valueOf(const MetaObject& item, ICalibration* calibration)
{
    return detail::trunc32(std::trunc(item.readReal({}, calibration).toDouble()));
}

bool isPresent(const Ext::OptionalInt& number, std::int32_t value)
{
    return number && *number == value;
}

bool selectsPin(const Option& option, std::int32_t value, const Ext::Pin& pin, const Ext& extension,
                ICalibration* calibration)
{
    const std::int32_t magnitude = value < 0 ? -value : value;
    if (pin.a2d && option.isA2dInput(calibration) && value == *pin.a2d)
        return true;
    if (isPresent(pin.pwm, magnitude) && option.isPwmSelect(calibration))
        return true;
    if (isPresent(pin.outPin, magnitude) && option.isOutputPin(calibration))
        return true;
    if (isPresent(pin.swt, magnitude) && option.isSwitchInput(calibration))
        return true;
    if (!pin.timer)
        return false;
    try
    {
        if (!extension.filter(Ext::kTimerOptions).matches(option))
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    if (value == *pin.timer)
        return true;
    for (const auto& timer : extension.timers())
        if (timer->id == value)
            return timer->tcAlias == *pin.timer;
    return false;
}

// A named channel whose memory the reference shares; channels that are not parameters or name
// no memory are skipped.
bool channelShares(const std::string& channel, const EcuDataRef& ref, const Ort& definition)
{
    const Parameter* parameter =
        definition.findParameter(ulvo::fromUtf8(channel.c_str()), FindOptions{false, true});
    return parameter && sharesBytes(ref, parameter->dataRef());
}

// An option holding a memory reference uses the pin when it points into the memory of one of
// the channels behind the pin's A2D or timer.
bool referencesPin(const Option& option, const Ext::Pin& pin, const Ext& extension, const Ort& definition,
                   ICalibration* calibration)
{
    if ((!pin.a2d && !pin.timer) || !option.isComCode(calibration))
        return false;
    const EcuDataRef ref = option.comCodeOf(option.readValue({}, nullptr, calibration)).toDataRef();
    if (!ref.hasAddress())
        return false;
    if (pin.a2d)
        for (const auto& a2d : extension.a2ds())
            if (a2d->id == *pin.a2d && channelShares(a2d->channel, ref, definition))
                return true;
    if (pin.timer)
        for (const auto& timer : extension.timers())
            if (timer->id == *pin.timer)
                for (const std::string& channel : timer->channels)
                    if (channelShares(channel, ref, definition))
                        return true;
    return false;
}

std::string failureText(const std::exception& failure)
{
    const auto* own = dynamic_cast<const ulvo::Exception*>(&failure);
    return own ? ulvo::toUtf8(own->message()) : failure.what();
}

// Compiled under a throwing reporter; a failure or a result that is no number is an error.
double runScript(const std::string& script, ICalibration* calibration)
{
    FormulaHolder program;
    ulvo::parsers::ThrowingReporter reporter;
    compileInto(program, script, calibration, &reporter);
    return evaluate(program);
}

class ErrorLines
{
public:
    explicit ErrorLines(ulvo::String& target) : m_target(target) {}
    void add(const std::string& message, const std::string& script)
    {
        m_target += m_target.empty() ? ulvo::translate(L"ERROR: ") : ulvo::String(L"\n");
        m_target += ulvo::fromUtf8(message.c_str());
        m_target += ulvo::translate(L" in script: ");
        m_target += ulvo::fromUtf8(script.c_str());
    }

private:
    ulvo::String& m_target;
};

} // namespace

ulvo::String PinUsage::pullupTextOf(std::int32_t ohms, bool scripted)
{
    if (ohms == 0)
        return scripted ? ulvo::translate(L"Disabled") : ulvo::String();
    const ulvo::String suffix = ohms > 0 ? L"\u2191PU" : L"\u2193PD";
    const std::int64_t size = std::llabs(static_cast<std::int64_t>(ohms));
    if (size < 1000)
        return {};
    if (size % 1000 == 0)
        return ulvo::String(ulvo::translate(L"%0k\u2126 ").arg(size / 1000)) + suffix;
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(size) / 1000.0);
    std::string kilo = text;
    for (char& c : kilo)
        if (c == '.')
            c = 'k';
    return ulvo::String(ulvo::translate(L"%0\u2126").arg(kilo)) + L" " + suffix;
}

void PinUsage::compute(ICalibration* calibration, const ZorAzaExtension::Pin& pin)
{
    const Ort* definition = calibration ? calibration->definition() : nullptr;
    const ZorAzaExtension* extension = calibration ? calibration->extension() : nullptr;
    if (computed || !definition || !extension)
        return;
    users.clear();
    errors.clear();
    ErrorLines lines(errors);
    // Two options at the same memory are one user.
    std::map<std::uint64_t, const Option*> userItems;
    for (std::uint32_t i = 0; i < definition->itemCount(ItemKind::kOption); ++i)
    {
        const Option* option = definition->option(static_cast<std::int32_t>(i));
        if (option && (selectsPin(*option, valueOf(*option, calibration), pin, *extension, calibration) ||
                       referencesPin(*option, pin, *extension, *definition, calibration)))
        {
            const EcuDataRef ref = option->dataRef();
            userItems[std::uint64_t{ref.page} << 48 | static_cast<std::uint32_t>(ref.address)] = option;
        }
    }
    pullup = pin.pullup;
    bool noNumber = false;
    if (!pin.pullupScript.empty())
    {
        try
        {
            const double ohms = runScript(pin.pullupScript, calibration);
            noNumber = std::isnan(ohms);
            if (noNumber)
                lines.add("The script gives no number", pin.pullupScript);
            else
                pullup = detail::trunc32(std::trunc(ohms));
        }
        catch (const std::exception& failure)
        {
            noNumber = true;
            lines.add(failureText(failure), pin.pullupScript);
        }
    }
    pullupText = noNumber ? ulvo::String() : pullupTextOf(pullup, !pin.pullupScript.empty());
    std::size_t counted = 0;
    const auto append = [this](const ulvo::String& text)
    {
        if (!users.empty())
            users += L", ";
        users += text;
    };
    for (const Ext::PinFunction& entry : pin.usedIf)
    {
        if (!entry.option.empty())
        {
            const Option* option =
                definition->findOption(ulvo::fromUtf8(entry.option.c_str()), FindOptions{false, true});
            if (!option || valueOf(*option, calibration) == 0)
                continue;
            if (entry.func.empty())
            {
                const EcuDataRef ref = option->dataRef();
                userItems[std::uint64_t{ref.page} << 48 | static_cast<std::uint32_t>(ref.address)] = option;
                continue;
            }
        }
        else
        {
            try
            {
                if (runScript(entry.expr.text, calibration) == 0)
                    continue;
            }
            catch (const std::exception& failure)
            {
                lines.add(failureText(failure), entry.expr.text);
                continue;
            }
        }
        append(ulvo::fromUtf8((entry.func.empty() ? entry.expr.text : entry.func).c_str()));
        ++counted;
    }
    for (const auto& [key, option] : userItems)
        append(option->displayName(calibration));
    shared = userItems.size() + counted >= 2;
    computed = true;
    if (!errors.empty())
        colour = kRed;
    else if (!shared)
        colour = 0;
    else
        colour = pin.dir == Ext::PinDirection::Out || pin.dir == Ext::PinDirection::InOut ? kOrange : kYellow;
}

} // namespace ulvocom
