#pragma once
// A developer's test of the calibration path: each iteration writes a reproducible random image,
// has the ECU program its checksums, reads the image back and has the mediator compare the two.
// It never runs on a running engine, and on a real port only with the developer setting.
#include "ulvocom_calibration.h"
#include "ulvocom_ecutransaction.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{

// The random numbers of the image: one seed gives the same sequence on every machine.
class CalibrationNoise
{
public:
    explicit CalibrationNoise(std::uint32_t seed) : m_state(seed) {}
    // 0 to 0x7FFF.
    std::uint32_t next()
    {
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7FFF;
    }

private:
    std::uint32_t m_state;
};

// The image of one iteration on `definition`: random bytes in every region but its trailing
// checksum, the password characters 0, and the items marked "stress_test_override" at their
// defaults; checksums updated.
CalibrationPtr makeStressImage(const OrtPtr& definition, std::uint32_t seed);

// The developer tests run on a simulated port, or where the developer setting allows them.
bool developerTestsAllowed(ITransactionMediator* mediator);

class EcuWriteStressTest : public EcuTransaction
{
public:
    EcuWriteStressTest(std::uint64_t iterationCount, std::vector<std::uint32_t> seeds);

    // Completed iterations.
    std::uint64_t iteration() const { return m_iteration; }

protected:
    bool start() override;

private:
    void runIteration();
    void onWritten(EcuError code);
    void onChecksumsProgrammed(EcuError code);
    void onReadBack(EcuError code);
    ulvo::String numbered(const char* text) const;

    std::uint64_t m_iterationCount;
    std::uint64_t m_iteration = 0;
    std::vector<std::uint32_t> m_seeds;
    CalibrationPtr m_uploaded;
    CalibrationPtr m_downloaded;
    bool m_notRunningChecked = false;
};

} // namespace ulvocom
