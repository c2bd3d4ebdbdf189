#pragma once
// Brings an ECU from no connection to identified, with its definition loaded, unlocked as far
// as possible and its serial number and co-processor version known. Other transactions chain
// it in front of themselves when the ECU is not ready; any failure closes the link.
#include "ulvocom_ecutransaction.h"
#include "ulvocom_uethernetbroadcast.h"

#include <memory>
#include <vector>

namespace ulvocom
{

class UEthernetBroadcastListener;

// An Ethernet ECU as its broadcasts describe it.
using DetectedEcu = UEthernetBroadcast;
ulvo::String describeDetectedEcu(const DetectedEcu& detected);

class EcuConnect : public EcuTransaction
{
public:
    static constexpr std::uint32_t kRunIspEnable = 0x1;
    static constexpr std::uint32_t kRunSecurity = 0x2;
    static constexpr std::uint32_t kLookUpByIdentity = 0x10;
    static constexpr std::uint32_t kKeepDefinition = 0x20;
    static constexpr std::uint32_t kIdentifyRetryMs = 3000;
    static constexpr int kMaxIdentifyRetries = 4;
    static constexpr int kMaxIspAttempts = 3;
    static constexpr EcuError kInstallationInProgress = 28;
    static constexpr EcuError kSecured = 9;

    explicit EcuConnect(int connectReason);
    ~EcuConnect() override;

    void setOptions(std::uint32_t options) { m_options = options; }
    void setPasswords(const std::vector<ulvo::String>& passwords) { m_passwords = passwords; }
    void setExpectedIdentity(const EcuIdentity& identity) { m_expectedIdentity = identity; }

    void finish(EcuError code) override;

protected:
    bool start() override;

private:
    enum Progress : std::uint32_t
    {
        Identified = 0x1,
        Unlocked = 0x2,
        DefaultPasswordTried = 0x4,
        StoredPasswordTried = 0x8,
        IspDone = 0x10,
    };

    bool openLink();
    void identify();
    void onIdentified(EcuError code);
    // False when the step has ended (finished, or waiting for a retry).
    bool chooseDefinition(EcuIdentity& identity, bool noRetry);
    void applyDefinition(const EcuIdentity& identity);
    void retryIdentify();
    void continueAfterIdentify();
    void afterSecurity();
    void afterIsp();
    bool needsIspEnable() const;
    bool needsUnlock() const;
    void enableIsp();
    void onIspEnabled(EcuError code);
    void checkSecurity();
    void onSecurityChecked(EcuError code);
    void tryPasswords();
    bool sendPassword(const ulvo::String& password);
    void readSerialNumber(std::uint32_t index);
    void onSerialWordRead(const EcuOperation& op, std::int32_t index);
    bool readCoProVersion();
    void onCoProVersionRead(const EcuOperation& op);
    void finishConnect();
    void onEcuDetected(const DetectedEcu& detected);
    EcuError loadDefinitionFor(const EcuIdentity& identity);
    EcuError loadDefinitionForReason();
    bool refreshInstalledDefinition();
    bool passive() const;

    int m_connectReason;
    int m_retryCount = 0;
    int m_ispAttempts = 0;
    std::uint32_t m_progress = 0;
    std::uint32_t m_options = kRunIspEnable | kRunSecurity;
    std::vector<ulvo::String> m_passwords;
    std::size_t m_nextPassword = 0;
    std::vector<std::uint8_t> m_serialBytes;
    std::unique_ptr<UEthernetBroadcastListener> m_listener;
    std::uint32_t m_targetSerial = 0;
    EcuIdentity m_expectedIdentity;
};

} // namespace ulvocom
