// ECU wire protocol costs per operation, each beside its reference: a 64-byte extended read
// (encode, check, decode) against copying the frame and its XOR loop; checking a block's CRC-16
// against the bare CRC; handing a 64-byte block to 1,000 listeners against the brute-force
// overlap loop. Ours and the reference alternate round by round; wall and CPU time are both
// given, and the ratios again from fresh processes (median and worst).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_pairtable.h"
#include "ulvocom_datalistener.h"
#include "ulvocom_protocols.h"

#include "ulvo_crc16.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

using namespace ulvocom;

namespace
{
using Pair = ryn::bench::PassPair;
using ryn::bench::median;

constexpr int kOperations = 20000;
constexpr int kRounds = 15;

void keep(std::uint64_t value)
{
    asm volatile("" : : "r"(value) : "memory");
}

// Hands the address to an empty asm that may touch memory. The compiler must therefore have
// written the bytes behind it and must read them afresh afterwards.
template<class T>
void keepPointer(T* pointer)
{
    asm volatile("" : : "r"(pointer) : "memory");
}

// The operation that extendedAnswer replies to; address and byte count here must agree with the
// frame built there.
Operation extendedRead()
{
    Operation op;
    op.type = optype::kRead;
    op.setAddress(0x2000);
    op.ref.byteCount = 64;
    return op;
}

// 68 bytes: 0x36, the address 0x2000 high byte first, 64 data bytes and the XOR of these 67. The
// checksum is computed before it is appended, so it doesn't cover itself.
std::vector<std::uint8_t> extendedAnswer()
{
    std::vector<std::uint8_t> answer{0x36, 0x20, 0x00};
    for (int i = 0; i < 64; ++i)
        answer.push_back(std::uint8_t(i * 13));
    answer.push_back(frames::xorOf(answer));
    return answer;
}

// Each pass does kOperations of its work.
Pair interleaved(const std::function<void()>& ours, const std::function<void()>& reference)
{
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e9 / kOperations);
}

Pair extendedRead64()
{
    const auto& d = protocolDescriptor(1);
    Operation op = extendedRead();
    const auto answer = extendedAnswer();
    std::vector<std::uint8_t> command;
    // Must hold the whole answer, now 68 bytes; a longer read needs a larger array, as memcpy
    // below goes by the answer's size.
    std::uint8_t frame[80];
    return interleaved(
        [&]
        {
            std::uint64_t accepted = 0;
            for (int i = 0; i < kOperations; ++i)
            {
                // The full path of one read: encodeCommand fills command, a validator made for
                // this op checks the answer against it, and decodeResponse puts the data into op.
                // Making the validator is part of the cost, unlike in blockCrc. op and command are
                // reused from round to round.
                d.protocol->encodeCommand(d, command, op);
                accepted += d.protocol->responseValidator(d, op)(command, answer);
                d.protocol->decodeResponse(d, op, answer);
                keepPointer(op.answerData.data());
            }
            keep(accepted);
        },
        [&]
        {
            std::uint64_t sum = 0;
            for (int i = 0; i < kOperations; ++i)
            {
                std::memcpy(frame, answer.data(), answer.size());
                // Without this the compiler could take the XOR straight from answer and leave out
                // the copy.
                keepPointer(frame);
                std::uint8_t x = 0;
                // Stops one byte early, so the checksum at the end isn't part of the XOR.
                for (std::size_t j = 0; j + 1 < answer.size(); ++j)
                    x ^= frame[j];
                sum += x;
            }
            keep(sum);
        });
}

std::vector<std::uint8_t> crcBlock()
{
    std::vector<std::uint8_t> block(256);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i * 7);
    // Computed while the block still holds only its 256 data bytes. The two bytes pushed next go
    // high byte first: 0x1234 would be stored as 0x12, 0x34.
    const std::uint16_t crc = ulvo::crc16(block.data(), std::uint32_t(block.size()));
    block.push_back(std::uint8_t(crc >> 8));
    block.push_back(std::uint8_t(crc));
    return block;
}

