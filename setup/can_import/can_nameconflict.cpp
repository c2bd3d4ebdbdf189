#include "can_nameconflict.h"

#include <utility>

namespace A2LImport
{

NameConflictResolver::NameConflictResolver(NameConflictQuestion question) : m_question(std::move(question)) {}

std::int32_t NameConflictResolver::resolve(const ulvo::String& existingName, const ulvo::String& newName)
{
    if (m_choice != AskNameConflict)
        return m_choice;
    return resolveNameConflict(existingName, newName);
}

bool NameConflictResolver::mayRename() const
{
    return m_choice == AskNameConflict || m_choice == KeepBoth;
}

std::int32_t NameConflictResolver::resolveNameConflict(const ulvo::String& existingName,
                                                       const ulvo::String& newName)
{
    const NameConflictReply reply = m_question(existingName, newName);
    // The dialog's own buttons and its close box end it below 6000: they cancel.
    const std::int32_t answer =
        reply.answer >= SkipNewItem && reply.answer <= OverwriteExisting ? reply.answer : CancelImport;
    if (reply.applyToAll)
        m_choice = answer;
    return answer;
}

} // namespace A2LImport
