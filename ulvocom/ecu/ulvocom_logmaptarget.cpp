/*
 * Presents the map a log map's results go to as an item, by handing each request to one of two
 * places. While a target map is bound, its own cells, scaling, ranges and axes answer. Otherwise
 * cells go through the calibration's getLogMapTarget and setLogMapTarget, scaling comes from the
 * log map's channel, and shape comes from the log map. resolveTargetMap makes the binding by name
 * and checks the shape. The guarded pointer can turn null between calls, so the methods fetch it
 * anew instead of keeping it.
 */
#include "ulvocom_logmaptarget.h"

#include "ulvocom_icalibration.h"
#include "ulvocom_logmap.h"
#include "ulvocom_map.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include "ulvo_logging.h"

namespace ulvocom
{

namespace
{

// Without an installed logger the message is dropped, so resolution works the same with logging
// off.
void logTargetError(const std::string& text)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Error, text);
}

// A missing index reads as 0, so a cell given only as (3) addresses 3, 0 in the calibration.
std::uint32_t targetCell(const Dimensions& cell, std::uint32_t index)
{
    return index < cell.count() ? cell[index] : 0;
}

} // namespace

// The log map is kept as a plain pointer, which clones copy too, so it has to outlive this object
// and its clones. Binding at once lets the first read already reach the target map.
LogMapTarget::LogMapTarget(LogMap& logMap) : OrtItem(logMap.owner(), logMap.displayName()), m_logMap(&logMap)
{
    resolveTargetMap();
}

void LogMapTarget::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<LogMapTarget>(visitor, *this))
        OrtItem::accept(visitor);
}

// Asked from the log map each time, so a changed channel index takes effect without resolving
// again. Null when the log map has no channel.
const MetaObject* LogMapTarget::source() const
{
    return m_logMap->parameter();
}

void LogMapTarget::resolveTargetMap()
{
    const ulvo::String name = m_logMap->attribute(L"target_map");
    if (name.empty())
    {
        // Clearing the attribute unbinds, and from then on the calibration's own cells answer.
        m_target.reset();
        return;
    }
    // Keeps a live target without counting a lookup. The shape is not compared again on this path,
    // so after a change of axis sizes dropTarget has to come first. A renamed target fails the
    // name test and is looked up afresh.
    if (const Map* live = m_target.get(); live && live->displayName() == name)
        return;
    ++m_lookups;
    m_target = owner() ? owner()->findMap(name) : nullptr;
    const Map* target = m_target.get();
    if (!target)
        return;
    const std::string mapName = ulvo::toUtf8(name);
    const std::string logName = ulvo::toUtf8(m_logMap->displayName());
    // This is 0 while the log map has no map to bin on, and since a Map reports 2, a named target
    // is then dropped with the error below.
    const std::uint32_t dimensions = m_logMap->dimensionCount();
    if (target->dimensionCount() != dimensions)
    {
        // Reset before returning, so a map of the wrong shape is never left bound. The next
        // resolution finds nothing live and looks the name up again.
        m_target.reset();
        logTargetError("LogMapTarget: Target map '" + mapName + "' dimensionality does not match log map '" +
                       logName + "'.");
        return;
    }
    for (std::uint32_t i = 0; i < dimensions; ++i)
    {
        const MetaObject* own = m_logMap->dimension(i);
        const MetaObject* theirs = target->dimension(i);
        // Sizes are compared axis by axis, not as a total: a 12 by 16 target fails on axis 0
        // against a 16 by 12 log map although both have 192 cells. An absent axis counts as 0
        // cells.
        if ((own ? own->cellCount() : 0) != (theirs ? theirs->cellCount() : 0))
        {
            m_target.reset();
            logTargetError("LogMapTarget: Target map '" + mapName + "' axis " + std::to_string(i) +
                           " size does not match log map '" + logName + "'.");
            return;
        }
    }
}

std::uint32_t LogMapTarget::dimensionCount(ICalibration* calibration) const
{
    const Map* target = m_target.get();
    return target ? target->dimensionCount(calibration) : m_logMap->dimensionCount(calibration);
}

std::uint32_t LogMapTarget::cellCount(ICalibration* calibration) const
{
    const Map* target = m_target.get();
    return target ? target->cellCount(calibration) : m_logMap->cellCount(calibration);
}

MetaObject* LogMapTarget::dimension(std::uint32_t index, ICalibration* calibration) const
{
    const Map* target = m_target.get();
    return target ? target->dimension(index, calibration) : m_logMap->dimension(index, calibration);
}

bool LogMapTarget::isWritable(ICalibration* calibration) const
{
    const Map* target = m_target.get();
    return target ? target->isWritable(calibration) : true;
}

