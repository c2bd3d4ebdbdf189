// ECU wire protocol costs per operation, each beside its reference in the same run: a 64-byte
// extended read (encode, check, decode) against copying the frame and its XOR loop; checking a
// block's CRC-16 against the bare CRC; handing a 64-byte block to 1,000 listeners against the
// brute-force overlap loop.
#include "ulvocom_datalistener.h"
#include "ulvocom_protocols.h"

#include "ulvo_crc16.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

using namespace ulvocom;

namespace
{
Operation extendedRead()
{
    Operation op;
    op.type = optype::kRead;
    op.setAddress(0x2000);
    op.ref.byteCount = 64;
    return op;
}

std::vector<std::uint8_t> extendedAnswer()
{
    std::vector<std::uint8_t> answer{0x36, 0x20, 0x00};
    for (int i = 0; i < 64; ++i)
        answer.push_back(std::uint8_t(i * 13));
    answer.push_back(frames::xorOf(answer));
    return answer;
}

void ExtendedRead64(benchmark::State& state)
{
    const auto& d = protocolDescriptor(1);
    Operation op = extendedRead();
    const auto answer = extendedAnswer();
    std::vector<std::uint8_t> command;
    for (auto _ : state)
    {
        d.protocol->encodeCommand(d, command, op);
        const bool ok = d.protocol->responseValidator(d, op)(command, answer);
        d.protocol->decodeResponse(d, op, answer);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(op.answerData.data());
    }
}

void ExtendedRead64Reference(benchmark::State& state)
{
    const auto answer = extendedAnswer();
    std::uint8_t frame[80];
    for (auto _ : state)
    {
        std::memcpy(frame, answer.data(), answer.size());
        benchmark::DoNotOptimize(frame);
        std::uint8_t x = 0;
        for (std::size_t i = 0; i + 1 < answer.size(); ++i)
            x ^= frame[i];
        benchmark::DoNotOptimize(x);
    }
}

std::vector<std::uint8_t> crcBlock()
{
    std::vector<std::uint8_t> block(256);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i * 7);
    const std::uint16_t crc = ulvo::crc16(block.data(), std::uint32_t(block.size()));
    block.push_back(std::uint8_t(crc >> 8));
    block.push_back(std::uint8_t(crc));
    return block;
}

void BlockCrcValidation(benchmark::State& state)
{
    const auto& d = protocolDescriptor(0);
    Operation op;
    op.type = optype::kNextBlock;
    op.checksum = checksumkind::kCrc16;
    op.ref.byteCount = 256;
    const auto block = crcBlock();
    const auto validate = d.protocol->responseValidator(d, op);
    const std::vector<std::uint8_t> command{'G'};
    for (auto _ : state)
        benchmark::DoNotOptimize(validate(command, block));
}

void BlockCrcReference(benchmark::State& state)
{
    const auto block = crcBlock();
    for (auto _ : state)
        benchmark::DoNotOptimize(ulvo::crc16(block.data(), 256));
}

struct Listeners
{
    std::vector<DataListenerEntry> entries;
    DataListenerTable table;
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(64);
    std::uint64_t delivered = 0;

    static void callback(void* receiver, const DataListenerDelivery& d, void*)
    {
        static_cast<Listeners*>(receiver)->delivered += d.length;
    }

    Listeners()
    {
        std::mt19937 random(1000);
        for (int i = 0; i < 1000; ++i)
        {
            DataListenerEntry e;
            e.receiver = this;
            e.callback = &Listeners::callback;
            e.address = 0x1000 + std::uint32_t(random() % 8192);
            e.length = 1 + random() % 4;
            e.tag = i;
            table.add(e);
            entries.push_back(e);
        }
    }
};

Listeners& listeners()
{
    static Listeners l;
    return l;
}

void Dispatch1000(benchmark::State& state)
{
    auto& l = listeners();
    std::uint32_t start = 0x1000;
    for (auto _ : state)
    {
        l.table.dispatch({start, 64, 0}, l.block.data(), nullptr);
        start = start + 64 >= 0x3000 ? 0x1000 : start + 64;
    }
    benchmark::DoNotOptimize(l.delivered);
}

// Every listener tested against the block, as a table without an index would.
void DispatchBruteForce(benchmark::State& state)
{
    auto& l = listeners();
    std::uint32_t start = 0x1000;
    for (auto _ : state)
    {
        for (const auto& e : l.entries)
        {
            const std::uint32_t from = std::max(start, e.address);
            const std::uint32_t to = std::min(start + 64, e.address + e.length);
            if (from < to)
            {
                DataListenerDelivery d{e.tag, from, to - from, 0, l.block.data() + (from - start)};
                e.callback(e.receiver, d, nullptr);
            }
        }
        start = start + 64 >= 0x3000 ? 0x1000 : start + 64;
    }
    benchmark::DoNotOptimize(l.delivered);
}
} // namespace

// Each figure beside its reference, interleaved.
BENCHMARK(ExtendedRead64);
BENCHMARK(ExtendedRead64Reference);
BENCHMARK(BlockCrcValidation);
BENCHMARK(BlockCrcReference);
BENCHMARK(Dispatch1000);
BENCHMARK(DispatchBruteForce);
