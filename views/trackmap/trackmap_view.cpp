/*
 * Hosts a track panel in a dockable view, keeps it in step with the project, and prints an HTML
 * track report. setProject moves the signal connections from the old project to the new one; the
 * handlers then pass track, cursor and highlight changes to the panel, and a click on the panel
 * goes back to the project as a cursor distance. Printing takes two stages: printTrackReport
 * starts a render and waits in a modal progress dialog, then onPrintImageReady closes that dialog,
 * writes the pictures to a temporary folder and hands over the page. Stages share the picture size
 * and the progress pointer through members.
 */
#include "trackmap_view.h"

#include "trackmap_lapbeacondialog.h"
#include "trackmap_layercolourchannel.h"
#include "trackmap_printprogressdialog.h"
#include "trackmap_viewconfigdialog.h"

#include "tools_placedialog.h"
#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "log_datasource.h"
#include "log_layers.h"
#include "log_logfilemodel.h"
#include "log_notes.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "ulvo_archive.h"
#include "ulvo_entities.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_htmlprintframe.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"
#include "ulvo_uuid.h"

#include <wx/html/htmprint.h>
#include <wx/sizer.h>

namespace ryn
{
namespace
{

// Joined, not formatted: the page's own percent signs are no placeholders.
ulvo::String table(int padding)
{
    // Opens the table only, and the caller writes the closing tag. A padding of 5 gives a
    // cellpadding of 5, while the cell spacing stays 0.
    return ulvo::String(
               L"<table width=\"100%\" border=\"1\" bordercolor=\"#000000\" bordercolorlight=\"#000000\" "
               L"bordercolordark=\"#000000\" cellpadding=\"") +
           ulvo::String::number(padding) + L"\" cellspacing=\"0\">";
}

// The report's pictures are files written beside its page, named without their extension here:
// they are the page's own names, not the program's picture resources.
constexpr const wchar_t* kPictureExtension = L".png";

// The names returned here must match the file names that onPrintImageReady saves, or the page
// shows broken pictures. A value outside the three kinds gives null, and the caller then writes
// the segment's name without a picture.
const wchar_t* segmentIcon(TrackSegment::Type type)
{
    switch (type)
    {
    case TrackSegment::Straight:
        return L"track_straight";
    case TrackSegment::LeftTurn:
        return L"track_left_turn";
    case TrackSegment::RightTurn:
        return L"track_right_turn";
    }
    return nullptr;
}

// The layer's position in radians at its cursor time, read from the track's GPS channels.
ulvo::GeoPointZ cursorPosition(const CursorRecord* record, const TrackParams& params)
{
    // Without a record or a log the result is the zero point, so callers get a value and not an
    // error.
    if (!record)
        return ulvo::GeoPointZ();
    LogFile* log = record->logFile.get();
    if (!log)
        return ulvo::GeoPointZ();
    const ulvo::units::UnitID radians(L"rad", L"angle");
    auto valueOf = [&](const ulvo::String& name)
    {
        // A missing channel makes just its own coordinate 0; the other one is still read.
        const LogChannelPtr channel = log->findChannel(name);
        if (!channel)
            return 0.0;
        ChannelSampleReader reader(channel, 16);
        // Logs may store angles in another unit. A channel in degrees that reads 180 comes out as
        // about 3.14159.
        reader.convertToUnits(radians);
        const double value = reader.valueAtTime(record->time.count()).toDouble();
        // NaN and infinity become 0, so the position handed to the panel is finite.
        return std::isfinite(value) ? value : 0.0;
    };
    // Longitude comes first and latitude second, the reverse of how the pair is usually spoken.
    return {valueOf(params.longitudeChannel), valueOf(params.latitudeChannel), 0.0};
}

} // namespace

// Builds the page as one string, with pictures named relative to the folder that is later passed
// along with it. A straight adds one table row and any other segment three, so a straight followed
// by a left turn gives four rows below the heading.
ulvo::String trackReportPage(const Track& track, const ulvo::String& driver, const ulvo::String& project,
                             const ulvo::String& log)
{
    ulvo::String page =
        L"<html><head><style type=\"text/css\">*{font-family:sans-serif;}</style></head><body>"
        L"<table width=\"100%\"><tr><td>";
    page += table(5);
    page += L"<thead><tr><td width=\"120\">Segment</td><td width=\"60\">Section</td><td "
            L"width=\"100%\">Notes</td></tr>"
            L"</thead>";
    for (const TrackSegment& segment : track.params.segments)
    {
        const bool straight = segment.kind == TrackSegment::Straight;
        // A turn's first cell spans three rows, which the Entry, Mid and Exit rows below must fill
        // exactly. Adding a fourth row means raising the rowspan too.
        page += straight ? L"<tr><td>" : L"<tr><td rowspan=\"3\">";
        if (const wchar_t* icon = segmentIcon(segment.kind))
            page += ulvo::String(L"<img src=\"") + icon + kPictureExtension + L"\" />";
        // Names are free text, so they are escaped; an ampersand or angle bracket in one would
        // otherwise be read as markup.
        page += ulvo::escapeEntities(segment.name) + L"</td>";
        if (straight)
            page += L"<td></td><td></td></tr>";
        else
            page +=
                L"<td>Entry</td><td></td></tr><tr><td>Mid</td><td></td></tr><tr><td>Exit</td><td></td></tr>";
    }
    // Ends the segment table and starts the right-hand column of the outer table.
    page += L"</table></td><td width=\"290\" valign=\"top\">";
    // Two tables open here: an outer one without padding, whose left cell holds the details table
    // and whose right cell holds the logo. The closing tags after the loop end them in reverse
    // order.
    page += table(0) + L"<tr><td valign=\"top\">" + table(5);
    const std::pair<const wchar_t*, ulvo::String> rows[] = {
        {L"Track:", track.name}, {L"Driver:", driver}, {L"Project:", project}, {L"Log:", log}};
    for (const auto& [label, value] : rows)
        page += ulvo::String(L"<tr><td valign=\"top\">") + label + L"</td><td valign=\"top\">" +
                ulvo::escapeEntities(value) + L"</td></tr>";
    // logo.png and track.png are written by onPrintImageReady under these exact names.
    page += L"</table></td><td align=\"center\"><img src=\"logo.png\" /><br/></td></tr></table>"
            L"<p><br/><img src=\"track.png\" /></p></td></tr></table></body></html>";
    return page;
}

TrackView::TrackView(wxWindow* parent) : AppPanel(parent)
{
    // The panel is a child window of the view, so wxWidgets deletes it along with the view.
    m_panel = new TrackPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND);
    SetSizer(sizer);
    m_panel->distancePicked().connect(this, [this](double distance) { onTrackClicked(distance); });
    // updateTrack compares the title with this same translated text to tell whether it is still
    // the default.
    setTitle(ulvo::translate(L"Track"));
}

