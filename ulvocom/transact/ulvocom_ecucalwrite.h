#pragma once
// The transactions that change the calibration held in the ECU: writing an image (converted to
// the ECU's definition first when needed), clearing, storing to non-volatile memory and
// re-arming security. A write is reported as success only when the ECU holds what was sent.
#include "ulvocom_ecucalxfer.h"

namespace ulvocom
{

// Refused unless the ECU's definition matches the identity the ECU reported: a definition picked
// by hand for an ECU without identity is trusted for reading only.
bool definitionMatchesConnectedEcu(const Ecu& ecu);

class EcuUploadCal : public EcuCalXfer
{
public:
    explicit EcuUploadCal(const CalibrationPtr& calibration, bool secureAfterWrite = false);
    explicit EcuUploadCal(const ulvo::String& sourcePath, bool secureAfterWrite = false);

protected:
    bool beginTransfer() override;
    bool writesToEcu() const override { return true; }
    void afterEeCommit(EcuError code) override;

private:
    bool convertForEcu();
    void onWriteDone(EcuError code);
    void secure();
    void closeWithEe();
    void readNextChecksumWord(std::size_t region);

    CalibrationPtr m_calibrationToWrite;
    ulvo::String m_sourcePath;
    EcuError m_writeResult = 0;
    EcuError m_secureResult = 0;
    bool m_secureAfterWrite;
};

class EcuClearCal : public EcuCalXfer
{
public:
    static constexpr int kPromptReset = 9;

    explicit EcuClearCal(bool fromDefinitionDefaults, int clearMode = 0);

    void finish(EcuError code) override;

protected:
    bool beginTransfer() override;
    bool writesToEcu() const override { return true; }

private:
    void onClearDone(EcuError code);

    bool m_fromDefinitionDefaults;
    int m_clearMode;
};

class EcuProgramChecksum : public EcuTransaction
{
public:
    EcuProgramChecksum();

protected:
    bool start() override;

private:
    void onStoreDone(EcuError code);
};

class EcuSecureAndDisconnect : public EcuTransaction
{
public:
    EcuSecureAndDisconnect();

protected:
    bool start() override;
};

} // namespace ulvocom
