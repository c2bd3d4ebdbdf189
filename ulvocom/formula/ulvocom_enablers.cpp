/*
 * Turns each usable condition into an EnablerFormula bound to the calibration, whose result sets
 * the item's enabled flag. Compile errors are forwarded with their place in the definition file.
 * The returned formulas must be kept, since destroying one ends its updates.
 */
#include "ulvocom_enablers.h"

#include "ulvocom_metaobject.h"

namespace ulvocom
{

ulvo::parsers::Diagnostic placedInFile(const ulvo::parsers::Diagnostic& diagnostic,
                                       const ulvo::parsers::SourceLocation& formulaAt)
{
    ulvo::parsers::Diagnostic moved = diagnostic;
    moved.location.file = formulaAt.file;
    if (diagnostic.location.line <= 1)
    {
        moved.location.line = formulaAt.line;
        moved.location.column = formulaAt.column + diagnostic.location.column;
    }
    else
        moved.location.line = formulaAt.line + diagnostic.location.line - 1;
    moved.location.offset = formulaAt.offset + diagnostic.location.offset;
    return moved;
}

Enablers createEnablers(const std::vector<EnablerCondition>& conditions, ICalibration* owner,
                        ulvo::parsers::Reporter* reporter)
{
    Enablers made;
    for (const EnablerCondition& condition : conditions)
    {
        const ulvo::String text = !condition.formula.empty() || condition.option.empty()
                                      ? condition.formula
                                      : L"option('" + condition.option + L"')";
        if (!condition.item || text.empty())
            continue;
        auto formula = EnablerFormula::create();
        formula->setOwner(owner);
        ulvo::GuardedPtr<MetaObject> item(condition.item);
        formula->setResultHandler(
            [item](bool enabled)
            {
                if (MetaObject* alive = item.get())
                    alive->setEnabled(enabled);
            });
        // setText compiles and evaluates at once, so the handler has to be set before it, and the
        // errors can be read right after.
        formula->setText(text);
        if (reporter)
            for (const ulvo::parsers::Diagnostic& diagnostic : formula->errors().diagnostics())
                reporter->report(placedInFile(diagnostic, condition.location));
        made.push_back(std::move(formula));
    }
    return made;
}

} // namespace ulvocom
