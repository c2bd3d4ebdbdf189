#pragma once
// One user action on a setup: the undo macro it may open is closed when the action ends, and
// the setup then knows whether it is modified.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn::kps
{

class SetupFile;

class SetupUndoScope
{
public:
    // A null setup gives a scope that does nothing.
    explicit SetupUndoScope(SetupFile* setup);
    ~SetupUndoScope();
    SetupUndoScope(const SetupUndoScope&) = delete;
    SetupUndoScope& operator=(const SetupUndoScope&) = delete;

    // Opens the macro that the scope closes; at most one per scope. Throws as
    // SetupFile::beginUndoMacro does.
    void beginUndoMacro(const ulvo::String& name);
    bool hasOpenedMacro() const { return m_opened; }

    // Asks the next change to open a macro of its own even inside an open one.
    static void requestNewMacro();
    // Whether the request is set; clears it, as the caller honours it.
    static bool takeNewMacroRequest();

private:
    SetupFile* m_setup;
    std::uint64_t m_startRevision = 0;
    bool m_opened = false;
};

} // namespace ryn::kps