Var LogMapTarget::readValue(const Dimensions& cell, std::uint8_t* state, ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->readValue(cell, state, calibration);
    // The caller's calibration wins over the current one. With neither, the result is not set and
    // state stays untouched.
    ICalibration* context = calibration ? calibration : currentCalibration();
    if (!context)
        return {};
    // The calibration's own cells carry no state here, so it reads 0, even when the lookup below
    // then fails.
    if (state)
        *state = 0;
    Var value;
    if (!context->getLogMapTarget(*m_logMap, static_cast<int>(targetCell(cell, 0)),
                                  static_cast<int>(targetCell(cell, 1)), value))
        return {};
    return value;
}

bool LogMapTarget::writeValue(const Var& value, const Dimensions& cell, std::uint8_t state,
                              ICalibration* calibration)
{
    if (Map* target = m_target.get())
        return target->writeValue(value, cell, state, calibration);
    ICalibration* context = calibration ? calibration : currentCalibration();
    // State is used only on the target map's path. The result is false when there is no
    // calibration or it refuses the value.
    return context && context->setLogMapTarget(*m_logMap, static_cast<int>(targetCell(cell, 0)),
                                               static_cast<int>(targetCell(cell, 1)), value);
}

Var LogMapTarget::stepRaw(const Var& raw, int steps, const Dimensions& cell, ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->stepRaw(raw, steps, cell, calibration);
    const MetaObject* from = source();
    // The channel gets empty dimensions because the log map's cell indices mean nothing to it.
    // With no channel either, the value comes back unstepped.
    return from ? from->stepRaw(raw, steps, {}, calibration) : raw;
}

Var LogMapTarget::toReal(const Var& raw, const Dimensions& cell, ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->toReal(raw, cell, calibration);
    const MetaObject* from = source();
    return from ? from->toReal(raw, {}, calibration) : raw;
}

Var LogMapTarget::toRaw(const Var& real, const Dimensions& cell, ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->toRaw(real, cell, calibration);
    const MetaObject* from = source();
    // Without a channel toRaw and toReal both return their input, so raw and real are the same
    // number and a round trip changes nothing.
    return from ? from->toRaw(real, {}, calibration) : real;
}

void LogMapTarget::toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                          ICalibration* calibration) const
{
    // Cleared first, so that text from an earlier call does not survive when neither a target nor
    // a channel fills it.
    out.clear();
    if (const Map* target = m_target.get())
        target->toText(out, raw, cell, precision, calibration);
    else if (const MetaObject* from = source())
        from->toText(out, raw, {}, precision, calibration);
}

Var LogMapTarget::fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                           ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->fromText(text, cell, ok, calibration);
    if (const MetaObject* from = source())
        return from->fromText(text, {}, ok, calibration);
    // With nothing to define a scale, no text can be converted, so the failure is reported through
    // ok when the caller passed one.
    if (ok)
        *ok = false;
    return {};
}

void LogMapTarget::rawRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->rawRange(minimum, maximum, calibration);
    if (const MetaObject* from = source())
        return from->rawRange(minimum, maximum, calibration);
    // Last resort without map or channel. Either pointer may be null when the caller wants just
    // one bound.
    if (minimum)
        *minimum = Var::fromUnsigned(0, Var::kU8);
    if (maximum)
        *maximum = Var::fromUnsigned(255, Var::kU8);
}

void LogMapTarget::range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
                         ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->range(minimum, maximum, cell, useCache, calibration);
    if (const MetaObject* from = source())
        return from->range(minimum, maximum, {}, useCache, calibration);
    if (minimum)
        *minimum = Var::fromUnsigned(0, Var::kU8);
    if (maximum)
        *maximum = Var::fromUnsigned(255, Var::kU8);
}

std::uint32_t LogMapTarget::dependencyCount(ICalibration* calibration) const
{
    const Map* target = m_target.get();
    // Must agree with getDependency: a target with 5 dependencies gives 8, where 0 to 2 are the
    // naming Option, the log map and the target, and 3 to 7 are the target's 0 to 4. Without a
    // target only the first two remain.
    return target ? target->dependencyCount(calibration) + 3 : 2;
}

OrtItem* LogMapTarget::getDependency(int index, ICalibration* calibration) const
{
    Map* target = m_target.get();
    if (index == 0)
        return OrtItem::getDependency(0, calibration);
    if (index == 1)
        return m_logMap;
    if (index < 0 || !target)
        return nullptr;
    if (index == 2)
        return target;
    return target->getDependency(index - 3, calibration);
}

std::uint32_t LogMapTarget::valueType(ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->valueType(calibration);
    const MetaObject* from = source();
    return from ? from->valueType(calibration) : Var::kFloat;
}

Var LogMapTarget::readReal(const Dimensions& cell, ICalibration* calibration) const
{
    if (const Map* target = m_target.get())
        return target->readReal(cell, calibration);
    // readValue takes the calibration path here, so its raw value still needs the channel's
    // scaling. Without a channel the raw value is returned as it is.
    const Var raw = readValue(cell, nullptr, calibration);
    const MetaObject* from = source();
    return from ? from->toReal(raw, {}, calibration) : raw;
}

} // namespace ulvocom