TrackView::~TrackView()
{
    // The dialog is a child of the top-level window but holds a reference to this view, so it
    // would outlive it. Passing true means the close cannot be vetoed.
    if (TrackViewConfigDialog* dialog = m_configDialog.get())
        dialog->Close(true);
    // The connected lambdas capture this, so they have to be removed before the view is gone.
    disconnectProject();
}

void TrackView::configure()
{
    // An existing dialog is reused. It is still placed again beside the view and raised, in case
    // it was hidden behind other windows.
    if (!m_configDialog)
        m_configDialog = new TrackViewConfigDialog(wxGetTopLevelParent(this), *this);
    TrackViewConfigDialog* dialog = m_configDialog.get();
    placeDialogBeside(dialog, GetScreenRect());
    dialog->Show();
    dialog->Raise();
}

// Mirrors the connections made in setProject. A signal connected there needs its line here, or its
// lambda stays attached to a project the view has left.
void TrackView::disconnectProject()
{
    AppProject* bound = project();
    if (!bound)
        return;
    bound->trackChanged.disconnectReceiver(this);
    bound->gpsLapBeaconsChanged.disconnectReceiver(this);
    bound->layerConfigChanged.disconnectReceiver(this);
    bound->cursorDataChanged.disconnectReceiver(this);
    bound->cursorDataAllChanged.disconnectReceiver(this);
    bound->selectionDistanceChanged.disconnectReceiver(this);
    bound->channelsChanged.disconnectReceiver(this);
}

