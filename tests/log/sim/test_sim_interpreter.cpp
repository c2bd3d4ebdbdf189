#include "kpd_sim_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{

using ryn::kps::FakeLogger;

struct VmRun
{
    std::uint8_t code;
    std::uint64_t value;
    std::uint8_t type;
};

// Runs program 0 of a setup whose code is `code` (further entries in `entries`).
VmRun vmRun(const std::vector<std::uint8_t>& code, std::vector<std::uint16_t> entries = {0})
{
    kpdtest::KpdSetupBuilder setup;
    setup.triggers = {0};
    kpdtest::KpdTable table;
    table.groups = {{1, 0, {kpdtest::channel("x", 2)}}};
    setup.tables = {table};
    setup.code = code;
    setup.programTable = std::move(entries);
    kpdtest::SimRun sim;
    FakeLogger& logger = sim.load(setup);
    VmRun run{};
    run.code = logger.evaluateProgram(0, run.value, run.type);
    return run;
}

std::vector<std::uint8_t> vmPush64(std::uint64_t v)
{
    std::vector<std::uint8_t> out{22};
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

std::vector<std::uint8_t> vmPushReal(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, 8);
    return vmPush64(bits);
}

std::vector<std::uint8_t> vmCat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

constexpr std::uint64_t kMin64 = std::uint64_t{1} << 63;

struct VmCase
{
    const char* name;
    std::vector<std::uint8_t> code;
    std::uint8_t result;
    std::uint64_t value;
};

TEST(SimInterpreter, InstructionsAndTheirFailures)
{
    const std::vector<std::uint8_t> ret7{3, 7, 1};
    const std::vector<VmCase> cases = {
        {"add", vmCat({{16, 5, 16, 7, 132}, ret7}), 0, 12},
        {"signed division of the most negative value by -1", vmCat({vmPush64(kMin64), {16, 0xFF, 141}, ret7}),
         0, kMin64},
        {"its remainder", vmCat({vmPush64(kMin64), {16, 0xFF, 144}, ret7}), 0, 0},
        {"32-bit division of the most negative value by -1",
         vmCat({{18, 0, 0, 0, 0x80, 16, 0xFF, 168}, ret7}), 0, 0xFFFFFFFF80000000ull},
        {"32-bit remainder", vmCat({{18, 0, 0, 0, 0x80, 16, 0xFF, 170}, ret7}), 0, 0},
        {"division by zero", vmCat({{16, 5, 16, 0, 142}, ret7}), 31, 0},
        {"big-endian bytes", vmCat({{20, 0x12, 0x34, 85, 2}, ret7}), 0, 0x1234},
        {"real to unsigned of NaN", vmCat({vmPushReal(std::nan("")), {68}, ret7}), 0, kMin64},
        {"real to signed out of range", vmCat({vmPushReal(1e300), {69}, ret7}), 0, kMin64},
        {"real to unsigned above 2^63", vmCat({vmPushReal(1.5 * 9223372036854775808.0), {68}, ret7}), 0,
         (std::uint64_t{3} << 62)},
        {"exit has no value", {2, 1}, 0, 0},
        {"return from an empty stack", {3, 7, 1}, 24, 0},
        {"unknown opcode", {12, 1}, 25, 0},
        {"binary operation on one slot", {16, 1, 132, 1}, 24, 0},
        {"fail", {0, 1}, 27, 0},
        {"running off the code", {1}, 26, 0},
        {"endless loop ends at the budget", {8, 0, 1, 1}, 32, 0},
        {"jump outside the code", {5, 0xFC, 1, 1}, 33, 0},
        {"datastore out of range", vmCat({{24, 9, 0, 2, 0}, ret7}), 8, 0},
    };
    for (const VmCase& c : cases)
    {
        const VmRun run = vmRun(c.code);
        EXPECT_EQ(run.code, c.result) << c.name;
        if (c.result == 0)
        {
            EXPECT_EQ(run.value, c.value) << c.name;
        }
    }
}

