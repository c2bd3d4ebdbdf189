#pragma once
// Existing parameters lined up along an axis, so that a table editor shows a list of scalars as
// the cells of one table; every value operation goes to the parameter of the addressed cell.
#include "ulvocom_axis.h"
#include "ulvocom_ortitem.h"

#include <vector>

namespace ulvocom
{

class ParameterTable : public OrtItem
{
public:
    explicit ParameterTable(Ort* owner, const ulvo::String& name = {}) : OrtItem(owner, name), m_axis(owner)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new ParameterTable(*this));
    }
    ParameterTable* asParameterTable() override { return this; }
    std::uint32_t dimensionCount(ICalibration* = nullptr) const override { return 1; }
    std::uint32_t cellCount(ICalibration* calibration = nullptr) const override
    {
        return m_axis.cellCount(calibration);
    }
    MetaObject* dimension(std::uint32_t index, ICalibration* = nullptr) const override
    {
        return index == 0 ? const_cast<Axis*>(&m_axis) : nullptr;
    }
    Var readValue(const Dimensions& cell, std::uint8_t* state,
                  ICalibration* calibration = nullptr) const override;
    bool writeValue(const Var& raw, const Dimensions& cell, std::uint8_t state,
                    ICalibration* calibration = nullptr) override;
    Var stepRaw(const Var& raw, int steps, const Dimensions& cell,
                ICalibration* calibration = nullptr) const override;
    Var toReal(const Var& raw, const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    Var toRaw(const Var& real, const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    void toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                ICalibration* calibration = nullptr) const override;
    Var fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                 ICalibration* calibration = nullptr) const override;
    void rawRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const override;
    void range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
               ICalibration* calibration = nullptr) const override;
    EcuDataRef elementDataRef(const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    std::uint32_t valueType(ICalibration* calibration = nullptr) const override;
    void setOwner(Ort* owner) override;
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override
    {
        return static_cast<std::uint32_t>(m_indices.size()) + 2;
    }
    // 0 naming option, 1 the axis's linked item, then the parameters.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    int kind() const override { return ItemKind::kParameterTable; }

    // A count of 0 clears the list.
    void setParameters(std::uint32_t count, const std::int16_t* indices);
    const std::vector<std::int16_t>& indices() const { return m_indices; }
    // The parameter of a cell: the first position's, the first parameter for none.
    Parameter* parameterAt(const Dimensions& cell) const;
    Axis& tableAxis() { return m_axis; }
    const Axis& tableAxis() const { return m_axis; }

protected:
    ParameterTable(const ParameterTable& other) = default;

private:
    void rebuild();

    std::vector<Parameter*> m_parameters;
    std::vector<std::int16_t> m_indices;
    Axis m_axis;
};

} // namespace ulvocom
