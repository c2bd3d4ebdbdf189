/*
 * Converts between raw and real values through a chain of scalars: each applies its gain and
 * offset or its table, hands the result to its base, and converts units as the result comes back.
 * ensureScaling computes the factors of one scalar, reading options from the calibration where
 * they drive a value, and caches them; plainChain flattens a chain of doubles for speed. Setters
 * end in changed, which bumps the definition's count and drops this scalar's caches. The depth
 * passed through the recursive methods ends a chain that loops.
 */
#include "ulvocom_userscalar.h"

#include "ulvocom_enumeration.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"

#include "ulvo_stringarg.h"

#include <bit>
#include <stdexcept>

namespace ulvocom
{

namespace
{

bool namesUnits(const ulvo::units::UnitID& units)
{
    return !units.unit.empty() || !units.quantity.empty();
}

// Scalars without a definition convert units through the predefined catalogue.
const ulvo::units::UnitSystem& unitSystemOf(const Ort* ort)
{
    static const ulvo::units::UnitSystem predefined;
    return ort ? ort->unitSystem() : predefined;
}

// value · gain + offset in typed arithmetic; doubles throughout skip the type dispatch with the
// same result.
Var scaled(const Var& value, const Var& gain, const Var& offset)
{
    // The payload of a double holds its bits, hence the bit casts.
    if (value.type() == Var::kDouble && gain.type() == Var::kDouble && offset.type() == Var::kDouble)
        return Var::fromDouble(std::bit_cast<double>(value.payload()) *
                                   std::bit_cast<double>(gain.payload()) +
                               std::bit_cast<double>(offset.payload()));
    return value * gain + offset;
}

} // namespace

RecursiveUserScalarException::RecursiveUserScalarException()
    : ulvo::NonFatalException(ulvo::translate(L"Cannot set a circular user scalar reference"))
{
}

// The cached scaling, chain and option-selected base are not copied, so the copy works them out
// for itself.
UserScalar::UserScalar(const UserScalar& other)
    : OrtItem(other), m_units(other.m_units), m_gain(other.m_gain), m_offset(other.m_offset),
      m_isRealFlag(other.m_isRealFlag), m_hasTable(other.m_hasTable),
      m_table(other.m_hasTable ? other.m_table : ulvo::RCPtr<FunctionTable>()),
      m_gainOption(other.m_gainOption), m_offsetOption(other.m_offsetOption),
      m_gainMultiplies(other.m_gainMultiplies), m_offsetMultiplies(other.m_offsetMultiplies),
      m_gainOptionDefault(other.m_gainOptionDefault), m_offsetOptionDefault(other.m_offsetOptionDefault),
      m_formatText(other.m_formatText), m_baseIndex(other.m_baseIndex),
      m_hasFixedLimits(other.m_hasFixedLimits), m_hidden(other.m_hidden), m_unitsOption(other.m_unitsOption),
      m_targetUnits(other.m_targetUnits), m_sourceUnits(other.m_sourceUnits)
{
    // The factors only count with an option; a copy without options carries none.
    if (other.hasGainOption() || other.hasOffsetOption())
    {
        m_gainFactor = other.m_gainFactor;
        m_gainAddend = other.m_gainAddend;
        m_offsetFactor = other.m_offsetFactor;
        m_offsetAddend = other.m_offsetAddend;
    }
    else
        m_gainFactor = m_gainAddend = m_offsetFactor = m_offsetAddend = Var();
}

void UserScalar::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<UserScalar>(visitor, *this))
        OrtItem::accept(visitor);
}

std::unique_ptr<MetaObject> UserScalar::clone() const
{
    return std::unique_ptr<MetaObject>(new UserScalar(*this));
}

OrtItem* UserScalar::optionAt(std::int32_t index) const
{
    return index >= 0 && owner() ? owner()->itemAt(ItemKind::kOption, index) : nullptr;
}

Option* UserScalar::gainOptionItem() const
{
    OrtItem* item = optionAt(m_gainOption);
    return item ? item->asOption() : nullptr;
}

Option* UserScalar::offsetOptionItem() const
{
    OrtItem* item = optionAt(m_offsetOption);
    return item ? item->asOption() : nullptr;
}

Option* UserScalar::unitsOptionItem() const
{
    OrtItem* item = optionAt(m_unitsOption);
    return item ? item->asOption() : nullptr;
}

