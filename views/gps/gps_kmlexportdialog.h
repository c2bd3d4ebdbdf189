#pragma once
// "Export KML": the log, its GPS channels and sampling, the document's name, description and
// line width, and the coloured segments; Export checks them into the options, asks for the
// file and starts a run on a copy of them. One run at a time.
#include "track_kmlsegments.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_unitquantity.h"

#include <functional>
#include <memory>

class AppProject;
class KmlExportProgressDialog;
class LogSourcePicker;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class ColourPicker;
class GenericModelEditor;
class ModelComboBox;
class RichTextEdit;
class SpinBox;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{
class ChannelPicker;
class DataRangeEditor;
} // namespace ryn

class KmlExportDialog : public ulvo::gui::wx::Dialog
{
public:
    // Asks for the destination; false when the user cancelled. The default is the save dialog.
    using SaveChooser = std::function<bool(wxWindow* parent, ulvo::String& path)>;
    static SaveChooser& saveChooser();

    // Throws ulvo::Exception "Log not loaded" when the chosen log is not loaded.
    KmlExportDialog(wxWindow* parent, const ulvo::String& title, AppProject* project);
    // The frame's command: null, after a warning, when the log is not loaded.
    static KmlExportDialog* open(wxWindow* parent, AppProject* project);
    ~KmlExportDialog() override;

    void onExport();
    // Empty when the controls make a valid export, else the message.
    ulvo::String collectOptions();
    void replaceSegments(const ryn::DataRange& range);
    void onAltitudeModeChanged(std::int32_t mode);
    void onLogSourceChanged();

    ryn::KmlExportOptions& options() { return m_options; }
    ryn::KmlSegmentList& segments() { return m_segments; }
    KmlExportProgressDialog* run() const { return m_run.get(); }
    ryn::LogFile* currentLog() const { return m_log.get(); }
    ryn::DataRangeEditor& rangeEditor() { return *m_range; }
    ryn::DataRangeEditor& segmentRangeEditor() { return *m_segmentRange; }
    ryn::ChannelPicker& latitudePicker() { return *m_latitude; }
    ryn::ChannelPicker& longitudePicker() { return *m_longitude; }
    ryn::ChannelPicker& gpsValidPicker() { return *m_gpsValid; }
    ryn::ChannelPicker& altitudePicker() { return *m_altitude; }
    ulvo::gui::wx::DataBoundComboBox<std::int32_t>& altitudeMode() { return *m_altitudeMode; }
    ulvo::gui::wx::ModelComboBox& units() { return *m_units; }
    ulvo::gui::wx::TextEdit& nameEdit() { return *m_name; }
    ulvo::gui::wx::TextEdit& segmentNameEdit() { return *m_segmentName; }
    ulvo::gui::wx::ColourPicker& segmentColour() { return *m_segmentColour; }
    ulvo::gui::wx::GenericModelEditor& segmentEditor() { return *m_editor; }
    LogSourcePicker& logSource() { return *m_logSource; }
    ulvo::gui::wx::Button& exportButton() { return *m_export; }

private:
    void buildControls();
    void layoutControls();
    void connectControls();
    void loadChannels();
    void showUnits();
    std::vector<std::uint32_t> palette() const;
    std::vector<int> selectedRows() const;
    void showSelectedSegment();
    void editSelected(const std::function<void(ryn::KmlSegment&)>& edit);
    void updateExportButton();

    ulvo::GuardedPtr<AppProject> m_project;
    ryn::KmlExportOptions m_options;
    ryn::KmlSegmentList m_segments;
    ryn::LogFilePtr m_log;
    ulvo::GuardedPtr<KmlExportProgressDialog> m_run;
    std::unique_ptr<ulvo::units::UnitQuantity> m_angle;
    std::unique_ptr<ulvo::gui::wx::GenericModelEditor> m_editor;
    bool m_showingSegment = false;
    ryn::DataRangeEditor* m_range = nullptr;
    ryn::ChannelPicker* m_latitude = nullptr;
    ryn::ChannelPicker* m_longitude = nullptr;
    ulvo::gui::wx::ModelComboBox* m_units = nullptr;
    ryn::ChannelPicker* m_gpsValid = nullptr;
    ulvo::gui::wx::CheckBox* m_smoothing = nullptr;
    ulvo::gui::wx::SpinBox* m_samples = nullptr;
    ulvo::gui::wx::CheckBox* m_rejection = nullptr;
    ulvo::gui::wx::DataBoundComboBox<std::int32_t>* m_altitudeMode = nullptr;
    ryn::ChannelPicker* m_altitude = nullptr;
    ulvo::gui::wx::TextEdit* m_name = nullptr;
    ulvo::gui::wx::RichTextEdit* m_description = nullptr;
    ulvo::gui::wx::SpinBox* m_lineWidth = nullptr;
    LogSourcePicker* m_logSource = nullptr;
    ulvo::gui::wx::TextEdit* m_segmentName = nullptr;
    ryn::DataRangeEditor* m_segmentRange = nullptr;
    ulvo::gui::wx::ColourPicker* m_segmentColour = nullptr;
    ulvo::gui::wx::Button* m_export = nullptr;
    ulvo::gui::wx::Button* m_cancel = nullptr;
};
