#pragma once
// The engine history log moved between the ECU and a file of the program's own sealed format.
// The write opens the ECU's edit lock around the transfer and always tries to close it again.
#include "ulvocom_ecutransaction.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{

class EcuObject;

class EcuDownloadEngineHistoryLog : public EcuTransaction
{
public:
    // The ECU's log memory is far smaller: a larger answer is not a log.
    static constexpr std::uint64_t kMaxDownloadBytes = 0x100000;
    static constexpr EcuError kInvalidResponse = 25;

    explicit EcuDownloadEngineHistoryLog(const ulvo::String& path);

protected:
    bool start() override;

private:
    void read();
    void onRead(EcuError code);
    // False when the downloaded file is larger than the limit.
    bool readDownloaded(std::vector<std::uint8_t>& bytes) const;

    ulvo::String m_path;
};

class EcuWriteEngineHistoryLog : public EcuTransaction
{
public:
    EcuWriteEngineHistoryLog(const ulvo::String& path, std::uint16_t editEnableCode);
    ~EcuWriteEngineHistoryLog() override;

protected:
    bool start() override;

private:
    EcuObject* editEnableItem() const;
    // Writes the edit-enable code (or 0 to lock); false when no request could be made.
    bool postEditLock(EcuObject& item, std::uint16_t code, std::function<void(EcuError)> onDone);
    void unlock(EcuObject& item);
    void write();
    // The write step failed before the transfer: the text at level 3, then 14.
    void abandonWrite(const ulvo::String& text);
    void onWritten(EcuError code);
    // The lock opened for the write is closed again before the outcome is told.
    void endWrite(EcuError code);
    void relock(EcuObject& item);
    void removeTempFile();

    ulvo::String m_path;
    std::uint16_t m_editEnableCode;
    ulvo::String m_tempPath;
    EcuError m_writeResult = kNothingDone;
};

} // namespace ulvocom
