#pragma once
// The fixed memory items every definition holds: the ECU registers the communications use, the
// ECU's internal log buffer and the six characters of the ECU security code.
#include "ulvocom_ecuobject.h"

#include <array>

namespace ulvocom
{

class EcuRegister : public EcuObject
{
public:
    explicit EcuRegister(Ort* owner = nullptr, const ulvo::String& name = {}) : EcuObject(owner, name) {}

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new EcuRegister(*this));
    }
    int kind() const override { return ItemKind::kEcuRegister; }
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 0; }
    OrtItem* getDependency(int, ICalibration* = nullptr) const override { return nullptr; }

protected:
    EcuRegister(const EcuRegister&) = default;
};

class EcuLogBuffer : public EcuObject
{
public:
    explicit EcuLogBuffer(Ort* owner = nullptr) : EcuObject(owner) {}

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new EcuLogBuffer(*this));
    }
    EcuLogBuffer* asEcuLogBuffer() override { return this; }
    int kind() const override { return ItemKind::kEcuLogBuffer; }
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 1; }
    // 0: the naming Option.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;

    // Kept and stored with the item; nothing here gives it a meaning.
    std::uint16_t bufferWord() const { return m_bufferWord; }
    void setBufferWord(std::uint16_t word) { m_bufferWord = word; }

protected:
    EcuLogBuffer(const EcuLogBuffer&) = default;

private:
    std::uint16_t m_bufferWord = 0;
};

// One character of the security code; kept outside the item tables.
class SecurityChar : public EcuObject
{
public:
    explicit SecurityChar(Ort* owner = nullptr, const ulvo::String& name = {}) : EcuObject(owner, name) {}
    SecurityChar(const SecurityChar&) = default;

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new SecurityChar(*this));
    }
    int kind() const override { return ItemKind::kUntabled; }
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 1; }
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
};

// Whether the calibration is protected by a security code, and where its six characters lie.
class Security
{
public:
    static constexpr std::uint32_t kCharCount = 6;

    // The characters Security0 to Security5, owned by the definition.
    explicit Security(Ort* owner);
    Security(const Security&) = default;
    Security& operator=(const Security&) = delete;
    virtual ~Security() = default;

    virtual std::uint32_t count() const { return kCharCount; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    SecurityChar& at(std::uint32_t index) { return m_chars.at(index); }
    const SecurityChar& at(std::uint32_t index) const { return m_chars.at(index); }
    void setOwner(Ort* owner);

private:
    bool m_enabled = false;
    std::array<SecurityChar, kCharCount> m_chars;
};

} // namespace ulvocom
