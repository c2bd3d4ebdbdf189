#pragma once
// A loaded ECU definition and its calibration as the ECU log stream import reads them: the
// definition's objects with their address values, its settings rows and its channels.
#include "vmf_kvt_ecuimport.h"

#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"

namespace ryn
{

class OrtLogDefinition final : public EcuLogDefinition
{
public:
    // Address values are read from the calibration; without one no object has an address.
    OrtLogDefinition(ulvocom::OrtPtr definition, ulvocom::ICalibration* calibration)
        : m_definition(std::move(definition)), m_calibration(calibration)
    {
    }

    std::size_t objectCount() const override { return m_definition->objectCount(); }
    ulvo::String objectName(std::size_t index) const override;
    // The value of an object holding a communication code, as that code.
    std::optional<ulvocom::EcuComCode> objectAddress(std::size_t index) const override;
    // The settings row of that key, the key first.
    std::optional<std::vector<ulvo::String>> property(const ulvo::String& name) const override;
    // The definition's Parameters.
    std::size_t logVariableCount() const override;
    EcuLogVariable logVariable(std::size_t index) const override;

    const ulvocom::OrtPtr& ort() const { return m_definition; }

private:
    ulvocom::OrtPtr m_definition;
    ulvo::GuardedPtr<ulvocom::ICalibration> m_calibration;
};

// The ECU calibration of an ECU logger setup with the definition it was read for.
class OrtLogCalibration final : public EcuLogCalibration
{
public:
    // A null definition gives a calibration without one.
    OrtLogCalibration(ulvocom::OrtPtr definition, ulvocom::ICalibrationPtr calibration);

    const EcuLogDefinition* definition() const override { return m_view ? &*m_view : nullptr; }
    // Makes the calibration the one the definition's items read and write.
    void bindToDefinition() override;
    // Shares the definition and the calibration.
    ulvo::RefCountedGuardedPtr<EcuLogCalibration> clone() const override;

    const ulvocom::ICalibrationPtr& calibration() const { return m_calibration; }

private:
    ulvocom::OrtPtr m_definition;
    ulvocom::ICalibrationPtr m_calibration;
    std::optional<OrtLogDefinition> m_view;
};

} // namespace ryn
