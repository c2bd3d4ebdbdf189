#include "maths_builtinfunctions.h"

#include "ulvo_stringarg.h"

#include <array>
#include <string>

namespace ryn
{

namespace
{

struct BuiltinMathFunctionRow
{
    const char* name;
    const char* spec;
    std::int32_t arity;
    std::int32_t flags;
    const char* description;
};

// The order is the order of every function model and of lookups.
constexpr std::array<BuiltinMathFunctionRow, kBuiltinMathFunctionCount> kBuiltinMathFunctionRows{{
    {"abs", "abs(x)", 1, 0, "Returns the absolute value of 'x', |x|."},
    {"sin", "sin(x)", 1, 0, "Returns the sine of the angle 'x' radians."},
    {"cos", "cos(x)", 1, 0, "Returns the cosine of the angle 'x' radians."},
    {"tan", "tan(x)", 1, 0, "Returns the tangent of the angle 'x' radians."},
    {"asin", "asin(x)", 1, 0, "Returns the arc sine of 'x', expressed in radians."},
    {"acos", "acos(x)", 1, 0, "Returns the arc cosine of 'x', expressed in radians."},
    {"atan", "atan(x)", 1, 0, "Returns the arc tangent of 'x', expressed in radians."},
    {"atan2", "atan2(y, x)", 2, 0, "Returns the arc tangent of 'y'/'x', expressed in radians."},
    {"sinh", "sinh(x)", 1, 0, "Returns the hyperbolic sine of 'x'."},
    {"cosh", "cosh(x)", 1, 0, "Returns the hyperbolic cosine of 'x'."},
    {"tanh", "tanh(x)", 1, 0, "Returns the hyperbolic tangent of 'x'."},
    {"asinh", "asinh(x)", 1, 0, "Returns the inverse hyperbolic sine of 'x'."},
    {"acosh", "acosh(x)", 1, 0, "Returns the inverse hyperbolic cosine of 'x'."},
    {"atanh", "atanh(x)", 1, 0, "Returns the inverse hyperbolic tangent of 'x'."},
    {"pow", "pow(x, y)", 2, 0, "Returns the value of 'x' raised to the power 'y'.\nEquivalent to 'x ** y'."},
    {"exp", "exp(x)", 1, 0, "Returns the value of the natural number, 'e' raised to the power 'x'."},
    {"ln", "ln(x)", 1, 0, "Returns the natural logarithm of 'x'."},
    {"log", "log(x)", 1, 0, "Returns the common (base 10) logarithm of 'x'."},
    {"log10", "log10(x)", 1, 0, "Returns the common (base 10) logarithm of 'x'."},
    {"log2", "log2(x)", 1, 0,
     "Returns the binary (base 2) logarithm of the raw value of 'x'.  Gives the bit position of the most "
     "significant bit that is set."},
    {"floor", "floor(x)", 1, 0, "Returns the value of 'x' rounded down."},
    {"ceil", "ceil(x)", 1, 0, "Returns the value of 'x' rounded up."},
    {"frac", "frac(x)", 1, 0, "Returns the fractional (floating point) part of 'x'."},
    {"sqr", "sqr(x)", 1, 0, "Returns the square of 'x'."},
    {"sqrt", "sqrt(x)", 1, 0, "Returns the square root of 'x'."},
    {"int", "int(x)", 1, 0, "Casts 'x' to an integer.  The value is rounded down."},
    {"uint", "uint(x)", 1, 0, "Casts 'x' to an unsigned integer.  The value is rounded down."},
    {"bool", "bool(x)", 1, 0, "Casts 'x' to an boolean value.\nEvaluates to 'true' if 'x' is non-zero."},
    {"real", "real(x)", 1, 0, "Casts 'x' to a real (floating point) number."},
    {"raw", "raw(x)", 1, 0, "Gets the raw representation of a channel reference or casts to int."},
    {"round", "round(x)", 1, 0, "Returns the value of 'x' rounded to the nearest integer."},
    {"degtorad", "degtorad(x)", 1, 0, "Returns the angle 'x' converted from degrees to radians."},
    {"radtodeg", "radtodeg(x)", 1, 0, "Returns the angle 'x' converted from radians to degrees."},
    {"max", "max(x1 [, x2...,xN])", -1, 0, "Returns the maximum value of the variable list of arguments."},
    {"min", "min(x1 [, x2...,xN])", -1, 0, "Returns the minimum value of the variable list of arguments."},
    {"sgn", "sgn(x)", 1, 0, "Returns the 1 if 'x' is positive, -1 if 'x' is negative and 0 if 'x' is zero."},
    {"mod", "mod(x, y)", 2, 0,
     "Returns the modulo of 'x / y'.\nFor floating point values, this is the floating point remainder:\nr = "
     "numerator - quotient * denominator"},
    {"mask", "mask(nbits)", 1, 0, "Generates a bit mask that is 'nbits' bits wide (e.g. mask(4) == 0x000F)"},
    {"mask", "mask(nbits,shl)", 2, 0,
     "Generates a bit mask that is 'nbits' bits wide and shifted left 'shl' bits (e.g. mask(4, 4) == "
     "0x00F0)"},
    {"combine", "combine(msb,lsb,lsb_bits)", 3, 0,
     "Combines 'msb' with 'lsb', which is 'lsb_bits' bits long.  Equivalent to (msb << lsb_bits) | (lsb & "
     "mask(lsb_bits))."},
    {"combine8", "combine8(msb,lsb)", 2, 0,
     "Combines 'msb' with 'lsb', which is 8 bits long.  Equivalent to combine(msb, lsb, 8)."},
    {"combine16", "combine16(msb,lsb)", 2, 0,
     "Combines 'msb' with 'lsb', which is 16 bits long.  Equivalent to combine(msb, lsb, 16)."},
    {"combine16_float32", "combine16_float32(msb,lsb)", 2, 0,
     "Combines the 'msb' and 'lsb' 16 bit quantities and re-interprets them as a 32 bit float.\ni.e. the "
     "16bit raw values are already components of an IEEE 754-2008 32bit float.\nNote: this is different to "
     "real(x) which is a conversion."},
    {"reinterpret_float32", "reinterpret_float32(value)", 1, 0,
     "Interprets the integer 'value' as an IEEE 754-2008 32bit float.\nNote: this is different to real(x) "
     "which is a conversion."},
    {"reinterpret_float64", "reinterpret_float64(value)", 1, 0,
     "Interprets the integer 'value' as an IEEE 754-2008 64bit float.\nNote: this is different to real(x) "
     "which is a conversion."},
    {"reinterpret_int", "reinterpret_int(value)", 1, 0,
     "Interprets the raw value as a signed 64bit integer.\nNote: this is different to int(x) which is a "
     "conversion."},
    {"reinterpret_uint", "reinterpret_uint(value)", 1, 0,
     "Interprets the raw value as an unsigned 64bit integer.\nNote: this is different to uint(x) which is a "
     "conversion."},
    {"complement", "complement(value,nbits)", 2, 0,
     "Treat 'value' as a 2's complement number (signed integer) that is 'nbits' bits wide."},
    {"eswap16", "eswap16(value)", 1, 0, "Endian swap of 16 bit value"},
    {"eswap32", "eswap32(value)", 1, 0, "Endian swap of 32 bit value"},
    {"eswap64", "eswap64(value)", 1, 0, "Endian swap of 64 bit value"},
    {"bitrev8", "bitrev8(value)", 1, 0, "Reverse bits of 8 bit value"},
    {"bitrev16", "bitrev16(value)", 1, 0, "Reverse bits of 16 bit value"},
    {"bitrev32", "bitrev32(value)", 1, 0, "Reverse bits of 32 bit value"},
    {"bitrev64", "bitrev64(value)", 1, 0, "Reverse bits of 64 bit value"},
    {"invalid", "invalid()", 0, 0, "Returns an invalid (NaN) value"},
    {"is_valid", "is_valid(expr)", 1, 0,
     "Returns 'true' if the expression results in a valid (i.e. not NaN) value"},
    {"rational1", "rational1(x, a, b, c, d)", 5, 0,
     "Returns the result of the first order rational function: (a * x + b) / (c * x + d)."},
    {"can_decode_le", "can_decode_le(offset, nbits, w1, w2, w3, w4, words_bigendian)", 7, 0,
     "Decode little endian (Intel) CAN signal from CAN message 16bit words (w1...w4).\nIf 'words_bigendian' "
     "is nonzero then each word is byte swapped before decoding.\nRK99 is big endian, RK1 and RK2 can have "
     "the word endian-ness selected in the setup.\nResults in a 64bit integer."},
    {"can_decode_be", "can_decode_be(offset, nbits, w1, w2, w3, w4, words_bigendian)", 7, 0,
     "Decode big endian (Motorola) CAN signal from CAN message 16bit words (w1...w4).\nIf 'words_bigendian' "
     "is nonzero then each word is byte swapped before decoding.\nRK99 is big endian, RK1 and RK2 can have "
     "the word endian-ness selected in the setup.\nResults in a 64bit integer."},
    {"avg", "avg(value1 [,value2...,valueN])", -1, 0, "Take an average of the list of arguments"},
    {"avg_nonzero", "avg_nonzero(value1 [,value2...,valueN])", -1, 0,
     "Take an average of the list of arguments, provided their value is not zero."},
    {"if", "if(x, true_expr, false_expr)", 3, 0,
     "Returns the value of 'true_expr' if 'x' is true, otherwise returns 'false_expr'.\nNote that both "
     "'true_expr' and 'false_expr' expressions will be evaulated,\nregardless of the value of 'x'."},
    {"usecs", "usecs()", 0, MathFunction::NeedsTimeBase,
     "Returns the time since the start of the log of the current sample being evaluated,\nin microseconds "
     "(floating point)."},
    {"msecs", "msecs()", 0, MathFunction::NeedsTimeBase,
     "Returns the time since the start of the log of the current sample being evaluated,\nin milliseconds "
     "(floating point)."},
    {"seconds", "seconds()", 0, MathFunction::NeedsTimeBase,
     "Returns the time since the start of the log of the current sample being evaluated,\nin seconds "
     "(floating point)."},
    {"sample_pos", "sample_pos()", 0, MathFunction::NeedsTimeBase,
     "Returns the current sample position, the first sample being position 0."},
    {"sample_count", "sample_count()", 0, MathFunction::NeedsTimeBase,
     "Returns the number of samples from the time-base channel for this script."},
    {"sample_count", "sample_count(channel)", 1, MathFunction::NeedsTimeBase,
     "Returns the number of samples for the given channel."},
    {"rate_hz", "rate_hz()", 0, MathFunction::NeedsTimeBase,
     "Returns the sample rate for the current channel in Hertz."},
    {"rate_hz", "rate_hz(channel)", 1, MathFunction::NeedsTimeBase,
     "Returns the sample rate for the given channel in Hertz."},
    {"rate_seconds", "rate_seconds()", 0, MathFunction::NeedsTimeBase,
     "Returns the sample rate for the current channel in Seconds per sample."},
    {"rate_seconds", "rate_seconds(channel)", 1, MathFunction::NeedsTimeBase,
     "Returns the sample rate for the given channel in Seconds per sample."},
    {"metres_abs", "metres_abs()", 0, MathFunction::NeedsTimeBase | MathFunction::NeedsDistance,
     "Returns the current distance in metres, relative to the start of the data set."},
    {"lap", "lap()", 0, MathFunction::NeedsTimeBase | MathFunction::NeedsLaps,
     "Returns the current lap number, zero being the first/out lap."},
    {"lap_start_seconds", "lap_start_seconds()", 0, MathFunction::NeedsTimeBase | MathFunction::NeedsLaps,
     "Returns the current lap start time in seconds."},
    {"lap_end_seconds", "lap_end_seconds()", 0, MathFunction::NeedsTimeBase | MathFunction::NeedsLaps,
     "Returns the current lap end time in seconds."},
    {"lap_seconds", "lap_seconds()", 0, MathFunction::NeedsTimeBase | MathFunction::NeedsLaps,
     "Returns the time since the start of the current lap, in seconds."},
    {"lap_start_metres", "lap_start_metres()", 0,
     MathFunction::NeedsTimeBase | MathFunction::NeedsLaps | MathFunction::NeedsDistance,
     "Returns the current lap start distance in metres, relative to the start of the data set."},
    {"lap_end_metres", "lap_end_metres()", 0,
     MathFunction::NeedsTimeBase | MathFunction::NeedsLaps | MathFunction::NeedsDistance,
     "Returns the current lap end distance in metres, relative to the start of the data set."},
    {"lap_metres", "lap_metres()", 0,
     MathFunction::NeedsTimeBase | MathFunction::NeedsLaps | MathFunction::NeedsDistance,
     "Returns the distance since the start of the current lap, in metres, relative to the start of the data "
     "set."},
    {"layer_seconds", "layer_seconds()", 0, MathFunction::NeedsTimeBase | MathFunction::NeedsLaps,
     "Returns the time since the start of the current layer, in seconds. If layers are not used in the maths "
     "channel, then this is equivalent to seconds()."},
    {"layer_metres", "layer_metres()", 0,
     MathFunction::NeedsTimeBase | MathFunction::NeedsLaps | MathFunction::NeedsDistance,
     "Returns the distance since the start of the current layer, in metres.  If layers are not used in the "
     "maths channel, then this is equivalent to metres_abs()."},
    {"is_lap_start", "is_lap_start()", 0, MathFunction::NeedsTimeBase | MathFunction::NeedsLaps,
     "Returns non-zero (true) if the sample is on a new lap from the last sample."},
    {"lap_duration_seconds", "lap_duration_seconds()", 0,
     MathFunction::NeedsTimeBase | MathFunction::NeedsLaps,
     "Returns the duration of the lap at the current sample, in seconds."},
    {"lap_duration_seconds", "lap_duration_seconds(lap)", 1,
     MathFunction::NeedsTimeBase | MathFunction::NeedsLaps,
     "Returns the duration of the given lap, in seconds.  0 is the out lap."},
    {"integrate", "integrate(expr)", 1, MathFunction::NeedsHistory,
     "Integrate the expression 'expr' up until the current sample.\nIntegrated with respect to time, in "
     "seconds.\nUses a trapezoidal rule.\nNote that channel interpolation settings will not affect the "
     "result of this function unless the channel(s) being read are being resampled."},
    {"integrate", "integrate(expr, reset)", 2, MathFunction::NeedsHistory,
     "Integrate the expression 'expr' up until the current sample.\nIntegrated with respect to time, in "
     "seconds.\nUses a trapezoidal rule.\nIf 'reset' is 'true' then the integrator is reset to zero.\nIf a "
     "floating point value is used as a reset, then the value must be 1 or greater to reset.\nNote that "
     "channel interpolation settings will not affect the result of this function unless the channel(s) being "
     "read are being resampled."},
    {"integrate_lap", "integrate_lap(expr)", 1, MathFunction::NeedsHistory | MathFunction::NeedsLaps,
     "Integrate the expression 'expr' up until the current sample.\nIntegrated with respect to time, in "
     "seconds.\nUses a trapezoidal rule.\nThe integrator is reset at the lap start markers.\nNote that "
     "channel interpolation settings will not affect the result of this function unless the channel(s) being "
     "read are being resampled."},
    {"integrate_add", "integrate_add(expr)", 1, MathFunction::NeedsHistory,
     "Integrate the expression 'expr' up until the current sample.\nIntegrated with respect to time, in "
     "seconds.\nThis version is a simple addition method that does not use the trapezoidal rule.\nNote that "
     "channel interpolation settings will not affect the result of this function unless the channel(s) being "
     "read are being resampled."},
    {"integrate_sum", "integrate_sum(expr)", 1, MathFunction::NeedsHistory,
     "Summation of the expression 'expr' up until the current sample.\nUnlike the other integration "
     "functions, this does not take into account time, and simply adds samples.\nNote that channel "
     "interpolation settings will not affect the result of this function unless the channel(s) being read "
     "are being resampled."},
    {"derivative", "derivative(expr)", 1, MathFunction::NeedsHistory,
     "Differentiate the expression 'expr'. Uses a default window size of 2 samples.\nNote that channel "
     "interpolation settings will not affect the result of this function unless the channel(s) being read "
     "are being resampled."},
    {"derivative", "derivative(expr, window)", 2, MathFunction::NeedsHistory,
     "Differentiate the expression 'expr'. 'window' refers to the number of samples either side of the "
     "current sample that should be included in calculating the tangent as a regression line between the "
     "points.  A window of zero just uses the previous sample.\nNote that channel interpolation settings "
     "will not affect the result of this function unless the channel(s) being read are being resampled."},
    {"delta", "delta(expr)", 1, MathFunction::NeedsHistory,
     "First difference for the expression 'expr' (equivalent to (expr) - prev(expr))."},
    {"abs_delta", "abs_delta(expr)", 1, MathFunction::NeedsHistory,
     "Absolute first difference for the expression 'expr' (equivalent to abs((expr) - prev(expr)))."},
    {"declick", "declick(expr, threshold, max_width)", 3, MathFunction::NeedsHistory,
     "De-click the expression 'expr'. 'threshold' is the minimum derivative to identify a click. 'max_width' "
     "is the maximum number of samples that a click may be.  A click is identified as having leading and "
     "trailing edges with an absolute derivatives that are each larger than 'threshold'."},
    {"declick_if", "declick_if(expr, condition)", 2, MathFunction::NeedsHistory,
     "De-click the expression 'expr'.\nInterpolates over areas where 'condition' is 'true'.  If the "
     "condition is 'true' at the start of the log, the first valid sample is repeated backwards."},
    {"prev", "prev(expr)", 1, MathFunction::NeedsHistory,
     "Returns the value of the expression for the previous sample."},
    {"prev", "prev()", 0, MathFunction::NeedsHistory,
     "Returns the value of 'this' channel at the previous sample."},
    {"at_sample", "at_sample(expr, sample)", 2, MathFunction::NeedsHistory,
     "Returns the value of the expression for the given sample."},
    {"at_seconds", "at_seconds(expr, seconds)", 2, MathFunction::NeedsHistory,
     "Returns the value of the expression for the given time, in seconds."},
    {"at_seconds_lerp", "at_seconds_lerp(expr, seconds)", 2, MathFunction::NeedsHistory,
     "Returns the value of the expression for the given time, in seconds with linear interpolation."},
    {"filter_lp", "filter_lp(expr, hz)", 2, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Windowed sinc lowpass (linear phase). Uses a Blackman window function."},
    {"filter_lp", "filter_lp(expr, hz, taps)", 3, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Windowed sinc lowpass (linear phase). Uses a Blackman window function. 'taps' defines the size of the "
     "filter kernel."},
    {"filter_hp", "filter_hp(expr, hz)", 2, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Windowed sinc highpass (linear phase). Uses a Blackman window function. "},
    {"filter_hp", "filter_hp(expr, hz, taps)", 3, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Windowed sinc highpass (linear phase). Uses a Blackman window function. 'taps' defines the size of the "
     "filter kernel."},
    {"filter_bs", "filter_bs(expr, a_hz, b_hz)", 3, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Windowed sinc bandstop filter (linear phase). Uses a Blackman window function. "},
    {"filter_bs", "filter_bs(expr, a_hz, b_hz, taps)", 4, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Windowed sinc bandstop filter (linear phase). Uses a Blackman window function. 'taps' defines the size "
     "of the filter kernel."},
    {"filter_bp", "filter_bp(expr, a_hz, b_hz)", 3, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Windowed sinc bandpass filter (linear phase). Uses a Blackman window function. "},
    {"filter_bp", "filter_bp(expr, a_hz, b_hz, taps)", 4, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Windowed sinc bandpass filter (linear phase). Uses a Blackman window function. 'taps' defines the size "
     "of the filter kernel."},
    {"filter_gaussian", "filter_gaussian(expr)", 1, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Gaussian (bell shaped) smoothing filter.  Defaults to 5 taps."},
    {"filter_gaussian", "filter_gaussian(expr, taps)", 2, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Gaussian (bell shaped) smoothing filter. 'taps' defines the size of the filter kernel."},
    {"filter_avg", "filter_avg(expr)", 1, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Averaging filter.  Defaults to 5 taps."},
    {"filter_avg", "filter_avg(expr, taps)", 2, MathFunction::NeedsHistory | MathFunction::IsFilter,
     "Averaging filter. 'taps' defines the number of samples to average over."},
    {"gps_haversine_metres", "gps_haversine_metres(lon1, lat1, lon2, lat2)", 4, 0,
     "Distance between two geodetic points, using the Haversine formula (spherical model).\nExpects "
     "latitudes and longitudes in radians.\nUses the Authalic radius of the earth (6371072 metres)."},
    {"gps_haversine_delta", "gps_haversine_delta(lon, lat, limit)", 3, MathFunction::NeedsHistory,
     "Distance traveled since the last sample, in metres, using the Haversine formula.\nThe limit parameter "
     "specifies a maximum delta value that will be returned.\nIf the maximum delta is exceeded, this "
     "function returns zero.\nExpects latitudes and longitudes in radians.\nUses the Authalic radius of the "
     "earth (6371072 metres)."},
    {"noise", "noise(x)", 1, 0,
     "Simple parameterized noise function.  Always returns the same value for the supplied 32bit integer 'x' "
     "value. Outputs a real number ranging from -1 to 1."},
    {"noise_gaussian", "noise_gaussian(x)", 1, 0,
     "Parameterized Gaussian noise function.  Always returns the same value for the supplied 32bit integer "
     "'x' value. Outputs a real number with mean of 0 and standard deviation of 1."},
    {"g_correct_x", "g_correct_x(x, y, z, cx, cy, cz, r)", 7, 0,
     "Returns the X component of 3 Axis G sensor correction.  x,y,z are the input G readings, cx,cy,cz are "
     "the values at rest, r is an angle, in radians, to rotate the x-y plane following aligment.  Applies a "
     "3d rotation from [cx,cy,cz] to [0,0,1], followed by a rotation of 'r' radians round the axis [0,0,1]."},
    {"g_correct_y", "g_correct_y(x, y, z, cx, cy, cz, r)", 7, 0,
     "Returns the Y component of 3 Axis G sensor correction.  x,y,z are the input G readings, cx,cy,cz are "
     "the values at rest, r is an angle, in radians, to rotate the x-y plane following aligment.  Applies a "
     "3d rotation from [cx,cy,cz] to [0,0,1], followed by a rotation of 'r' radians round the axis [0,0,1]."},
    {"g_correct_z", "g_correct_z(x, y, z, cx, cy, cz, r)", 7, 0,
     "Returns the Z component of 3 Axis G sensor correction.  x,y,z are the input G readings, cx,cy,cz are "
     "the values at rest, r is an angle, in radians, to rotate the x-y plane following aligment.  Applies a "
     "3d rotation from [cx,cy,cz] to [0,0,1], followed by a rotation of 'r' radians round the axis [0,0,1]."},
    {"layer", "layer(expr1) expr2", 1, 0,
     "Sets the layer scope to <expr1> for the expression <expr2>.  Allows calculation of differences between "
     "layers.  See the help for more info.  Layer indices are 1-based; layer(1) refers to the main layer."},
}};

std::vector<MathFunction> makeBuiltinMathFunctions()
{
    MathFunctionBindings bindings;
    registerMathFunctions(bindings);
    std::vector<MathFunction> built;
    built.reserve(kBuiltinMathFunctionCount);
    for (const BuiltinMathFunctionRow& row : kBuiltinMathFunctionRows)
    {
        const auto bound = bindings.find(row.spec);
        built.emplace_back(ulvo::String(row.name), ulvo::String(row.spec),
                           bound == bindings.end() ? nullptr : bound->second, row.arity, row.flags,
                           ulvo::translate(ulvo::String(row.description)));
    }
    return built;
}

} // namespace

std::vector<MathFunction> buildBuiltinMathFunctions()
{
    return makeBuiltinMathFunctions();
}

const std::vector<MathFunction>& builtinMathFunctions()
{
    static const std::vector<MathFunction> table = makeBuiltinMathFunctions();
    return table;
}

std::size_t builtinMathFunctionCount()
{
    return kBuiltinMathFunctionCount;
}

const MathFunction& builtinMathFunctionAt(std::size_t index)
{
    return builtinMathFunctions().at(index);
}

ulvo::RCPtr<ConstMathFunctionModel> buildMathFunctionModel()
{
    ulvo::RCPtr<ConstMathFunctionModel> model(new ConstMathFunctionModel);
    for (const MathFunction& entry : builtinMathFunctions())
        model->append(ulvo::RCPtrConst<MathFunction>(new MathFunction(entry)));
    return model;
}

ulvo::RCPtrConst<ConstMathFunctionModel> builtinMathFunctionModel()
{
    static const ulvo::RCPtrConst<ConstMathFunctionModel> model = buildMathFunctionModel();
    return model;
}

} // namespace ryn
