#pragma once
// A channel whose definition derives from a maths definition (a copy of a maths channel with its
// own name, units or colours). It holds no data: it reads through the maths channel of its base
// in the same source, found by identity on every call, and follows that channel's changes.
#include "log_channel.h"

namespace ryn
{

class DerivedMathChannel : public LogChannel
{
public:
    DerivedMathChannel(LogDataSource* source, const LogChannelInfoPtr& definition);

    // A missing maths channel reads as empty.
    std::uint64_t readSamples(SampleBlock& block, std::uint64_t* nextIndex) override;
    bool findSampleIndex(std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t index) override;
    bool hasData() override;
    std::int64_t getEndTime() override;
    bool getStoredRange(std::uint64_t* first, std::uint64_t* second) override;
    bool isMaths() override { return true; }
    // Takes rate, sample count and display range of its base maths channel when that changed.
    bool onChannelChanged(LogChannel* changed) override;

    const ulvo::Uuid& baseIdentity() const { return m_baseIdentity; }

private:
    LogChannelPtr mathsChannel() const;

    ulvo::Uuid m_baseIdentity;
};

} // namespace ryn