void UserScalar::assign(const ulvo::String& name, const ulvo::String& units, double gain, double offset,
                        bool isReal, bool hasTable)
{
    // Longer texts are cut: a name of 25 characters keeps its first 19, a unit its first 5.
    setName(name.Left(19));
    m_units = ulvo::units::UnitID(units.Left(5), ulvo::String());
    m_gain = Var::fromDouble(gain);
    m_offset = Var::fromDouble(offset);
    m_isRealFlag = isReal;
    m_hasTable = hasTable;
    m_table = nullptr;
    m_gainOption = m_offsetOption = m_unitsOption = -1;
    m_gainFactor = m_offsetFactor = Var::fromSigned(1, Var::kI32);
    m_gainAddend = m_offsetAddend = Var::fromSigned(0, Var::kI32);
    m_gainMultiplies = m_offsetMultiplies = false;
    m_formatText.clear();
    m_baseIndex = -1;
    m_hasFixedLimits = true;
    // Comes last because it calls changed, which drops caches made from the old fields.
    setEnabled(true);
}

// The base is chosen by the units option if it has an enumeration: the text of the option's
// current value is looked up as a scalar's name. Without a calibration, an enumeration or a scalar
// of that name, the fixed m_baseIndex decides.
UserScalar* UserScalar::baseScalar(ICalibration* calibration) const
{
    const Ort* ort = owner();
    if (!ort)
        return nullptr;
    const OrtItem* option = optionAt(m_unitsOption);
    ICalibration* context = option ? resolve(calibration) : nullptr;
    const Enumeration* names = context ? option->enumeration(context) : nullptr;
    if (names)
    {
        const Var value = option->readValue({}, nullptr, context);
        // The last lookup is reused while value and type both stay the same. A name that found
        // nothing is looked up again on the next call.
        if (m_dynamicBase && value == m_dynamicKey && value.type() == m_dynamicKey.type())
            return m_dynamicBase;
        m_dynamicKey = value;
        m_dynamicBase = ort->findUserScalar(names->textAt(names->indexOfValue(value)));
        if (m_dynamicBase)
            return m_dynamicBase;
    }
    OrtItem* base = ort->itemAt(ItemKind::kUserScalar, m_baseIndex);
    return base ? base->asUserScalar() : nullptr;
}

UserScalar* UserScalar::baseAt(ICalibration* calibration, int depth) const
{
    // Past the limit the chain simply ends, so a loop that arises through options cannot recurse
    // forever.
    if (depth >= kMaxChain)
        return nullptr;
    if (m_scaling.baseKnown)
        return const_cast<UserScalar*>(m_scaling.base);
    return baseScalar(calibration);
}

// Follows the bases from the new one before accepting it. If A is based on B, giving B the base A
// walks A, then B, meets this scalar and throws with the old index restored. A negative index
// removes the base without a walk.
void UserScalar::setUserScalar(std::int32_t index)
{
    const std::int32_t old = m_baseIndex;
    m_baseIndex = index;
    if (index >= 0 && owner())
    {
        OrtItem* first = owner()->itemAt(ItemKind::kUserScalar, index);
        const UserScalar* walk = first ? first->asUserScalar() : nullptr;
        for (int steps = 0; walk; ++steps)
        {
            // The step limit also catches a loop further along that never comes back to this
            // scalar, and refuses a chain that is too long.
            if (walk == this || steps >= kMaxChain)
            {
                m_baseIndex = old;
                throw RecursiveUserScalarException();
            }
            walk = walk->baseScalar(nullptr);
        }
    }
    changed();
}

// Three outcomes: no option item gives the neutral constant in missing, an option without a
// calibration gives the stored fallback, otherwise the option's real value is read.
Var UserScalar::optionValue(std::int32_t index, const Var& fallback, double missing,
                            ICalibration* calibration) const
{
    const OrtItem* option = optionAt(index);
    if (!option)
        return Var::fromDouble(missing);
    ICalibration* context = resolve(calibration);
    return context ? option->readReal({}, context) : fallback;
}

// With factor 10, addend 1 and an option value of 4, all doubles, multiplying gives 41 and
// dividing gives 3.5. Index -1 means no option, and the fixed value is returned untouched.
Var UserScalar::drivenValue(std::int32_t option, const Var& fixed, const Var& factor, const Var& addend,
                            bool multiplies, const Var& optionDefault, double missing,
                            ICalibration* calibration) const
{
    if (option == -1)
        return fixed;
    const Var value = optionValue(option, optionDefault, missing, calibration);
    Var product = factor;
    if (multiplies)
        product = factor * value;
    else if (value.payload() != 0)
        product = factor / value;
    return product + addend;
}

