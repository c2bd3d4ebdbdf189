// The communications engine's cost per operation: 4-byte extended reads, batched and single,
// queued to the engine on a port that answers at once, against a plain loop that encodes,
// "sends" to the same port and decodes. The user waits from queuing to the last answer, so
// that is what is timed, our passes and the reference's taken in turn. Also the queue-to-answer
// time of single operations (median and 99th percentile). Then one register read at a time
// through the engine over a pseudo-terminal against the same exchange on a bare serial port.
// The same figures follow over fresh processes, median and worst.
#include "bench_eventloop.h"
#include "bench_instantecu.h"
#include "bench_measured.h"
#include "pty_peer.h"

#include "ulvocom_commsfactory.h"
#include "ulvocom_ecumediator.h"
#include "ulvocom_ort.h"
#include "ulvocom_portadapters.h"
#include "ulvocom_ulvocomms.h"

#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kOperations = 4000;

// Answers extended reads of four bytes from its own memory, the moment they are written.
class AnsweringPort : public ryn::bench::InstantPort
{
public:
    ulvocom::EcuError read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                           ulvo::PortCanRunChecker&) override
    {
        const std::uint32_t n = std::min<std::uint32_t>(count, std::uint32_t(m_out.size()));
        std::copy_n(m_out.begin(), n, buffer);
        m_out.erase(m_out.begin(), m_out.begin() + n);
        if (bytesRead)
            *bytesRead = n;
        return n == count ? 0 : 0x4002000;
    }
    ulvocom::EcuError readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                 ulvo::PortCanRunChecker& checker) override
    {
        const std::size_t start = buffer.size();
        buffer.resize(start + count);
        std::uint32_t got = 0;
        const auto result = read(buffer.data() + start, count, &got, checker);
        buffer.resize(start + got);
        return result;
    }
    ulvocom::EcuError writeVector(const std::vector<std::uint8_t>& data) override
    {
        // Short reads (two bytes, the idle poll) and extended reads of four bytes (three).
        for (std::size_t i = 0; i < data.size();)
        {
            if (data[i] >= 0x80)
            {
                const std::uint8_t reply[4] = {data[i], data[i + 1], 0, 0};
                m_out.insert(m_out.end(), reply, reply + 4);
                i += 2;
                continue;
            }
            const std::uint8_t reply[7] = {data[i], data[i + 1], data[i + 2], 1, 2, 3, 4};
            std::uint8_t check = 0;
            for (const std::uint8_t b : reply)
                check ^= b;
            m_out.insert(m_out.end(), reply, reply + 7);
            m_out.push_back(check);
            i += 3;
        }
        return 0;
    }
    void purgeInput() override { m_out.clear(); }
    void settle(std::uint32_t, bool, ulvo::PortCanRunChecker&) override { m_out.clear(); }

private:
    std::deque<std::uint8_t> m_out;
};

class InstantFactory : public ulvocom::UlvoCommsFactory
{
public:
    InstantFactory() : UlvoCommsFactory(ulvocom::ConnectionDescription{"instant", 0, 0, 0, 0}) {}
    std::unique_ptr<ulvocom::comms::Port> createPort() override { return std::make_unique<AnsweringPort>(); }
};

ulvocom::Operation readAt(std::uint32_t i, bool batchable)
{
    ulvocom::Operation op;
    op.type = ulvocom::optype::kRead;
    op.ref = ulvocom::EcuDataRef{std::int32_t(0x100 + 4 * (i % 64)), 4, 0};
    op.forceExtended = true;
    op.batchable = batchable;
    return op;
}

class ReadsRequest : public ulvocom::comms::UlvoCommsRequest
{
public:
    ReadsRequest(ulvocom::comms::UlvoComms& engine, bool batchable, std::vector<double>* latencies)
        : UlvoCommsRequest(engine), m_batchable(batchable), m_latencies(latencies)
    {
    }
    bool fillOperation(ulvocom::Operation& op) override
    {
        if (m_next >= kOperations)
            return false;
        op.ref = ulvocom::EcuDataRef{std::int32_t(0x100 + 4 * (m_next % 64)), 4, 0};
        op.type = ulvocom::optype::kRead;
        op.forceExtended = true;
        op.batchable = m_batchable;
        op.block = std::int32_t(m_next % 16);
        m_filled[m_next % 16] = Clock::now();
        ++m_next;
        return true;
    }
    void onResponse(ulvocom::Operation& op, bool&) override
    {
        if (m_latencies)
            m_latencies->push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - m_filled[std::size_t(op.block)])
                    .count());
        if (++m_answered == kOperations)
        {
            *finished = true;
            complete(0);
        }
    }
    bool hasOperationToSend() override { return m_next < kOperations; }

    // The engine deletes a request after it completed.
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);

