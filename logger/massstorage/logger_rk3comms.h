/*
 * Describes two drive loggers to MassStorageLoggerComms by overriding its file-name getters and
 * its steps for log files and setups. The classes have the same shape and declare no state of
 * their own; they differ in the names of their info, setup and clock files.
 */
#pragma once
// The KVT drive loggers: RK3 and VOREX3 carry binary setups and take their run list from the
// log files themselves.
#include "logger_massstoragecomms.h"

namespace ryn
{

class RK3Comms : public MassStorageLoggerComms
{
public:
    explicit RK3Comms(ulvo::RCPtr<const LoggerFactory> factory = nullptr);
    ~RK3Comms() override;

    ulvo::String infoFileName() const override { return L"rk3_info.txt"; }
    ulvo::String setupFileName() const override { return L"rk3_kvtp.bin"; }
    ulvo::String firmwareFileName() const override { return L"rk3_firm.bin"; }
    ulvo::String clockFileName() const override { return L"rk3_time.bin"; }
    ulvo::String zeroFileName() const override { return L"rk3_zero.bin"; }
    // An empty name, as in baseFileName below: there is no such file on the drive, and the runs
    // come from the entries handed to processLogFiles.
    ulvo::String runListFileName() const override { return {}; }
    ulvo::String baseFileName() const override { return {}; }

protected:
    LoggerResult::Code processLogFiles(const LogFileEntries& files, const ulvo::String& setupPath,
                                       const ulvo::String& destination,
                                       const ulvo::String& infoPath) override;
    LoggerResult::Code processSetup(const ulvo::String& setupPath, const ulvo::String& destination,
                                    const ulvo::String& infoPath) override;
    // Returns a plain int where the two steps above return LoggerResult::Code, so the two kinds of
    // result must not be mixed by a caller.
    int writeSetupFile(ProtectedSession& session, const ulvo::String& destination,
                       const ulvo::String& firmware) override;
};

class VOREX3Comms : public MassStorageLoggerComms
{
public:
    explicit VOREX3Comms(ulvo::RCPtr<const LoggerFactory> factory = nullptr);
    ~VOREX3Comms() override;

    ulvo::String infoFileName() const override { return L"vorex3.nfo"; }
    ulvo::String setupFileName() const override { return L"vorex3.kvt"; }
    // The same name as in RK3Comms, as is the zero file below. Changing either name in one class
    // means deciding whether the other class has to follow.
    ulvo::String firmwareFileName() const override { return L"rk3_firm.bin"; }
    ulvo::String clockFileName() const override { return L"vorex3.tim"; }
    ulvo::String zeroFileName() const override { return L"rk3_zero.bin"; }
    ulvo::String runListFileName() const override { return {}; }
    ulvo::String baseFileName() const override { return {}; }

protected:
    LoggerResult::Code processLogFiles(const LogFileEntries& files, const ulvo::String& setupPath,
                                       const ulvo::String& destination,
                                       const ulvo::String& infoPath) override;
    LoggerResult::Code processSetup(const ulvo::String& setupPath, const ulvo::String& destination,
                                    const ulvo::String& infoPath) override;
    int writeSetupFile(ProtectedSession& session, const ulvo::String& destination,
                       const ulvo::String& firmware) override;
};

} // namespace ryn