void TrackView::setProject(AppProject* project)
{
    // Must come before the base class takes the new project, because disconnectProject finds the
    // old one through project().
    disconnectProject();
    AppPanel::setProject(project);
    m_panel->setProject(project);
    updateTrack();
    // With no project the panel has already been given null and an empty track, and there is
    // nothing to connect to.
    if (!project)
        return;
    // Bands that already exist, such as those loaded with a layout, are kept and not computed
    // afresh.
    if (m_panel->colourBands().bands.empty())
        calculateColourBands();
    project->trackChanged.connect(this, [this] { updateTrack(); });
    project->gpsLapBeaconsChanged.connect(this, [this] { updateTrack(); });
    project->layerConfigChanged.connect(this, [this] { updateTrack(); });
    project->cursorDataChanged.connect(this, [this](LogFile*) { onCursorData(); });
    project->cursorDataAllChanged.connect(this, [this] { onCursorData(); });
    project->selectionDistanceChanged.connect(this, [this](TRange<Metres> range)
                                              { m_panel->setHighlightRange(range.start, range.end); });
    project->channelsChanged.connect(this, [this](LogFile*) { m_panel->Refresh(); });
    // The signals report later changes, so the present cursor is fetched once by hand.
    onCursorData();
}

void TrackView::updateTrack()
{
    AppProject* bound = project();
    const TrackPtr track = bound ? bound->getTrack() : TrackPtr();
    // An empty track is passed on as well, so the panel does not keep showing the previous one.
    m_panel->setTrack(track);
    if (!track)
        return;
    const ulvo::String title = getTitle();
    // The title follows the track while it is the default or still equals the last track name.
    // With the default title, a track named North sets the title to North, and renaming the track
    // to South changes it again. A title of Map 2 typed by the user stays. A nameless track leaves
    // the default in place.
    if (title == m_lastTrackName || (title == ulvo::translate(L"Track") && !track->name.empty()))
        setTitle(track->name);
    // Stored even when the title was left alone, so the next comparison uses the latest name.
    m_lastTrackName = track->name;
}

void TrackView::onCursorData()
{
    AppProject* bound = project();
    if (!bound)
        return;
    // Layer 0 is the main layer and layer 1 the overlay. Either record may be null, in which case
    // a distance of 0 is passed.
    const CursorRecord* main = bound->getLayerCursorRecord(0);
    const CursorRecord* second = m_showOverlay ? bound->getLayerCursorRecord(1) : nullptr;
    m_panel->setCursorDistance(main ? main->distance : 0.0);
    m_panel->setOverlayCursorDistance(second != nullptr, second ? second->distance : 0.0);
    // The track's parameters name the GPS channels, so without a track the positions are left as
    // they were.
    if (const TrackPtr track = m_panel->track())
    {
        m_panel->setCursorPosition(cursorPosition(main, track->params));
        m_panel->setOverlayCursorPosition(cursorPosition(bound->getLayerCursorRecord(1), track->params));
    }
}

