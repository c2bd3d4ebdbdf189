#pragma once
// A scalar value item: one live ECU channel or calibration scalar, with a link to a map and the
// range of the values that arrived from the ECU while connected.
#include "ulvocom_comtype.h"

namespace ulvocom
{

class Parameter : public ComType
{
public:
    explicit Parameter(Ort* owner, const ulvo::String& name = {},
                       const EcuDataRef& ref = EcuDataRef{EcuDataRef::kNoAddress, 1, 0})
        : ComType(owner, name, ref)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new Parameter(*this));
    }
    Parameter* asParameter() override { return this; }
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 4; }
    // 3: the linked map; std::out_of_range "Channel::getDependency" past it.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    void invalidateCaches() const override;
    int kind() const override { return ItemKind::kParameter; }

    std::uint16_t mapNumber() const { return m_mapNumber; }
    void setMapNumber(std::uint16_t number) { m_mapNumber = number; }
    std::uint8_t parameterFlag() const { return m_flag; }
    void setParameterFlag(std::uint8_t flag) { m_flag = flag; }
    // Returns the previous 0-based map index.
    std::int32_t renumberMap(std::int32_t from, std::int32_t to);
    // One engineering value received from the ECU.
    void recordObserved(const Var& real);
    Var observedMinimum() const;
    Var observedMaximum() const;

protected:
    Parameter(const Parameter& other);

private:
    // Made on the first value received: most parameters of a definition never see one.
    struct Observed
    {
        Var minimumRaw;
        bool hasMinimum = false;
        Var maximumRaw;
        bool hasMaximum = false;
        Var minimum;
        Var maximum;
    };

    std::uint16_t m_mapNumber = 0;
    std::uint8_t m_flag = 0;
    mutable std::unique_ptr<Observed> m_observed;
};

} // namespace ulvocom