const UserScalar::Scaling& UserScalar::ensureScaling(ICalibration* calibration, int depth) const
{
    checkCacheStamp(calibration);
    // Type 0 marks a gain or offset that has not been computed yet.
    if (m_scaling.gain.type() != 0 && m_scaling.offset.type() != 0)
        return m_scaling;
    Scaling made;
    made.gain = drivenValue(m_gainOption, m_gain, m_gainFactor, m_gainAddend, m_gainMultiplies,
                            m_gainOptionDefault, 1.0, calibration);
    made.offset = drivenValue(m_offsetOption, m_offset, m_offsetFactor, m_offsetAddend, m_offsetMultiplies,
                              m_offsetOptionDefault, 0.0, calibration);
    // A zero gain becomes 1, since rawFromRealAt divides by it. The replacement is an integer,
    // which also keeps this scalar out of plainChain.
    if (made.gain.payload() == 0)
        made.gain = Var::fromSigned(1, Var::kI32);
    if (namesUnits(m_targetUnits))
    {
        ulvo::units::UnitID source = m_sourceUnits;
        if (!namesUnits(source))
        {
            // Without source units of its own, the scalar converts from what its base displays,
            // since its values have already passed through the base at that point.
            const UserScalar* base = baseAt(calibration, depth);
            source = base ? base->displayUnitsAt(calibration, depth + 1) : m_units;
        }
        const ulvo::units::UnitSystem& units = unitSystemOf(owner());
        ulvo::units::LinearMap map;
        bool found = units.convert(source, m_targetUnits, map);
        // The units are tried as written first and in canonical form only if that fails. If
        // neither is found, converts stays unset and the values keep their source units.
        if (!found && namesUnits(source))
            found = units.canonicalize(source) && units.convert(source, m_targetUnits, map);
        if (found)
        {
            made.converts = true;
            made.unitScale = map.m;
            made.unitOffset = map.c;
        }
    }
    // Stored only when complete, because finding the units can run through the bases and, in a
    // loop, return to this scalar.
    m_scaling = made;
    // The base is remembered only without a units option; with one it can differ with the option's
    // value and is found anew on each call.
    if (m_unitsOption < 0)
    {
        m_scaling.base = baseScalar(calibration);
        m_scaling.baseKnown = true;
    }
    return m_scaling;
}

// Returns the steps from this scalar to its last base, or null if any of them needs the general
// walk. Both outcomes are cached until the caches are dropped.
const std::vector<UserScalar::ChainStep>* UserScalar::plainChain(ICalibration* calibration) const
{
    // Runs before m_chainKnown is read because it checks the cache stamp.
    ensureScaling(calibration, 0);
    if (m_chainKnown)
        return m_chainPlain ? &m_chain : nullptr;
    std::vector<ChainStep> steps;
    bool plain = true;
    const UserScalar* scalar = this;
    // A disabled scalar passes values through without asking its base, so the chain ends there.
    for (int depth = 0; scalar && scalar->isEnabled(); ++depth)
    {
        const Scaling& own = scalar->ensureScaling(calibration, depth);
        // A table, a base that depends on an option, or a gain or offset that is not a double
        // cannot be expressed as a ChainStep.
        if ((scalar->m_hasTable && scalar->m_table) || !own.baseKnown || own.gain.type() != Var::kDouble ||
            own.offset.type() != Var::kDouble)
        {
            plain = false;
            break;
        }
        steps.push_back({std::bit_cast<double>(own.gain.payload()),
                         std::bit_cast<double>(own.offset.payload()), own.unitScale, own.unitOffset});
        scalar = scalar->baseAt(calibration, depth);
    }
    m_chain = plain ? std::move(steps) : std::vector<ChainStep>();
    m_chainPlain = plain;
    m_chainKnown = true;
    return m_chainPlain ? &m_chain : nullptr;
}

