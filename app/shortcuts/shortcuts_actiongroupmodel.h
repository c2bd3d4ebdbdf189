#pragma once
// The configurable shortcuts of the main frame's actions in eleven fixed categories, as the
// keyboard dialog edits them, and their scheme files: one XML format for installed schemes and
// for the user's own assignment, which the next start applies.
#include "shortcuts_appactions.h"

#include "ulvo_elementmodel.h"
#include "ulvo_refcount.h"

#include <wx/accel.h>

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{
class Action;
}

struct ActionInfo
{
    ulvo::gui::wx::Action* action = nullptr;
    wxAcceleratorEntry shortcut;

    // Flags and key code alone decide; 0 and 0 is no shortcut.
    bool hasShortcut() const { return shortcut.GetFlags() != 0 || shortcut.GetKeyCode() != 0; }
    bool isDefault() const;
    void resetToDefault();
    void clear();
};

// The localised text of a shortcut; empty for none.
ulvo::String shortcutText(const wxAcceleratorEntry& shortcut);
// Flags and key code only.
bool sameShortcut(const wxAcceleratorEntry& a, const wxAcceleratorEntry& b);
// The label without mnemonics and without its accelerator part.
ulvo::String strippedActionLabel(const ulvo::gui::wx::Action& action);

// 0 "Action", 1 "Shortcut"; read-only.
class ActionFieldTraits : public ulvo::ModelTraits<ActionInfo>
{
public:
    ActionFieldTraits();
    ulvo::String getDisplayText(const ActionInfo& row, int column) const override;
};

using ActionInfoModel = ulvo::DequeModel<ActionInfo, ActionFieldTraits>;

class ActionGroup : public ulvo::RCObject
{
public:
    explicit ActionGroup(const ulvo::String& name) : name(name) {}

    // A row with the action's current shortcut.
    void addAction(ulvo::gui::wx::Action* action);
    // Reads or writes the "action" elements of the group element the archive stands in.
    void serializeActions(ulvo::Archive& archive);

    const ulvo::String name;
    ActionInfoModel actions;
};

// 0 "Category"; read-only.
class ActionGroupFieldTraits : public ulvo::ModelTraits<ulvo::RCPtr<ActionGroup>>
{
public:
    ActionGroupFieldTraits();
    ulvo::String getDisplayText(const ulvo::RCPtr<ActionGroup>& group, int column) const override;
};

class ActionGroupModel : public ulvo::DequeModel<ulvo::RCPtr<ActionGroup>, ActionGroupFieldTraits>
{
public:
    // The eleven categories with the actions' current shortcuts; keys the table lacks get no row.
    explicit ActionGroupModel(AppActions& actions);

    AppActions& actionTable() const { return m_actions; }
    ActionGroup& group(int row) const { return *element(row); }

    void resetToDefaults();
    bool isDefault() const;
    // The first row holding the shortcut, categories and rows in order; null when none does.
    ActionInfo* findShortcut(const wxAcceleratorEntry& shortcut, ActionGroup** group = nullptr);
    void applyToActions();

    // False, the model unchanged, when no file is at the path; archive errors propagate.
    bool loadScheme(const ulvo::String& path);
    // An empty name writes schemeName. Archive errors propagate.
    bool saveScheme(const ulvo::String& path, const ulvo::String& name = ulvo::String());
    void serializeGroups(ulvo::Archive& archive);
    bool loadUserActions();
    bool saveUserActions();

    ulvo::String schemeName;

private:
    AppActions& m_actions;
};

// "user_actions.uas" in the per-user folder.
ulvo::String userActionsPath();
// "action_schemes" in the per-user folder, made when missing.
ulvo::String actionSchemesFolder();
// A scheme name becomes a file name in the scheme folder: a plain name that hides no file.
bool isUsableActionSchemeName(const ulvo::String& name);

// The start-up step: the user's stored assignment given to the actions, when there is one.
void applyStoredShortcuts(AppActions& actions);
