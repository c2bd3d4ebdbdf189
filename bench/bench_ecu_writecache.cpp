// Dragging a map knob writes hundreds of cells a second from the GUI thread under the write
// cache's lock: 10,000 one-byte writes at random addresses of a 64 KiB window merged by the cache,
// interleaved with the same writes put into a plain std::map, then the engine's side of the
// merged blocks (handing out each operation and taking its answer), per operation.
// The same figures follow over fresh processes, median and worst.
#include "bench_measured.h"
#include "ulvocom_commsfactory.h"
#include "ulvocom_ecumediator.h"
#include "ulvocom_ulvocomms.h"
#include "ulvocom_writecache.h"

#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kWrites = 10000;
constexpr std::uint32_t kWindow = 0x10000;

class IdleFactory : public ulvocom::UlvoCommsFactory
{
public:
    IdleFactory() : UlvoCommsFactory(ulvocom::ConnectionDescription{"idle", 0, 0, 0, 0}) {}
    // The engine is never connected: the cache is driven by hand.
    std::unique_ptr<ulvocom::comms::Port> createPort() override { return nullptr; }
};

class SilentMediator : public ulvocom::IEcuMediator
{
public:
    std::shared_ptr<ulvo::PortTrafficListener> commsMonitor() override { return nullptr; }
    void requestData(std::uint32_t, const ulvocom::Operation&) override {}
    void progress(std::uint32_t, double) override {}
    void requestCompleted(std::uint32_t, ulvocom::EcuError) override {}
    void message(std::uint32_t, const ulvo::String&, int) override {}
    void requestFailed(std::uint32_t, ulvocom::EcuError) override {}
    void statusChanged(std::uint32_t) override {}
    std::uint32_t nextRequestId() override { return ++lastId; }
    std::shared_ptr<ulvo::logging::Logger> logger() override { return nullptr; }
    void setOrt(const ulvocom::OrtPtr&) override {}
    void transactionComplete(void*, bool) override {}
    void removeTransaction(void*) override {}
    void changeBaudRate(std::int32_t) override {}
    void showMessage(void*, const ulvo::String&, int) override {}

    std::uint32_t lastId = 0;
};

struct CellWrite
{
    std::uint32_t address;
    std::uint8_t value;
};

class WriteCacheBench
{
public:
    WriteCacheBench()
    {
        ulvocom::CommsConstruction record;
        record.mediator = &m_mediator;
        m_engine = std::make_unique<ulvocom::comms::UlvoComms>(record, std::make_shared<IdleFactory>());
        ulvocom::ProtocolDescriptor binding = ulvocom::protocolDescriptor(1);
        binding.maxReadSize = 8;
        binding.maxWriteSize = 8;
        m_engine->gateway().setProtocol(binding);
        std::mt19937 random(167);
        for (int i = 0; i < kWrites; ++i)
            m_writes.push_back({std::uint32_t(0x40000 + random() % kWindow), std::uint8_t(random())});
    }

    void cachePass()
    {
        m_cache = std::make_unique<ulvocom::comms::WriteCache>(*m_engine);
        for (const CellWrite& w : m_writes)
            m_cache->write(ulvocom::EcuDataRef{std::int32_t(w.address), 1, 0}, &w.value);
    }
    void mapPass()
    {
        std::map<std::uint32_t, std::uint8_t> cells;
        for (const CellWrite& w : m_writes)
            cells[w.address] = w.value;
        m_mapSize = cells.size();
    }
    // Every operation of the merged writes handed out and answered; the count of operations.
    std::size_t drain()
    {
        std::size_t operations = 0;
        ulvocom::Operation op;
        while (m_cache->fillOperation(op))
        {
            op.result = 0;
            bool resend = false;
            m_cache->onResponse(op, resend);
            op.data.clear();
            ++operations;
        }
        return operations;
    }

    std::size_t mapSize() const { return m_mapSize; }

private:
    SilentMediator m_mediator;
    std::unique_ptr<ulvocom::comms::UlvoComms> m_engine;
    std::unique_ptr<ulvocom::comms::WriteCache> m_cache;
    std::vector<CellWrite> m_writes;
    std::size_t m_mapSize = 0;
};

void measure(bool fresh)
{
    WriteCacheBench bench;
    const auto pair = ryn::bench::interleavedPasses([&] { bench.cachePass(); }, [&] { bench.mapPass(); }, 21,
                                                    1e9 / kWrites);
    const ryn::bench::PairMedians medians = ryn::bench::pairMedians(pair);

    std::vector<ryn::bench::PassTimes> drains;
    std::size_t operations = 0;
    for (int round = 0; round < 21; ++round)
    {
        bench.cachePass();
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ryn::bench::processCpuSeconds();
        operations = bench.drain();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drains.push_back({wall * 1e9 / double(operations),
                          (ryn::bench::processCpuSeconds() - cpu) * 1e9 / double(operations)});
    }
    const double drainWall = ryn::bench::median(drains, false);
    const double drainCpu = ryn::bench::median(drains, true);
    if (!fresh)
    {
        std::printf(
            "10,000 one-byte writes in 64 KiB: cache %.1f ns/write wall, %.1f CPU; std::map %.1f wall, "
            "%.1f CPU (%zu cells); ratio %.2f wall, %.2f CPU (goal <= 3)\n",
            medians.oursWall, medians.oursCpu, medians.referenceWall, medians.referenceCpu, bench.mapSize(),
            medians.ratioWall(), medians.ratioCpu());
        std::printf("fill and answer: %.1f ns/operation wall, %.1f CPU over %zu operations (goal <= 1000)\n",
                    drainWall, drainCpu, operations);
    }
    ryn::bench::freshPairFigures(fresh, {"write_cache", "write_map", "write_ratio", "_ns"}, medians);
    ryn::bench::freshFigure(fresh, "operation_wall_ns", drainWall);
    ryn::bench::freshFigure(fresh, "operation_cpu_ns", drainCpu);
}

} // namespace

int main(int argc, char** argv)
{
    if (!wxInitialize())
        return 1;
    return ryn::bench::measureHereAndFresh(argc, argv, "write cache merges and operations (wall and CPU)",
                                           measure);
}
