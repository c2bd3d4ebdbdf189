#pragma once
// The transactions on the ECU's numbered files.
#include "ulvocom_ecutransaction.h"

namespace ulvocom
{

// One block transfer of a numbered ECU file, behind a calibration synchronisation when one is due.
class EcuFileTransfer : public EcuTransaction
{
protected:
    EcuFileTransfer(const ulvo::String& title, const char* doneText);

    bool start() override;
    // 0 when the request could not be made.
    virtual RequestId createRequest(CommsApi& comms) = 0;

private:
    bool transfer();
    void onTransferred(EcuError code);

    const char* m_doneText;
};

class EcuEraseEcuFile : public EcuFileTransfer
{
public:
    explicit EcuEraseEcuFile(int fileType);

protected:
    RequestId createRequest(CommsApi& comms) override;

private:
    int m_fileType;
};

class EcuReadEcuFile : public EcuFileTransfer
{
public:
    EcuReadEcuFile(int fileType, const ulvo::String& path);

protected:
    RequestId createRequest(CommsApi& comms) override;

private:
    int m_fileType;
    ulvo::String m_path;
};

class EcuWriteEcuFile : public EcuFileTransfer
{
public:
    EcuWriteEcuFile(int fileType, const ulvo::String& path);

protected:
    RequestId createRequest(CommsApi& comms) override;

private:
    int m_fileType;
    ulvo::String m_path;
};

// Only the log data file is read in parts.
class EcuReadEcuFilePartial : public EcuFileTransfer
{
public:
    static constexpr int kFileType = 11;

    EcuReadEcuFilePartial(const ulvo::String& path, std::uint64_t offset, std::uint64_t length);

protected:
    RequestId createRequest(CommsApi& comms) override;

private:
    ulvo::String m_path;
    std::uint64_t m_offset;
    std::uint64_t m_length;
};

} // namespace ulvocom
