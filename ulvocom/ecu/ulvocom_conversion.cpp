/*
 * Converts cell values between raw and real by chaining small stages: mask, scaling, user scalar
 * and rounding forward; user scalar, inverse scaling, class rounding, raw type and width backward.
 * Templates fix the choices at compile time, and tables indexed by scale kind and variant hand out
 * the matching instance. The two convert functions take the same stages with run-time choices, so
 * a change to a stage's order or condition has to be made on both paths. Block conversion tries a
 * vector loop, then a typed loop, then the per-value stages, and all three must give the same
 * values.
 */
#include "ulvocom_conversion.h"

#include "ulvocom_comtype.h"
#include "ulvocom_userscalar.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <type_traits>

namespace ulvocom
{

const Var defaultMultiplier = Var::fromDouble(1.0);
const Var defaultOffset = Var::fromDouble(0.0);

namespace
{

// Var::toDouble and Var::fromDouble, inline: the routines run once per cell.
inline double asDouble(const Var& v)
{
    if (v.type() == Var::kDouble)
        return std::bit_cast<double>(v.payload());
    // The float's bits sit in the low half of the payload, so the cast drops the high half before
    // they are reinterpreted.
    if (v.type() == Var::kFloat)
        return std::bit_cast<float>(static_cast<std::uint32_t>(v.payload()));
    // A signed payload must be read as signed, or a raw of -1 would become a double near 1.8e19.
    return v.isSigned() ? static_cast<double>(v.signedPayload()) : static_cast<double>(v.payload());
}

inline Var realVar(double x)
{
    return Var(std::bit_cast<std::uint64_t>(x), Var::kDouble);
}

// The depth of nested axis-source conversions on this thread.
thread_local int axisSourceDepth = 0;

// Counts one nested conversion for as long as it lives, and gives the level back on an exception
// too. A copy would lower the depth without having raised it, hence the deleted copies.
class AxisSourceScope
{
public:
    AxisSourceScope() { ++axisSourceDepth; }
    ~AxisSourceScope() { --axisSourceDepth; }
    AxisSourceScope(const AxisSourceScope&) = delete;
    AxisSourceScope& operator=(const AxisSourceScope&) = delete;
};

// Moves an integer's bytes from one width to another: wider shifts left, narrower shifts right.
Var adaptWidth(const Var& value, std::uint32_t from, std::uint32_t to)
{
    // Reals have no bytes to move and pass whatever the widths are.
    if (value.isFloating() || from == to)
        return value;
    // From 1 byte to 2, 0x12 becomes 0x1200: the value keeps its place at the top of the wider
    // field.
    if (from < to)
        return Var(value.payload() << (8 * (to - from)), value.type());
    const unsigned count = 8 * (from - to);
    // The signed shift keeps the sign: from 2 bytes to 1, -128 becomes -1, while an unsigned
    // 0x1234 becomes 0x12.
    const std::uint64_t shifted = value.isSigned()
                                      ? static_cast<std::uint64_t>(value.signedPayload() >> count)
                                      : value.payload() >> count;
    return Var(shifted, value.type());
}

// Gives null both for an item without a source and at the depth limit, and both callers then
// return the value unchanged. The depth is raised by the callers' scopes, so lookups at depths 0
// to 7 go through and one at depth 8 is refused.
const ComType* axisSource(const ComType& item, ICalibration* calibration)
{
    // A cycle of sources converts as if the source were missing once it is this deep.
    if (axisSourceDepth >= kMaxAxisSourceDepth)
        return nullptr;
    return item.axisSourceItem(calibration);
}

// One real operand is enough to make the division a real one, which safeDivide leaves to Var's
// operator even when the divisor is 0.
bool integerDivision(const Var& numerator, const Var& divisor)
{
    return !numerator.isFloating() && !divisor.isFloating();
}

// Typed division where an integer divisor of 0 gives the empty value.
Var safeDivide(const Var& numerator, const Var& divisor)
{
    if (integerDivision(numerator, divisor) && divisor.payload() == 0)
        return {};
    return numerator / divisor;
}

// Scales one raw value by the formula of its kind. The final else is LinearDivide, so a kind added
// to the enum without a branch of its own would end up there. It multiplies, divides, then adds:
// in reals, raw 5 with multiplier 3, divisor 2 and offset 1 gives 8.5.
template<ScaleKind K>
[[gnu::always_inline]] inline Var scaleForward(const ComType& item, const Var& v, ICalibration* calibration)
{
    if constexpr (K == ScaleKind::AxisSource)
    {
        const ComType* source = axisSource(item, calibration);
        if (!source)
            return v;
        // Has to live until the source's conversion returns, because that conversion may look up a
        // source of its own and test the depth.
        const AxisSourceScope scope;
        // The source decodes raws of its own size, so the width is adapted before the call.
        return source->rawToReal(adaptWidth(v, item.rawSize(), source->rawSize()), {}, calibration);
    }
    else if constexpr (K == ScaleKind::Lookup)
        return item.functionTable()->toReal(v);
    else if constexpr (K == ScaleKind::ReciprocalReal)
    {
        // The offset belongs to the denominator: multiplier 8, offset 1 and raw 3 give 8 / (3 + 1)
        // = 2. A denominator of 0 gives the empty value instead of an infinity.
        const double d = asDouble(v) + item.offsetAsDouble();
        if (d == 0.0)
            return {};
        return realVar(item.multiplierAsDouble() / d);
    }
    else if constexpr (K == ScaleKind::Reciprocal)
    {
        const Var s = v + item.offset();
        if (s.payload() == 0)
            return {};
        return item.multiplier() / s;
    }
    else if constexpr (K == ScaleKind::Identity)
        return v;
    else if constexpr (K == ScaleKind::DivideOnly)
        return v / item.divisor();
    else if constexpr (K == ScaleKind::LinearReal)
        return realVar(asDouble(v) * item.multiplierAsDouble() + item.offsetAsDouble());
    else if constexpr (K == ScaleKind::Linear)
    {
        // Integer coefficients on an integer value: the typed product and sum on the payloads.
        if (item.hasIntegerCoefficients() && !v.isFloating())
            return Var(item.multiplier().payload() * v.payload() + item.offset().payload(),
                       item.multiplier().type());
        // With a real value or real coefficients Var's operators do the arithmetic, rather than
        // the payload product above.
        return item.multiplier() * v + item.offset();
    }
    else
        return item.multiplier() * v / item.divisor() + item.offset();
}

// Undoes scaleForward by taking its steps in reverse order. For the final else, LinearDivide, a
// real of 8.5 with offset 1, divisor 2 and multiplier 3 gives (8.5 - 1) * 2 / 3 = 5.
template<ScaleKind K>
Var scaleInverse(const ComType& item, const Var& v, ICalibration* calibration)
{
    if constexpr (K == ScaleKind::AxisSource)
    {
        const ComType* source = axisSource(item, calibration);
        if (!source)
            return v;
        const AxisSourceScope scope;
        // The source converts first and the width is adapted afterwards, the mirror of the forward
        // order. Narrowing loses bits for good: 0x1234 sent to a 1-byte source as 0x12 comes back
        // as 0x1200.
        return adaptWidth(source->realToRaw(v, {}, calibration), source->rawSize(), item.rawSize());
    }
    else if constexpr (K == ScaleKind::Lookup)
        return item.functionTable()->toRaw(v);
    else if constexpr (K == ScaleKind::ReciprocalReal)
    {
        // No raw can give a real of 0 through a reciprocal, so the answer is the empty value.
        if (v.payload() == 0)
            return {};
        // Multiplier 8, offset 1 and real 2 give 8 / 2 - 1 = 3. A real of 3 gives about 1.67,
        // which becomes 2 when the item's value type is not a real one.
        double e = item.multiplierAsDouble() / asDouble(v) - item.offsetAsDouble();
        if (!Var::isFloating(item.valueType()))
            e = roundHalfAway(e);
        return realVar(e);
    }
    else if constexpr (K == ScaleKind::Reciprocal)
    {
        if (v.payload() == 0)
            return {};
        const Var quotient = safeDivide(item.multiplier(), v);
        if (quotient.type() == 0)
            return {};
        const Var e = quotient - item.offset();
        // An integer value type needs a whole raw; a real one keeps its fraction.
        return Var::isFloating(item.valueType()) ? e : roundHalfAway(e);
    }
    else if constexpr (K == ScaleKind::Identity)
        return v;
    else if constexpr (K == ScaleKind::DivideOnly)
        return v * item.divisor();
    else if constexpr (K == ScaleKind::LinearReal)
        return realVar((asDouble(v) - item.offsetAsDouble()) / item.multiplierAsDouble());
    else if constexpr (K == ScaleKind::Linear)
        return safeDivide(v - item.offset(), item.multiplier());
    else
        return safeDivide((v - item.offset()) * item.divisor(), item.multiplier());
}

// The user scalar sits on the real side of the scaling, so it is applied after scaleForward here
// and undone before scaleInverse in userInverse. An item that yields no scalar leaves the value
// unchanged.
Var userForward(const ComType& item, const Var& v, ICalibration* calibration)
{
    const UserScalar* scalar = item.userScalar(calibration);
    return scalar ? scalar->realFromRaw(v, calibration) : v;
}

Var userInverse(const ComType& item, const Var& v, ICalibration* calibration)
{
    const UserScalar* scalar = item.userScalar(calibration);
    return scalar ? scalar->rawFromReal(v, calibration) : v;
}

template<ValueClass C>
Var classStage(const Var& v)
{
    if constexpr (C == ValueClass::Real)
        return v;
    else if constexpr (C == ValueClass::Signed)
        return roundHalfAway(v);
    else
    {
        // The clamped result carries this type only until toRawType runs on it.
        const Var zero(0, Var::kU32);
        return v < zero ? zero : roundHalfAway(v);
    }
}

Var widthStage(const ComType& item, const Var& v)
{
    // Cuts the payload to the item's width, which wraps rather than clamps: under a mask of 0xFF,
    // 300 becomes 44.
    const std::uint64_t bits = v.payload() & item.valueMask();
    // Extends the sign without a branch. With a sign mask of 0x80, bits of 0xFE give 0 - 0x80,
    // whose ones fill everything from bit 7 up, and the result is -2. A clear sign bit or a sign
    // mask of 0 adds nothing.
    return Var(bits | (0 - (bits & item.signMask())), v.type());
}

// The order matters: the mask comes first so that bits outside it never reach the arithmetic, and
// rounding comes last so that it sees the user scalar's result. The dimensions are unused and only
// keep the signature common to all routines.
template<ScaleKind K, bool Masked, bool WithUser, bool Rounds>
[[gnu::always_inline]] inline Var rawToRealStages(const ComType& item, const Var& raw, const Dimensions&,
                                                  ICalibration* calibration)
{
    Var v;
    if constexpr (Masked)
        v = scaleForward<K>(item, Var(raw.payload() & item.inputMask(), raw.type()), calibration);
    else
        v = scaleForward<K>(item, raw, calibration);
    if constexpr (WithUser)
        v = userForward(item, v, calibration);
    if constexpr (Rounds)
        v = roundHalfAway(v);
    return v;
}

template<ScaleKind K, bool WithUser, ValueClass C>
Var realToRawStages(const ComType& item, const Var& real, const Dimensions&, ICalibration* calibration)
{
    Var v = WithUser ? userInverse(item, real, calibration) : real;
    v = scaleInverse<K>(item, v, calibration);
    // What a source or a table returns is taken as a raw already, so it is neither rounded nor
    // clamped at 0.
    if constexpr (K != ScaleKind::AxisSource && K != ScaleKind::Lookup)
        v = classStage<C>(v);
    // Type 0 marks the empty value, for instance from a division by 0. It is returned before a raw
    // type and a width are put on it.
    if (v.type() == 0)
        return v;
    return widthStage(item, item.toRawType(v));
}

// Gives the inlined stages a function whose address the routine table can hold.
template<ScaleKind K, bool Masked, bool WithUser, bool Rounds>
Var rawToRealOne(const ComType& item, const Var& raw, const Dimensions& cell, ICalibration* calibration)
{
    return rawToRealStages<K, Masked, WithUser, Rounds>(item, raw, cell, calibration);
}

// A value stored as its two words: the payload, then the type with the spare bytes clear.
static_assert(sizeof(Var) == 16 && std::is_trivially_copyable_v<Var>);
inline void storeValue(Var* at, std::uint64_t payload, std::uint32_t type)
{
    // The spare bytes must be written as zero: vectorRun compares the whole second word, and
    // leftovers there would make equal types look different.
    const std::uint64_t words[2] = {payload, type};
    std::memcpy(static_cast<void*>(at), words, sizeof words);
}

// A run of integer raws of one type, and whether their payloads all fit a signed 64-bit value.
struct IntegerRun
{
    bool uniform = false;
    bool fitsSigned = false;
};

// Empty values and com codes are turned down along with reals, which leaves them to the per-value
// stages.
bool integerType(std::uint32_t type)
{
    return type != 0 && !Var::isFloating(type) && !Var::isComCode(type);
}

// Reads the first value before the loop, so the run must not be empty; typedRun sees to that. When
// uniform is false the other field says nothing of use.
IntegerRun integerRun(const Var* raws, std::size_t count)
{
    const std::uint32_t type = raws[0].type();
    if (!integerType(type))
        return {};
    // Differences and payload bits are gathered by OR without leaving the loop early. A single
    // payload of 2^63 or more sets the top bit of the union, and an unsigned run then no longer
    // fits a signed value.
    std::uint32_t differs = 0;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        differs |= raws[i].type() ^ type;
        bits |= raws[i].payload();
    }
    return {differs == 0, Var::isSigned(type) || (bits >> 63) == 0};
}

// The linear kinds over a run of integer raws of one type, with the item's coefficients held in
// locals so that no value is built or tested on the way; the same arithmetic as the stages.
template<ScaleKind K, bool Masked, bool Rounds, bool AsSigned>
void integerLinearRun(const ComType& item, const Var* raws, Var* reals, std::size_t count)
{
    // All ones when there is no mask, so the loops can apply it in either case.
    const std::uint64_t mask = Masked ? item.inputMask() : ~std::uint64_t{0};
    // Read before the first store, since reals may be the same run as raws and would overwrite it.
    const std::uint32_t type = raws[0].type();
    if constexpr (K == ScaleKind::Identity)
    {
        // Rounding changes no integer, so the mask is the only work left here.
        for (std::size_t i = 0; i < count; ++i)
            storeValue(reals + i, raws[i].payload() & mask, type);
    }
    else if constexpr (K == ScaleKind::Linear)
    {
        // Unsigned arithmetic wraps modulo 2^64 and so gives the right bits for signed values as
        // well: gain 2, offset 1 and a payload holding -3 leave the bits of -5.
        const std::uint64_t gain = item.multiplier().payload();
        const std::uint64_t offset = item.offset().payload();
        const std::uint32_t resultType = item.multiplier().type();
        for (std::size_t i = 0; i < count; ++i)
            storeValue(reals + i, gain * (raws[i].payload() & mask) + offset, resultType);
    }
    else
    {
        const double gain = item.multiplierAsDouble();
        const double offset = item.offsetAsDouble();
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint64_t p = raws[i].payload() & mask;
            // The same payload reads differently by sign: all ones is -1.0 when signed and 2^64 as
            // a double when not.
            const double x =
                AsSigned ? static_cast<double>(static_cast<std::int64_t>(p)) : static_cast<double>(p);
            const double real = x * gain + offset;
            storeValue(reals + i, std::bit_cast<std::uint64_t>(Rounds ? roundHalfAway(real) : real),
                       Var::kDouble);
        }
    }
}

