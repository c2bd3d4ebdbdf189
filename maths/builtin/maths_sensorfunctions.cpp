#include "maths_callarguments.h"
#include "maths_mathfunctions.h"
#include "maths_rotation.h"

#include <array>
#include <cmath>
#include <optional>

namespace ryn
{

namespace
{

// 32-bit integer hash with wrap-around, done in unsigned arithmetic.
std::uint32_t noiseHash(std::uint32_t n)
{
    n ^= n << 13;
    const std::uint32_t h = n * (n * n * 15731u + 789221u) - 771171059u;
    return h & 0x7FFFFFFFu;
}

double noiseUnit(std::uint32_t hash)
{
    return 1 - static_cast<double>(hash) / 1073741824.0;
}

// The polar method, at most eleven pairs; the last pair outside the circle is pulled inside.
double gaussianNoise(std::uint32_t seed)
{
    double u = 0;
    double s = 0;
    for (int triesLeft = 10;; --triesLeft)
    {
        const std::uint32_t a = noiseHash(seed);
        const std::uint32_t b = noiseHash(a);
        u = noiseUnit(a);
        const double v = noiseUnit(b);
        s = u * u + v * v;
        if (s < 1)
            break;
        if (triesLeft == 0)
        {
            const double t = (v * 0.5 + 0.5) / s;
            u *= t;
            s *= t;
            break;
        }
        seed = b;
    }
    return s > 0 ? u * std::sqrt(-2 * std::log(s) / s) : s * u;
}

template<double (*F)(std::uint32_t)>
bool callMathNoise(MathVM& vm, const MathInstruction&)
{
    MathRegister& reg = vm.top();
    vm.castInt(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k] = MathValue::ofReal(F(static_cast<std::uint32_t>(reg.lanes[k].payload)));
    return true;
}

double uniformNoise(std::uint32_t n)
{
    return noiseUnit(noiseHash(n));
}

// The alignment of one rest reading and turn; rebuilt only when they change from lane to lane.
class GSensorAlignment
{
public:
    const MathQuaternion& rotationFor(double cx, double cy, double cz, double r)
    {
        // A NaN never compares equal, so it always rebuilds.
        if (!(cx == m_cx && cy == m_cy && cz == m_cz && r == m_r))
        {
            m_cx = cx;
            m_cy = cy;
            m_cz = cz;
            m_r = r;
            const MathQuaternion align = rotationBetween({cx, cy, cz}, {0, 0, 1}, {0, 0, 0});
            m_rotation = multiplyQuaternions({std::cos(r / 2), 0, 0, std::sin(r / 2)}, align);
        }
        return m_rotation;
    }

private:
    double m_cx = 0;
    double m_cy = 0;
    double m_cz = 0;
    double m_r = 0;
    MathQuaternion m_rotation;
};

template<double MathVector3::*Component>
bool callMathGCorrect(MathVM& vm, const MathInstruction&)
{
    MathCallArguments args(vm, 7);
    args.castAllReal();
    GSensorAlignment alignment;
    const auto value = [&args](std::size_t argument, std::int64_t lane)
    { return args[argument].lanes[lane].asReal(); };
    for (std::int64_t k = 0; k < args.lanes(); ++k)
    {
        const MathQuaternion& q = alignment.rotationFor(value(3, k), value(4, k), value(5, k), value(6, k));
        const MathVector3 corrected = rotateVector(q, {value(0, k), value(1, k), value(2, k)});
        args[0].lanes[k] = MathValue::ofReal(corrected.*Component);
    }
    return args.popAllButFirst();
}

double haversineMetres(double lon1, double lat1, double lon2, double lat2)
{
    const double p = std::sin((lat2 - lat1) * 0.5);
    const double q = std::sin((lon2 - lon1) * 0.5);
    const double a = std::cos(lat1) * std::cos(lat2) * q * q + p * p;
    return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * 6371072;
}

bool callMathHaversineMetres(MathVM& vm, const MathInstruction&)
{
    MathCallArguments args(vm, 4);
    args.castAllReal();
    for (std::int64_t k = 0; k < args.lanes(); ++k)
        args[0].lanes[k] =
            MathValue::ofReal(haversineMetres(args[0].lanes[k].asReal(), args[1].lanes[k].asReal(),
                                              args[2].lanes[k].asReal(), args[3].lanes[k].asReal()));
    return args.popAllButFirst();
}

using MathGeoPoint = std::array<double, 2>;

// The call's longitude and latitude one sample before the block, from its arguments run there.
bool haversinePointBefore(MathVM& vm, std::size_t call, std::int64_t start, MathGeoPoint& point)
{
    const std::optional<MathArgumentSpan> span = vm.program()->argumentSpan(call);
    if (!span || !vm.seekSample(start - 1))
        return false;
    bool ran = false;
    {
        MathVariableScope variables(vm);
        MathRegister limit;
        ran = vm.runRangeAndPop(*span, limit, 1);
        if (ran)
            for (std::size_t i = 2; i-- > 0;)
            {
                vm.castReal(vm.top());
                point[i] = vm.top().lanes[0].asReal();
                vm.pop();
            }
    }
    vm.seekSample(start);
    return ran;
}

// Each lane's step from the sample before; the state carries the last point to the next block so
// that only a block out of order runs the arguments again.
bool callMathHaversineDelta(MathVM& vm, const MathInstruction& call)
{
    MathCallArguments args(vm, 3);
    args.castAllReal();
    MathProgram& program = *vm.program();
    const auto at = static_cast<std::size_t>(&call - program.instructions().data());
    CallSiteState& state = program.callSiteState(at);
    const std::int64_t start = vm.blockStartIndex();
    MathRegister& lon = args[0];
    const MathRegister& lat = args[1];
    const MathRegister& limit = args[2];
    MathGeoPoint previous{lon.lanes[0].asReal(), lat.lanes[0].asReal()};
    if (start != 0 && start == state.lastIndex + 1)
        previous = {state.lastValue, state.secondValue};
    else if (start != 0 && !haversinePointBefore(vm, at, start, previous))
        return false;
    for (std::int64_t k = 0; k < lon.count; ++k)
    {
        const MathGeoPoint here{lon.lanes[k].asReal(), lat.lanes[k].asReal()};
        const double d = haversineMetres(previous[0], previous[1], here[0], here[1]);
        lon.lanes[k] = MathValue::ofReal(d > limit.lanes[k].asReal() ? 0.0 : d);
        previous = here;
    }
    lon.uniform = false;
    state.lastIndex = start + lon.count - 1;
    state.lastValue = previous[0];
    state.secondValue = previous[1];
    return args.popAllButFirst();
}

} // namespace

void registerSensorMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"gps_haversine_metres(lon1, lat1, lon2, lat2)", &callMathHaversineMetres},
        {"gps_haversine_delta(lon, lat, limit)", &callMathHaversineDelta},
        {"noise(x)", &callMathNoise<uniformNoise>},
        {"noise_gaussian(x)", &callMathNoise<gaussianNoise>},
        {"g_correct_x(x, y, z, cx, cy, cz, r)", &callMathGCorrect<&MathVector3::x>},
        {"g_correct_y(x, y, z, cx, cy, cz, r)", &callMathGCorrect<&MathVector3::y>},
        {"g_correct_z(x, y, z, cx, cy, cz, r)", &callMathGCorrect<&MathVector3::z>},
    });
}

} // namespace ryn
