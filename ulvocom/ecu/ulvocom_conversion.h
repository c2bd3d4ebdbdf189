#pragma once
// The raw-to-engineering and engineering-to-raw routines of value items: one routine for each
// scale kind, direction and variant, generated from one set of stages, so that a kept routine
// converts a whole table without a decision per value; and the general path through the same
// stages with the decisions taken at run time.
#include "ulvocom_dimensions.h"
#include "ulvocom_var.h"

#include <cstddef>
#include <cstdint>

namespace ulvocom
{

class ComType;
class ICalibration;

enum class ScaleKind : std::uint8_t
{
    AxisSource,
    Lookup,
    ReciprocalReal,
    Reciprocal,
    Identity,
    DivideOnly,
    LinearReal,
    Linear,
    LinearDivide
};
inline constexpr int kScaleKindCount = 9;

// The class of the raw value that the inverse rounds and clamps for.
enum class ValueClass : std::uint8_t
{
    Real,
    Signed,
    Unsigned
};

using RawToRealFn = Var (*)(const ComType& item, const Var& raw, const Dimensions& cell,
                            ICalibration* calibration);
using RealToRawFn = Var (*)(const ComType& item, const Var& real, const Dimensions& cell,
                            ICalibration* calibration);
// The same stages over a run of values, with the stages inlined into one loop.
using RawToRealBlockFn = void (*)(const ComType& item, const Var* raws, Var* reals, std::size_t count,
                                  const Dimensions& cell, ICalibration* calibration);

// The shared default scaling constants.
extern const Var defaultMultiplier;
extern const Var defaultOffset;

// Half away from zero and never -0.0.
inline double roundHalfAway(double x)
{
    return x < 0 ? __builtin_ceil(x - 0.5) + 0.0 : __builtin_floor(x + 0.5);
}

// Only reals change; a 2-byte real becomes a 4-byte one first.
inline Var roundHalfAway(const Var& value)
{
    switch (value.type())
    {
    case Var::kDouble:
        return Var::fromDouble(roundHalfAway(value.toDouble()));
    case Var::kFloat:
        return Var::fromFloat(static_cast<float>(roundHalfAway(static_cast<double>(value.floatValue()))));
    case Var::kHalf:
    {
        Var wide = value;
        wide.convertTo(Var::kFloat);
        return roundHalfAway(wide);
    }
    default:
        return value;
    }
}

// The routine of a combination of stages; never null.
RawToRealFn rawToRealRoutine(ScaleKind kind, bool masked, bool withUserScalar, bool rounds);
RealToRawFn realToRawRoutine(ScaleKind kind, bool withUserScalar, ValueClass valueClass);
RawToRealBlockFn rawToRealBlockRoutine(ScaleKind kind, bool masked, bool withUserScalar, bool rounds);

// The same stages as the routines, chosen per call.
Var convertRawToReal(const ComType& item, const Var& raw, const Dimensions& cell, ICalibration* calibration,
                     ScaleKind kind, bool masked, bool withUserScalar, bool rounds);
Var convertRealToRaw(const ComType& item, const Var& real, const Dimensions& cell, ICalibration* calibration,
                     ScaleKind kind, bool withUserScalar, ValueClass valueClass);

// All ones over a width of 1 to 8 bytes.
inline std::uint64_t byteWidthMask(std::uint32_t bytes)
{
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
}

// Axis-source items that are each other's source stop converting through them this deep.
inline constexpr int kMaxAxisSourceDepth = 8;

} // namespace ulvocom
