#pragma once
// What a table window does for each table key: the keyboard controller turns key-down events
// into these calls. Each answers true when it took the key.
#include "ulvo_string.h"

class wxNavigationKeyEvent;
class wxPoint;
class wxWindow;

class IKbdDelegate
{
public:
    virtual ~IKbdDelegate() = default;

    virtual bool onExtend(int /*dx*/, int /*dy*/, bool) { return false; }
    virtual bool onMoveCurrent(int /*dx*/, int /*dy*/, bool) { return false; }
    virtual bool onArrow(int /*dx*/, int /*dy*/, bool) { return false; }
    virtual bool onMoveValues(int /*dx*/, int /*dy*/, bool) { return false; }
    virtual bool onExtendToEdge(int /*dx*/, int /*dy*/, bool) { return false; }
    virtual bool onJumpToEdge(int /*dx*/, int /*dy*/, bool) { return false; }
    virtual bool onIncrement(int /*sign*/, int /*size*/, bool /*real*/) { return false; }
    virtual bool onClear() { return false; }
    virtual bool onBeginEdit(const ulvo::String& /*text*/, wxWindow*& /*editor*/) { return false; }
    virtual bool onKey(int /*key*/, int /*modifiers*/, bool) { return false; }
    virtual bool onNavigate(wxNavigationKeyEvent& event) = 0;
    virtual wxWindow* window(wxPoint* position) = 0;
};
