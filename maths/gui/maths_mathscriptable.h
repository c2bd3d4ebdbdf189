#pragma once
// What the maths editor edits: one maths channel definition, read and written field by field,
// with a change bracket so that one Apply reports once. Implementers are reference-counted rows
// of the maths manager or maths items of a logger setup.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_unitid.h"

#include <utility>

namespace ryn
{

class MathScriptable : public ulvo::GuardedObject
{
public:
    MathScriptable() = default;
    MathScriptable(const MathScriptable&) = delete;
    MathScriptable& operator=(const MathScriptable&) = delete;
    // Emits `destroyed`.
    virtual ~MathScriptable();

    virtual void setScript(const ulvo::String& script) = 0;
    virtual const ulvo::String& script() = 0;
    virtual void setName(const ulvo::String& name) = 0;
    virtual void setUnits(const ulvo::units::UnitID& units) = 0;
    virtual void setRange(double minimum, double maximum) = 0;
    virtual void setAutoScale(bool autoScale) = 0;
    // Milliseconds per sample.
    virtual void setResample(bool enabled, double period) = 0;
    virtual void setFormat(const ulvo::String& format) = 0;
    virtual ulvo::String name() const = 0;
    virtual ulvo::units::UnitID units() const = 0;
    // Minimum first.
    virtual std::pair<double, double> range() const = 0;
    virtual bool autoScale() const = 0;
    virtual bool resample() const = 0;
    virtual double resampleRate() const = 0;
    virtual ulvo::String format() const = 0;
    virtual void beginChanges() = 0;
    virtual void endChanges() = 0;

    ulvo::Signal0 destroyed;
    // Asks every editor of the scriptable to close (whether it may refuse, and where to answer).
    ulvo::Signal<bool, bool*> closeRequested;
};

} // namespace ryn
