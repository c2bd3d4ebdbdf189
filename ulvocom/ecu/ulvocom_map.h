/*
 * Combines a ComType, which supplies the item's own data reference and value handling, with two
 * axes held by value. The setters convert narrow or packed inputs before passing them to an axis,
 * while owner changes and renumbering reach the axes through the methods that forward to them.
 */
#pragma once
// The two-dimensional calibration item: cells over an X and a Y axis, the Y index varying fastest.
#include "ulvocom_axis.h"
#include "ulvocom_comtype.h"

#include <array>

namespace ulvocom
{

class Map : public ComType
{
public:
    explicit Map(Ort* owner, const ulvo::String& name = {},
                 const EcuDataRef& ref = EcuDataRef{EcuDataRef::kNoAddress, 1, 0})
        : ComType(owner, name, ref), m_x(owner), m_y(owner)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override { return std::unique_ptr<MetaObject>(new Map(*this)); }
    Map* asMap() override { return this; }
    std::uint32_t dimensionCount(ICalibration* = nullptr) const override { return 2; }
    std::uint32_t dependencyCount(ICalibration* calibration = nullptr) const override
    {
        // The 3 is the number of indices getDependency leaves to ComType, so both have to change
        // together.
        return m_x.dependencyCount(calibration) + m_y.dependencyCount(calibration) + 3;
    }
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    void setOwner(Ort* owner) override;
    MetaObject* axis(std::uint32_t index, ICalibration* = nullptr) const override
    {
        // Points into this map, so the result is valid only as long as the map lives. The cast
        // lets a const map hand out an axis that can be changed. An index above 1 gives null.
        return index == 0 ? const_cast<Axis*>(&m_x) : index == 1 ? const_cast<Axis*>(&m_y) : nullptr;
    }
    std::int32_t renumberUserScalar(std::int32_t from, std::int32_t to) override;
    int kind() const override { return ItemKind::kMap; }

    Axis& xAxis() { return m_x; }
    Axis& yAxis() { return m_y; }
    const Axis& xAxis() const { return m_x; }
    const Axis& yAxis() const { return m_y; }
    // Only the low 16 bits count, so 65536 becomes 0 and 65537 becomes 1.
    void setXPointCount(std::uint32_t count) { m_x.setPointCount(count & 0xFFFF); }
    void setYPointCount(std::uint32_t count) { m_y.setPointCount(count & 0xFFFF); }
    void setXSourceIndex(std::int32_t index) { m_x.setSourceIndex(index); }
    void setYSourceIndex(std::int32_t index) { m_y.setSourceIndex(index); }
    // A value with bit 15 set names none.
    void setXUserScalarIndex(std::uint16_t index) { m_x.setUserScalarIndex(userScalarOf(index)); }
    void setYUserScalarIndex(std::uint16_t index) { m_y.setUserScalarIndex(userScalarOf(index)); }
    // Replaces bits 0 to 7 and keeps the higher ones: flags 0x1234 with 0x56 become 0x1256.
    void setXFlagsLow(std::uint8_t flags) { m_x.setFlags((m_x.flags() & ~0xFFu) | flags); }
    void setYFlagsLow(std::uint8_t flags) { m_y.setFlags((m_y.flags() & ~0xFFu) | flags); }
    void setXStart(const Var& value) { m_x.setStartValue(value); }
    void setXStep(const Var& value) { m_x.setStepValue(value); }
    void setYStart(const Var& value) { m_y.setStartValue(value); }
    void setYStep(const Var& value) { m_y.setStepValue(value); }
    void setMapWords(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_words = {a, b, c}; }
    const std::array<std::uint32_t, 3>& mapWords() const { return m_words; }
    // False, unchanged, for 128 and above.
    bool setMapByte(std::uint32_t value);
    // The 139-byte record of 3.06 files, defined with those files.
    void writeLegacyOrt(OrtArchive& archive);
    std::uint8_t mapByte() const { return m_byte; }
    void renumberOption(std::int32_t from, std::int32_t to);
    void renumberTable(std::int32_t from, std::int32_t to);
    void renumberParameter(std::int32_t from, std::int32_t to);

protected:
    Map(const Map& other) = default;

private:
    // For example 0x7FFF gives 32767, while 0x8000 and 0xFFFF both give -1.
    static std::int32_t userScalarOf(std::uint16_t index) { return (index & 0x8000) != 0 ? -1 : index; }

    std::uint8_t m_byte = 0;
    // Being members, the axes are copied along with the map, so a clone can change its axes
    // without touching the source map's.
    Axis m_x;
    Axis m_y;
    std::array<std::uint32_t, 3> m_words{};
};

} // namespace ulvocom
