#pragma once
// The schema-setup drive loggers: KPD and Orin keep a run list and a base setup on the drive;
// Orin differs only in its file names and has no clock or zero file.
#include "logger_massstoragecomms.h"

namespace ryn
{

class KpdMassStorageLoggerComms : public MassStorageLoggerComms
{
public:
    explicit KpdMassStorageLoggerComms(ulvo::RCPtr<const LoggerFactory> factory = nullptr);
    ~KpdMassStorageLoggerComms() override;

    ulvo::String infoFileName() const override { return L"kpd_info.kpi"; }
    ulvo::String setupFileName() const override { return L"kpd_conf.kps"; }
    ulvo::String firmwareFileName() const override { return L"kpd_firm.bin"; }
    ulvo::String clockFileName() const override { return L"kpd_time.kpt"; }
    ulvo::String zeroFileName() const override { return L"kpd_zero.kpz"; }
    ulvo::String runListFileName() const override { return L"kpd_runs.kpr"; }
    ulvo::String baseFileName() const override { return L"kpd_base.kpb"; }
    ulvo::String logFileExtension() const override { return L"kpd"; }

protected:
    LoggerResult::Code processLogFiles(const LogFileEntries& files, const ulvo::String& setupPath,
                                       const ulvo::String& destination,
                                       const ulvo::String& infoPath) override;
    LoggerResult::Code processSetup(const ulvo::String& setupPath, const ulvo::String& destination,
                                    const ulvo::String& infoPath) override;
    int writeSetupFile(ProtectedSession& session, const ulvo::String& destination,
                       const ulvo::String& firmware) override;
};

class OrinMassStorageLoggerComms : public KpdMassStorageLoggerComms
{
public:
    explicit OrinMassStorageLoggerComms(ulvo::RCPtr<const LoggerFactory> factory = nullptr);
    ~OrinMassStorageLoggerComms() override;

    ulvo::String infoFileName() const override { return L"orl_info.oli"; }
    ulvo::String setupFileName() const override { return L"orl_conf.ols"; }
    ulvo::String firmwareFileName() const override { return L"orl_firm.bin"; }
    ulvo::String clockFileName() const override { return {}; }
    ulvo::String zeroFileName() const override { return {}; }
    ulvo::String runListFileName() const override { return L"orl_runs.olr"; }
    ulvo::String baseFileName() const override { return L"orl_base.olb"; }
    ulvo::String logFileExtension() const override { return L"orl"; }
    ulvo::String logFilePrefix() const override { return L"orl_"; }
};

} // namespace ryn
