#pragma once
// What follows new firmware: the ECU is identified every 3 seconds until it reports the identity
// the firmware is for. The user is asked once to reset the ECU when none has matched for 5
// seconds, and the check gives up 15 seconds after that.
#include "ulvocom_ecutransaction.h"

namespace ulvocom
{

class EcuUploadFirmwareBase : public EcuTransaction
{
public:
    static constexpr std::uint32_t kIdentifyGapMs = 3000;
    static constexpr std::uint64_t kResetPromptAfterMs = 5000;
    static constexpr std::uint64_t kGiveUpAfterPromptMs = 15000;
    static constexpr EcuError kInstallationInProgress = 28;
    static constexpr EcuError kFileAccess = 58;

    const EcuIdentity& expectedIdentity() const { return m_expectedIdentity; }

protected:
    EcuUploadFirmwareBase(const ulvo::String& title, const EcuIdentity& expectedIdentity);

    // Starts the check from now.
    void verifyIdentity();
    void identifyStep();
    virtual void verifyName(EcuError code);
    // After a failed program step: the ECU may hold half an image, so it must not be reset.
    void reportInterrupted();
    // Fills the expected identity from the firmware file when it has none; false, with the
    // reason reported, when the file cannot be read.
    bool takeIdentityFromFile(const ulvo::String& path);
    // The expected identity's text, or `fallback` without one.
    ulvo::String targetName(const ulvo::String& fallback) const;
    void setExpectedIdentity(const EcuIdentity& identity) { m_expectedIdentity = identity; }
    // Runs one not-running check before the first programming step; true once it has passed.
    bool notRunningChecked(bool& started);

private:
    bool reportsExpected() const;
    // 0 with the definition for the identity loaded, 28 while it is being installed.
    EcuError loadDefinitionFor(const EcuIdentity& identity);
    void waitAndIdentify();

    EcuIdentity m_expectedIdentity;
    std::uint64_t m_markMs = 0;
    bool m_resetPrompted = false;
    bool m_notRunningChecked = false;
};

} // namespace ulvocom
