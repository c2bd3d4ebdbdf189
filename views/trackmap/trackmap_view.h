#pragma once
// The dockable track map of a work page: a track panel over the project's track, following the
// log cursor of the main and the second layer, with the GPS lap beacon commands, zoom commands
// and a printed track report.
#include "trackmap_colourbandsconfig.h"
#include "trackmap_panel.h"

#include "workspace_apppanel.h"

#include "ulvo_guarded.h"

#include <functional>

namespace ryn
{

class TrackViewConfigDialog;

// The page of the track report: the segments, the track, driver, project and log names (each
// escaped) and the images "logo.png" and "track.png".
ulvo::String trackReportPage(const Track& track, const ulvo::String& driver, const ulvo::String& project,
                             const ulvo::String& log);

class TrackPrintProgressDialog;

class TrackView : public AppPanel
{
public:
    // Sends the report page to the printer, its images in `folder`; tests put their own.
    using ReportPrinter = std::function<void(const ulvo::String& page, const ulvo::String& folder)>;
    // The shared HTML printer when given none.
    static void setReportPrinter(ReportPrinter printer);
    static constexpr int kPrintImageSize = 400;

    explicit TrackView(wxWindow* parent);
    ~TrackView() override;

    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    bool printPage(int page, wxDC& dc, const wxPageSetupDialogData& setup) override;
    // One configuration dialog per view, shown again while it lives.
    void configure() override;
    TrackViewConfigDialog* configDialog() const { return m_configDialog.get(); }

    TrackPanel& panel() { return *m_panel; }
    bool showOverlay() const { return m_showOverlay; }
    void setShowOverlay(bool show);
    void zoomIn() { m_panel->zoomStep(1); }
    void zoomOut() { m_panel->zoomStep(-1); }
    void resetZoomPan();
    const ColourBandsConfig& colourBandsConfig() const { return m_colourBandsConfig; }
    // Marks the project modified.
    void setColourBandsConfig(const ColourBandsConfig& config);
    // Gives the panel the bands the configuration makes over the colour channel's range: the
    // logged range when the range is automatic.
    void calculateColourBands();
    // Has the panel render the print image on its worker under a modal progress dialog; once
    // the image is ready, writes the report's images into a new folder of the temporary folder
    // and prints the page.
    void printTrackReport();
    // Null unless a print is rendering.
    TrackPrintProgressDialog* printProgress() const { return m_printProgress.get(); }

    void updateTrack();
    void onCursorData();

private:
    void disconnectProject();
    void onTrackClicked(double distance);
    void onPrintImageReady();
    ulvo::String driverOfMainLog() const;

    TrackPanel* m_panel = nullptr;
    bool m_showOverlay = true;
    ColourBandsConfig m_colourBandsConfig;
    ulvo::String m_lastTrackName;
    wxSize m_printSize;
    ulvo::GuardedPtr<TrackPrintProgressDialog> m_printProgress;
    ulvo::GuardedPtr<TrackViewConfigDialog> m_configDialog;
};

wxWindow* createTrackView(wxWindow* parent);

// "TrackView" for layouts and the Add menus; start-up and the test programs call it once.
void registerTrackMapTypes();

} // namespace ryn