#if defined(__SSE2__)
// A value as one register: the payload in the low word, the type word in the high one. Two
// linear kinds run here with no scalar step per value, checking on the way what makes them exact:
// one type (the spare bytes are always clear), an integer product whose factors fit 32 bits, a
// payload below 2^31 that converts to the same double from its low half. False when the run was
// not fit for it; the output is then to be written again.
template<ScaleKind K, bool Masked>
bool vectorRun(const ComType& item, const Var* raws, Var* reals, std::size_t count)
{
    const auto* in = reinterpret_cast<const __m128i*>(raws);
    auto* out = reinterpret_cast<__m128i*>(reals);
    // The high word is all ones so that the type survives the AND.
    const __m128i mask = _mm_set_epi64x(-1, static_cast<long long>(Masked ? item.inputMask() : ~0ULL));
    const __m128i first = _mm_loadu_si128(in);
    // The payloads are gathered before masking. A run whose high bits the mask would have removed
    // is therefore refused too, which costs speed but not correctness. Negative raws with
    // sign-extended payloads are refused in the same way.
    __m128i payloads = _mm_setzero_si128();
    __m128i types = _mm_setzero_si128();
    std::uint64_t widest = 0;
    if constexpr (K == ScaleKind::Linear)
    {
        const std::uint64_t gain = item.multiplier().payload();
        // The vector multiply reads only the low 32 bits of each factor, so a wider gain would be
        // cut.
        if ((gain >> 32) != 0)
            return false;
        // A zero in the high word wipes the value's type from the product, and the addend then
        // puts the multiplier's type there. Payload 5 with gain 3 and offset 2 becomes 17 in the
        // low word.
        const __m128i factor = _mm_set_epi64x(0, static_cast<long long>(gain));
        const __m128i addend = _mm_set_epi64x(static_cast<long long>(item.multiplier().type()),
                                              static_cast<long long>(item.offset().payload()));
        for (std::size_t i = 0; i < count; ++i)
        {
            const __m128i v = _mm_loadu_si128(in + i);
            payloads = _mm_or_si128(payloads, v);
            types = _mm_or_si128(types, _mm_xor_si128(v, first));
            // Results are stored before the run is known to qualify, which is why typedRun keeps
            // overlapping runs away from here.
            _mm_storeu_si128(out + i, _mm_add_epi64(_mm_mul_epu32(_mm_and_si128(v, mask), factor), addend));
        }
        widest = std::uint64_t{1} << 32;
    }
    else if constexpr (K == ScaleKind::LinearReal)
    {
        const __m128d gain = _mm_set1_pd(item.multiplierAsDouble());
        const __m128d offset = _mm_set1_pd(item.offsetAsDouble());
        // The two type constants differ because the low unpack takes the low words of both
        // operands and the high unpack takes the high ones.
        const __m128i typeLow = _mm_set_epi64x(0, Var::kDouble);
        const __m128i typeHigh = _mm_set_epi64x(Var::kDouble, 0);
        // An odd last value goes with a copy of itself.
        for (std::size_t i = 0; i < count; i += 2)
        {
            const __m128i a = _mm_loadu_si128(in + i);
            const __m128i b = i + 1 < count ? _mm_loadu_si128(in + i + 1) : a;
            payloads = _mm_or_si128(payloads, _mm_or_si128(a, b));
            types = _mm_or_si128(types, _mm_or_si128(_mm_xor_si128(a, first), _mm_xor_si128(b, first)));
            // Brings the low halves of both payloads side by side and converts them as signed
            // 32-bit integers.
            const __m128d x =
                _mm_cvtepi32_pd(_mm_unpacklo_epi32(_mm_and_si128(a, mask), _mm_and_si128(b, mask)));
            const __m128i r = _mm_castpd_si128(_mm_add_pd(_mm_mul_pd(x, gain), offset));
            _mm_storeu_si128(out + i, _mm_unpacklo_epi64(r, typeLow));
            if (i + 1 < count)
                _mm_storeu_si128(out + i + 1, _mm_unpackhi_epi64(r, typeHigh));
        }
        // From 2^31 on, the signed conversion would read the payload as negative.
        widest = std::uint64_t{1} << 31;
    }
    else
        return false;
    const auto bits = static_cast<std::uint64_t>(_mm_cvtsi128_si64(payloads));
    // Only the high word tells about types; the low word holds payload differences, which are
    // expected.
    const auto differs = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(types, types)));
    // The union of the payloads stays below a power of two exactly when each payload does, so one
    // comparison covers the run.
    return differs == 0 && bits < widest;
}

