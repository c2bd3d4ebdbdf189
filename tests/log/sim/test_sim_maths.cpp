// Maths compiled from a setup, run by the simulated logger's interpreter over random datastore
// bytes; numpy's evaluation of the same maths must give the same values.
#include "../../setup/kps/kps_math_oracle.h"

#include "sim_loggercore.h"

namespace
{

using ryn::testing::mathoracle::OracleSetup;

// The core with the compiled code and offsets and one datastore of eight bytes.
class SimMathsMachine : public ryn::kps::FakeLoggerBase
{
public:
    explicit SimMathsMachine(const OracleSetup& setup) : m_code(setup.compiler().code()), m_stack(256, 0)
    {
        for (const auto& unit : setup.compiler().units())
            for (int i = 0; i < 2; ++i)
                m_table.push_back(static_cast<std::uint8_t>(unit->programStart.value_or(0) >> (8 * i)));
        m_core.code = m_code.data();
        m_core.codeLength = static_cast<std::uint32_t>(m_code.size());
        m_core.programTable = m_table.data();
        m_core.programCount = static_cast<std::uint16_t>(m_table.size() / 2);
        m_core.programTableKind = 8206;
        m_core.stack = m_stack.data();
        m_core.stackCapacity = static_cast<std::uint16_t>(m_stack.size());
        m_store.size = 8;
        m_core.datastores = &m_store;
        m_core.datastoreCount = 1;
    }

    std::uint8_t bytes[8] = {};

    std::uint8_t readDatastore(ryn::kps::DatastoreRequest& request) override
    {
        for (std::uint16_t i = 0; i < request.size; ++i)
            request.data[i] = request.byteOffset + i < 8 ? bytes[request.byteOffset + i] : 0;
        return 0;
    }
    std::uint8_t writeDatastore(ryn::kps::DatastoreRequest&) override { return 0; }
    std::uint8_t run(std::uint16_t program, std::uint64_t& value, std::uint8_t& type)
    {
        return evaluateProgram(program, value, type);
    }

private:
    std::vector<std::uint8_t> m_code;
    std::vector<std::uint8_t> m_table;
    std::vector<std::uint64_t> m_stack;
    ryn::kps::DatastoreEntry m_store{};
};

TEST(SimMaths, TheSimulatedLoggerComputesWhatNumpyComputes)
{
    if (!std::getenv("RYN_TEST_FIXTURES"))
        GTEST_SKIP() << "RYN_TEST_FIXTURES not set";
    const OracleSetup setup(200);
    ASSERT_TRUE(setup.compiled()) << setup.firstIssue();
    SimMathsMachine machine(setup);
    std::mt19937 random(95);
    std::ostringstream sim;
    // The simulated logger rounds interpolated table values to single precision: the channel
    // read through the interpolating table is left out.
    sim << ", \"rounds\": 0, \"sim_skip\": [\"'T'\"], \"sim\": [";
    for (int round = 0; round < 30; ++round)
    {
        for (std::uint8_t& byte : machine.bytes)
            byte = static_cast<std::uint8_t>(random());
        sim << (round ? ", " : "") << "{\"store\": \""
            << ryn::testing::mathoracle::hexOf(ryn::kps::CodeBytes(machine.bytes, machine.bytes + 8))
            << "\", \"results\": [";
        for (std::size_t i = 0; i < setup.caseCount(); ++i)
        {
            std::uint64_t value = 0;
            std::uint8_t type = 0;
            ASSERT_EQ(machine.run(setup.programOf(i), value, type), ryn::kps::KPD_OK) << i;
            sim << (i ? ", " : "") << "[" << value << ", " << int(type) << "]";
        }
        sim << "]}";
    }
    sim << "]";
    const auto [status, report] = ryn::testing::mathoracle::runMathOracle(setup.json(sim.str()));
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find(" 0 mismatches"), std::string::npos) << report;
}

} // namespace
