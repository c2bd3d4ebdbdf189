#pragma once
// The answer to an imported item whose name an existing channel already has, asked once per
// conflict unless the user applied an answer to the rest of the import run.
#include "ulvo_string.h"

#include <cstdint>
#include <functional>

namespace A2LImport
{

enum NameConflictAnswer : std::int32_t
{
    AskNameConflict = 5999,
    SkipNewItem = 6000,
    KeepBoth = 6001,
    OverwriteExisting = 6002,
    CancelImport = 6003,
};

struct NameConflictReply
{
    std::int32_t answer = CancelImport;
    bool applyToAll = false;
};

// Asks the user about one conflict; the new name is what "Keep Both" would give the new item.
using NameConflictQuestion =
    std::function<NameConflictReply(const ulvo::String& existingName, const ulvo::String& newName)>;

// One per import run.
class NameConflictResolver
{
public:
    explicit NameConflictResolver(NameConflictQuestion question);

    std::int32_t resolve(const ulvo::String& existingName, const ulvo::String& newName);
    // A caller prepares the new name only when it may still be used.
    bool mayRename() const;
    std::int32_t choice() const { return m_choice; }

private:
    std::int32_t resolveNameConflict(const ulvo::String& existingName, const ulvo::String& newName);

    NameConflictQuestion m_question;
    std::int32_t m_choice = AskNameConflict;
};

} // namespace A2LImport
