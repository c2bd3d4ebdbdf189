#pragma once
// A one-dimensional calibration item: values in ECU memory along one axis. A table may be an
// inverse lookup, whose values are in the encoding of the item linked to its axis.
#include "ulvocom_axis.h"
#include "ulvocom_comtype.h"

namespace ulvocom
{

class Table : public ComType
{
public:
    explicit Table(Ort* owner, const ulvo::String& name = {},
                   const EcuDataRef& ref = EcuDataRef{EcuDataRef::kNoAddress, 1, 0})
        : ComType(owner, name, ref), m_axis(owner)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new Table(*this));
    }
    Table* asTable() override { return this; }
    std::uint32_t dimensionCount(ICalibration* = nullptr) const override { return 1; }
    std::uint32_t dependencyCount(ICalibration* calibration = nullptr) const override
    {
        return m_axis.dependencyCount(calibration) + 3;
    }
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    bool isInverseLookup() const override;
    void setOwner(Ort* owner) override;
    MetaObject* axis(std::uint32_t index, ICalibration* = nullptr) const override
    {
        return index == 0 ? const_cast<Axis*>(&m_axis) : nullptr;
    }
    void resolveLinks() override;
    std::int32_t renumberUserScalar(std::int32_t from, std::int32_t to) override;
    bool usesAxisSourceScaling(ICalibration* calibration = nullptr) const override;
    const ComType* axisSourceItem(ICalibration* calibration = nullptr) const override;
    void attributesChanged() override;
    // Whether a table-driven axis of another item takes its points from this table, found for
    // every table in one pass by the definition after loading.
    void setUsedAsAxis(bool used)
    {
        m_usedAsAxis = used ? 1 : 0;
        m_inverseLookup = -1;
    }
    int kind() const override { return ItemKind::kTable; }

    Axis& tableAxis() { return m_axis; }
    const Axis& tableAxis() const { return m_axis; }
    // The records keep the count in 16 bits.
    void setPointCount(std::uint16_t count) { m_axis.setPointCount(count); }
    std::uint16_t pointCount() const { return static_cast<std::uint16_t>(m_axis.pointCount()); }
    void setAxisFlagsLow(std::uint8_t flags) { m_axis.setFlags((m_axis.flags() & ~0xFFu) | flags); }
    void setAxisStart(const Var& value) { m_axis.setStartValue(value); }
    void setAxisStep(const Var& value) { m_axis.setStepValue(value); }
    void setAxisSourceIndex(std::int32_t index) { m_axis.setSourceIndex(index); }
    void setAxisUserScalarIndex(std::int32_t index) { m_axis.setUserScalarIndex(index); }
    bool isAxisLinkedThroughOption() const { return m_axis.hasChannelOption() || m_axis.hasTableOption(); }
    // The option that "axis_x_param_cc" names; -1 for none.
    std::int32_t axisLinkOption() const { return m_linkOption; }

protected:
    Table(const Table& other);

private:
    Axis m_axis;
    mutable std::int32_t m_usedAsAxis = -1;
    mutable std::int32_t m_inverseLookup = -1;
    std::int32_t m_linkOption = -1;
};

} // namespace ulvocom
