#pragma once
// The base of every page the setup editor shows: how the editor builds, refreshes and persists a
// page, and the narrowing bases of pages that work on one setup generation only.
#include "setup_pagewiring.h"

#include "ulvo_canid.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ulvo::gui::wx
{
class AbstractModelGrid;
class GridAxisGridAdapter;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class LoggerSetup;
class LoggerSetupKps;
class LoggerSetupKvt;
class SetupEditor;

class ISetupPage
{
public:
    // Rereads the setup into the controls; repeatable at any time, never marks the setup modified.
    virtual void updateFromSetup() = 0;

protected:
    ~ISetupPage() = default;
};

class SetupPage : public ulvo::gui::wx::Panel, public ISetupPage
{
public:
    explicit SetupPage(SetupEditor* editor);
    ~SetupPage() override;

    virtual bool canCopy() { return false; }
    virtual bool canPaste() { return false; }
    virtual void copy() {}
    virtual void paste() {}
    // Shown after the tree node's title when not 0.
    virtual int itemCount() { return 0; }
    virtual void loadState();
    virtual void saveState();
    // Built anew on every call, so that the properties refer to the current controls.
    virtual ulvo::SettingsProperties stateSettings() { return {}; }
    virtual void showTreeContextMenu() {}
    virtual void onSettingsChanged() {}

    SetupEditor* editor() const { return m_editor; }
    // Null when the editor holds no setup or it has died.
    LoggerSetup* setup() const;
    std::uint16_t loggerType() const;
    ulvo::CanIdStyle canIdFormat() const;
    ulvo::String formatCanId(ulvo::CanId id) const;
    void markModified();
    void requestRefresh();

private:
    SetupEditor* m_editor;
};

class SetupPageKps : public SetupPage
{
public:
    // Throws std::invalid_argument unless the editor holds a schema-based setup.
    explicit SetupPageKps(SetupEditor* editor);
    LoggerSetupKps* kpsSetup() const;
};

class SetupPageKvt : public SetupPage
{
public:
    // Throws std::invalid_argument unless the editor holds a KVT setup.
    explicit SetupPageKvt(SetupEditor* editor);
    LoggerSetupKvt* kvtSetup() const;

    // A row-selector strip beside the grid: clicking rows in it selects them in the grid, and the
    // grid's selection shows in it without echoing back.
    static ulvo::gui::wx::GridAxisGridAdapter* connectGridSelection(SetupPage& page,
                                                                    ulvo::gui::wx::AbstractModelGrid& grid);
    // Selections of two rows or more reach the target grid.
    static ulvo::SignalConnectionTemporary connectMultiSelection(ulvo::Signal<ulvo::ModelSelection&>& signal,
                                                                 ulvo::gui::wx::AbstractModelGrid& target);
    template<class Page, class Value, class... A>
    static ulvo::SignalConnectionTemporary connectRowSetter(ulvo::Signal<A...>& signal,
                                                            RowSetter<Page, Value> setter)
    {
        return signal.connect(std::move(setter));
    }
};

// A borderless text edit for a grid cell, its text selected.
ulvo::gui::wx::TextEdit* createCellTextEdit(wxWindow* parent, const ulvo::String& text);

} // namespace ryn
