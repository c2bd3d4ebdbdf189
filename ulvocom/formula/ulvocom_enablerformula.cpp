/*
 * Compiles a condition's text against one calibration and passes the true or false result to a
 * handler. Both setters lead through compile, which clears the errors and the watched memory,
 * rebuilds the program and evaluates it at once. Later calibration changes that touch watched
 * memory only evaluate again.
 */
#include "ulvocom_enablerformula.h"

#include "ulvo_exception.h"

namespace ulvocom
{

std::unique_ptr<EnablerFormula> EnablerFormula::create()
{
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<EnablerFormula>(new EnablerFormula);
}

EnablerFormula::~EnablerFormula()
{
    if (ICalibration* owner = m_owner.get())
        owner->anyChanged.disconnectReceiver(this);
}

bool EnablerFormula::setOwner(ICalibration* owner)
{
    if (owner && m_owner.get() == owner)
        return true;
    if (ICalibration* old = m_owner.get())
        old->anyChanged.disconnectReceiver(this);
    m_owner = owner;
    // The lambda holds a bare this, so the destructor and the next setOwner have to disconnect it.
    if (owner)
        owner->anyChanged.connect(this, [this](const ICalibration::Changes& changes) { onChanges(changes); });
    return compile();
}

bool EnablerFormula::setText(const ulvo::String& text)
{
    if (text == m_text)
        return true;
    m_text = text;
    return compile();
}

bool EnablerFormula::compile()
{
    m_watched = MemoryRangeSet();
    m_errors = ulvo::parsers::ListReporter();
    if (m_text.empty())
    {
        // Empty text has no condition: the program is released and the handler is not called.
        release(m_program);
        return true;
    }
    try
    {
        if (ICalibration* owner = m_owner.get())
        {
            if (compileInto(m_program, ulvo::toUtf8(m_text), owner, &m_errors))
                for (const MetaObject* item : m_program->referencedItems())
                    m_watched.addItem(item);
        }
    }
    catch (const std::exception& failure)
    {
        recordFailure(failure);
    }
    evaluate();
    return true;
}

bool EnablerFormula::evaluate()
{
    bool result = true;
    try
    {
        if (hasProgram(m_program))
            result = m_program->execute() != 0;
    }
    catch (const std::exception& failure)
    {
        recordFailure(failure);
        return true;
    }
    if (m_onResult)
        m_onResult(result);
    return result;
}

void EnablerFormula::onChanges(const ICalibration::Changes& changes)
{
    for (const ChangeDetail& change : changes)
    {
        // One hit is enough, as evaluate runs the whole formula; a batch with three matching
        // changes runs it once.
        if (m_watched.intersects(change.ref))
        {
            evaluate();
            return;
        }
    }
}

void EnablerFormula::recordFailure(const std::exception& failure)
{
    const auto* own = dynamic_cast<const ulvo::Exception*>(&failure);
    std::string message = own ? ulvo::toUtf8(own->message()) : failure.what();
    m_errors.report(ulvo::parsers::Diagnostic(std::move(message), ulvo::parsers::kInternalError, {}));
}

} // namespace ulvocom
