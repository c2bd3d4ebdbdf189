/*
 * Finds mistakes in the script of the maths editor and lists them for the user. An edit starts a
 * one-shot timer, and checkScript stops it, parses the panel's text into m_program and then looks
 * up the names the parser collected in the panel's MathInfo. Problems become rows of the error
 * list, and those with a position are also marked in the script. A double click reads the position
 * back out of the row's text, so the row format in addScriptError and the parsing in
 * onErrorDoubleClicked must change together.
 */
#include "maths_matheditor.h"

#include "maths_mathinfo.h"
#include "maths_scriptpanel.h"

#include "log_channelinfo.h"

#include "ulvo_gui_wx_standarditemgrid.h"

#include <map>
#include <optional>
#include <tuple>

namespace ryn
{

namespace
{

// The message of a name the information does not resolve; none when it resolves.
std::optional<ulvo::String> crossCheck(const MathTextReference& reference, const MathInfo& info)
{
    const ulvo::String& text = reference.text;
    switch (reference.kind)
    {
    case MathOp::ChannelRef:
        for (const auto& channel : info.channels)
            if (channel && channel->name == text)
                return std::nullopt;
        return ulvo::String(ulvo::translate(L"Undefined channel: %0").arg(text));
    case MathOp::Units:
        if (info.unitSystem && info.unitSystem->findUnit(ulvo::units::UnitID(text)))
            return std::nullopt;
        return ulvo::String(ulvo::translate(L"Undefined unit: %0.").arg(text));
    case MathOp::Call:
    {
        MathFunctionLookupReport report;
        if (info.functions && info.functions->count() > 0)
        {
            if (info.functions->findFunction(text, reference.extra, &report))
                return std::nullopt;
            // The report tells a known name with the wrong arguments from an unknown name, which
            // falls through to the message below the block, as does an empty function table.
            if (!report.nameNotFound)
                return ulvo::String(
                    ulvo::translate(L"Incorrect number of arguments for function: %0").arg(text));
        }
        return ulvo::String(ulvo::translate(L"Undefined function: %0").arg(text));
    }
    case MathOp::Int:
    case MathOp::UInt:
    case MathOp::Real:
        if (findMathConstant(info.constants.data(), info.constants.data() + info.constants.size(), text))
            return std::nullopt;
        return ulvo::String(ulvo::translate(L"Undefined constant: %0").arg(text));
    // Variables need no lookup in the information, so they count as resolved.
    case MathOp::Variable:
        return std::nullopt;
    default:
        return ulvo::translate(L"Unspecified Error");
    }
}

} // namespace

void MathEditor::onScriptChanged()
{
    m_modified = true;
    // A running timer is not restarted, so the delay counts from the first edit of a burst: edits
    // at 0, 300 and 900 ms share one shot at 1000 ms.
    if (!m_checkTimer.IsRunning())
        m_checkTimer.StartOnce(1000);
}

bool MathEditor::checkScript()
{
    // A direct call makes a pending timer shot needless.
    m_checkTimer.Stop();
    m_program = MathProgram();
    m_errorList->clear();
    m_scriptPanel->clearErrors();
    const ulvo::RCPtrConst<MathInfo> info =
        m_scriptPanel->infoProvider() ? m_scriptPanel->mathInfo() : ulvo::RCPtrConst<MathInfo>();
    std::vector<MathTextReference> references;
    MathCompileStatus status;
    const ulvo::String text = m_scriptPanel->text();
    if (!text.empty())
    {
        m_program.setMathInfo(info);
        try
        {
            status = parseMathText(text, m_program, &references, info.get());
            if (!status.ok)
                addScriptError(status.position, 1, status.message, ulvo::translate(L"Parse Error"));
        }
        catch (const MathVMException& error)
        {
            // The exception gives no position here, so the script gets no mark, and status keeps
            // its initial value because the assignment did not happen.
            addErrorRow(error.message());
        }
        for (std::size_t i = 0; i < m_program.compileErrorCount(); ++i)
        {
            const MathCompileError& error = m_program.compileError(i);
            // A negative position means that the error has no place in the text.
            if (error.position < 0)
                addErrorRow(error.message);
            else
                addScriptError(error.position, error.length, error.message, ulvo::translate(L"Error"));
        }
    }
    // This also runs for an empty script, whose empty list removes the help ranges of the previous
    // text.
    m_scriptPanel->setHelpRanges(references);
    if (m_scriptPanel->infoProvider())
    {
        // Scripts name the same channels, units and functions again and again.
        std::map<std::tuple<MathOp, ulvo::String, std::int32_t>, std::optional<ulvo::String>> checked;
        for (const MathTextReference& reference : references)
        {
            const int begin = static_cast<int>(reference.begin);
            const int length = static_cast<int>(reference.end - reference.begin);
            // A provider without information leaves nothing to look names up in, so each reference
            // is reported.
            if (!info)
            {
                addScriptError(begin, length, ulvo::translate(L"Invalid context"), ulvo::translate(L"Error"));
                continue;
            }
            // The extra value belongs to the key because findFunction receives it: one function
            // name can resolve with one value and fail with another.
            const auto key = std::make_tuple(reference.kind, reference.text, reference.extra);
            auto found = checked.find(key);
            if (found == checked.end())
                found = checked.emplace(key, crossCheck(reference, *info)).first;
            // No message is the cached form of success. A message that is present but empty still
            // counts as an error and gets a general text.
            const std::optional<ulvo::String>& message = found->second;
            if (message)
                addScriptError(begin, length,
                               message->empty() ? ulvo::translate(L"Unspecified Error") : *message,
                               ulvo::translate(L"Symbol Error"));
        }
    }
    // The result is the parser's status; the name checks above do not alter it.
    return status.ok;
}

void MathEditor::addScriptError(int position, int length, const ulvo::String& message,
                                const ulvo::String& kind)
{
    // Kind "Error" at position 12 gives "Error(12): " followed by the message.
    addErrorRow(kind + ulvo::String(ulvo::translate(L"(%0): ").arg(position)) + message);
    // Clamping comes before the cast, since -1 would otherwise turn into a huge unsigned offset.
    m_scriptPanel->addError(static_cast<std::uint32_t>(std::max(position, 0)),
                            static_cast<std::uint32_t>(std::max(length, 0)), message);
}

void MathEditor::addErrorRow(const ulvo::String& text)
{
    m_errorList->append(ulvo::RCPtr<ulvo::StandardModelItem>(new ulvo::StandardModelItem(text, 0)));
}

void MathEditor::onErrorDoubleClicked(const ulvo::String& text)
{
    // In "Parse Error(12): x" the first colon is at 15, the head is "Parse Error(12)" and the
    // digits between the brackets give offset 12. Text without such a number moves no caret, but
    // the editor still gets the focus.
    const std::size_t colon = text.find(L':');
    if (colon != ulvo::String::npos)
    {
        const ulvo::String head(text, 0, colon);
        const std::size_t open = head.find(L'(');
        if (open != ulvo::String::npos)
        {
            const ulvo::String inside(head, open + 1);
            const std::size_t close = inside.find(L')');
            long offset = -1;
            if (close != ulvo::String::npos && ulvo::String(inside, 0, close).ToLong(&offset) && offset >= 0)
                m_scriptPanel->goToPosition(static_cast<std::uint32_t>(offset));
        }
    }
    m_scriptPanel->editor().SetFocus();
}

} // namespace ryn
