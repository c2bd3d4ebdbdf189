/*
 * Computes functions of real numbers lane by lane, with no state kept between calls. One-argument
 * functions are plain functions from double to double, which callMathReal applies to the lanes of
 * a register. Functions of several arguments take them through MathCallArguments, write over the
 * first and pop the others. The inverse hyperbolic functions throw for input outside their domain,
 * while the others pass on what the standard library or IEEE arithmetic gives, NaN included.
 */
#include "maths_callarguments.h"
#include "maths_mathfunctions.h"

#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

double mathFrac(double x)
{
    double whole = 0;
    // The fraction keeps the sign of x: -2.75 gives -0.75, where x - floor(x) would give 0.25.
    return std::modf(x, &whole);
}

// Halves away from zero; a zero result is +0.
double mathRound(double x)
{
    // -2.5 becomes ceil(-3.0) = -3. For -0.3 the ceiling is -0, which adding 0.0 turns into +0.
    // NaN fails the comparison, takes the second branch and stays NaN.
    return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5) + 0.0;
}

[[noreturn]] void raiseMathDomain(const char* message)
{
    throw MathVMException(ulvo::translate(message));
}

double mathAsinh(double x)
{
    // asinh is defined for each real number, so NaN is the only input to refuse.
    if (std::isnan(x))
        raiseMathDomain("Invalid value passed to asinh function");
    return std::asinh(x);
}

double mathAcosh(double x)
{
    // The negated form refuses NaN together with values below 1; x < 1 would let NaN through.
    if (!(x >= 1))
        raiseMathDomain("Invalid value passed to acosh function");
    return std::acosh(x);
}

// Within an epsilon of -1 or 1 the result overflows to an infinity.
double mathAtanh(double x)
{
    if (!(x >= -1 && x <= 1))
        raiseMathDomain("Invalid value passed to atanh function");
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    // Exactly -1 and 1 pass the domain test and are answered here, before std::atanh would meet
    // its poles.
    if (x < -1 + epsilon)
        return -std::numeric_limits<double>::infinity();
    if (x > 1 - epsilon)
        return std::numeric_limits<double>::infinity();
    return std::atanh(x);
}

// The function is a template argument, so each one gets its own instance with the signature the
// bindings expect.
template<double (*F)(double)>
bool callMathReal(MathVM& vm, const MathInstruction&)
{
    return mapMathRealLanes(vm, F);
}

// The standard name is a set of overloads; this wrapper and those after it give callMathReal one
// plain function to point to.
double mathSin(double x)
{
    return std::sin(x);
}
double mathCos(double x)
{
    return std::cos(x);
}
double mathTan(double x)
{
    return std::tan(x);
}
double mathAsin(double x)
{
    return std::asin(x);
}
double mathAcos(double x)
{
    return std::acos(x);
}
double mathAtan(double x)
{
    return std::atan(x);
}
double mathSinh(double x)
{
    return std::sinh(x);
}
double mathCosh(double x)
{
    return std::cosh(x);
}
double mathTanh(double x)
{
    return std::tanh(x);
}
double mathExp(double x)
{
    return std::exp(x);
}
// Unlike acosh, this does not throw: 0 gives minus infinity and a negative number gives NaN.
double mathLn(double x)
{
    return std::log(x);
}
double mathLog10(double x)
{
    return std::log10(x);
}
double mathFloor(double x)
{
    return std::floor(x);
}
double mathCeil(double x)
{
    return std::ceil(x);
}
double mathSqr(double x)
{
    return x * x;
}
double mathSqrt(double x)
{
    return std::sqrt(x);
}
double mathDegToRad(double x)
{
    return x * 0.017453292519943295;
}
double mathRadToDeg(double x)
{
    return x * 180.0 / 3.141592653589793;
}

// The first argument is y and the second x, and the signs of both choose the quadrant: y = 1 and x
// = -1 give about 2.356, not -0.785.
bool callMathAtan2(MathVM& vm, const MathInstruction&)
{
    MathCallArguments args(vm, 2);
    args.castAllReal();
    for (std::int64_t k = 0; k < args.lanes(); ++k)
        args[0].lanes[k] =
            MathValue::ofReal(std::atan2(args[0].lanes[k].asReal(), args[1].lanes[k].asReal()));
    return args.popAllButFirst();
}

// Plain IEEE division: a zero denominator gives an infinity or NaN.
bool callMathRational1(MathVM& vm, const MathInstruction&)
{
    MathCallArguments args(vm, 5);
    args.castAllReal();
    for (std::int64_t k = 0; k < args.lanes(); ++k)
    {
        // x is read once and both parts are computed before its lane is overwritten. For x = 2 and
        // a, b, c, d = 3, 1, 0, 2 the result is 7 / 2 = 3.5.
        const double x = args[0].lanes[k].asReal();
        const double numerator = x * args[1].lanes[k].asReal() + args[2].lanes[k].asReal();
        const double denominator = x * args[3].lanes[k].asReal() + args[4].lanes[k].asReal();
        args[0].lanes[k] = MathValue::ofReal(numerator / denominator);
    }
    return args.popAllButFirst();
}

// Gives the integer 0 for NaN and 1 for anything else, so an infinity counts as valid.
bool callMathIsValid(MathVM& vm, const MathInstruction&)
{
    MathRegister& reg = vm.top();
    vm.castReal(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k] = MathValue::ofInt(std::isnan(reg.lanes[k].asReal()) ? 0 : 1);
    return true;
}

// Pushes a quiet NaN, the value for which is_valid gives 0. There is no argument register to
// reuse, hence the push.
bool callMathInvalid(MathVM& vm, const MathInstruction&)
{
    vm.pushOperand(MathValue::ofReal(std::bit_cast<double>(std::uint64_t{0x7FF8000000000000})));
    return true;
}

} // namespace

// log and log10 share one implementation, so log is base 10; the natural logarithm is ln.
void registerRealMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"sin(x)", &callMathReal<mathSin>},
        {"cos(x)", &callMathReal<mathCos>},
        {"tan(x)", &callMathReal<mathTan>},
        {"asin(x)", &callMathReal<mathAsin>},
        {"acos(x)", &callMathReal<mathAcos>},
        {"atan(x)", &callMathReal<mathAtan>},
        {"atan2(y, x)", &callMathAtan2},
        {"sinh(x)", &callMathReal<mathSinh>},
        {"cosh(x)", &callMathReal<mathCosh>},
        {"tanh(x)", &callMathReal<mathTanh>},
        {"asinh(x)", &callMathReal<mathAsinh>},
        {"acosh(x)", &callMathReal<mathAcosh>},
        {"atanh(x)", &callMathReal<mathAtanh>},
        {"exp(x)", &callMathReal<mathExp>},
        {"ln(x)", &callMathReal<mathLn>},
        {"log(x)", &callMathReal<mathLog10>},
        {"log10(x)", &callMathReal<mathLog10>},
        {"floor(x)", &callMathReal<mathFloor>},
        {"ceil(x)", &callMathReal<mathCeil>},
        {"frac(x)", &callMathReal<mathFrac>},
        {"sqr(x)", &callMathReal<mathSqr>},
        {"sqrt(x)", &callMathReal<mathSqrt>},
        {"round(x)", &callMathReal<mathRound>},
        {"degtorad(x)", &callMathReal<mathDegToRad>},
        {"radtodeg(x)", &callMathReal<mathRadToDeg>},
        {"invalid()", &callMathInvalid},
        {"is_valid(expr)", &callMathIsValid},
        {"rational1(x, a, b, c, d)", &callMathRational1},
    });
}

} // namespace ryn
