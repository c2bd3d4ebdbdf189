#pragma once
// A2L conversion methods as setup sensors: rational functions inverted into the raw-to-physical
// direction, formulas in the maths language with their system constants as maths channels,
// lookup and text tables, display formats.
#include "a2limport_model.h"

#include <array>
#include <vector>

namespace A2LImport
{

class MeasurementNode;

// The sensor of the measurement's conversion method: the module's shared one, else converted and
// kept in the record; null when there is none or it cannot be converted.
SensorEntry* sensorFor(const MeasurementNode& node, ImportContext& context);
std::optional<SensorEntry> convertCompuMethod(A2L::COMPU_METHOD& method, const A2L::MEASUREMENT& measurement,
                                              ImportContext& context);

// raw = (b·P + c) / (e·P + f): the coefficients {b, c, e, f} when a and d are both 0.
bool coeffsAreLinearFractional(const A2L::COEFFS& coeffs, std::array<double, 4>& out);
// The physical value from the raw one, on the domain [lo, hi] for quadratics; false (reported
// with 4002) when the raw value does not depend on the physical one.
bool invertCoeffs(const A2L::COEFFS& coeffs, ryn::LogSensorInfo& sensor, double lo, double hi);
// The formula in the maths language; the system constants it names are appended in order.
ulvo::String translateFormula(std::string_view text, const A2L::File& file, std::vector<ulvo::String>& names);
// Makes the named constant's maths channel and those of the constants its value refers to.
void resolveSystemConstant(const std::string& name, A2L::Object* location, ImportContext& context);
// "%Length.Layout" as a display picture ("%8.3" → "99999.999"); empty, reported with 4007, when
// the text is no such format.
ulvo::String convertFormat(std::string_view format, A2L::Object* location);

} // namespace A2LImport
