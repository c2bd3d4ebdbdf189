// The maths machine against muParser on the same 10-node expression, (x + 1) * (x - 2) + x * 3,
// over 2048 samples: the machine in 32 blocks of 64 lanes, muParser one evaluation per sample
// and in its bulk mode. Items are samples, so the reports compare as time per sample.
// The toolkit's flags select wide strings; the Debian muParser is built narrow.
#undef _UNICODE
#include <muParser.h>

#include "maths_vm.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int kBenchSamples = 2048;

std::vector<double> benchInputs()
{
    std::vector<double> x(kBenchSamples);
    for (int i = 0; i < kBenchSamples; ++i)
        x[i] = 0.25 * i - 100.0;
    return x;
}

ryn::MathProgram benchProgram()
{
    using ryn::MathOp;
    ryn::MathProgram program;
    auto real = [&](double v) { program.append(MathOp::Real, std::bit_cast<std::uint64_t>(v)); };
    auto x = [&] { program.append(MathOp::Argument, 0); };
    x();
    real(1);
    program.append(MathOp::Add);
    x();
    real(2);
    program.append(MathOp::Subtract);
    program.append(MathOp::Multiply);
    x();
    real(3);
    program.append(MathOp::Multiply);
    program.append(MathOp::Add);
    program.link();
    return program;
}

void BM_MathVMExecute(benchmark::State& state)
{
    const std::vector<double> x = benchInputs();
    std::vector<double> out(kBenchSamples);
    ryn::MathProgram program = benchProgram();
    ryn::MathVM vm;
    vm.arguments().resize(1);
    ryn::MathRegister& arg = vm.arguments()[0];
    ryn::MathRegister result;
    for (auto _ : state)
    {
        for (int start = 0; start < kBenchSamples; start += ryn::kMathLanes)
        {
            arg.count = ryn::kMathLanes;
            for (int k = 0; k < ryn::kMathLanes; ++k)
                arg.lanes[k] = ryn::MathValue::ofReal(x[start + k]);
            vm.execute(result, program, ryn::kMathLanes);
            for (int k = 0; k < ryn::kMathLanes; ++k)
                out[start + k] = result.lanes[k].asReal();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchSamples);
}
BENCHMARK(BM_MathVMExecute);

void BM_MuParserEval(benchmark::State& state)
{
    const std::vector<double> x = benchInputs();
    std::vector<double> out(kBenchSamples);
    double variable = 0;
    mu::Parser parser;
    parser.DefineVar("x", &variable);
    parser.SetExpr("(x + 1) * (x - 2) + x * 3");
    for (auto _ : state)
    {
        for (int i = 0; i < kBenchSamples; ++i)
        {
            variable = x[i];
            out[i] = parser.Eval();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchSamples);
}
BENCHMARK(BM_MuParserEval);

void BM_MuParserBulk(benchmark::State& state)
{
    std::vector<double> x = benchInputs();
    std::vector<double> out(kBenchSamples);
    mu::Parser parser;
    parser.DefineVar("x", x.data());
    parser.SetExpr("(x + 1) * (x - 2) + x * 3");
    for (auto _ : state)
    {
        parser.Eval(out.data(), kBenchSamples);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchSamples);
}
BENCHMARK(BM_MuParserBulk);

} // namespace
