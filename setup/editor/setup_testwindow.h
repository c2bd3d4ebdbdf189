#pragma once
// The live test of the edited setup: built by an area above the editor and registered once from
// start-up, so that the editor's "Test Setup" command can open it.
#include "ulvo_guarded.h"

#include <functional>

namespace ulvo::gui::wx
{
class Dialog;
}

namespace ryn
{

class LoggerSetup;
class SetupEditor;

class ISetupTestWindow
{
public:
    virtual ~ISetupTestWindow() = default;

    // An empty pointer while the editor replaces its setup.
    virtual void bindSetup(const ulvo::GuardedPtr<LoggerSetup>& setup) = 0;
    // Edited channels take effect in what the device is asked for.
    virtual void setupModified() = 0;
};

// The window is a dialog that also implements ISetupTestWindow; its parent is the editor.
using SetupTestWindowFactory = std::function<ulvo::gui::wx::Dialog*(SetupEditor& editor)>;

void registerSetupTestWindow(SetupTestWindowFactory factory);
const SetupTestWindowFactory& setupTestWindowFactory();

} // namespace ryn
