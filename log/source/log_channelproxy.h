#pragma once
// Stands in front of a channel that the logger recorded a zero channel for ("~Z:" and its name).
// While zero offset is on for the channel and globally, the proxy reads through a maths channel
// that subtracts the recorded zero; otherwise it reads the channel itself.
//
// Updates are optimistic: the script is built from a snapshot without locks and installed only
// when neither the target nor the proxy changed meanwhile; a change that raced sends its own
// notification, which runs the update again.
#include "log_channel.h"

namespace ryn
{

class LogChannelProxy : public LogChannel
{
public:
    explicit LogChannelProxy(const LogChannelPtr& target);
    ~LogChannelProxy() override;

    // 0 samples for a block prepared for another raw type than the active channel's.
    std::uint64_t readSamples(SampleBlock& block, std::uint64_t* nextIndex) override;
    bool findSampleIndex(std::int64_t time, std::uint64_t* index) override;
    std::int64_t getSampleTime(std::uint64_t index) override;
    bool getStoredRange(std::uint64_t* first, std::uint64_t* second) override;
    bool hasData() override;
    std::int64_t getEndTime() override;
    bool isMaths() override;
    bool onChannelChanged(LogChannel* changed) override;
    void notifyChannelChanged() override;
    bool onLogLoaded() override;
    // The active channel's: readers lay out and convert blocks as for the channel read through.
    RawSampleLayout sampleLayout() override;
    void convertRaw(SampleBlock& block) override;

    const LogChannelPtr& target() const { return m_target; }
    // The zero-offset maths channel; null while zero offset does not apply.
    LogChannelPtr zeroOffsetChannel();

private:
    struct Snapshot
    {
        std::uint64_t stamp = 0;
        LogChannelInfoPtr own;
        LogChannelInfoPtr target;
    };

    Snapshot takeSnapshot() const;
    std::uint64_t stamp() const;
    ulvo::String zeroOffsetScript(const Snapshot& snapshot) const;
    LogChannelPtr activeChannel();
    // True when the override was replaced.
    bool updateZeroOffset();
    // Whether the script asks for a new override; checked under the channel lock.
    bool wantsNewOverride(const Snapshot& snapshot, const ulvo::String& script);
    LogChannelPtr makeOverride(const ulvo::String& script);
    // Swaps in `next` under the channel lock; `unwanted` receives the channel to unregister.
    bool installOverride(const Snapshot& snapshot, const LogChannelPtr& next, LogChannelPtr& unwanted);
    // Channel lock held.
    void rebuildDefinition();

    LogChannelPtr m_target;
    LogChannelPtr m_override;
};

} // namespace ryn
