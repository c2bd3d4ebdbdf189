#include "shortcuts_actiongroupmodel.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_stringarg.h"

#include <wx/menuitem.h>

#include <initializer_list>

namespace
{

struct CategorySpec
{
    const wchar_t* name;
    std::initializer_list<const wchar_t*> keys;
};

// clang-format off
const CategorySpec kCategories[] = {
    {L"File", {L"file_new_", L"file_open_", L"file_open_log_add_", L"file_open_log_replace_",
               L"file_open_log_in_blank_", L"file_save_", L"file_save_as_", L"file_save_new_version_",
               L"file_load_template_", L"file_save_template_", L"file_trim_", L"file_export_kml_",
               L"file_close_", L"file_exit_"}},
    {L"Edit", {L"edit_select_all_", L"edit_select_none_"}},
    {L"Logger", {L"logger_setup_new_", L"logger_setup_open_", L"logger_setup_convert_", L"logger_select_logger_",
                 L"logger_download_log_", L"logger_download_setup_", L"logger_upload_setup_",
                 L"logger_extract_setup_", L"logger_erase_log_", L"logger_erase_enhanced_ecu_log_setup_",
                 L"logger_clear_zero_data_", L"logger_queue_auto_zero_", L"logger_upload_firmware_",
                 L"logger_ethernet_diagnostics_", L"logger_engine_history_log_", L"logger_process_raw_"}},
    {L"Data", {L"data_markers_", L"data_distance_channel_", L"data_track_setup_"}},
    {L"Playback", {L"playback_start_stop_", L"playback_rewind_"}},
    {L"View", {L"view_time_distance_", L"view_snap_enabled_", L"view_snap_setup_", L"view_centre_global_cursor_",
               L"view_layers_", L"view_project_explorer_", L"view_channels_", L"view_properties_",
               L"view_notes_", L"view_task_monitor_", L"view_reset_"}},
    {L"Add", {L"add_trace_", L"add_trace_overview_", L"add_channel_values_", L"add_xy_plot_", L"add_histogram_",
              L"add_time_report_", L"add_channel_report_", L"add_bar_view_", L"add_bit_view_",
              L"add_bitmap_view_", L"add_dashboard_view_", L"add_notes_view_", L"add_number_view_",
              L"add_radar_view_", L"add_status_light_", L"add_tacho_", L"add_track_", L"add_video_view_"}},
    {L"Layout", {L"layout_new_tab_", L"layout_close_all_", L"layout_fullscreen_", L"layout_windows_",
                 L"layout_prev_tab_group_", L"layout_next_tab_group_"}},
    {L"Quick Mode", {L"quick_mode_enable_", L"quick_mode_download_replace_logs_", L"quick_mode_reset_"}},
    {L"Configure", {L"settings_project_setup_", L"settings_layers_", L"settings_preferences_",
                    L"settings_actions_"}},
    {L"Context Menu", {L"context_configure_", L"context_add_marker_", L"context_edit_palette_",
                       L"context_zoom_to_selection_", L"context_zoom_to_main_layer_", L"context_zoom_to_all_",
                       L"context_vertical_exp_all_", L"context_vertical_unexp_all_", L"context_rename_view_",
                       L"context_take_screen_shot_"}},
};
// clang-format on

// Text written into files: untranslated, so a file reads back under any display language.
ulvo::String rawShortcutText(const wxAcceleratorEntry& shortcut)
{
    if (shortcut.GetFlags() == 0 && shortcut.GetKeyCode() == 0)
        return ulvo::String();
    return wxAcceleratorEntry(shortcut.GetFlags(), shortcut.GetKeyCode()).ToRawString();
}

wxAcceleratorEntry parsedShortcut(const ulvo::String& text)
{
    wxAcceleratorEntry parsed;
    if (text.empty() || !parsed.FromString(L"\t" + text))
        return wxAcceleratorEntry(0, 0, 0);
    return wxAcceleratorEntry(parsed.GetFlags(), parsed.GetKeyCode(), -1);
}

} // namespace

