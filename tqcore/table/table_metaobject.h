#pragma once
// The object behind a table the editor shows: its dimensions and axes, reading, writing,
// converting, formatting and parsing its cells, its limits, and an update bracket after which it
// announces one change.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvocom_var.h"

#include <cstddef>

namespace ryn
{

// One index per dimension, x first; the empty site addresses a scalar or the whole object.
struct MetaSite
{
    std::size_t count = 0;
    const std::size_t* indexes = nullptr;

    std::size_t at(std::size_t k) const { return indexes ? indexes[k] : 0; }
};

// Cell states a read returns.
constexpr int kMetaStateValid = 0;
constexpr int kMetaStateInvalidSite = 7;

class MetaObject : public ulvo::GuardedObject
{
public:
    using Var = ulvocom::Var;

    ~MetaObject() override;

    virtual const ulvo::String& name() const = 0;
    virtual std::size_t dimensionCount() const = 0;
    virtual std::size_t valueCount() const = 0;
    virtual MetaObject* axis(std::size_t dimension) = 0;
    virtual Var getValue(const MetaSite& site, int* state) = 0;
    virtual bool setValue(const Var& value, const MetaSite& site, int flags) = 0;
    // Reals by n percent of themselves, integers by n with saturation.
    virtual Var step(const Var& raw, int n, const MetaSite& site);
    virtual Var toReal(const Var& raw, const MetaSite& site);
    virtual Var toRaw(const Var& real, const MetaSite& site);
    virtual void formatRaw(ulvo::String& out, const Var& raw, const MetaSite& site, int decimals);
    virtual Var parseRaw(const ulvo::String& text, const MetaSite& site, bool* ok);
    virtual void rawLimits(Var* minimum, Var* maximum, const MetaSite& site);
    virtual void realLimits(Var* minimum, Var* maximum, const MetaSite& site, bool askedBefore);
    virtual Var defaultValue(const MetaSite& site);
    virtual Var parseReal(const ulvo::String& text, const MetaSite& site, bool* ok);
    virtual void formatReal(ulvo::String& out, const Var& real, const MetaSite& site, int decimals);
    virtual bool setReal(const Var& real, const MetaSite& site, int flags);
    virtual bool setRealText(const ulvo::String& text, const MetaSite& site, int flags);
    virtual Var getRealValue(const MetaSite& site, int* state);
    virtual void valueText(ulvo::String& out, const MetaSite& site, int* state);
    virtual bool isEditable() const;
    virtual int decimalPlaces() const;
    virtual void sampleText(ulvo::String& out) const;
    virtual void beginUpdate() = 0;
    // The bracket's depth after closing; the outermost close announces the change.
    virtual int endUpdate() = 0;
    virtual ulvo::Signal<>& changeSignal() = 0;
};

// With base -1 the digits without their base marker, the detected base stored; any other base
// leaves text and base as they are.
ulvo::String numberDigits(const ulvo::String& text, int& base);

// The text as a typed value ("@2u:300"), a binary or hexadecimal number, or a decimal one (large
// integers kept exact); the empty value when nothing reads.
ulvocom::Var parseRealText(const ulvo::String& text);

} // namespace ryn
