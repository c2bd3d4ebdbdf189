#pragma once
// What the shortcut configuration needs of the main frame's action table: its actions by key and
// the name of the scheme last applied. The frame's own table implements it.
#include "ulvo_string.h"

namespace ulvo::gui::wx
{
class Action;
}

class AppActions
{
public:
    virtual ~AppActions() = default;

    // Null when the table has no action of that key.
    virtual ulvo::gui::wx::Action* actionByKey(const ulvo::String& key) = 0;
    // Empty when no scheme was applied.
    virtual const ulvo::String& schemeName() const = 0;
    virtual void setSchemeName(const ulvo::String& name) = 0;
};