// With gain 2 and offset 1 here, a base of gain 10 and offset 0, and a unit scale of 0.5, raw 3
// becomes 7, then 70 in the base, then 35.
Var UserScalar::realFromRawAt(const Var& raw, ICalibration* calibration, int depth) const
{
    if (!isEnabled())
        return raw;
    // The same products and sums as the walk below, in the same order, without its calls.
    if (depth == 0 && raw.type() == Var::kDouble)
        if (const std::vector<ChainStep>* steps = plainChain(calibration))
        {
            double real = std::bit_cast<double>(raw.payload());
            for (const ChainStep& step : *steps)
                real = real * step.gain + step.offset;
            // Runs backwards because units are converted as the recursion returns, the last base
            // first and this scalar last.
            for (auto step = steps->rbegin(); step != steps->rend(); ++step)
                if (!(step->unitScale == 1.0 && step->unitOffset == 0.0))
                    real = real * step->unitScale + step->unitOffset;
            return Var::fromDouble(real);
        }
    // A copy: a base that names this scalar again may refresh the cache under a reference.
    const Scaling own = ensureScaling(calibration, depth);
    // A table replaces gain and offset; the base and the unit conversion still follow it.
    Var real = m_hasTable && m_table ? m_table->toReal(raw) : scaled(raw, own.gain, own.offset);
    if (const UserScalar* base = baseAt(calibration, depth))
        real = base->realFromRawAt(real, calibration, depth + 1);
    if (!own.unitIsIdentity())
        real = scaled(real, Var::fromDouble(own.unitScale), Var::fromDouble(own.unitOffset));
    return real;
}

// Undoes realFromRawAt in reverse order: units, base, then the scalar's own step. Continuing that
// example, 35 goes back to 70, the base returns 7, and (7 - 1) / 2 is 3.
Var UserScalar::rawFromRealAt(const Var& real, ICalibration* calibration, int depth) const
{
    if (!isEnabled())
        return real;
    Var value = real;
    const Scaling own = ensureScaling(calibration, depth);
    if (!own.unitIsIdentity())
    {
        // A unit scale of 0 cannot be inverted and is taken as 1.
        const double scale = own.unitScale == 0.0 ? 1.0 : own.unitScale;
        value = value * Var::fromDouble(1.0 / scale) - Var::fromDouble(own.unitOffset / scale);
    }
    // The base is undone first for tables too, so that raw to real to raw comes back.
    if (const UserScalar* base = baseAt(calibration, depth))
        value = base->rawFromRealAt(value, calibration, depth + 1);
    if (m_hasTable && m_table)
        return m_table->toRaw(value);
    return (value - own.offset) / own.gain;
}

RationalFunction UserScalar::userScalingAt(ICalibration* calibration, int depth) const
{
    Scaling own = ensureScaling(calibration, depth);
    RationalFunction scaling(own.gain, own.offset);
    // The scalar's own function is applied first and the base's to its result, so the base is the
    // outer one; the unit conversion then goes around both.
    if (const UserScalar* base = baseAt(calibration, depth))
        scaling = base->userScalingAt(calibration, depth + 1).compose(scaling);
    if (!own.unitIsIdentity())
        scaling = RationalFunction(Var::fromDouble(own.unitScale), Var::fromDouble(own.unitOffset))
                      .compose(scaling);
    return scaling;
}

LinearScale UserScalar::linearScalingAt(ICalibration* calibration, int depth) const
{
    const Scaling own = ensureScaling(calibration, depth);
    LinearScale scale{own.gain.toDouble(), own.offset.toDouble()};
    if (const UserScalar* base = baseAt(calibration, depth))
    {
        const LinearScale outer = base->linearScalingAt(calibration, depth + 1);
        // outer(own(x)) multiplied out: own gain 2 and offset 1 under a base of gain 10 and offset
        // 0 give gain 20 and offset 10, so raw 3 yields 70.
        scale = {outer.gain * scale.gain, outer.gain * scale.offset + outer.offset};
    }
    if (own.converts)
        scale = {own.unitScale * scale.gain, own.unitScale * scale.offset + own.unitOffset};
    return scale;
}

LinearScale UserScalar::linearScaling(ICalibration* calibration) const
{
    return linearScalingAt(resolve(calibration), 0);
}

bool UserScalar::isIncreasing(ICalibration* calibration) const
{
    // A gain of 0 counts as increasing.
    return linearScaling(calibration).gain >= 0;
}

ulvo::units::UnitID UserScalar::displayUnitsAt(ICalibration* calibration, int depth) const
{
    const Scaling& own = ensureScaling(calibration, depth);
    // The target units are shown only if a conversion to them was found; otherwise the values are
    // not in those units.
    if (namesUnits(m_targetUnits) && own.converts)
        return m_targetUnits;
    if (namesUnits(m_sourceUnits))
        return m_sourceUnits;
    if (const UserScalar* base = baseAt(calibration, depth))
        return base->displayUnitsAt(calibration, depth + 1);
    return m_units;
}

ulvo::units::UnitID UserScalar::displayUnits(ICalibration* calibration) const
{
    return displayUnitsAt(resolve(calibration), 0);
}

