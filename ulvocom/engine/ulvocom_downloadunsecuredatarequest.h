#pragma once
// Reads, from a locked ECU, the memory that stays readable: the definition's unsecured pages
// and the few values that user scalars and the log rate depend on.
#include "ulvocom_icalibration.h"
#include "ulvocom_ulvocommsrequest.h"

#include <vector>

namespace ulvocom::comms
{

class DownloadUnsecureDataRequest : public UlvoCommsRequest
{
public:
    static constexpr EcuError kUnreadable = 0x4000017;
    static constexpr int kMaxResends = 4;

    DownloadUnsecureDataRequest(UlvoComms& engine, ICalibration* calibration);

    // Sorted by address; ranges that reach or overlap the next absorb it.
    static std::vector<EcuDataRef> merged(std::vector<EcuDataRef> ranges);
    const std::vector<EcuDataRef>& ranges() const { return m_ranges; }

    bool fillOperation(Operation& op) override;
    void onResponse(Operation& op, bool& resend) override;
    bool hasOperationToSend() override { return !isDone() && !m_ranges.empty(); }

private:
    void countDone(std::uint32_t bytes);
    void giveUp(Operation& op);

    ulvo::GuardedPtr<ICalibration> m_calibration;
    std::vector<EcuDataRef> m_ranges;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_doneBytes = 0;
};

} // namespace ulvocom::comms
