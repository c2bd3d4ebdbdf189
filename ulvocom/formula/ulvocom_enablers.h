#pragma once
// The definition side of enabler formulas: one formula per item that has a condition, switching
// the item's enabled flag with its result, its errors placed where the condition stands in the
// definition file.
#include "ulvocom_enablerformula.h"

#include "ulvo_parser_diagnostic.h"
#include "ulvo_string.h"

#include <memory>
#include <vector>

namespace ulvocom
{

class MetaObject;

struct EnablerCondition
{
    MetaObject* item = nullptr;
    // The condition's own formula; without one, the name of the option that enables the item.
    ulvo::String formula;
    ulvo::String option;
    // Where the formula stands in the definition file.
    ulvo::parsers::SourceLocation location;
};

// A diagnostic of a formula moved to where the formula's text stands in its file: on the
// formula's first line columns add up, on later lines lines do; offsets add up.
ulvo::parsers::Diagnostic placedInFile(const ulvo::parsers::Diagnostic& diagnostic,
                                       const ulvo::parsers::SourceLocation& formulaAt);

using Enablers = std::vector<std::unique_ptr<EnablerFormula>>;
// Conditions without formula or option, or without item, make nothing.
Enablers createEnablers(const std::vector<EnablerCondition>& conditions, ICalibration* owner,
                        ulvo::parsers::Reporter* reporter);

} // namespace ulvocom
