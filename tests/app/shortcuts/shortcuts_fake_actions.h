/*
 * Hands out actions that are built on first request and then kept as long as the table lives. A
 * repeated key therefore gives the same object, and a change made through one lookup is seen by
 * the next. Two tables share only the default texts, so a second table starts again from the
 * defaults.
 */
#pragma once
// An action table for the shortcut model without a main frame: every key asked for gets an
// action named after it, labelled "&Name", with a few of the frame's default shortcuts.
#include "shortcuts_appactions.h"

#include "ulvo_gui_wx_action.h"

#include <map>
#include <memory>

class FakeActions : public AppActions
{
public:
    ulvo::gui::wx::Action* actionByKey(const ulvo::String& key) override
    {
        // Indexing adds an empty pointer for a new key, and the reference lets the block below
        // fill that map entry in place.
        std::unique_ptr<ulvo::gui::wx::Action>& slot = m_actions[key];
        if (!slot)
        {
            slot = std::make_unique<ulvo::gui::wx::Action>();
            ulvo::String label = L"&" + key;
            const auto fixed = defaults().find(key);
            if (fixed != defaults().end())
                label += L"\t" + fixed->second;
            // The label carries the default after a tab: "file_save_" gives "&file_save_\tCtrl-S".
            slot->define(nullptr, label);
            slot->setName(key);
        }
        return slot.get();
    }
    const ulvo::String& schemeName() const override { return m_schemeName; }
    void setSchemeName(const ulvo::String& name) override { m_schemeName = name; }

    ulvo::gui::wx::Action& operator[](const ulvo::String& key) { return *actionByKey(key); }

private:
    static const std::map<ulvo::String, ulvo::String>& defaults()
    {
        static const std::map<ulvo::String, ulvo::String> shortcuts = {
            {L"file_open_log_add_", L"Ctrl-O"},  {L"file_save_", L"Ctrl-S"},
            {L"file_save_as_", L"Ctrl-Shift-S"}, {L"view_time_distance_", L"F9"},
            {L"view_notes_", L"Ctrl-N"},         {L"view_properties_", L"Alt-Enter"},
            {L"edit_select_none_", L"ESC"},      {L"context_zoom_to_all_", L"A"},
            {L"playback_rewind_", L"Shift-F6"},
        };
        return shortcuts;
    }

    std::map<ulvo::String, std::unique_ptr<ulvo::gui::wx::Action>> m_actions;
    ulvo::String m_schemeName;
};