void TrackView::setShowOverlay(bool show)
{
    // Setting the same value again must not mark the layout as modified.
    if (show == m_showOverlay)
        return;
    m_showOverlay = show;
    onCursorData();
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

void TrackView::resetZoomPan()
{
    m_panel->setZoom(1.0);
    m_panel->setPan(0.0, 0.0);
}

void TrackView::onTrackClicked(double distance)
{
    AppProject* bound = project();
    if (!bound)
        return;
    LogCursor cursor;
    // A click yields a distance and no time, so the cursor is flagged as not led by time.
    cursor.timeLeads = false;
    cursor.distance = distance;
    bound->logFileModel().setCursor(cursor, true);
}

void TrackView::defineProperties(ulvo::PropertyModel& model)
{
    AppPanel::defineProperties(model);
    // The property is bound to the field itself, with onCursorData as its callback, so an edit
    // made through it does not pass through setShowOverlay.
    model.addFieldProperty(L"show_overlay", ulvo::translate(L"Show Layer"), &m_showOverlay,
                           fastdelegate::FastDelegate0<void>(this, &TrackView::onCursorData),
                           ulvo::BoolPropertyPolicy(),
                           ulvo::translate(L"Show the second layer's position as well."));
}

void TrackView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    {
        // The guard's scope ends before the next child is handled, so colour_bands_config lies
        // beside the track child and not inside it.
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"track"))
            m_panel->serialize(archive);
    }
    // Has to be read before the bands are calculated below, since the calculation uses these
    // settings.
    archive.serializeObjectChild(L"colour_bands_config", m_colourBandsConfig);
    if (archive.isLoading())
    {
        // Layouts from before bands were kept still colour the track.
        if (m_panel->colourBands().bands.empty())
            calculateColourBands();
        m_panel->setZoom(m_panel->zoom());
        updateTrack();
    }
}

void TrackView::setColourBandsConfig(const ColourBandsConfig& config)
{
    // Stores the settings only. The bands on the panel stay as they are until calculateColourBands
    // runs.
    m_colourBandsConfig = config;
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

void TrackView::calculateColourBands()
{
    // With autoScale off the user's range applies, even with no project; with it on, the range
    // logged for the colour channel in the main log is used.
    const ulvo::String& channel = m_panel->colourChannel();
    std::optional<ValueRange> range;
    if (!m_colourBandsConfig.autoScale)
        range = m_colourBandsConfig.userRange;
    else if (AppProject* project = this->project(); project && !channel.empty())
        range = loggedRange(project->getMainLogFile(), channel);
    // No range, for example because no channel is chosen, leaves the present bands untouched.
    if (!range)
        return;
    // The panel's current setting for invalid values is carried over into the new bands.
    m_panel->setColourBands(ryn::calculateColourBands(m_colourBandsConfig, range->minimum, range->maximum,
                                                      m_panel->colourBands().invalid));
}

void TrackView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
}