ulvo::String shortcutText(const wxAcceleratorEntry& shortcut)
{
    if (shortcut.GetFlags() == 0 && shortcut.GetKeyCode() == 0)
        return ulvo::String();
    return wxAcceleratorEntry(shortcut.GetFlags(), shortcut.GetKeyCode()).ToString();
}

bool sameShortcut(const wxAcceleratorEntry& a, const wxAcceleratorEntry& b)
{
    return a.GetFlags() == b.GetFlags() && a.GetKeyCode() == b.GetKeyCode();
}

ulvo::String strippedActionLabel(const ulvo::gui::wx::Action& action)
{
    return wxStripMenuCodes(action.label(), wxStrip_All);
}

namespace
{

ulvo::String actionCellText(const ActionInfo& row, int column)
{
    return column == 0 ? strippedActionLabel(*row.action) : shortcutText(row.shortcut);
}

ulvo::String groupCellText(const ulvo::RCPtr<ActionGroup>& group)
{
    return group ? group->name : ulvo::String();
}

} // namespace

bool ActionInfo::isDefault() const
{
    return sameShortcut(shortcut, action->defaultAccelerator());
}

void ActionInfo::resetToDefault()
{
    shortcut = action->defaultAccelerator();
}

void ActionInfo::clear()
{
    shortcut = wxAcceleratorEntry(0, 0, 0);
}

ActionFieldTraits::ActionFieldTraits()
{
    const auto readOnly = [](const ActionInfo&) -> ulvo::ItemFlags { return ulvo::ItemSelectable; };
    for (const wchar_t* title : {L"Action", L"Shortcut"})
    {
        Column& column = addColumn(ulvo::translate(title));
        const int index = int(columnCount()) - 1;
        column.textFunction = [index](const ActionInfo& row) { return actionCellText(row, index); };
        column.flagsFunction = readOnly;
    }
}

ulvo::String ActionFieldTraits::getDisplayText(const ActionInfo& row, int column) const
{
    return actionCellText(row, column);
}

ActionGroupFieldTraits::ActionGroupFieldTraits()
{
    Column& category = addColumn(ulvo::translate(L"Category"));
    category.textFunction = [](const ulvo::RCPtr<ActionGroup>& group) { return groupCellText(group); };
    category.flagsFunction = [](const ulvo::RCPtr<ActionGroup>&) -> ulvo::ItemFlags
    { return ulvo::ItemSelectable; };
}

ulvo::String ActionGroupFieldTraits::getDisplayText(const ulvo::RCPtr<ActionGroup>& group, int) const
{
    return groupCellText(group);
}

void ActionGroup::addAction(ulvo::gui::wx::Action* action)
{
    actions.append(ActionInfo{action, action->accelerator()});
}

void ActionGroup::serializeActions(ulvo::Archive& archive)
{
    if (archive.isLoading())
    {
        ulvo::Archive::ChildIterator entries(archive, L"action");
        while (entries.next())
        {
            ulvo::String name;
            archive.namedValue(L"name", name);
            for (int row = 0; row < actions.count(); ++row)
            {
                ActionInfo& info = actions.element(row);
                if (info.action->name() != name)
                    continue;
                ulvo::String text;
                archive.namedValue(L"accel", text);
                info.shortcut = parsedShortcut(text);
                break;
            }
        }
        return;
    }
    for (int row = 0; row < actions.count(); ++row)
    {
        const ActionInfo& info = actions.element(row);
        ulvo::String name = info.action->name();
        if (info.isDefault() || name.empty())
            continue;
        ulvo::String text = rawShortcutText(info.shortcut);
        archive.enterChild(L"action");
        archive.namedValue(L"name", name);
        archive.namedValue(L"accel", text);
        archive.leaveChild();
    }
}

ActionGroupModel::ActionGroupModel(AppActions& actions) : m_actions(actions)
{
    for (const CategorySpec& spec : kCategories)
    {
        ulvo::RCPtr<ActionGroup> group(new ActionGroup(spec.name));
        for (const wchar_t* key : spec.keys)
            if (ulvo::gui::wx::Action* action = actions.actionByKey(key))
                group->addAction(action);
        append(group);
    }
}

