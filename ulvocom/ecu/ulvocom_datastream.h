#pragma once
// The definition's data stream: values along an axis of its own, with a stream word that the
// program keeps and stores without reading it.
#include "ulvocom_axis.h"
#include "ulvocom_comtype.h"

namespace ulvocom
{

class DataStream : public ComType
{
public:
    explicit DataStream(Ort* owner) : ComType(owner, L"Data Stream"), m_axis(owner) {}

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new DataStream(*this));
    }
    std::uint32_t dimensionCount(ICalibration* = nullptr) const override { return 1; }
    bool isComCode(ICalibration* = nullptr) const override { return true; }
    void setOwner(Ort* owner) override
    {
        ComType::setOwner(owner);
        m_axis.setOwner(owner);
    }
    MetaObject* axis(std::uint32_t index, ICalibration* = nullptr) const override
    {
        return index == 0 ? const_cast<Axis*>(&m_axis) : nullptr;
    }
    int kind() const override { return ItemKind::kUntabled; }

    Axis& streamAxis() { return m_axis; }
    const Axis& streamAxis() const { return m_axis; }
    std::uint16_t streamWord() const { return m_streamWord; }
    void setStreamWord(std::uint16_t word) { m_streamWord = word; }

protected:
    DataStream(const DataStream& other) = default;

private:
    Axis m_axis;
    std::uint16_t m_streamWord = 0;
};

} // namespace ulvocom
