#pragma once
// A developer's tool: programs a serial number into the ECU byte by byte and reads it back, runs
// the short output test through the definition's test items, and gives the co-processor the same
// number where there is one. Never on a running engine; on a real port only with the developer
// setting.
#include "ulvocom_ecutransaction.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ulvocom
{

class EcuObject;

class EcuProgramSerial : public EcuTransaction
{
public:
    static constexpr std::uint32_t kOutputTestMs = 3000;
    static constexpr EcuError kSerialMismatch = 54;
    static constexpr EcuError kCoProSerialAlreadySet = 29;
    static constexpr std::uint16_t kCoProSerialOperation = 26;

    // `serialAddress` -1: the ECU has no serial area, only the co-processor is programmed.
    EcuProgramSerial(int serialAddress, int stride, std::vector<std::uint8_t> serial);

    // The number the co-processor takes: the first four bytes at most, the first the highest.
    static std::uint32_t coProcessorNumber(const std::vector<std::uint8_t>& serial);

    // An abort during the output test still clears the test code, so no output stays driven.
    bool abort() override;

protected:
    bool start() override;

private:
    EcuDataRef serialByteRef(std::size_t index) const;
    void writeSerialByte();
    void verifySerialByte();
    void onSerialByteRead(const EcuOperation& op);
    void startOutputTest();
    // Runs `next` once the write is done; false when the item is missing.
    bool writeReal(const wchar_t* itemName, double value, std::function<void()> next);
    bool writeValue(EcuObject& item, const Var& value, std::function<void()> next);
    void onTestCodeWritten();
    void clearTestCode();
    void sendTestCodeClear();
    void programCoProcessor();
    void onCoProcessorProgrammed(EcuError code);

    int m_serialAddress;
    int m_stride;
    std::vector<std::uint8_t> m_serial;
    std::size_t m_index = 0;
    bool m_notRunningChecked = false;
    std::atomic<bool> m_testCodeSet{false};
};

} // namespace ulvocom
