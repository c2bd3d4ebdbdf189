#pragma once
// Refuses to let a calibration transfer begin while the ECU reports its system running: the
// STAT1 register is read again every 250 ms until the running bit clears or a minute has gone.
#include "ulvocom_ecutransaction.h"

namespace ulvocom
{

class EcuCheckNotRunning : public EcuTransaction
{
public:
    static constexpr std::uint32_t kRunningBit = 0x20;
    static constexpr std::uint32_t kRereadMs = 250;
    static constexpr std::uint64_t kMessageGapMs = 1000;
    static constexpr std::uint64_t kGiveUpMs = 60000;

    EcuCheckNotRunning();

protected:
    bool start() override;

private:
    void checkNotRunning();
    void onStat1Read(const EcuOperation& op);
    void onRunning();

    std::uint64_t m_firstRead = 0;
    std::uint64_t m_lastRunningMessage = 0;
    bool m_reported = false;
    bool m_reading = false;
};

// The link settings the co-processor firmware allows.
struct CommsOptimizations
{
    bool read = true;
    bool write = true;
    bool multiplePackets = true;
};

// From the definition's "COMMS_READ_OPTIMIZE" (0 automatic, 1 on, 2 off), the identity's
// trimmed name and the co-processor version text; `notes` receives the texts to report.
CommsOptimizations chooseCommsOptimizations(int readOptimize, const ulvo::String& name,
                                            const std::string& coProVersion,
                                            std::vector<ulvo::String>& notes);

} // namespace ulvocom