// Whether two runs share any value.
bool overlapping(const Var* a, const Var* b, std::size_t count)
{
    // Compared as integers, since ordering pointers into unrelated arrays is unspecified. Runs
    // that merely touch do not overlap.
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    const std::uintptr_t bytes = count * sizeof(Var);
    return x < y + bytes && y < x + bytes;
}
#endif

// True when the run took the typed loop.
template<ScaleKind K, bool Masked, bool Rounds>
bool typedRun(const ComType& item, const Var* raws, Var* reals, std::size_t count)
{
    if constexpr (K != ScaleKind::Identity && K != ScaleKind::Linear && K != ScaleKind::LinearReal)
        return false;
    else
    {
        // Nothing to convert counts as done, and the reads of the first value below need at least
        // one.
        if (count == 0)
            return true;
        if (K == ScaleKind::Linear && !item.hasIntegerCoefficients())
            return false;
#if defined(__SSE2__)
        // The integer scaling keeps its result whole, so rounding changes nothing there. A run
        // written over itself is checked before it is converted.
        if constexpr (K == ScaleKind::Linear || !Rounds)
            if (integerType(raws[0].type()) && !overlapping(raws, reals, count) &&
                vectorRun<K, Masked>(item, raws, reals, count))
                return true;
#endif
        // The raws are still intact if vectorRun gave up, because it wrote only to a separate run;
        // the loops below overwrite everything it left there.
        const IntegerRun run = integerRun(raws, count);
        // A run of mixed types goes back to the per-value stages.
        if (!run.uniform)
            return false;
        // A masked payload of a signed raw still converts as signed, as the stages do.
        if (run.fitsSigned || Var::isSigned(raws[0].type()))
            integerLinearRun<K, Masked, Rounds, true>(item, raws, reals, count);
        else
            integerLinearRun<K, Masked, Rounds, false>(item, raws, reals, count);
        return true;
    }
}

