#pragma once
// A condition over the values of definition items that shows or hides, enables or disables an
// item: a formula compiled for one calibration, evaluated to true or false, and evaluated again
// whenever the calibration reports a change of memory that the formula reads.
#include "ulvocom_formulaa2lvm.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_memoryrangeset.h"

#include "ulvo_guarded.h"
#include "ulvo_parser_diagnostic.h"
#include "ulvo_string.h"

#include <functional>
#include <memory>

namespace ulvocom
{

class EnablerFormula : public ulvo::GuardedObject
{
public:
    using ResultHandler = std::function<void(bool)>;

    static std::unique_ptr<EnablerFormula> create();
    ~EnablerFormula() override;

    // Recompiles unless the owner is the live one already.
    bool setOwner(ICalibration* owner);
    bool setCalibration(ICalibration* owner) { return setOwner(owner); }
    // Recompiles unless the text is unchanged.
    bool setText(const ulvo::String& text);
    void setResultHandler(ResultHandler handler) { m_onResult = std::move(handler); }

    // Compiles and evaluates; true unless an empty text leaves nothing to evaluate (also true).
    // Errors go to the error records, never out.
    bool compile();
    // False only when the formula gives exactly 0; failures count as true and are recorded.
    bool evaluate();

    const ulvo::String& text() const { return m_text; }
    const ulvo::parsers::ListReporter& errors() const { return m_errors; }
    const MemoryRangeSet& watchedRanges() const { return m_watched; }
    const FormulaA2LVM* program() const { return m_program.get(); }

private:
    EnablerFormula() = default;
    void onChanges(const ICalibration::Changes& changes);
    void recordFailure(const std::exception& failure);

    ulvo::String m_text;
    ulvo::parsers::ListReporter m_errors;
    FormulaHolder m_program;
    ulvo::GuardedPtr<ICalibration> m_owner;
    MemoryRangeSet m_watched;
    ResultHandler m_onResult;
};

} // namespace ulvocom
