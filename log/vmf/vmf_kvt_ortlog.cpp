/*
 * Gives the ECU log import a read-only view of a loaded definition, with values and texts resolved
 * through a calibration that may be null. OrtLogCalibration holds the definition and the
 * calibration, and builds an OrtLogDefinition over them when there is a definition. Callers take
 * objectCount() or logVariableCount() first and then ask by index; the indexes are not checked
 * here.
 */
#include "vmf_kvt_ortlog.h"

#include "ulvocom_parameter.h"

namespace ryn
{

ulvo::String OrtLogDefinition::objectName(std::size_t index) const
{
    return m_definition->objectAt(index).displayName(m_calibration.get());
}

std::optional<ulvocom::EcuComCode> OrtLogDefinition::objectAddress(std::size_t index) const
{
    ulvocom::ICalibration* calibration = m_calibration.get();
    const ulvocom::EcuObject& object = m_definition->objectAt(index);
    if (!calibration || !object.isComCode(calibration))
        return std::nullopt;
    // Type 0 counts as no value, so such an object has no address even though it is a
    // communication code.
    const ulvocom::Var value = object.readValue({}, nullptr, calibration);
    if (value.type() == 0)
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value.payload());
    // The byte size of the value picks the decoder: 2 bytes are a plain code, 3 and 4 bytes are
    // packed forms. A value of another size, say 1 byte, gives no address.
    switch (ulvocom::Var::sizeOf(value.type()))
    {
    case 2:
        return ulvocom::EcuComCode::fromCode(static_cast<std::uint16_t>(bits));
    case 3:
        return ulvocom::EcuComCode::fromPacked24(bits);
    case 4:
        return ulvocom::EcuComCode::fromPacked(bits);
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<ulvo::String>> OrtLogDefinition::property(const ulvo::String& name) const
{
    // The row is copied out, so the result does not depend on the definition's storage. An unknown
    // key gives nullopt, which differs from a row that is empty.
    const std::vector<ulvo::String>* row = m_definition->systemConstant(name);
    return row ? std::optional(*row) : std::nullopt;
}

std::size_t OrtLogDefinition::logVariableCount() const
{
    return m_definition->itemCount(ulvocom::ItemKind::kParameter);
}

// The index must be below logVariableCount(), as the Parameter found is dereferenced without a
// check.
EcuLogVariable OrtLogDefinition::logVariable(std::size_t index) const
{
    const ulvocom::Parameter& parameter = *m_definition->parameter(static_cast<std::int32_t>(index));
    ulvocom::ICalibration* calibration = m_calibration.get();
    EcuLogVariable variable;
    variable.name = parameter.displayName(calibration);
    variable.ref = parameter.dataRef();
    variable.isSigned = parameter.isSigned(calibration);
    variable.isFloat = parameter.isReal(calibration);
    variable.bitMask = parameter.bitMask();
    variable.scaling = parameter.scaling(calibration);
    variable.functionTable = parameter.functionTable();
    variable.units = parameter.preferredUnitText(calibration);
    return variable;
}

OrtLogCalibration::OrtLogCalibration(ulvocom::OrtPtr definition, ulvocom::ICalibrationPtr calibration)
    : m_definition(std::move(definition)), m_calibration(std::move(calibration))
{
    // Reads the members, not the arguments, which have been moved from by now.
    if (m_definition.get())
        m_view.emplace(m_definition, m_calibration.get());
}

void OrtLogCalibration::bindToDefinition()
{
    if (ulvocom::Ort* ort = m_definition.get())
        ort->setCalibration(m_calibration.get());
}

ulvo::RefCountedGuardedPtr<EcuLogCalibration> OrtLogCalibration::clone() const
{
    // The copy builds its own view but shares the definition, so binding either one acts on both.
    return ulvo::RefCountedGuardedPtr<EcuLogCalibration>(new OrtLogCalibration(m_definition, m_calibration));
}

} // namespace ryn