template<ScaleKind K, bool Masked, bool WithUser, bool Rounds>
void rawToRealBlock(const ComType& item, const Var* raws, Var* reals, std::size_t count,
                    const Dimensions& cell, ICalibration* calibration)
{
    // A user scalar has to be called for each value, so such a run never takes the typed loop.
    if constexpr (!WithUser)
        if (typedRun<K, Masked, Rounds>(item, raws, reals, count))
            return;
    for (std::size_t i = 0; i < count; ++i)
        reals[i] = rawToRealStages<K, Masked, WithUser, Rounds>(item, raws[i], cell, calibration);
}

void copyRawBlock(const ComType&, const Var* raws, Var* reals, std::size_t count, const Dimensions&,
                  ICalibration*)
{
    std::copy(raws, raws + count, reals);
}

// The plain copy that the unmasked, fraction-keeping identity needs.
Var copyRaw(const ComType&, const Var& raw, const Dimensions&, ICalibration*)
{
    return raw;
}

// The position is 4 for masked plus 2 for the user scalar plus 1 for rounding, as rawToRealRoutine
// computes it. Masked and rounding without a user scalar is 5. Reordering the entries would
// silently pick the wrong variant.
template<ScaleKind K>
constexpr std::array<RawToRealFn, 8> rawToRealFamily()
{
    return {&rawToRealOne<K, false, false, false>, &rawToRealOne<K, false, false, true>,
            &rawToRealOne<K, false, true, false>,  &rawToRealOne<K, false, true, true>,
            &rawToRealOne<K, true, false, false>,  &rawToRealOne<K, true, false, true>,
            &rawToRealOne<K, true, true, false>,   &rawToRealOne<K, true, true, true>};
}

