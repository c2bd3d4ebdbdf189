// Logger setups queue long value lists over the ECU link: 1,000 values written by one value
// transaction against an engine that answers at once, interleaved with a plain loop posting the
// same 1,000 write requests to that engine, per value. The same figures follow over fresh
// processes, median and worst.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "ecu/fake_mediator.h"
#include "ulvocom_ecuvaluetransactions.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"

#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int kValues = 1000;

class ValueBench
{
public:
    ValueBench()
    {
        auto region = std::make_unique<ulvocom::Region>(m_definition.get());
        region->setSized({0, 1, 0}, 0x100, 1);
        region->setChecksumType(ulvocom::Region::kNoChecksum);
        m_definition->addRegion(std::move(region));
        m_item = m_definition
                     ->addItem(std::make_unique<ulvocom::Parameter>(m_definition.get(), L"Limit",
                                                                    ulvocom::EcuDataRef{0x30, 2, 0}))
                     .asEcuObject();
        m_mediator.ecuObject->setOrt(m_definition);
        m_mediator.ecuObject->createCalibration();
        for (int i = 0; i < kValues; ++i)
            m_values.push_back(ulvocom::Var::fromUnsigned(std::uint64_t(i), m_item->valueType()));
    }

    void transactionPass()
    {
        m_mediator.engine()->forget();
        const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteValues> t{
            new ulvocom::EcuWriteValues(m_item, m_values, kValues, 0, 0)};
        ryn::ecutest::CallerRecord caller;
        m_mediator.runTransaction(ulvocom::EcuTransactionPtr(t.get()), caller.signals);
        m_mediator.engine()->pump();
        m_lastResult = t->result();
    }
    void plainPass()
    {
        m_mediator.engine()->forget();
        ulvocom::Ecu& ecu = *m_mediator.ecuObject;
        for (const ulvocom::Var& value : m_values)
        {
            const ulvocom::RequestId id =
                ecu.createWriteRequest(m_item->dataRef(), m_item->extractRaw(value), m_item->rawMask(), 0, 0);
            ecu.comms().setRequestSignals(id, ulvocom::EcuOperationSignals());
        }
        m_mediator.engine()->pump();
    }
    ulvocom::EcuError lastResult() const { return m_lastResult; }

private:
    ryn::ecutest::FakeMediator m_mediator;
    ulvocom::OrtPtr m_definition{new ulvocom::Ort};
    ulvocom::EcuObject* m_item = nullptr;
    std::vector<ulvocom::Var> m_values;
    ulvocom::EcuError m_lastResult = 1;
};

void figure(bool fresh, const std::string& name, double value)
{
    if (fresh)
        ryn::bench::printFreshFigure(name.c_str(), value);
}

void measure(bool fresh)
{
    ValueBench bench;
    const auto pair = ryn::bench::interleavedPasses([&] { bench.transactionPass(); },
                                                    [&] { bench.plainPass(); }, 21, 1e9 / kValues);
    const double oursWall = ryn::bench::median(pair.ours, false);
    const double oursCpu = ryn::bench::median(pair.ours, true);
    const double plainWall = ryn::bench::median(pair.reference, false);
    const double plainCpu = ryn::bench::median(pair.reference, true);
    if (!fresh)
        std::printf(
            "1,000 values: transaction %.0f ns/value wall, %.0f CPU; plain posting %.0f wall, %.0f CPU; "
            "ratio %.2f wall, %.2f CPU (goal <= 4, <= 20000 ns/value); result %u\n",
            oursWall, oursCpu, plainWall, plainCpu, oursWall / plainWall, oursCpu / plainCpu,
            unsigned(bench.lastResult()));
    figure(fresh, "transaction_wall_ns", oursWall);
    figure(fresh, "transaction_cpu_ns", oursCpu);
    figure(fresh, "plain_wall_ns", plainWall);
    figure(fresh, "plain_cpu_ns", plainCpu);
    figure(fresh, "ratio_wall", oursWall / plainWall);
    figure(fresh, "ratio_cpu", oursCpu / plainCpu);
}

void freshRound()
{
    measure(true);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!wxInitialize())
        return 1;
    ryn::bench::exitAfterFreshRound(argc, argv, freshRound);
    measure(false);
    ryn::bench::printFreshReport("value transaction against plain posting (wall and CPU)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