private:
    bool m_batchable;
    std::vector<double>* m_latencies;
    std::uint32_t m_next = 0;
    std::uint32_t m_answered = 0;
    Clock::time_point m_filled[16];
};

struct EngineBench
{
    EngineBench()
    {
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<ulvocom::comms::UlvoComms>(record, factory);
        definition->setProtocol(ulvocom::OrtProtocolReference{1, 4, 4});
        engine->connect();
        ryn::bench::runEventsUntil([this] { return engine->gateway().isOpen(); });
        engine->onZorAzainitionLoaded(definition.get());
    }
    ~EngineBench() { engine->disconnect(1); }

    void pass(bool batched, std::vector<double>* latencies)
    {
        auto request = std::make_unique<ReadsRequest>(*engine, batched, latencies);
        const std::shared_ptr<bool> finished = request->finished;
        engine->enqueue(std::move(request), ulvocom::comms::UlvoComms::Queue::Normal);
        ryn::bench::runEventsUntil([finished] { return *finished; });
    }

    ryn::bench::CountingMediator mediator;
    std::shared_ptr<InstantFactory> factory = std::make_shared<InstantFactory>();
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    std::unique_ptr<ulvocom::comms::UlvoComms> engine;
};

void referencePass()
{
    static AnsweringPort port;
    const ulvocom::ProtocolDescriptor& d = ulvocom::protocolDescriptor(1);
    std::vector<std::uint8_t> command;
    std::vector<std::uint8_t> answer;
    ulvo::PortCanRunCheckerAlways always;
    for (std::uint32_t i = 0; i < kOperations; ++i)
    {
        ulvocom::Operation op = readAt(i, false);
        command.clear();
        d.protocol->encodeCommand(d, command, op);
        port.writeVector(command);
        answer.clear();
        port.readAppend(answer, d.protocol->responseLength(d, op), always);
        const auto check = d.protocol->responseValidator(d, op);
        if (!check || check(command, answer))
            d.protocol->decodeResponse(d, op, answer);
        benchmark::DoNotOptimize(op.answerData.data());
    }
}

class PtyFactory : public ulvocom::UlvoCommsFactory
{
public:
    explicit PtyFactory(std::string device)
        : UlvoCommsFactory(ulvocom::ConnectionDescription{"pty", 0, 0, 0, 115200}),
          m_device(std::move(device))
    {
    }
    std::unique_ptr<ulvocom::comms::Port> createPort() override
    {
        return std::make_unique<ulvocom::comms::PortAdapterSerial>(ulvo::String(m_device), settings());
    }
    static ulvo::SerialSettings settings()
    {
        ulvo::SerialSettings s;
        s.baudRate = 115200;
        return s;
    }

private:
    std::string m_device;
};

// Reads one register and completes.
class OneReadRequest : public ulvocom::comms::UlvoCommsRequest
{
public:
    using UlvoCommsRequest::UlvoCommsRequest;
    bool fillOperation(ulvocom::Operation& op) override
    {
        if (m_filled)
            return false;
        m_filled = true;
        op.type = ulvocom::optype::kRead;
        op.ref = ulvocom::EcuDataRef{0x10, 2, 0};
        return true;
    }
    void onResponse(ulvocom::Operation& op, bool&) override
    {
        *finished = true;
        complete(op.result);
    }
    bool hasOperationToSend() override { return !m_filled; }

    std::shared_ptr<bool> finished = std::make_shared<bool>(false);

private:
    bool m_filled = false;
};