template<ScaleKind K>
constexpr std::array<RawToRealBlockFn, 8> rawToRealBlockFamily()
{
    return {&rawToRealBlock<K, false, false, false>, &rawToRealBlock<K, false, false, true>,
            &rawToRealBlock<K, false, true, false>,  &rawToRealBlock<K, false, true, true>,
            &rawToRealBlock<K, true, false, false>,  &rawToRealBlock<K, true, false, true>,
            &rawToRealBlock<K, true, true, false>,   &rawToRealBlock<K, true, true, true>};
}

// Rows follow the order of ScaleKind, whose value is the row index. A row left out at the end
// would be filled with null pointers without a compile error.
constexpr std::array<std::array<RawToRealBlockFn, 8>, kScaleKindCount> kRawToRealBlock{
    rawToRealBlockFamily<ScaleKind::AxisSource>(),     rawToRealBlockFamily<ScaleKind::Lookup>(),
    rawToRealBlockFamily<ScaleKind::ReciprocalReal>(), rawToRealBlockFamily<ScaleKind::Reciprocal>(),
    rawToRealBlockFamily<ScaleKind::Identity>(),       rawToRealBlockFamily<ScaleKind::DivideOnly>(),
    rawToRealBlockFamily<ScaleKind::LinearReal>(),     rawToRealBlockFamily<ScaleKind::Linear>(),
    rawToRealBlockFamily<ScaleKind::LinearDivide>()};

