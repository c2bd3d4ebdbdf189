#pragma once
// "Trim Log Data": one open log's chosen time range and channels written as a new log of its
// format, on a worker behind a progress dialog, and then offered to the project.
#include "track_trimlog.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_markedrows.h"
#include "ulvo_modelproxyhide.h"

#include <functional>
#include <memory>

class AppProject;
class LogSourcePicker;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class GenericModelEditor;
class MenuPopup;
struct GridCellEvent;
} // namespace ulvo::gui::wx

namespace ryn
{
class DataRangeEditor;
}

// Where the trimmed log goes and the notes it carries.
struct TrimLogSaveChoice
{
    ulvo::String path;
    ulvo::String folder;
    ulvo::String notesText;
    ulvo::String notesMetadata;
};

class TrimLogDialog : public ulvo::gui::wx::Dialog
{
public:
    // Asks for the output; false when the user cancelled. The default is the log file browser.
    using SaveChooser =
        std::function<bool(wxWindow* parent, ryn::LogFile& source, TrimLogSaveChoice& choice)>;
    static SaveChooser& saveChooser();

    TrimLogDialog(wxWindow* parent, AppProject* project);
    ~TrimLogDialog() override;

    // Each showing picks the default log source again.
    bool Show(bool show = true) override;
    void selectDefaultLogSource();
    void reloadChannels();
    void onExport();

    ryn::TrimLogOptions& options() { return m_options; }
    LogSourcePicker& logSource() { return *m_logSource; }
    ryn::DataRangeEditor& rangeEditor() { return *m_range; }
    ulvo::gui::wx::GenericModelEditor& channelEditor() { return *m_editor; }
    ulvo::gui::wx::CheckBox& selectAllBox() { return *m_selectAll; }
    ulvo::gui::wx::CheckBox& exportedOnlyBox() { return *m_exportedOnly; }
    std::unique_ptr<ulvo::gui::wx::MenuPopup> markingMenu();
    // The check box of a row in the grid's coordinates.
    wxRect checkBoxRect(int gridRow) const;
    void onCellClicked(const ulvo::gui::wx::GridCellEvent& event);

private:
    void buildControls();
    void layoutControls();
    void connectControls();
    void showExportedOnly(bool on);
    bool writesOverAnOpenLog(const ulvo::String& path) const;
    void runTrim(ryn::LogFile& log, const ryn::TRange<ryn::TimeValue>& range);

    ulvo::GuardedPtr<AppProject> m_project;
    ryn::TrimLogOptions m_options;
    ulvo::ModelProxyHide m_hide;
    std::unique_ptr<ulvo::gui::wx::GenericModelEditor> m_editor;
    std::unique_ptr<ulvo::gui::wx::MarkedRows<ryn::TrimLogChannelList, ryn::TrimLogChannel>> m_marks;
    LogSourcePicker* m_logSource = nullptr;
    ryn::DataRangeEditor* m_range = nullptr;
    ulvo::gui::wx::CheckBox* m_selectAll = nullptr;
    ulvo::gui::wx::CheckBox* m_exportedOnly = nullptr;
    ulvo::gui::wx::Button* m_export = nullptr;
    ulvo::gui::wx::Button* m_cancel = nullptr;
};