TEST(SimInterpreter, NestedCallsAreBoundedAndProgramsWithoutValuePushZero)
{
    // Program 0 calls itself: 32 levels, then the stack overflow code.
    EXPECT_EQ(vmRun({27, 0, 0, 3, 7, 1}).code, 23);
    // Program 1 ends without a value: 27 pushes 0, 4 pushes nothing.
    const VmRun viaProgram = vmRun({16, 9, 27, 1, 0, 3, 7, 1, 2, 1}, {0, 8});
    EXPECT_EQ(viaProgram.code, 0);
    EXPECT_EQ(viaProgram.value, 0u);
    const VmRun viaCall = vmRun({16, 9, 4, 8 << 2, 3, 7, 1, 1, 2, 1}, {0});
    EXPECT_EQ(viaCall.code, 0);
    EXPECT_EQ(viaCall.value, 9u);
}

TEST(SimInterpreter, LookupTablesClampAndInterpolate)
{
    // Keys and values u16: (10, 100), (20, 200), (40, 600); interpolation on.
    const std::vector<std::uint8_t> table{10, 0, 100, 0, 20, 0, 200, 0, 40, 0, 88, 2};
    const auto lookup = [&](std::uint16_t x, bool interpolate)
    {
        // push x; lookup at the table placed after the code; return
        const std::uint8_t count = static_cast<std::uint8_t>(3 | (interpolate ? 0x80 : 0));
        std::vector<std::uint8_t> code{20,
                                       static_cast<std::uint8_t>(x),
                                       static_cast<std::uint8_t>(x >> 8),
                                       11,
                                       static_cast<std::uint8_t>(12 << 2),
                                       count,
                                       0x11,
                                       3,
                                       1,
                                       1,
                                       1,
                                       1};
        code.insert(code.end(), table.begin(), table.end());
        code.push_back(1);
        return vmRun(code);
    };
    EXPECT_EQ(lookup(5, true).value, 100u) << "below the first key";
    EXPECT_EQ(lookup(50, true).value, 600u) << "above the last key";
    EXPECT_EQ(lookup(20, true).value, 200u) << "a key itself";
    EXPECT_EQ(lookup(30, true).value, 400u) << "between keys";
    EXPECT_EQ(lookup(30, false).value, 200u) << "without interpolation the lower entry";
}

// Code and a program table straight in the core, run with or without a decode table.
class VmMachine : public ryn::kps::FakeLoggerBase
{
public:
    VmMachine(std::vector<std::uint8_t> code, std::vector<std::uint8_t> table, bool decoded)
        : m_code(std::move(code)), m_table(std::move(table)), m_stack(48, 0)
    {
        m_core.code = m_code.data();
        m_core.codeLength = static_cast<std::uint32_t>(m_code.size());
        m_core.programTable = m_table.data();
        m_core.programCount = static_cast<std::uint16_t>(m_table.size() / 2);
        m_core.programTableKind = 8206;
        m_core.stack = m_stack.data();
        m_core.stackCapacity = static_cast<std::uint16_t>(m_stack.size());
        m_decodeTable.resize(m_code.size());
        if (decoded)
            setDecodeTable(m_decodeTable.data(), static_cast<std::uint32_t>(m_decodeTable.size()));
    }

    VmRun run(std::uint16_t program)
    {
        VmRun result{};
        result.code = evaluateProgram(program, result.value, result.type);
        return result;
    }

    std::uint8_t readDatastore(ryn::kps::DatastoreRequest& request) override
    {
        std::memset(request.data, 0x5A, request.size);
        return 0;
    }
    std::uint8_t writeDatastore(ryn::kps::DatastoreRequest&) override { return 0; }

private:
    std::vector<std::uint8_t> m_code;
    std::vector<std::uint8_t> m_table;
    std::vector<std::uint64_t> m_stack;
    std::vector<ryn::kps::DecodedInstruction> m_decodeTable;
};

