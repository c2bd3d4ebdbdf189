/*
 * Runs the log window around one log object, which the property grid edits in place and which the
 * charts and the HTML report are rebuilt from. Reading, opening and clearing change that log and
 * then refresh the views, while an edit in the grid redraws the charts alone. Before a save or an
 * ECU write, edited settings must be confirmed and written into the log, as they make recorded
 * data invalid. ECU transfers go through the delegate, which calls back into the window when they
 * end. Errors are mostly caught at the button actions and shown through the delegate.
 */
#include "tqcore_ehldialog.h"

#include "tqcore_ehlhistogramview.h"

#include "ulvocom_calibrationfile.h"

#include "ulvo_fs_atomicfile.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_pagecontainer.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_settings.h"
#include "ulvo_stringarg.h"

#include <wx/filename.h>
#include <wx/sizer.h>

namespace tqcore
{

namespace
{

using ulvo::translate;
namespace uw = ulvo::gui::wx;

// wxWidgets reads this as a description, a bar and a pattern. The whole string goes through
// translate(), so a translation has to keep the bar and the pattern.
const wchar_t kLogWildcard[] = L"ULVO Engine History Log Files *.uehl|*.uehl";

// The id is what ask() returns when this button is chosen, so it must differ from the others in
// the same box.
uw::TaskDialogButton command(int id, const wchar_t* text, const wchar_t* icon, const wchar_t* note)
{
    uw::TaskDialogButton button;
    button.id = id;
    button.text = translate(text);
    button.icon = uw::ThemedPngIcon(icon);
    button.note = translate(note);
    return button;
}

// Blocks until the box is closed. Callers go ahead only on the ids they name and treat every other
// result as a refusal, which covers a box closed without a choice.
int ask(wxWindow* parent, const wchar_t* caption, const wchar_t* heading, const ulvo::String& text,
        const wchar_t* icon, uw::TaskDialogButtons commands, uw::TaskDialogButtons buttons = {})
{
    uw::TaskDialogInfo info;
    info.caption = translate(caption);
    info.instruction = translate(heading);
    info.content = text;
    info.icon = uw::ThemedPngIcon(icon);
    info.commandButtons = std::move(commands);
    info.buttons = std::move(buttons);
    uw::TaskDialog dialog(parent, info);
    return dialog.ShowModal();
}

// Throws when the application object is of another type and gives null when its settings are.
// Callers therefore need both a handler and a null test.
ulvo::Settings* appSettings()
{
    auto* app = dynamic_cast<uw::App*>(wxTheApp);
    if (app == nullptr)
        throw ulvo::InternalException(L"App pointer invalid");
    return dynamic_cast<ulvo::Settings*>(app->settings());
}

} // namespace

EngineHistoryLogDialog::EngineHistoryLogDialog(wxWindow* parent,
                                               ulvo::RCPtr<EngineHistoryLogDelegate> delegate)
    : uw::Frame(parent, translate(L"Engine History Log"), wxSize(800, 480),
                wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT,
                L"EngineHistoryLogDialog"),
      delegate_(std::move(delegate))
{
    // Comes first because windowSettings() and the report page below use the splitters and the
    // HTML view created here.
    buildWindows();
    // A log is read and put away as a report is.
    setClosedByEscape(true);
    // The delegate keeps a guarded pointer back while this window holds a counted one, so the two
    // do not keep each other alive.
    delegate_->setDialog(this);
    // Over the frame it belongs to until the user places it: left to the window manager, it
    // opened in the corner, over the frame's menu bar.
    CentreOnParent(wxBOTH);
    // Loaded after centring, so that a stored position replaces the centred one.
    ulvo::loadSettingsProperties(windowSettings());
    html_->SetPage(log_.htmlReport());
}

EngineHistoryLogDialog::~EngineHistoryLogDialog()
{
    try
    {
        // Child windows are destroyed later, by the base class, so the splitters can still be
        // asked for their sash positions here.
        ulvo::saveSettingsProperties(windowSettings());
    }
    catch (const ulvo::Exception&)
    {
        // Closing never fails for want of a settings store; the next window takes the defaults.
    }
    // The grid goes with the children, after the model it shows.
    grid_->clear();
}

// Loading and saving both take this list, which keeps their keys the same. It reads the splitter
// pointers, so it may be called only after buildWindows().
ulvo::SettingsProperties EngineHistoryLogDialog::windowSettings()
{
    return {uw::GeometrySetting(L"EngineHistoryLogDialog/geometry", this),
            mainSplitter_->stateSetting(L"EngineHistoryLogDialog/splitter/main"),
            valuesSplitter_->stateSetting(L"EngineHistoryLogDialog/splitter/values")};
}

// The main splitter holds the grid and a second splitter, which holds the histogram panel and the
// report. In the column below, the splitter has proportion 1 and takes the spare height, while the
// button row has 0 and keeps its own.
void EngineHistoryLogDialog::buildWindows()
{
    auto* main = new uw::Panel(this, wxTAB_TRAVERSAL);
    mainSplitter_ = new uw::Splitter(main);
    grid_ = new uw::PropertyGridPanel(mainSplitter_, wxBORDER_NONE);
    grid_->grid()->setCellRenderer(ulvo::RCPtr<uw::IGridCellRenderer>(new uw::PropertyGridCellRenderer));
    // Editor factory and model are the same object inside log_, passed by address, so the grid
    // must let go of it before log_ is destroyed.
    grid_->grid()->setEditorFactory(&log_.properties());
    grid_->grid()->setModel(&log_.properties());
    valuesSplitter_ = new uw::Splitter(mainSplitter_);
    wxWindow* histograms = buildHistogramPanel(valuesSplitter_);
    html_ = new uw::HtmlView(valuesSplitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                             L"htmlWindow");
    valuesSplitter_->split(histograms, html_, true);
    valuesSplitter_->setPaneSizes(-1, 250);
    mainSplitter_->split(grid_, valuesSplitter_, true);
    mainSplitter_->setPaneSizes(250, -1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(mainSplitter_, 1, wxEXPAND);
    column->Add(buildButtons(main), 0, wxEXPAND | wxALL, 4);
    main->SetSizer(column);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(main, 1, wxEXPAND);
    SetSizer(frameSizer);
    // The changed property is ignored: an edit to any of them refreshes all the charts.
    log_.properties().propertyChangedSignal.connect(this, [this](ulvo::Property*) { refreshHistograms(); });
}

wxWindow* EngineHistoryLogDialog::buildHistogramPanel(wxWindow* parent)
{
    auto* panel = new uw::Panel(parent, wxTAB_TRAVERSAL);
    choice_ = new wxChoice(panel, wxID_ANY);
    wxClientDC dc(panel);
    dc.SetFont(panel->GetFont());
    // The list is still empty here, so its width is measured from a sample text with 8 pixels to
    // spare. The height of -1 leaves the default.
    choice_->SetMinSize(wxSize(dc.GetTextExtent(L"Coolant Temperature XXXXXXX").GetWidth() + 8, -1));
    pages_ = new uw::PageContainer(panel);
    choice_->Bind(wxEVT_CHOICE,
                  [this](wxCommandEvent& event)
                  {
                      // showLog() fills the list and views_ in step, so the entry's index picks
                      // the view. It is not the channel number, because channels that are not
                      // loaded are skipped: with only channels 0 and 2 loaded, entry 1 shows
                      // channel 2.
                      if (event.GetSelection() >= 0 && std::size_t(event.GetSelection()) < views_.size())
                          pages_->setCurrentPage(views_[std::size_t(event.GetSelection())]);
                  });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new uw::Label(panel, translate(L"Histogram")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(choice_, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALL, 4);
    column->Add(pages_, 1, wxEXPAND);
    panel->SetSizer(column);
    return panel;
}

wxWindow* EngineHistoryLogDialog::buildButtons(wxWindow* parent)
{
    auto* panel = new uw::Panel(parent, wxTAB_TRAVERSAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Captures panel and row by reference, which is fine only because it is called within this
    // function. The action itself is moved into the button's handler and lives on with it.
    const auto add = [&](const wchar_t* icon, const wchar_t* label, std::function<void()> action)
    {
        auto* button = new uw::Button(panel, uw::ThemedPngIcon(icon), translate(label));
        button->Bind(wxEVT_BUTTON, [action = std::move(action)](wxCommandEvent&) { action(); });
        row->Add(button, 0, wxRIGHT, 4);
    };
    add(L"arrow-down.png", L"Read ECU", [this] { delegate_->downloadLog(); });
    add(L"arrow-up.png", L"Write ECU", [this] { writeEngineHistoryLog(); });
    add(L"delete.png", L"Clear", [this] { clearEngineHistoryLog(); });
    // Takes up the spare width, which keeps the ECU buttons at the left and pushes the file
    // buttons to the right.
    row->AddStretchSpacer();
    add(L"folder-open.png", L"Open File", [this] { openFile(); });
    add(L"save.png", L"Save File", [this] { saveFileAs(); });
    add(L"export.png", L"Export", [this] { exportImageAndCalibration(); });
    panel->SetSizer(row);
    return panel;
}

// The list, views_ and the pages must be emptied together. views_ holds plain pointers to windows
// that belong to the pages, so it is cleared before they are destroyed.
void EngineHistoryLogDialog::clearViews()
{
    choice_->Clear();
    views_.clear();
    pages_->destroyAllPages();
}

// Rebuilds every view from log_. Call it after the log has been loaded, cleared or had its
// calibration written; setting edits need only refreshHistograms().
void EngineHistoryLogDialog::showLog()
{
    clearViews();
    for (int channel = 0; channel < kEhlChannelCount; ++channel)
    {
        const EHLHistogram& histogram = log_.histogram(channel);
        if (!histogram.loaded)
            continue;
        // Created as a child of the page container, which destroys it in clearViews(); views_ does
        // not own it.
        auto* view = new EHLHistogramView(pages_);
        view->setTitle(histogram.title(log_.calibration().channels[std::size_t(channel)].valueFilter.item));
        view->setHistogram(histogram);
        pages_->addPage(view);
        views_.push_back(view);
        choice_->Append(ehlChannelName(channel, histogram.binStart.name));
    }
    if (!views_.empty())
    {
        // SetSelection() sends no choice event, so the first page has to be brought up by hand.
        choice_->SetSelection(0);
        pages_->setCurrentPage(views_.front());
    }
    html_->SetPage(log_.htmlReport());
    // The same object as in buildWindows(), handed over again now that the log behind it may have
    // changed. Expansion is restored after that.
    grid_->grid()->setModel(&log_.properties());
    grid_->restoreExpansion();
}

bool EngineHistoryLogDialog::showFile(const ulvo::String& path)
{
    try
    {
        // The old charts go before the load, so a file that cannot be read does not leave them
        // standing beside an error message.
        clearViews();
        log_.loadFile(path);
        showLog();
        return true;
    }
    catch (const std::exception& e)
    {
        // The library's exceptions carry their message as a ulvo::String; for others the text of
        // what() is converted from UTF-8.
        const auto* own = dynamic_cast<const ulvo::Exception*>(&e);
        delegate_->showError(own ? own->message() : ulvo::fromUtf8(e.what()));
        return false;
    }
}

void EngineHistoryLogDialog::refreshHistograms()
{
    for (EHLHistogramView* view : views_)
    {
        const int channel = view->histogram().channel;
        // Works on a copy, so the recorded times in the log are left alone and can be drawn again
        // when the edit is undone.
        EHLHistogram copy = log_.histogram(channel);
        const EHLChannelSettings& current = log_.calibration().channels[std::size_t(channel)];
        // Recorded times belong to the saved bin layout. Once the settings differ, the chart shows
        // the new axis with empty bins: changing a count from 10 to 12 draws twelve zeros, and
        // setting it back to 10 brings the recorded bars back.
        if (current.differsFrom(log_.savedCalibration().channels[std::size_t(channel)]))
        {
            copy.binStart = current.binStart;
            copy.binSize = current.binSize;
            copy.bins.assign(current.binCount, 0);
        }
        view->setHistogram(copy);
    }
}

ulvo::String EngineHistoryLogDialog::defaultFolder() const
{
    ulvo::String folder;
    try
    {
        if (ulvo::Settings* settings = appSettings())
            folder = settings->getLastFolder(L"ehl");
    }
    catch (const ulvo::Exception&)
    {
    }
    // A remembered folder that has vanished is created again with its parents. If that fails too,
    // or none was remembered, the logs folder under the user's folder is used.
    if (folder.empty() ||
        !(wxDirExists(folder) || wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)))
        folder = ulvo::fs::userFolderPath(L"Engine History Logs", true);
    return folder;
}

ulvo::String EngineHistoryLogDialog::choosePath(bool save, const ulvo::String& wildcard)
{
    // Saving asks before replacing a file, and opening accepts only a file that exists.
    const long style = save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    ulvo::gui::wx::FileDialog dialog(this, translate(L"Engine History Logs"), defaultFolder(),
                                     ulvo::String(wxFileName(currentFile_).GetFullName()), wildcard, style);
    return dialog.ShowModal() == wxID_OK ? ulvo::String(dialog.GetPath()) : ulvo::String();
}

void EngineHistoryLogDialog::rememberFile(const ulvo::String& path)
{
    // Set before the settings are touched, so the name is kept even if the store fails. An empty
    // path clears the name but leaves the remembered folder as it was.
    currentFile_ = path;
    if (path.empty())
        return;
    // The folder is only a convenience for the next file dialog; a store that keeps no
    // folders must not fail the open or save that succeeded.
    try
    {
        if (ulvo::Settings* settings = appSettings())
        {
            settings->setLastFolder(L"ehl", wxFileName(path).GetPath());
            settings->commit();
        }
    }
    catch (const ulvo::Exception&)
    {
    }
}

bool EngineHistoryLogDialog::openFile()
{
    const ulvo::String path = choosePath(false, translate(kLogWildcard));
    if (path.empty())
        return false;
    showFile(path);
    rememberFile(path);
    return true;
}

void EngineHistoryLogDialog::saveFileAs()
{
    if (!hasData())
    {
        uw::msgbox::AppMessageBox(translate(L"No EHL file loaded"), wxOK | wxICON_ERROR, this);
        return;
    }
    // Settled before a path is asked for, so the log already holds its final calibration when it
    // is saved, and a refusal ends the save without a file dialog.
    if (!confirmCalibrationChange())
        return;
    const ulvo::String path = choosePath(true, translate(kLogWildcard));
    if (!path.empty())
        saveFileTo(path);
}

// Saves the log as it stands. It does not call confirmCalibrationChange(), so a caller that may
// have edited settings must do that first.
bool EngineHistoryLogDialog::saveFileTo(const ulvo::String& path)
{
    try
    {
        log_.saveFile(path);
        // Reached only when the save succeeded, so a failed path does not become the current file.
        rememberFile(path);
        return true;
    }
    catch (const ulvo::Exception& e)
    {
        delegate_->showError(e.message());
        return false;
    }
}

bool EngineHistoryLogDialog::confirmCalibrationChange()
{
    if (!log_.isCalibrationModified())
    {
        // The calibration is written even when nothing was modified; only the question is left
        // out.
        log_.writeCalibration();
        return true;
    }
    const int answer =
        ask(this, L"Engine history log calibration changed", L"Engine history log calibration changed",
            translate(L"This will make some logbook data invalid."), L"warning.48x48.png",
            {command(kClearModified, L"Clear modified histograms", L"tick.png",
                     L"Histograms who's calibration has changed will be cleared."),
             command(kClearAll, L"Clear all", L"cross.png",
                     L"All data in the engine history log + start time will be reset.")},
            {command(kCancel, L"&Cancel", L"", L"")});
    if (answer == kClearAll)
        log_.clearValues();
    // Cancelling or closing the box ends here with the log untouched, since values are cleared
    // only on kClearAll.
    if (answer != kClearModified && answer != kClearAll)
        return false;
    log_.writeCalibration();
    // The charts and the report still show the state before the calibration was written, so they
    // are rebuilt.
    showLog();
    return true;
}

void EngineHistoryLogDialog::startWrite()
{
    // writeLog() opens modal boxes, and events handled meanwhile may destroy this window. The
    // guard tells whether members may still be used afterwards.
    const ulvo::GuardedPtr<EngineHistoryLogDialog> self(this);
    delegate_->writeLog(log_, this);
    // Also the step that refreshes the window after clearEngineHistoryLog() has changed the log.
    // The ECU may still be writing at this point; onWriteFinished() brings the result.
    if (self)
        showLog();
}

void EngineHistoryLogDialog::writeEngineHistoryLog()
{
    if (!hasData())
    {
        delegate_->showError(translate(L"An engine history log is not loaded."));
        return;
    }
    try
    {
        const int answer = ask(
            this, L"Write Engine History Log", L"Write engine history log to ECU?",
            translate(
                L"This will overwrite any existing engine log in the ECU.\n\nIt is recommended to archive a "
                L"backup of the log prior to writing."),
            L"warning.48x48.png",
            {command(kWrite, L"Write the log", L"tick.png",
                     L"Engine history log will be written to the ECU."),
             command(kCancel, L"Do not write", L"cross.png", L"The history log will not be written.")});
        // The calibration question comes only after the user has agreed to write. kWrite and
        // kClearModified are both 5100, so each answer may be compared only with the ids of its
        // own box.
        if (answer == kWrite && confirmCalibrationChange())
            startWrite();
    }
    catch (const ulvo::Exception& e)
    {
        // The log and its edits stay for the user to save or try again.
        delegate_->showError(e.message());
    }
}

void EngineHistoryLogDialog::clearEngineHistoryLog()
{
    try
    {
        if (!hasData())
        {
            const int answer = ask(
                this, L"Clear EHL", L"Select EHL Version",
                translate(L"An existing engine history log is not loaded, select version to program."),
                L"question.48x48.png",
                {command(kVersion1, L"Version 0.1", L"", L""), command(kVersion2, L"Version 0.2", L"", L"")});
            if (answer != kVersion1 && answer != kVersion2)
            {
                delegate_->showError(translate(L"An engine history log is not loaded."));
                return;
            }
            // Gives the empty window a log to work on, built for the chosen version on the
            // connected ECU's calibration. From here both branches continue alike.
            log_.newLog(answer == kVersion1 ? 1 : 2, delegate_->currentCalibration());
        }
        else if (ask(this, L"Clear Engine History Log", L"Clear engine history log?",
                     translate(
                         L"This will clear the data and RTC in the currently loaded data and write it to the "
                         L"ECU..\n\nIt is recommended to archive a backup of the log prior to writing."),
                     L"warning.48x48.png",
                     {command(kClearAll, L"Clear all", L"delete.png",
                              L"All data in the engine history log + start time will be reset."),
                      command(kCancel, L"Do not clear", L"cross.png",
                              L"The history log will not be cleared.")}) != kClearAll)
            return;
        // Clearing and writing the calibration must come before startWrite(), because the delegate
        // saves its copy of the log during that call.
        log_.clearValues();
        log_.writeCalibration();
        startWrite();
    }
    catch (const ulvo::Exception& e)
    {
        delegate_->showError(e.message());
    }
}

void EngineHistoryLogDialog::exportImageAndCalibration()
{
    // Null when the log holds no calibration. hasData() then tells a log without one from no log
    // at all, so that the message fits.
    ulvocom::Calibration* calibration = log_.container()->calibration().get();
    if (calibration == nullptr)
    {
        // The export is the calibration with the raw image: a button that did nothing looked broken.
        delegate_->showError(hasData() ? translate(L"Nothing to export: this engine history log holds no ECU "
                                                   L"calibration. A log read from an ECU holds one, and so "
                                                   L"does its file once saved.")
                                       : translate(L"No EHL file loaded"));
        return;
    }
    try
    {
        const ulvo::String path = choosePath(true, translate(L"Generate .cal + .uehlbin|*.*"));
        if (path.empty())
            return;
        ulvocom::CalibrationMessages messages;
        // Extensions are added to the chosen name: "engine1" gives engine1.cal and
        // engine1.uehlbin. A result other than 0 counts as failure.
        if (ulvocom::saveCalibration(*calibration, path + L".cal", messages) != 0)
            throw ulvo::Exception(translate(L"Failed to write file '%0'").arg(path + L".cal"));
        const std::vector<std::uint8_t>& image = log_.container()->image();
        ulvo::fs::AtomicFile out(path + L".uehlbin");
        // Commit is tried only after a complete write, and a failure of either is reported with
        // the file's error code.
        if (!out.write(image.data(), image.size()) || !out.commit(true))
            throw ulvo::WinApiException(translate(L"Failed to write file '%0'").arg(path + L".uehlbin"),
                                        out.error());
        ulvo::fs::showInExplorer(path + L".uehlbin");
    }
    catch (const ulvo::Exception& e)
    {
        delegate_->showError(e.message());
    }
}

// Called by the delegate when the link reports the end of a write, which can be long after
// startWrite() has returned.
void EngineHistoryLogDialog::onWriteFinished(bool succeeded)
{
    if (succeeded)
        uw::msgbox::AppMessageBox(translate(L"Engine history log written."), wxOK | wxICON_INFORMATION, this);
    else
        delegate_->showError(translate(L"Failed to write Engine History Log"));
}

} // namespace tqcore