void ActionGroupModel::resetToDefaults()
{
    for (int g = 0; g < count(); ++g)
    {
        ActionInfoModel& rows = group(g).actions;
        for (int row = 0; row < rows.count(); ++row)
            rows.element(row).resetToDefault();
    }
    schemeName.clear();
}

bool ActionGroupModel::isDefault() const
{
    for (int g = 0; g < count(); ++g)
    {
        const ActionInfoModel& rows = group(g).actions;
        for (int row = 0; row < rows.count(); ++row)
            if (!rows.element(row).isDefault())
                return false;
    }
    return true;
}

ActionInfo* ActionGroupModel::findShortcut(const wxAcceleratorEntry& shortcut, ActionGroup** holder)
{
    for (int g = 0; g < count(); ++g)
    {
        ActionInfoModel& rows = group(g).actions;
        for (int row = 0; row < rows.count(); ++row)
        {
            ActionInfo& info = rows.element(row);
            if (!sameShortcut(info.shortcut, shortcut))
                continue;
            if (holder != nullptr)
                *holder = &group(g);
            return &info;
        }
    }
    return nullptr;
}

void ActionGroupModel::applyToActions()
{
    for (int g = 0; g < count(); ++g)
    {
        ActionInfoModel& rows = group(g).actions;
        for (int row = 0; row < rows.count(); ++row)
        {
            ActionInfo& info = rows.element(row);
            info.action->setAccelerator(info.shortcut.GetFlags(), info.shortcut.GetKeyCode());
        }
    }
    m_actions.setSchemeName(schemeName);
}

bool ActionGroupModel::loadScheme(const ulvo::String& path)
{
    if (!ulvo::fs::isRegularFile(path))
        return false;
    ulvo::ArchiveXml archive(path, ulvo::Archive::kLoading);
    if (!archive.enterChild(L"actions"))
        return true;
    archive.namedValue(L"name", schemeName);
    serializeGroups(archive);
    archive.leaveChild();
    return true;
}

bool ActionGroupModel::saveScheme(const ulvo::String& path, const ulvo::String& name)
{
    ulvo::String written = name.empty() ? schemeName : name;
    ulvo::ArchiveXml archive(path, ulvo::Archive::kSaving);
    archive.setIndentedOutput(true);
    archive.enterChild(L"actions");
    archive.namedValue(L"name", written);
    serializeGroups(archive);
    archive.leaveChild();
    archive.commit();
    return true;
}

void ActionGroupModel::serializeGroups(ulvo::Archive& archive)
{
    if (archive.isLoading())
    {
        ulvo::Archive::ChildIterator elements(archive, L"group");
        while (elements.next())
        {
            ulvo::String name;
            archive.namedValue(L"name", name);
            for (int g = 0; g < count(); ++g)
            {
                ActionGroup& category = group(g);
                if (category.name != name)
                    continue;
                for (int row = 0; row < category.actions.count(); ++row)
                    category.actions.element(row).resetToDefault();
                category.serializeActions(archive);
                break;
            }
        }
        return;
    }
    for (int g = 0; g < count(); ++g)
    {
        ActionGroup& category = group(g);
        ulvo::String name = category.name;
        archive.enterChild(L"group");
        archive.namedValue(L"name", name);
        category.serializeActions(archive);
        archive.leaveChild();
    }
}

bool ActionGroupModel::loadUserActions()
{
    return loadScheme(userActionsPath());
}

bool ActionGroupModel::saveUserActions()
{
    return saveScheme(userActionsPath());
}

ulvo::String userActionsPath()
{
    return ulvo::fs::join(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, true),
                          L"user_actions.uas");
}

ulvo::String actionSchemesFolder()
{
    const ulvo::String folder =
        ulvo::fs::join(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, true), L"action_schemes");
    ulvo::fs::createDirectories(folder);
    return folder;
}

bool isUsableActionSchemeName(const ulvo::String& name)
{
    return ulvo::fs::isPlainName(name) && !name.StartsWith(L".");
}

void applyStoredShortcuts(AppActions& actions)
{
    ActionGroupModel stored(actions);
    if (!stored.loadUserActions())
        return;
    stored.applyToActions();
    ulvo::gui::wx::ActionHandler::instance().requestFullUpdate();
}
