#pragma once
// The calibration transfers: reading the ECU's calibration (also to synchronise the image with
// the ECU) and reading the checksum of every region.
#include "ulvocom_ecutransaction.h"

namespace ulvocom
{

class EcuCalXfer : public EcuTransaction
{
public:
    using EcuTransaction::EcuTransaction;
};

class EcuDownloadCal : public EcuCalXfer
{
public:
    explicit EcuDownloadCal(int& mode);

protected:
    explicit EcuDownloadCal(const ulvo::String& title);
    bool start() override;
};

class EcuSynchronizeCal : public EcuDownloadCal
{
public:
    explicit EcuSynchronizeCal(int connectReason);

private:
    int m_connectReason;
};

class EcuReadChecksums : public EcuTransaction
{
public:
    EcuReadChecksums();

protected:
    bool start() override;
};

} // namespace ulvocom