// The three value classes without a user scalar, then the same three with it, each in the order of
// ValueClass.
template<ScaleKind K>
constexpr std::array<RealToRawFn, 6> realToRawFamily()
{
    return {
        &realToRawStages<K, false, ValueClass::Real>,     &realToRawStages<K, false, ValueClass::Signed>,
        &realToRawStages<K, false, ValueClass::Unsigned>, &realToRawStages<K, true, ValueClass::Real>,
        &realToRawStages<K, true, ValueClass::Signed>,    &realToRawStages<K, true, ValueClass::Unsigned>};
}

constexpr std::array<std::array<RawToRealFn, 8>, kScaleKindCount> kRawToReal{
    rawToRealFamily<ScaleKind::AxisSource>(),     rawToRealFamily<ScaleKind::Lookup>(),
    rawToRealFamily<ScaleKind::ReciprocalReal>(), rawToRealFamily<ScaleKind::Reciprocal>(),
    rawToRealFamily<ScaleKind::Identity>(),       rawToRealFamily<ScaleKind::DivideOnly>(),
    rawToRealFamily<ScaleKind::LinearReal>(),     rawToRealFamily<ScaleKind::Linear>(),
    rawToRealFamily<ScaleKind::LinearDivide>()};

constexpr std::array<std::array<RealToRawFn, 6>, kScaleKindCount> kRealToRaw{
    realToRawFamily<ScaleKind::AxisSource>(),     realToRawFamily<ScaleKind::Lookup>(),
    realToRawFamily<ScaleKind::ReciprocalReal>(), realToRawFamily<ScaleKind::Reciprocal>(),
    realToRawFamily<ScaleKind::Identity>(),       realToRawFamily<ScaleKind::DivideOnly>(),
    realToRawFamily<ScaleKind::LinearReal>(),     realToRawFamily<ScaleKind::Linear>(),
    realToRawFamily<ScaleKind::LinearDivide>()};

