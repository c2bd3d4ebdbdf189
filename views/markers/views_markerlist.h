#pragma once
// The "Markers" window: the markers of one log of the project in a table with lap, split and
// difference times; adding, editing, deleting, filtering and resetting them, the lap beacon, the
// cursor jump on a double click and saving the log under a new name. One window at a time.
#include "views_markerfilter.h"

#include "log_file.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_model.h"
#include "ulvo_modelproxyhide.h"

#include <functional>
#include <memory>
#include <vector>

class AppProject;
class LogSourcePicker;
class MarkerConfigDialog;

namespace ulvo::gui::wx
{
class Button;
class ButtonEdit;
class TextEdit;
} // namespace ulvo::gui::wx

class MarkerModel : public ulvo::Model
{
public:
    explicit MarkerModel(MarkerConfigDialog* owner) : m_owner(owner) {}
    ~MarkerModel() override;

    void setLogFile(ryn::LogFile* log);
    ryn::LogFile* logFile() const { return m_log.get(); }
    void refresh();
    std::uint8_t lapBeacon() const { return m_lapBeacon; }
    // Null for a row without a marker.
    const ryn::Marker* markerAt(int row) const;
    // True when the row has no marker or the filter hides it.
    bool rowRejected(int row, ryn::MarkerFilterFlags flags) const;

    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override;
    ulvo::ItemFlags flags(const ulvo::ModelIndex& index) const override;

    static ulvo::String typeText(ryn::MarkerType type);
    static ulvo::String durationText(std::int64_t nanoseconds);

private:
    ulvo::String cellText(const ryn::Marker& marker, int row, int column) const;

    MarkerConfigDialog* m_owner;
    ulvo::GuardedPtr<ryn::LogFile> m_log;
    ulvo::RCPtr<ryn::LogDataMarkerInfo> m_markers;
    // One word per marker: filtering then reads no marker records.
    std::vector<ryn::MarkerFilterKey> m_keys;
    std::uint8_t m_lapBeacon = 0;
};

class MarkerConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    explicit MarkerConfigDialog(wxWindow* parent);
    ~MarkerConfigDialog() override;

    // The open window, or null.
    static MarkerConfigDialog* instance();
    // Makes the window when there is none, binds it to the project, selects the log and raises it.
    static MarkerConfigDialog* open(wxWindow* parent, AppProject& project, ryn::LogFile* log);
    // Saving a log under a new name is the main frame's; start-up installs it.
    static std::function<void(ryn::LogFile& log, wxWindow* parent)>& saveLogHook();

    void setProject(AppProject* project);
    void onLogChosen();
    void setFilterFlags(ryn::MarkerFilterFlags flags);
    ryn::MarkerFilterFlags filterFlags() const { return m_flags; }
    void chooseFilter();
    void onLapBeaconText(const ulvo::String& text);
    void showLapBeacon();
    // The columns share the grid's width in proportion to their widest texts, so that no time is
    // cut while short columns have room to spare.
    void fitColumnsToTexts();
    void resetMarkers();
    void saveLog();
    void addMarker();
    void editSelected();
    void deleteSelected();
    void jumpToRow(int proxyRow);

    // The proxy row directly above, for the "Difference" column; -1 at the top or when hidden.
    int shownRowAbove(int modelRow) const;
    // The model row of a shown row; -1 outside.
    int modelRowOf(int proxyRow) const { return m_proxy.sourceRow(proxyRow); }

    LogSourcePicker& picker() { return *m_picker; }
    MarkerModel& model() { return *m_model; }
    ulvo::ModelProxyHide& proxy() { return m_proxy; }
    ulvo::gui::wx::GenericModelEditor& editor() { return m_editor; }
    ulvo::gui::wx::ButtonEdit& filterEdit() { return *m_filter; }
    ulvo::gui::wx::TextEdit& lapBeaconEdit() { return *m_lapBeacon; }
    ulvo::gui::wx::Button& editButton() { return *m_edit; }

private:
    class Editor : public ulvo::gui::wx::GenericModelEditor
    {
    public:
        explicit Editor(MarkerConfigDialog& dialog) : m_dialog(dialog) {}
        void add() override { m_dialog.addMarker(); }
        void remove() override { m_dialog.deleteSelected(); }

    private:
        MarkerConfigDialog& m_dialog;
    };

    void buildWindow();
    void connectHandlers();
    void applyFilter();
    void enableForLog();
    // The first selected shown row's model row, or -1.
    int firstSelectedModelRow();
    ryn::LogFile* chosenLog() const { return m_log.get(); }

    ulvo::GuardedPtr<AppProject> m_project;
    LogSourcePicker* m_picker = nullptr;
    ulvo::gui::wx::ButtonEdit* m_filter = nullptr;
    ulvo::gui::wx::TextEdit* m_lapBeacon = nullptr;
    ulvo::gui::wx::Button* m_reset = nullptr;
    ulvo::gui::wx::Button* m_save = nullptr;
    ulvo::gui::wx::Button* m_edit = nullptr;
    std::unique_ptr<MarkerModel> m_model;
    ulvo::ModelProxyHide m_proxy;
    Editor m_editor;
    ulvo::GuardedPtr<ryn::LogFile> m_log;
    ryn::MarkerFilterFlags m_flags = 0;
    bool m_showingFilter = false;
};
