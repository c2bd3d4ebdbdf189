#pragma once
// One user action on a setup: the undo macro it opens is closed when the scope closes, and the
// setup then knows whether it is modified. An implicit scope joins the user's last macro, or opens
// one of its own whose changes can never be undone apart from that edit.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn::kps
{

class Item;
class SetupFile;

class SetupUndoScope
{
public:
    // A null setup gives a scope that does nothing.
    explicit SetupUndoScope(SetupFile* setup);
    // Opens an implicit scope on the item's setup.
    explicit SetupUndoScope(const Item& item);
    // Opens the named macro unless one is open already and no new one was requested.
    SetupUndoScope(SetupFile* setup, const ulvo::String& name);
    ~SetupUndoScope();
    SetupUndoScope(const SetupUndoScope&) = delete;
    SetupUndoScope& operator=(const SetupUndoScope&) = delete;

    // False without a setup or while its handler runs its steps.
    bool canOpen() const;
    // Joins the prior macro, else opens an unnamed one; only from the idle state.
    void open();
    void openNamed(const ulvo::String& name);
    void close();
    bool hasOpenedMacro() const { return m_state != State::Idle; }

    // Asks the next named scope to open a macro of its own even inside an open one.
    static void requestNewMacro();
    // Whether the request is set; clears it, as the caller honours it.
    static bool takeNewMacroRequest();

private:
    enum class State : std::uint8_t
    {
        Idle = 0,
        Open = 1,
        OwnUnnamed = 2
    };

    SetupFile* m_setup;
    State m_state = State::Idle;
    ulvo::String m_name;
    int m_startPosition = 0;
    std::uint64_t m_startRevision = 0;
};

} // namespace ryn::kps