Pair blockCrc()
{
    const auto& d = protocolDescriptor(0);
    Operation op;
    op.type = optype::kNextBlock;
    op.checksum = checksumkind::kCrc16;
    op.ref.byteCount = 256;
    auto block = crcBlock();
    // Made once, outside the passes, so that only the check itself is timed against the bare CRC.
    const auto validate = d.protocol->responseValidator(d, op);
    const std::vector<std::uint8_t> command{'G'};
    return interleaved(
        [&]
        {
            std::uint64_t accepted = 0;
            for (int i = 0; i < kOperations; ++i)
            {
                // Makes the block look changed in each round; otherwise the compiler could compute
                // a check of constant bytes once and reuse it. The reference does the same.
                keepPointer(block.data());
                accepted += validate(command, block);
            }
            keep(accepted);
        },
        [&]
        {
            std::uint64_t sum = 0;
            for (int i = 0; i < kOperations; ++i)
            {
                keepPointer(block.data());
                sum += ulvo::crc16(block.data(), 256);
            }
            keep(sum);
        });
}

// Keeps the same 1,000 listeners twice, in the table and in a plain list, so both ways have the
// same deliveries to make. The entries hold this object's address as their receiver, so it must
// not be copied or moved once built.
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
            // Addresses run from 0x1000 to 0x2FFF and lengths from 1 to 4, so listeners may
            // straddle two blocks or reach a little past 0x3000.
            e.address = 0x1000 + std::uint32_t(random() % 8192);
            e.length = 1 + random() % 4;
            e.tag = i;
            table.add(e);
            entries.push_back(e);
        }
    }

    void dispatchThroughTable()
    {
        std::uint32_t start = 0x1000;
        for (int i = 0; i < kOperations; ++i)
        {
            table.dispatch({start, 64, 0}, block.data(), nullptr);
            // Walks 128 adjoining blocks from 0x1000 and starts over after 0x2FC0, so the whole
            // listener range is covered. The brute-force loop must step the same way to do equal
            // work.
            start = start + 64 >= 0x3000 ? 0x1000 : start + 64;
        }
        keep(delivered);
    }

    // Every listener tested against the block, as a table without an index would.
    void dispatchBruteForce()
    {
        std::uint32_t start = 0x1000;
        for (int i = 0; i < kOperations; ++i)
        {
            for (const auto& e : entries)
            {
                // The shared part as a half-open range. For a block at 0x1000 and a listener of 4
                // bytes at 0x103E, from is 0x103E and to is 0x1040: two bytes, starting at offset
                // 62 of the block. Ranges that only touch give from == to and no delivery.
                const std::uint32_t from = std::max(start, e.address);
                const std::uint32_t to = std::min(start + 64, e.address + e.length);
                if (from < to)
                {
                    DataListenerDelivery d{e.tag, from, to - from, 0, block.data() + (from - start)};
                    e.callback(e.receiver, d, nullptr);
                }
            }
            start = start + 64 >= 0x3000 ? 0x1000 : start + 64;
        }
        keep(delivered);
    }
};

// Both passes refer to the local listeners, which works because they are run before interleaved
// returns.
Pair dispatch1000()
{
    Listeners listeners;
    return interleaved([&] { listeners.dispatchThroughTable(); }, [&] { listeners.dispatchBruteForce(); });
}

// measure is called only when a row is printed. name labels the ratios of a fresh process, what
// the row in the main table.
struct Row
{
    const char* name;
    const char* what;
    std::function<Pair()> measure;
    // Largest ratio ours / reference allowed.
    double goal;
};

const std::vector<Row>& rows()
{
    // The goals differ in kind: the CRC check may add a tenth to the bare CRC, while the table has
    // to beat the brute-force loop five times over.
    static const std::vector<Row> all = {
        {"read64", "64-byte extended read vs memcpy + XOR", extendedRead64, 4},
        {"crc", "block CRC-16 check vs bare CRC-16", blockCrc, 1.1},
        {"dispatch", "64-byte block to 1,000 listeners vs brute force", dispatch1000, 0.2},
    };
    return all;
}

int freshRound()
{
    for (const Row& row : rows())
        ryn::bench::printFreshRatios(row.name, row.measure());
    return 0;
}

void printRow(const Row& row)
{
    ryn::bench::printPairRows(row.what, row.measure(), row.goal, {48, 1, 3, 2});
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the report, which starts fresh processes: without this return each of them
    // would start more.
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    std::printf("ns per operation, median of %d interleaved rounds of %d:\n  %-48s %-4s %10s %10s %8s %6s\n",
                kRounds, kOperations, "figure", "time", "ours", "reference", "ratio", "goal");
    for (const Row& row : rows())
        printRow(row);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