template<ScaleKind K>
Var forwardByKind(const ComType& item, const Var& v, ICalibration* calibration)
{
    return scaleForward<K>(item, v, calibration);
}

template<ScaleKind K>
Var inverseByKind(const ComType& item, const Var& v, ICalibration* calibration)
{
    return scaleInverse<K>(item, v, calibration);
}

using StageFn = Var (*)(const ComType&, const Var&, ICalibration*);

// One scaling per kind for convertRawToReal, which takes the other stages by run-time tests; the
// rows again follow ScaleKind.
constexpr std::array<StageFn, kScaleKindCount> kForward{
    &forwardByKind<ScaleKind::AxisSource>,     &forwardByKind<ScaleKind::Lookup>,
    &forwardByKind<ScaleKind::ReciprocalReal>, &forwardByKind<ScaleKind::Reciprocal>,
    &forwardByKind<ScaleKind::Identity>,       &forwardByKind<ScaleKind::DivideOnly>,
    &forwardByKind<ScaleKind::LinearReal>,     &forwardByKind<ScaleKind::Linear>,
    &forwardByKind<ScaleKind::LinearDivide>};

constexpr std::array<StageFn, kScaleKindCount> kInverse{
    &inverseByKind<ScaleKind::AxisSource>,     &inverseByKind<ScaleKind::Lookup>,
    &inverseByKind<ScaleKind::ReciprocalReal>, &inverseByKind<ScaleKind::Reciprocal>,
    &inverseByKind<ScaleKind::Identity>,       &inverseByKind<ScaleKind::DivideOnly>,
    &inverseByKind<ScaleKind::LinearReal>,     &inverseByKind<ScaleKind::Linear>,
    &inverseByKind<ScaleKind::LinearDivide>};

} // namespace

