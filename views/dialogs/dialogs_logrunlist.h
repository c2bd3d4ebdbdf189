#pragma once
// The modal list of a logger's runs before a download: the user marks the runs to fetch, may
// convert their start times from the zone of the logger's clock into another zone, and chooses
// whether the logger is erased afterwards. The dialog copies the list it is given.
#include "dialogs_logrunlisttraits.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_markedrows.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_settingsproperty.h"

#include <cstdint>
#include <memory>
#include <vector>

class wxStaticText;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class HeaderView;
class MenuPopup;
class ModelGridAuto;
class TimeZoneSelector;
struct GridCellEvent;
} // namespace ulvo::gui::wx

namespace ryn
{

class LogRunListDialog : public ulvo::gui::wx::Dialog
{
public:
    // Throws ulvo::InternalException without the program's application object.
    LogRunListDialog(wxWindow* parent, const ulvo::String& title);
    ~LogRunListDialog() override;

    void setLogRuns(const LogRunList& list);
    void setRunList(const LogRunList& list) { setLogRuns(list); }
    // Also true without rows.
    bool allRunsMarked() const;
    bool allRunsSelected() const { return allRunsMarked(); }
    // The numbers of the marked runs in list order; empty when every run is marked (all runs).
    void markedRunNumbers(std::vector<std::int32_t>& numbers) const;
    void selectedRuns(std::vector<std::int32_t>& numbers) const { markedRunNumbers(numbers); }
    // The zone of the logger's clock and the chosen zone; two nulls without a conversion.
    RunZonePair conversionZones() const;
    const RunTimeZone* timeZone() const { return conversionZones().source; }
    bool eraseAfterDownload() const;
    // Ends with OK only while a run is marked: no mark would read as all runs.
    void accept() override;

    // The handlers, reached by the controls and by tests.
    void onGridKey(int key);
    void onCellClicked(const ulvo::gui::wx::GridCellEvent& event);
    void toggleSelectedMarks();
    void markSelected(bool download);
    void downloadSelectionOnly();
    void onSelectAllClicked(bool checked);
    void onZoneChanged(const RunTimeZone* zone);
    std::unique_ptr<ulvo::gui::wx::MenuPopup> contextMenu();

    const LogRunItemModel& rows() const { return m_rows; }
    const ulvo::ModelProxySort& proxy() const { return m_proxy; }
    ulvo::gui::wx::ModelGridAuto* grid() const { return m_grid; }
    ulvo::gui::wx::HeaderView* header() const { return m_header; }
    ulvo::gui::wx::TimeZoneSelector* zoneSelector() const { return m_zoneSelector; }
    wxStaticText* rtcLabel() const { return m_rtcLabel; }
    ulvo::gui::wx::CheckBox* selectAllBox() const { return m_selectAll; }
    ulvo::gui::wx::CheckBox* eraseBox() const { return m_erase; }
    ulvo::gui::wx::Button* okButton() const { return m_ok; }
    bool isConversionEnabled() const { return m_conversionEnabled; }

private:
    void buildControls();
    void layoutControls();
    void connectHandlers();
    void showZoneRow(bool show);
    // The rows of the row model that are selected in the grid, sorted or not.
    void onRowsChanged();
    void updateOkButton();

    bool m_conversionEnabled = false;
    LogRunItemModel m_rows;
    LogRunItemSortPolicy m_sortPolicy;
    ulvo::ModelProxySort m_proxy;
    wxStaticText* m_zoneLabel = nullptr;
    ulvo::gui::wx::TimeZoneSelector* m_zoneSelector = nullptr;
    wxStaticText* m_rtcLabel = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
    ulvo::gui::wx::HeaderView* m_header = nullptr;
    ulvo::gui::wx::CheckBox* m_selectAll = nullptr;
    ulvo::gui::wx::CheckBox* m_erase = nullptr;
    ulvo::gui::wx::Button* m_ok = nullptr;
    ulvo::gui::wx::Button* m_cancel = nullptr;
    wxSizer* m_zoneRow = nullptr;
    ulvo::SettingsProperties m_settings;
    std::unique_ptr<ulvo::gui::wx::MarkedRows<LogRunItemModel, LogRunItem>> m_marks;
};

} // namespace ryn
