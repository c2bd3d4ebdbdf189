#pragma once
// A fixed-length text in ECU memory: its byte count gives the character width (1 for UTF-8, 2
// for UTF-16) and its length the number of characters.
#include "ulvocom_ecuobject.h"

namespace ulvocom
{

class EcuString : public EcuObject
{
public:
    explicit EcuString(Ort* owner = nullptr, const ulvo::String& name = {},
                       const EcuDataRef& ref = EcuDataRef{EcuDataRef::kNoAddress, 1, 0},
                       std::uint16_t length = 0)
        : EcuObject(owner, name, ref), m_length(length)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new EcuString(*this));
    }
    EcuString* asEcuString() override { return this; }
    int kind() const override { return ItemKind::kEcuString; }
    // Every character's bytes.
    std::uint32_t byteSize(ICalibration* = nullptr) const override { return charWidth() * m_length; }
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 1; }
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    // Padded with spaces or cut to the length; false without a calibration, address or length.
    bool writeText(const ulvo::String& text, const Dimensions& cell, std::uint8_t state,
                   ICalibration* calibration = nullptr) override;
    // Up to the first NUL; empty without a calibration, address or length.
    void readText(ulvo::String& out, const Dimensions& cell,
                  ICalibration* calibration = nullptr) const override;

    ulvo::String readText(ICalibration* calibration = nullptr, std::uint8_t* status = nullptr) const;
    bool writeText(const ulvo::String& text, ICalibration* calibration = nullptr)
    {
        return writeText(text, {}, 0, calibration);
    }
    std::uint16_t length() const { return m_length; }
    void setLength(std::uint16_t length) { m_length = length; }
    // 1 or 2; other widths give no text.
    std::uint32_t charWidth() const { return storedDataRef().byteCount; }

protected:
    EcuString(const EcuString&) = default;

private:
    std::uint16_t m_length = 0;
};

} // namespace ulvocom
