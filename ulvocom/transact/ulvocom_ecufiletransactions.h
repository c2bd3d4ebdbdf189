#pragma once
// The transactions on the ECU's files and its log.
#include "ulvocom_ecutransaction.h"

namespace ulvocom
{

// What these transactions answer until their steps are built.
class EcuUnsupportedTransaction : public EcuTransaction
{
public:
    using EcuTransaction::EcuTransaction;

protected:
    bool start() override;
};

class EcuEraseEcuFile : public EcuUnsupportedTransaction
{
public:
    explicit EcuEraseEcuFile(int fileType);

private:
    int m_fileType;
};

class EcuReadEcuFile : public EcuUnsupportedTransaction
{
public:
    EcuReadEcuFile(int fileType, const ulvo::String& path);

private:
    int m_fileType;
    ulvo::String m_path;
};

class EcuWriteEcuFile : public EcuUnsupportedTransaction
{
public:
    EcuWriteEcuFile(int fileType, const ulvo::String& path);

private:
    int m_fileType;
    ulvo::String m_path;
};

class EcuReadEcuFilePartial : public EcuUnsupportedTransaction
{
public:
    static constexpr int kFileType = 11;

    EcuReadEcuFilePartial(const ulvo::String& path, std::uint64_t offset, std::uint64_t length);

private:
    ulvo::String m_path;
    std::uint64_t m_offset;
    std::uint64_t m_length;
};

class EcuEraseLog : public EcuUnsupportedTransaction
{
public:
    EcuEraseLog();
};

class EcuDownloadLog : public EcuUnsupportedTransaction
{
public:
    EcuDownloadLog(const ulvo::String& outputPath, int downloadFlag);

private:
    ulvo::String m_outputPath;
    int m_downloadFlag;
};

} // namespace ulvocom