void TrackView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                    wxContextMenuEvent* event)
{
    using ulvo::translate;
    using ulvo::gui::wx::ThemedPngIcon;
    // Without an event there is no click position, so the commands that act "here" use the panel's
    // top left corner.
    const wxPoint at = event ? m_panel->ScreenToClient(event->GetPosition()) : wxPoint(0, 0);
    const ulvo::GuardedPtr<TrackView> live(this);
    // Wraps a command so that it runs only if the view still exists when the item is chosen; the
    // lambda holds the guard and not a bare this.
    auto onView = [live](auto command)
    {
        return [live, command]
        {
            if (TrackView* view = live.get())
                command(*view);
        };
    };
    menu.Append(translate(L"Configure Track...") + AppPanel::configureShortcutSuffix(),
                translate(L"Configure the view."), ThemedPngIcon(L"settings.png"),
                onView([](TrackView& view) { view.configure(); }));
    ulvo::gui::wx::MenuItem* beaconItem = nullptr;
    ulvo::gui::wx::MenuPopup* beacons =
        menu.AppendSubMenu(translate(L"GPS Lap Beacons"), ThemedPngIcon(L"beacon.png"), &beaconItem);
    beacons->Append(translate(L"Show Beacons..."), translate(L"Display the beacons dialog."),
                    ThemedPngIcon(L"beacon.png"), [] { LapBeaconDialog::show(); });
    beacons->AppendSeparator();
    // The position is captured by value when the menu is built, so the beacon goes where the menu
    // was opened and not where the mouse is when the item is picked.
    beacons->Append(
        translate(L"Add Beacon Here (Lap)"),
        translate(L"Add a GPS beacon for generating lap markers (only available for GPS track maps)."),
        ThemedPngIcon(L"lap.png"), onView([at](TrackView& view) { view.panel().addLapBeaconAt(at); }));
    beacons->Append(
        translate(L"Add Beacon Here (Split)"),
        translate(L"Add a GPS beacon for generating split markers (only available for GPS track maps)."),
        ThemedPngIcon(L"split.png"), onView([at](TrackView& view) { view.panel().addSplitBeaconAt(at); }));
    // The enabled state is worked out once, while the menu is built. The move needs both an open
    // beacon dialog and a panel selected in it.
    const LapBeaconDialog* dialog = LapBeaconDialog::instance();
    beacons
        ->Append(translate(L"Move Selected Beacon Here"),
                 translate(L"Moves the selected beacon to the clicked position."), ThemedPngIcon(L"pan.png"),
                 onView([at](TrackView& view) { view.panel().moveSelectedBeaconTo(at); }))
        ->Enable(dialog && dialog->selectedPanel());
    const TrackPtr track = m_panel->track();
    // The beacon submenu is available only for a track that is mapped from GPS.
    beaconItem->Enable(track && track->params.useGpsTrackMapping);
    menu.Append(translate(L"Print..."), translate(L"Print track report."), ThemedPngIcon(L"print.png"),
                onView([](TrackView& view) { view.printTrackReport(); }));
    menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
    menu.AppendSeparator();
    menu.Append(translate(L"Reset Zoom/Pan"), translate(L"Resets any zoom/pan modifiers"),
                ulvo::gui::wx::Icon(), onView([](TrackView& view) { view.resetZoomPan(); }));
    menu.AppendSeparator();
    menu.Append(translate(L"Zoom In"), translate(L"Zoom in on the view"), ThemedPngIcon(L"zoom-in.png"),
                onView([](TrackView& view) { view.zoomIn(); }));
    menu.Append(translate(L"Zoom Out"), translate(L"Zoom in on the view"), ThemedPngIcon(L"zoom-out.png"),
                onView([](TrackView& view) { view.zoomOut(); }));
}

bool TrackView::printPage(int, wxDC& dc, const wxPageSetupDialogData&)
{
    const wxBitmap picture = m_panel->paintToBitmap();
    // Drawn unscaled at the origin, and the same picture is drawn whatever page number is asked
    // for.
    dc.DrawBitmap(picture, 0, 0);
    return true;
}

namespace
{

// One printer shared by all views. The static inside the function is created on first use, and
// returning it by reference lets setReportPrinter replace it.
TrackView::ReportPrinter& reportPrinter()
{
    static TrackView::ReportPrinter printer;
    return printer;
}

} // namespace

// Passing an empty printer brings back the normal wxWidgets printing, as onPrintImageReady tests
// for one before calling it.
void TrackView::setReportPrinter(ReportPrinter printer)
{
    reportPrinter() = std::move(printer);
}