// Programs of mostly the instructions that run decoded, with jumps both ways, calls, stack
// shuffles and stray bytes: decoded and from bytes they must end alike.
TEST(SimInterpreter, DecodedProgramsEndAsTheirBytes)
{
    std::mt19937 random(61);
    const std::vector<std::uint8_t> common{1,   1,   64,  64,  67,  65,  66,  128, 129, 131, 132, 133, 135,
                                           136, 138, 139, 141, 142, 147, 148, 149, 151, 96,  80,  2,   0};
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<std::uint8_t> code;
        const int length = 4 + static_cast<int>(random() % 60);
        while (static_cast<int>(code.size()) < length)
        {
            const unsigned pick = random() % 10;
            if (pick < 3)
            {
                const auto op = static_cast<std::uint8_t>(16 + random() % 7);
                code.push_back(op);
                const int size = op == 22 ? 8 : 1 << ((op - 16) % 3);
                for (int i = 0; i < size; ++i)
                    code.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 5));
            }
            else if (pick < 5)
            {
                // Jumps and branches, absolute and relative, within the code or past it.
                code.push_back(static_cast<std::uint8_t>(5 + random() % 6));
                const unsigned target = random() % 80;
                code.push_back(
                    static_cast<std::uint8_t>(((target & 0x3F) << 2) | (random() % 8 == 0 ? 1 : 0)));
                if (code.back() & 1)
                    code.push_back(static_cast<std::uint8_t>(random() % 2 ? 0 : 0xFF));
            }
            else if (pick == 5)
                code.insert(code.end(), {static_cast<std::uint8_t>(random() % 2 ? 4 : 27),
                                         static_cast<std::uint8_t>((random() % 3) << 2), 0});
            else if (pick == 6)
                code.insert(code.end(), {3, static_cast<std::uint8_t>(random() % 2 ? 3 : 15)});
            else if (pick == 7)
                code.push_back(static_cast<std::uint8_t>(random()));
            else
                code.push_back(common[random() % common.size()]);
            if (code.back() == 65 || code.back() == 66)
                code.push_back(static_cast<std::uint8_t>(random() % 4));
        }
        const std::vector<std::uint8_t> table{0,
                                              0,
                                              static_cast<std::uint8_t>(random() % code.size()),
                                              0,
                                              static_cast<std::uint8_t>(random() % code.size()),
                                              0};
        VmMachine bytes(code, table, false), decoded(code, table, true);
        for (std::uint16_t program = 0; program < 3; ++program)
            for (int again = 0; again < 2; ++again)
            {
                const VmRun expected = bytes.run(program), got = decoded.run(program);
                ASSERT_EQ(got.code, expected.code) << "round " << round << " program " << program;
                ASSERT_EQ(got.value, expected.value) << "round " << round << " program " << program;
                ASSERT_EQ(got.type, expected.type) << "round " << round << " program " << program;
            }
    }
}

// A countdown loop of four instructions a turn and a last push-and-add before the return, both
// fused in the decoded form; the return is instruction budget, budget + 1 (it still counts) and
// budget + 2, where the last addition straddles the budget.
TEST(SimInterpreter, TheBudgetEndsDecodedLoopsWhereItEndsByteLoops)
{
    constexpr std::uint32_t kTurns = (1048576 - 4) / 4;
    const struct
    {
        int nops;
        std::uint8_t result;
    } cases[] = {{0, 0}, {1, 0}, {2, 32}};
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> code(static_cast<std::size_t>(c.nops), 1);
        code.insert(code.end(),
                    {21, static_cast<std::uint8_t>(kTurns), static_cast<std::uint8_t>(kTurns >> 8),
                     static_cast<std::uint8_t>(kTurns >> 16), 0});
        const auto loop = static_cast<std::uint8_t>(code.size());
        code.insert(code.end(),
                    {16, 0xFF, 132, 64, 7, static_cast<std::uint8_t>(loop << 2), 16, 5, 132, 3, 3, 1});
        for (const bool decoded : {false, true})
        {
            const VmRun run = VmMachine(code, {0, 0}, decoded).run(0);
            EXPECT_EQ(run.code, c.result) << c.nops << " no-ops, decoded " << decoded;
            if (c.result == 0)
            {
                EXPECT_EQ(run.value, 5u) << c.nops << " no-ops, decoded " << decoded;
            }
        }
    }
}

} // namespace
