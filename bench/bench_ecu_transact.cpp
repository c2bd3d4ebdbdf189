// Logger setups queue long value lists over the ECU link: 1,000 values written by one value
// transaction against an engine that answers at once, interleaved with a plain loop posting the
// same 1,000 write requests to that engine, per value. The same figures follow over fresh
// processes, median and worst.
#include "bench_measured.h"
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

void measure(bool fresh)
{
    ValueBench bench;
    const auto pair = ryn::bench::interleavedPasses([&] { bench.transactionPass(); },
                                                    [&] { bench.plainPass(); }, 21, 1e9 / kValues);
    const ryn::bench::PairMedians medians = ryn::bench::pairMedians(pair);
    if (!fresh)
        std::printf(
            "1,000 values: transaction %.0f ns/value wall, %.0f CPU; plain posting %.0f wall, %.0f CPU; "
            "ratio %.2f wall, %.2f CPU (goal <= 4, <= 20000 ns/value); result %u\n",
            medians.oursWall, medians.oursCpu, medians.referenceWall, medians.referenceCpu,
            medians.ratioWall(), medians.ratioCpu(), unsigned(bench.lastResult()));
    ryn::bench::freshPairFigures(fresh, {"transaction", "plain", "ratio", "_ns"}, medians);
}

} // namespace

int main(int argc, char** argv)
{
    if (!wxInitialize())
        return 1;
    return ryn::bench::measureHereAndFresh(argc, argv,
                                           "value transaction against plain posting (wall and CPU)", measure);
}