void TrackView::printTrackReport()
{
    // Kept in a member because onPrintImageReady must create its bitmap at the size the render was
    // started with.
    m_printSize = wxSize(kPrintImageSize, kPrintImageSize);
    ulvo::Signal<>& ready = m_panel->printImageReady();
    // Removes the connection left by an earlier print; otherwise a second report would run the
    // handler twice.
    ready.disconnectReceiver(this);
    ready.connect(this, [this] { onPrintImageReady(); });
    m_panel->startPrintRender(m_printSize.x, m_printSize.y);
    TrackPrintProgressDialog progress(this);
    m_printProgress = &progress;
    ulvo::gui::wx::centreOver(&progress, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // Runs its own event loop, in which the ready signal can be handled. The dialog lives on the
    // stack, so the member refers to it through a pointer that onPrintImageReady clears.
    progress.ShowModal();
}

// Looks up the driver in the XML notes of the main log's data source. A missing log, source, text
// or unreadable XML gives an empty string, which leaves the Driver row of the report blank.
ulvo::String TrackView::driverOfMainLog() const
{
    AppProject* bound = project();
    LogFile* main = bound ? bound->getMainLogFile() : nullptr;
    const LogDataSourcePtr source = main ? main->getDataSource() : nullptr;
    if (!source)
        return ulvo::String();
    ulvo::String text;
    source->getNotesText(text);
    LogNotes notes;
    return !text.empty() && notes.loadXml(text) ? notes.valueAt(L"notes/main/details/driver")
                                                : ulvo::String();
}

void TrackView::onPrintImageReady()
{
    if (TrackPrintProgressDialog* progress = m_printProgress.get())
    {
        m_printProgress = nullptr;
        // EndModal asks the dialog's loop to stop and then returns, so the rest of this method
        // still runs.
        progress->EndModal(wxID_OK);
    }
    AppProject* bound = project();
    const TrackPtr track = m_panel->track();
    // Tested after the progress dialog is closed, so the user is not left waiting when there is
    // nothing to report.
    if (!bound || !track)
        return;
    LogFile* main = bound->getMainLogFile();
    const ulvo::String page =
        trackReportPage(*track, driverOfMainLog(), ulvo::fs::fileName(bound->projectPath()),
                        main ? main->getFileName() : ulvo::String());
    // Picture names are the same for each report, so a folder of its own named by a UUID keeps one
    // report from overwriting the pictures of another.
    const ulvo::String folder = ulvo::fs::join(ulvo::fs::tempPath(), ulvo::uuidToString(ulvo::Uuid(true)));
    ulvo::fs::createDirectories(folder);
    // Pairs each program resource with the file name the page uses for it; the second column must
    // agree with segmentIcon and trackReportPage.
    const std::pair<const wchar_t*, const wchar_t*> images[] = {
        {L"icon_track_turn_left_png", L"track_left_turn"},
        {L"icon_track_turn_right_png", L"track_right_turn"},
        {L"icon_track_straight_png", L"track_straight"},
        {L"ulvo_logo_150_png", L"logo"}};
    for (const auto& [resource, name] : images)
    {
        const wxBitmap picture = ulvo::gui::wx::PngBitmap(resource);
        // A picture that cannot be loaded is skipped, and the report is still produced.
        if (picture.IsOk())
            picture.SaveFile(ulvo::fs::join(folder, ulvo::String(name) + kPictureExtension),
                             wxBITMAP_TYPE_PNG);
    }
    wxBitmap picture(m_printSize.x, m_printSize.y, 24);
    m_panel->drawPrintImage(picture);
    picture.SaveFile(ulvo::fs::join(folder, L"track.png"), wxBITMAP_TYPE_PNG);
    // A printer that has been set receives the finished page and folder in place of the wxWidgets
    // printing below. The pictures are already on disk by then.
    if (const ReportPrinter& printer = reportPrinter())
        return printer(page, folder);
    wxHtmlEasyPrinting& printing = ulvo::gui::wx::HtmlPrintFrame::printing();
    printing.SetParentWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // Set on every report, as the printing object is obtained by reference and may carry other
    // settings. Margins are in millimetres.
    printing.GetPageSetupData()->GetPrintData().SetOrientation(wxLANDSCAPE);
    printing.GetPageSetupData()->SetMarginTopLeft(wxPoint(1, 1));
    printing.GetPageSetupData()->SetMarginBottomRight(wxPoint(1, 1));
    // The folder serves as the base path for the page's relative picture names.
    printing.PrintText(page, folder);
}

wxWindow* createTrackView(wxWindow* parent)
{
    return new TrackView(parent);
}

// Both calls must use the same type name, since one registers how to create the window by name and
// the other how to build it when a view is added. Neither builder sets a project on the new view.
void registerTrackMapTypes()
{
    registerWindowType(typeid(TrackView), L"TrackView", &createTrackView);
    setAddViewBuild(L"TrackView",
                    [](wxWindow* parent, AppProject*, const ulvo::String&) -> AppPanel*
                    { return new TrackView(parent); });
}

} // namespace ryn
