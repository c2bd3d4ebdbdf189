#pragma once
// Copying the ECU's internal log into a file, optionally at a faster link rate and erasing the
// log afterwards, and erasing it alone.
#include "ulvocom_ecutransaction.h"

#include "ulvo_guarded.h"

#include <functional>
#include <memory>

namespace ulvocom
{

class Parameter;

// What a rate decider is given; it may change the requested rate.
struct TransferRateRecord
{
    // The definition's rate item; null without one.
    const Parameter* rateItem = nullptr;
    std::uint32_t openedRate = 0;
    std::uint32_t requestedRate = 0;
};

// Decides what becomes of the ECU's log once it has been read.
class ILogDownloadPolicy
{
public:
    enum Answer
    {
        KeepLog = 0,
        EraseLog = 1,
        Stop = 2,
    };

    virtual ~ILogDownloadPolicy() = default;
    virtual int afterDownload(EcuError result) = 0;
};

class EcuDownloadLog : public EcuTransaction
{
public:
    using PrepareOutput = std::function<void(const ulvo::String& outputPath)>;
    using RateDecider = std::function<bool(TransferRateRecord& record)>;

    EcuDownloadLog(const ulvo::String& outputPath, int downloadFlag);

    // Runs just before the download while `owner` lives; a gone owner aborts the download.
    void setPrepareOutput(PrepareOutput prepare, ulvo::GuardedPtr<ulvo::GuardedObject> owner);
    void setRateDecider(RateDecider decider) { m_rateDecider = std::move(decider); }
    // With a policy the ECU is never asked to erase as part of the download itself.
    void setAfterDownload(std::shared_ptr<ILogDownloadPolicy> policy) { m_afterDownload = std::move(policy); }
    // Shown in place of the elapsed seconds when not empty.
    void setLabel(const ulvo::String& label) { m_label = label; }

    const ulvo::String& outputPath() const { return m_outputPath; }
    // The size of the file found before the download, 0 when there was none.
    std::uint64_t existingSize() const { return m_existingSize; }
    bool downloadStarted() const { return m_downloadStarted; }

protected:
    bool start() override;

private:
    bool switchRate();
    void onRateSwitched(EcuError code);
    void download();
    void onDownloaded(EcuError code);
    void revertRate();
    void revertAtOnce();
    void close(EcuError code);
    void eraseLog();
    // Ends with the rate put back first.
    void stop(EcuError code);
    bool wantsRateSwitch();

    bool m_calibrationSyncDone = false;
    bool m_notRunningChecked = false;
    ulvo::String m_outputPath;
    int m_downloadFlag;
    std::uint64_t m_existingSize = 0;
    bool m_downloadStarted = false;
    bool m_rateSwitched = false;
    std::uint32_t m_previousRate = 0;
    std::uint32_t m_requestedRate = 0;
    PrepareOutput m_prepareOutput;
    ulvo::GuardedPtr<ulvo::GuardedObject> m_prepareOwner;
    ulvo::String m_label;
    RateDecider m_rateDecider;
    std::shared_ptr<ILogDownloadPolicy> m_afterDownload;
};

class EcuEraseLog : public EcuTransaction
{
public:
    static constexpr int kConnectReason = 8;
    // Loggers that keep their log as a numbered file erase that file.
    static constexpr int kLogFileType = 11;

    EcuEraseLog();

protected:
    bool start() override;
};

} // namespace ulvocom
