#pragma once
// The calibration transfers: reading the ECU's calibration (also to verify it against the image
// or to synchronise the image with the ECU) and reading the checksum of every region. A transfer
// from an ECU that can move its calibration in blocks first checks that the engine is stopped.
#include "ulvocom_calibration.h"
#include "ulvocom_ecutransaction.h"
#include "ulvocom_var.h"

namespace ulvocom
{

class EcuCalXfer : public EcuTransaction
{
public:
    static constexpr EcuError kAlreadyInProgress = 10;

    using EcuTransaction::EcuTransaction;

protected:
    bool start() override;
    // Chains the not-running check once for block-transfer ECUs, then begins the transfer.
    bool prepareTransfer();
    virtual bool beginTransfer() = 0;
    virtual bool writesToEcu() const = 0;
    // Posts the step's request with `onDone` on its completion; false, finished with 15, when none
    // was made.
    bool postTransfer(RequestId request, std::function<void(EcuError)> onDone);
    ulvo::String secondsText() const;

private:
    bool m_notRunningChecked = false;
};

class EcuDownloadCal : public EcuCalXfer
{
public:
    // "Failed writing file": the read went well, its file did not.
    static constexpr EcuError kFileNotWritten = 13;

    // Mode bit 0: the image read is not installed in the ECU.
    explicit EcuDownloadCal(int& mode);

    void setOutputPath(const ulvo::String& path) { m_outputPath = path; }

protected:
    EcuDownloadCal(const ulvo::String& title, int mode);
    bool beginTransfer() override;
    bool writesToEcu() const override { return false; }
    virtual void onTransferDone(EcuError code);

private:
    // 0, or 13 after saying why the file was not written.
    EcuError saveRead(Calibration& read);

    CalibrationPtr m_heldCalibration;
    ulvo::String m_outputPath;
    int m_mode;
};

class EcuVerifyCal : public EcuCalXfer
{
public:
    EcuVerifyCal();

protected:
    bool start() override;
    bool beginTransfer() override;
    bool writesToEcu() const override { return false; }

private:
    void onVerifyRead(EcuError code);

    OrtPtr m_definitionCopy;
    CalibrationPtr m_heldCalibration;
};

class EcuSynchronizeCal : public EcuDownloadCal
{
public:
    explicit EcuSynchronizeCal(int connectReason);

    const std::vector<std::int32_t>& regionChecksums() const { return m_regionChecksums; }

protected:
    bool start() override;
    void onTransferDone(EcuError code) override;

private:
    void readNextRegionChecksum();
    void onRegionChecksumRead(const EcuOperation& op, std::int32_t region);
    void onRegionChecksumFailed(EcuError code);
    void chooseSource();
    void readCalibration();
    void readUnsecureData();

    std::vector<std::int32_t> m_regionChecksums;
    int m_connectReason;
};

class EcuReadChecksums : public EcuTransaction
{
public:
    EcuReadChecksums();

    // One per region in region order; empty for a region without a checksum.
    const std::vector<Var>& checksums() const { return m_checksums; }

protected:
    bool start() override;

private:
    void readNextChecksum();
    void onChecksumRead(const EcuOperation& op, std::int32_t region);

    std::vector<Var> m_checksums;
};

// Reads or zeroes an array of equally sized elements in ECU memory, one element per request.
class EcuReadArray : public EcuTransaction
{
public:
    EcuReadArray(std::int32_t baseAddress, std::int32_t elementSize, std::int32_t elementCount);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

protected:
    bool start() override;

private:
    void readNextElement();

    std::vector<std::uint8_t> m_bytes;
    std::int32_t m_baseAddress;
    std::int32_t m_elementSize;
    std::int32_t m_elementCount;
    std::int32_t m_nextElement = 0;
};

class EcuClearArray : public EcuTransaction
{
public:
    EcuClearArray(std::int32_t baseAddress, std::int32_t elementSize, std::int32_t elementCount);

protected:
    bool start() override;

private:
    void clearNextElement();

    std::int32_t m_baseAddress;
    std::int32_t m_elementSize;
    std::int32_t m_elementCount;
    std::int32_t m_nextElement = 0;
};

// Whether the region has a checksum the image keeps, and one the ECU keeps in its own word.
bool regionHasChecksum(const Region& region);
bool regionHasEcuChecksumWord(const Region& region);

} // namespace ulvocom