ryn::bench::PassPair ptyRoundTrips()
{
    constexpr int kTrips = 300;
    ryn::sim::PtyPeer peer;
    peer.serve(2,
               [](const std::vector<std::uint8_t>& r) {
                   return std::vector<std::uint8_t>{r[0], r[1], 0x12, 0x34};
               });
    ryn::bench::CountingMediator mediator;
    ulvocom::CommsConstruction record;
    record.mediator = &mediator;
    auto factory = std::make_shared<PtyFactory>(peer.devicePath());
    ulvocom::comms::UlvoComms engine(record, factory);
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    engine.onZorAzainitionLoaded(definition.get());
    engine.connect();
    ryn::bench::runEventsUntil([&] { return engine.gateway().isOpen(); });
    const auto enginePass = [&]
    {
        for (int i = 0; i < kTrips; ++i)
        {
            auto request = std::make_unique<OneReadRequest>(engine);
            const std::shared_ptr<bool> finished = request->finished;
            engine.enqueue(std::move(request), ulvocom::comms::UlvoComms::Queue::Normal);
            ryn::bench::runEventsUntil([finished] { return *finished; });
        }
    };
    const auto rawPass = [&]
    {
        ulvo::RCPtr<ulvo::SerialPort> port(new ulvo::SerialPort(PtyFactory::settings()));
        port->open(peer.devicePath());
        port->setTimeout(200);
        ulvo::PortCanRunCheckerAlways always;
        std::vector<std::uint8_t> answer;
        for (int i = 0; i < kTrips; ++i)
        {
            port->write(std::vector<std::uint8_t>{0xE0, 0x10});
            answer.clear();
            port->readAppend(answer, 4, always);
        }
        port->close();
    };
    // The engine and the bare port take the line in turn: the engine's idle polls pause while
    // it is disconnected, so the bare port's answers are its own.
    ryn::bench::PassPair pair;
    for (int round = 0; round < 7; ++round)
    {
        pair.ours.push_back(ryn::bench::timedPass(enginePass, 1e6 / kTrips));
        engine.disconnect(1);
        pair.reference.push_back(ryn::bench::timedPass(rawPass, 1e6 / kTrips));
        engine.connect();
        ryn::bench::runEventsUntil([&] { return engine.gateway().isOpen(); });
        engine.onZorAzainitionLoaded(definition.get());
    }
    engine.disconnect(1);
    return pair;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// What a pair's line says: the pair, its unit, the names of ours and the reference, the decimals.
struct PairLine
{
    const char* what;
    const char* unit;
    const char* reference;
    int decimals;
};

// The medians of a pair and their ratios, printed as a line in the run, as figures in a fresh round.
void reportPair(bool fresh, const std::string& name, const ryn::bench::PassPair& pair, const PairLine& line)
{
    const ryn::bench::PairMedians m = ryn::bench::pairMedians(pair);
    if (!fresh)
        std::printf("%s: engine %.*f %s wall, %.*f %s CPU; %s %.*f %s wall, %.*f %s CPU; ratio %.2f\n",
                    line.what, line.decimals, m.oursWall, line.unit, line.decimals, m.oursCpu, line.unit,
                    line.reference, line.decimals, m.referenceWall, line.unit, line.decimals, m.referenceCpu,
                    line.unit, m.ratioWall());
    ryn::bench::freshPairFigures(fresh, {name + "_engine", name + "_reference", name + "_ratio", ""}, m);
}

void measure(bool fresh)
{
    EngineBench bench;
    const double perOperation = 1e9 / kOperations;
    for (const bool batched : {true, false})
    {
        const auto pair = ryn::bench::interleavedPasses([&] { bench.pass(batched, nullptr); }, referencePass,
                                                        15, perOperation);
        reportPair(fresh, batched ? "batched_ns_per_op" : "single_ns_per_op", pair,
                   {batched ? "batched reads" : "single reads", "ns/op", "plain loop", 0});
    }
    std::vector<double> latencies;
    for (int i = 0; i < 5; ++i)
        bench.pass(false, &latencies);
    const double latencyMedian = percentile(latencies, 0.5);
    const double latencyP99 = percentile(latencies, 0.99);
    if (!fresh)
    {
        std::printf("queue to answer, single reads: median %.1f us, p99 %.1f us\n", latencyMedian,
                    latencyP99);
        std::printf("failed operations: %u\n", bench.mediator.failures);
    }
    ryn::bench::freshFigure(fresh, "queue_to_answer_median_us", latencyMedian);
    ryn::bench::freshFigure(fresh, "queue_to_answer_p99_us", latencyP99);
    ryn::bench::freshFigure(fresh, "failed_operations", bench.mediator.failures);
    reportPair(fresh, "pty_us_per_trip", ptyRoundTrips(),
               {"register round trip over a pty", "us", "bare port", 1});
}

} // namespace

int main(int argc, char** argv)
{
    if (!wxInitialize())
        return 1;
    ryn::bench::consoleEventLoop();
    return ryn::bench::measureHereAndFresh(argc, argv, "engine reads and pty round trips (wall and CPU)",
                                           measure);
}