bool UserScalar::isRealAt(ICalibration* calibration, int depth) const
{
    const UserScalar* base = baseAt(calibration, depth);
    // The last scalar of the chain decides; the flag of a scalar that has a base is ignored.
    return base ? base->isRealAt(calibration, depth + 1) : m_isRealFlag;
}

Var UserScalar::fromText(const ulvo::String& text, const Dimensions&, bool* ok,
                         ICalibration* calibration) const
{
    double real = 0;
    const bool parsed = text.ToCDouble(&real);
    // A text that fails to parse is only reported here; a value is still computed and returned, so
    // callers have to look at ok.
    if (ok)
        *ok = parsed;
    if (baseScalar(calibration))
        return rawFromReal(Var::fromDouble(real), calibration);
    if (!isEnabled())
        return Var::fromDouble(real);
    if (m_isRealFlag)
        return rawFromReal(Var::fromDouble(real), calibration);
    Var whole = Var::fromDouble(real);
    // For a scalar that is not real, the entered number becomes a 32-bit integer before it is
    // scaled back, so the inverse starts from an integer type.
    whole.convertTo(Var::kI32);
    return rawFromReal(whole, calibration);
}

OrtItem* UserScalar::getDependency(int index, ICalibration* calibration) const
{
    switch (index)
    {
    case 0:
        return namingOptionItem();
    case 1:
        return baseScalar(calibration);
    case 2:
        return optionAt(m_gainOption);
    case 3:
        return optionAt(m_offsetOption);
    case 4:
        return optionAt(m_unitsOption);
    default:
        // A negative index gives null, while one above 4 throws.
        if (index < 0)
            return nullptr;
        throw std::out_of_range("UserScalar::getDependency");
    }
}

void UserScalar::setEnabled(bool enabled)
{
    MetaObject::setEnabled(enabled);
    // The enabled state decides where a flattened chain ends, so chains running through this
    // scalar have to be made again.
    changed();
}

void UserScalar::invalidateCaches() const
{
    m_scaling = Scaling();
    // The old steps stay in m_chain, but are not used until plainChain has replaced them.
    m_chainKnown = false;
}

void UserScalar::changed()
{
    // Other scalars may have this one as their base; the count is how their caches learn of the
    // change, as only this scalar's own are dropped directly.
    if (Ort* ort = owner())
        ort->bumpChangeCount();
    // Without a definition there is no count to follow.
    invalidateCaches();
}

void UserScalar::setTable(FunctionTable* table)
{
    m_table = table;
    // Null removes the table, and gain and offset apply again.
    m_hasTable = table != nullptr;
    changed();
}

void UserScalar::setRealFlag(bool isReal)
{
    m_isRealFlag = isReal;
    changed();
}

void UserScalar::setGain(const Var& gain)
{
    m_gain = gain;
    changed();
}

void UserScalar::setOffset(const Var& offset)
{
    m_offset = offset;
    changed();
}

void UserScalar::setGainFactor(const Var& factor)
{
    // Without a gain option the factor has no effect, since drivenValue returns the fixed gain
    // before using it.
    m_gainFactor = factor;
    changed();
}

void UserScalar::setGainAddend(const Var& addend)
{
    m_gainAddend = addend;
    changed();
}

void UserScalar::setOffsetFactor(const Var& factor)
{
    m_offsetFactor = factor;
    changed();
}

void UserScalar::setOffsetAddend(const Var& addend)
{
    m_offsetAddend = addend;
    changed();
}

void UserScalar::setGainMultiplies(bool multiplies)
{
    // False means that the factor is divided by the option's value.
    m_gainMultiplies = multiplies;
    changed();
}

void UserScalar::setOffsetMultiplies(bool multiplies)
{
    m_offsetMultiplies = multiplies;
    changed();
}

void UserScalar::setOptionDefaults(const Var& gainDefault, const Var& offsetDefault)
{
    // These stand in for the option's value while no calibration is available to read it from.
    m_gainOptionDefault = gainDefault;
    m_offsetOptionDefault = offsetDefault;
    changed();
}

void UserScalar::renumberOption(std::int32_t from, std::int32_t to)
{
    renumberNamingOption(from, to);
    // One option may drive several of these, so each index is compared separately.
    for (std::int32_t* index : {&m_gainOption, &m_offsetOption, &m_unitsOption})
        if (*index == from)
            *index = to;
}

void UserScalar::renumberUserScalar(std::int32_t from, std::int32_t to)
{
    // Only the link to the base is kept by index here; a base chosen through the units option is
    // found by name.
    if (m_baseIndex == from)
        m_baseIndex = to;
}

} // namespace ulvocom