RawToRealFn rawToRealRoutine(ScaleKind kind, bool masked, bool withUserScalar, bool rounds)
{
    // With no stage to run, the plain copy gives the same value as the table's entry.
    if (kind == ScaleKind::Identity && !masked && !withUserScalar && !rounds)
        return &copyRaw;
    const auto k = static_cast<std::size_t>(kind);
    // The kind is not range-checked, so it must be one of the enumerators.
    return kRawToReal[k][(masked ? 4 : 0) + (withUserScalar ? 2 : 0) + (rounds ? 1 : 0)];
}

RawToRealBlockFn rawToRealBlockRoutine(ScaleKind kind, bool masked, bool withUserScalar, bool rounds)
{
    // The copy also serves runs of reals or mixed types, which the typed loop would turn down.
    if (kind == ScaleKind::Identity && !masked && !withUserScalar && !rounds)
        return &copyRawBlock;
    const auto k = static_cast<std::size_t>(kind);
    return kRawToRealBlock[k][(masked ? 4 : 0) + (withUserScalar ? 2 : 0) + (rounds ? 1 : 0)];
}

RealToRawFn realToRawRoutine(ScaleKind kind, bool withUserScalar, ValueClass valueClass)
{
    const auto k = static_cast<std::size_t>(kind);
    // A user scalar with the Unsigned class gives 3 + 2 = 5, the last entry of the row.
    return kRealToRaw[k][(withUserScalar ? 3 : 0) + static_cast<std::size_t>(valueClass)];
}

// Must keep the stage order of rawToRealStages, or an item would convert differently here than
// through its routine.
Var convertRawToReal(const ComType& item, const Var& raw, const Dimensions&, ICalibration* calibration,
                     ScaleKind kind, bool masked, bool withUserScalar, bool rounds)
{
    Var v = masked ? Var(raw.payload() & item.inputMask(), raw.type()) : raw;
    v = kForward[static_cast<std::size_t>(kind)](item, v, calibration);
    if (withUserScalar)
        v = userForward(item, v, calibration);
    return rounds ? roundHalfAway(v) : v;
}

Var convertRealToRaw(const ComType& item, const Var& real, const Dimensions&, ICalibration* calibration,
                     ScaleKind kind, bool withUserScalar, ValueClass valueClass)
{
    Var v = withUserScalar ? userInverse(item, real, calibration) : real;
    v = kInverse[static_cast<std::size_t>(kind)](item, v, calibration);
    // The same exception as in realToRawStages, tested at run time.
    if (kind != ScaleKind::AxisSource && kind != ScaleKind::Lookup)
        v = valueClass == ValueClass::Real     ? classStage<ValueClass::Real>(v)
            : valueClass == ValueClass::Signed ? classStage<ValueClass::Signed>(v)
                                               : classStage<ValueClass::Unsigned>(v);
    if (v.type() == 0)
        return v;
    return widthStage(item, item.toRawType(v));
}

} // namespace ulvocom
