/*
 * Shows the markers of a chosen log in a table and lets the user filter, add, edit, delete and
 * reset them. MarkerModel takes its rows from the log and refreshes whenever the log signals a
 * change; a proxy over it hides the rows that the filter flags reject, and the grid shows the
 * proxy. Rows coming from the grid are therefore proxy rows and must be translated before they
 * reach the model. Edits go to the log, not to the model. Because a log can go away while a dialog
 * is open, handlers ask for it again before they write.
 */
#include "views_markerlist.h"

#include "views_logsourcepicker.h"
#include "views_markerdialog.h"
#include "views_markerfilterdialog.h"

#include "project_appproject.h"

#include "log_cursordata.h"
#include "log_valuetexts.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_buttonedit.h"
#include "ulvo_gui_wx_columnfit.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/sizer.h>

#include <deque>
#include <utility>

namespace
{

// Column numbers are shared by the headers and the cases in MarkerModel::cellText; a new column
// has to be added in both, at the same position.
constexpr int kMarkerColumns = 9;
constexpr std::size_t kTitleColumn = 1;
constexpr const wchar_t* kMarkerHeaders[kMarkerColumns] = {
    L"Type", L"Title", L"Time", L"Difference", L"Split Time", L"Lap Time", L"Mode", L"Visible", L"Beacon"};

// The guarded pointer becomes null when the window is destroyed, so open can tell that it needs a
// new one.
ulvo::GuardedPtr<MarkerConfigDialog>& markerWindow()
{
    static ulvo::GuardedPtr<MarkerConfigDialog> window;
    return window;
}

// "No" is the default button, so a stray Enter doesn't confirm the loss of markers.
bool askMarkerQuestion(const ulvo::String& text, wxWindow* parent)
{
    // The native box answers with the style's code, the program's own box with the button id.
    const int answer =
        ulvo::gui::wx::msgbox::AppMessageBox(text, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent);
    return answer == wxYES || answer == wxID_YES;
}

} // namespace

// The log can outlive this model, and its signal would otherwise keep a handler that points here.
MarkerModel::~MarkerModel()
{
    if (ryn::LogFile* log = m_log.get())
        log->markersChangedSignal().disconnectReceiver(this);
}

// Leaves the previous log's signal before joining the new one. Setting the same log again thus
// keeps a single connection, and the refresh runs in any case, also for null, which empties the
// table.
void MarkerModel::setLogFile(ryn::LogFile* log)
{
    if (ryn::LogFile* previous = m_log.get())
        previous->markersChangedSignal().disconnectReceiver(this);
    m_log = log;
    if (log)
        log->markersChangedSignal().connect(this, [this](ryn::LogFile*) { refresh(); });
    refresh();
}

// Replaces the markers, the lap beacon and the filter keys together, and only then notifies, since
// a listener may read rows back at once.
void MarkerModel::refresh()
{
    ryn::LogFile* log = m_log.get();
    m_markers = log && log->isLoaded() && !log->isClosed() ? log->getMarkerInfo()
                                                           : ulvo::RCPtr<ryn::LogDataMarkerInfo>();
    const std::int32_t mode = log ? log->getLapMode() : 0;
    // A negative lap mode is shown as beacon 0; otherwise the low eight bits are the beacon code.
    m_lapBeacon = mode < 0 ? 0 : std::uint8_t(mode);
    // One key per marker in the same order, so that a row number indexes both lists.
    m_keys.clear();
    if (m_markers)
        for (const ryn::Marker& marker : m_markers->markers)
            m_keys.push_back(ryn::markerFilterKey(marker));
    notifyAllChanged();
    // A model without an owner works as a plain table; only the dialog has a lap beacon field and
    // columns to fit.
    if (m_owner)
    {
        m_owner->showLapBeacon();
        m_owner->fitColumnsToTexts();
    }
}

// Null for a row out of range, including the -1 that the row helpers return for "none". The
// pointer leads into the current marker list, so it mustn't be kept across a refresh; callers copy
// the marker before they open a dialog.
const ryn::Marker* MarkerModel::markerAt(int row) const
{
    if (!m_markers || row < 0 || std::size_t(row) >= m_markers->markers.size())
        return nullptr;
    return &m_markers->markers[std::size_t(row)];
}

// A row without a key counts as rejected, so a stale row number can't bring up a marker that is
// gone.
bool MarkerModel::rowRejected(int row, ryn::MarkerFilterFlags flags) const
{
    if (row < 0 || std::size_t(row) >= m_keys.size())
        return true;
    return ryn::markerFilterRejectsKey(flags, m_keys[std::size_t(row)], m_lapBeacon);
}

// The table is flat: a valid parent is a cell, and cells have no children.
int MarkerModel::rowCount(const ulvo::ModelIndex& parent) const
{
    return parent.isValid() || !m_markers ? 0 : int(m_markers->markers.size());
}

int MarkerModel::columnCount(const ulvo::ModelIndex&) const
{
    return kMarkerColumns;
}

ulvo::String MarkerModel::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    return column >= 0 && column < kMarkerColumns ? ulvo::translate(kMarkerHeaders[column]) : ulvo::String();
}

ulvo::ItemFlags MarkerModel::flags(const ulvo::ModelIndex& index) const
{
    return markerAt(index.row()) ? ulvo::ItemDefaultFlags : ulvo::ItemNoFlags;
}

ulvo::String MarkerModel::typeText(ryn::MarkerType type)
{
    switch (type)
    {
    case ryn::MarkerType::Power:
        return ulvo::translate(L"Power");
    case ryn::MarkerType::Hand:
        return ulvo::translate(L"Hand");
    case ryn::MarkerType::Record:
        return ulvo::translate(L"Record");
    case ryn::MarkerType::Custom:
        return ulvo::translate(L"Custom");
    case ryn::MarkerType::Looped:
        return ulvo::translate(L"Looped");
    case ryn::MarkerType::Overrun:
        return ulvo::translate(L"Overrun");
    case ryn::MarkerType::OverrunReset:
        return ulvo::translate(L"Overrun Reset");
    case ryn::MarkerType::Beacon:
        return ulvo::translate(L"Beacon");
    default:
        return ulvo::String();
    }
}

// Zero stands for "no duration" and shows as a dash. Two markers at the same time therefore also
// show a dash as their difference.
ulvo::String MarkerModel::durationText(std::int64_t nanoseconds)
{
    return nanoseconds == 0 ? ulvo::translate(L"-") : ryn::formatLogTime(ryn::TimeValue(nanoseconds), -1);
}

ulvo::String MarkerModel::cellText(const ryn::Marker& marker, int row, int column) const
{
    const bool beacon = marker.type == ryn::MarkerType::Beacon;
    switch (column)
    {
    case 0:
        return typeText(marker.type);
    case 1:
        return marker.title;
    case 2:
        return ryn::formatLogTime(ryn::TimeValue(marker.time), -1);
    case 3:
    {
        // The difference refers to the row visible above, not to the previous marker in the log.
        // With markers at 10, 12 and 15 s and the second one filtered out, the third shows 5 s
        // instead of 3 s. Without an owner there is no filter, and the row above is simply row -
        // 1.
        const int above = m_owner ? m_owner->shownRowAbove(row) : row - 1;
        const ryn::Marker* previous = markerAt(above);
        // The first shown row has nothing above it and gets the dash.
        return previous ? durationText(marker.time - previous->time) : ulvo::translate(L"-");
    }
    case 4:
        return durationText(marker.splitTime);
    case 5:
        return durationText(marker.lapTime);
    case 6:
        // A marker switched off for laps reads "Off" whatever its type; only enabled beacons are
        // told apart as lap or split.
        if (!marker.enabledLap)
            return ulvo::translate(L"Off");
        if (!beacon)
            return ulvo::translate(L"On");
        return ulvo::translate(marker.isSplit ? L"Split" : L"Lap");
    case 7:
        return ulvo::translate(marker.visible ? L"Visible" : L"Hidden");
    case 8:
        // Other types may carry a code too, but it has no meaning for them and the cell stays
        // empty.
        return beacon ? ulvo::String::number(int(marker.beacon)) : ulvo::String();
    default:
        return ulvo::String();
    }
}

ulvo::String MarkerModel::text(const ulvo::ModelIndex& index, int role) const
{
    if (role != ulvo::RoleText)
        return ulvo::String();
    const ryn::Marker* marker = markerAt(index.row());
    return marker ? cellText(*marker, index.row(), index.column()) : ulvo::String();
}

// Only the text role has data; it is the same string that text returns.
ulvo::Variant MarkerModel::data(const ulvo::ModelIndex& index, int role) const
{
    if (role != ulvo::RoleText)
        return ulvo::Variant();
    return ulvo::Variant(text(index, role));
}

// The model and the proxy have to be linked before buildWindow, which hands the proxy to the
// editor, and the controls have to exist before connectHandlers uses them. enableForLog comes last
// and starts with everything locked, as no log is chosen yet.
MarkerConfigDialog::MarkerConfigDialog(wxWindow* parent)
    : Dialog(parent, ulvo::translate(L"Markers"), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_model(std::make_unique<MarkerModel>(this)), m_editor(*this)
{
    markerWindow() = this;
    m_proxy.setSourceModel(m_model.get());
    // The filter reads m_flags at the moment it runs. A change of flags therefore needs a refilter
    // but no new function.
    m_proxy.setFilter([this](ulvo::Model*, int row) { return m_model->rowRejected(row, m_flags); });
    // The flags start at 0, which hides nothing, so the proxy needn't test rows.
    m_proxy.setActive(false);
    buildWindow();
    connectHandlers();
    setDestroyOnClose(true);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(800, 500)));
    Centre();
    enableForLog();
}

// Clearing the model's log still runs refresh, which calls back into this dialog. It has to happen
// here, while the members and child controls exist.
MarkerConfigDialog::~MarkerConfigDialog()
{
    if (AppProject* project = m_project.get())
        project->aboutToBeDestroyed.disconnectReceiver(this);
    m_editor.setModel(nullptr);
    m_model->setLogFile(nullptr);
}

// Null while no marker window is open.
MarkerConfigDialog* MarkerConfigDialog::instance()
{
    return markerWindow().get();
}

// Empty until someone installs a function; saveLog does nothing while it is empty.
std::function<void(ryn::LogFile&, wxWindow*)>& MarkerConfigDialog::saveLogHook()
{
    static std::function<void(ryn::LogFile&, wxWindow*)> hook;
    return hook;
}

// A window that is already open is reused and brought to the front. onLogChosen is called outright
// so that the table follows even if the picker reports no change of index.
MarkerConfigDialog* MarkerConfigDialog::open(wxWindow* parent, AppProject& project, ryn::LogFile* log)
{
    MarkerConfigDialog* dialog = instance();
    if (!dialog)
    {
        dialog = new MarkerConfigDialog(parent);
        dialog->setProject(&project);
    }
    dialog->picker().selectFile(log);
    dialog->onLogChosen();
    dialog->Show();
    dialog->Raise();
    return dialog;
}

void MarkerConfigDialog::buildWindow()
{
    using ulvo::gui::wx::Label;
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_picker = new LogSourcePicker(this);
    m_picker->SetMinSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 150), -1));
    m_lapBeacon = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    // The lap beacon is a single byte in the model, hence the range.
    m_lapBeacon->setValidator(
        ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::UIntValidator(0, 255, 0)));
    m_filter = new ulvo::gui::wx::ButtonEdit(this, ulvo::String(), L"...");
    m_filter->SetMinSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 250), -1));
    m_reset = new ulvo::gui::wx::Button(this, ulvo::translate(L"Reset"));
    m_save = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(L"saveas.png"),
                                       ulvo::translate(L"Save Log As..."));

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    const auto addLabelled = [&](const wchar_t* label, wxWindow* window, int proportion)
    {
        top->Add(new Label(this, ulvo::translate(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        top->Add(window, proportion, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    };
    addLabelled(L"Log", m_picker, 0);
    addLabelled(L"Lap Beacon", m_lapBeacon, 0);
    addLabelled(L"Filter", m_filter, 1);
    top->Add(m_reset, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    top->Add(m_save, 0, wxALIGN_CENTER_VERTICAL);

    using Style = ulvo::gui::wx::GenericModelEditor::StyleFlags;
    wxBoxSizer* table =
        m_editor.create(this, Style::kAddButton | Style::kRemoveButton | Style::kHeader | Style::kNoMoves);
    m_editor.setModel(&m_proxy);
    m_editor.grid()->SetMinSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(400, 200)));
    // The column widths depend on the grid's width, so they are shared out again at every resize.
    // Skip lets the grid handle the event as well.
    m_editor.grid()->Bind(wxEVT_SIZE,
                          [this](wxSizeEvent& event)
                          {
                              event.Skip();
                              fitColumnsToTexts();
                          });
    m_edit = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(L"pencil.png"), ulvo::String());
    m_edit->SetToolTip(ulvo::translate(L"Edit"));
    table->Add(m_edit, 0, wxALIGN_TOP | wxLEFT, spacing);
    auto* end = new wxBoxSizer(wxHORIZONTAL);
    end->AddStretchSpacer();
    end->Add(new ulvo::gui::wx::Button(this, ulvo::translate(L"&Close"), 0, wxID_CLOSE));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, spacing);
    column->Add(table, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(end, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
}

void MarkerConfigDialog::connectHandlers()
{
    m_picker->indexChanged.connect(this, [this](ulvo::ModelIndex) { onLogChosen(); });
    m_filter->button()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseFilter(); });
    // Text written by applyFilter itself is ignored; otherwise it would be parsed and applied a
    // second time.
    m_filter->edit()->textChanged.connect(this,
                                          [this](const ulvo::String& text)
                                          {
                                              if (!m_showingFilter)
                                                  setFilterFlags(ryn::markerFilterFromText(text));
                                          });
    m_lapBeacon->valueChanged.connect(this, [this](const ulvo::String& text) { onLapBeaconText(text); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { resetMarkers(); });
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { saveLog(); });
    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { editSelected(); });
    ulvo::gui::wx::AbstractModelGrid* grid = m_editor.grid();
    // The grid reports proxy rows; jumpToRow does the translation.
    grid->activated.connect(this, [this](ulvo::ModelIndex index) { jumpToRow(index.row()); });
    grid->contextMenuRequestedAt.connect(this,
                                         [this](ulvo::ModelIndex, wxPoint)
                                         {
                                             // PopupMenu returns only once the menu is closed, so
                                             // a local object lives long enough.
                                             ulvo::gui::wx::MenuPopup menu;
                                             menu.Append(ulvo::translate(L"Edit Marker"),
                                                         ulvo::gui::wx::ThemedPngIcon(L"pencil.png"),
                                                         [this] { editSelected(); });
                                             PopupMenu(&menu);
                                         });
}

// The old log is deselected before the source changes, so that the picker doesn't try to carry it
// over into the new project's list. The final onLogChosen brings the table and the buttons in line
// with the new selection.
void MarkerConfigDialog::setProject(AppProject* project)
{
    if (project == m_project.get())
        return;
    if (AppProject* previous = m_project.get())
        previous->aboutToBeDestroyed.disconnectReceiver(this);
    m_picker->selectFile(nullptr);
    m_project = project;
    m_picker->setSource(project);
    // The window has nothing to show without its project and goes with it.
    if (project)
        project->aboutToBeDestroyed.connect(this, [this] { Destroy(); });
    onLogChosen();
}

// Common path for a new selection, a new project and open: the model gets the log first, then the
// filter is run over its rows, then the controls are enabled or locked.
void MarkerConfigDialog::onLogChosen()
{
    m_log = m_picker->currentFile();
    m_model->setLogFile(m_log.get());
    // The stored decisions belong to the previous rows. With flags 0 the proxy is inactive and
    // there is nothing to decide.
    if (m_flags != 0)
        m_proxy.refilter();
    enableForLog();
}

// ChangeValue sends no text event in wxWidgets, so showing the log's value isn't taken for an edit
// and written back. The field is null until buildWindow has created it.
void MarkerConfigDialog::showLapBeacon()
{
    // Not while the user types a new one.
    if (m_lapBeacon && !m_lapBeacon->HasFocus())
        m_lapBeacon->ChangeValue(ulvo::String::number(int(m_model->lapBeacon())));
}

void MarkerConfigDialog::fitColumnsToTexts()
{
    ulvo::gui::wx::AbstractModelGrid* grid = m_editor.grid();
    // A resize or refresh can arrive while there is no grid.
    if (grid == nullptr)
        return;
    const float margin = static_cast<float>(ulvo::gui::wx::ScaleForDpi(this, 16));
    // The texts come from the full model and not from the proxy, so the widths don't jump when the
    // filter changes.
    std::vector<float> widths = ulvo::gui::wx::columnTextWidths(*grid, *m_model);
    for (float& width : widths)
        width += margin;
    // Short of room the title gives way first: it is shortened and shown whole in its tool tip.
    const float header =
        static_cast<float>(grid->GetTextExtent(m_model->columnHeaderText(kTitleColumn)).x) + margin;
    ulvo::gui::wx::shareColumnsByNeeds(*grid, std::move(widths), static_cast<float>(grid->GetClientSize().x),
                                       kTitleColumn, header);
}

// Everything that acts on a log is locked without one; the picker stays usable, as it is the way
// to get one. The editor's own buttons are updated last, after its editable state is set.
void MarkerConfigDialog::enableForLog()
{
    const bool chosen = chosenLog() != nullptr;
    m_editor.setEditable(chosen);
    m_editor.grid()->Enable(chosen);
    m_filter->Enable(chosen);
    m_lapBeacon->Enable(chosen);
    m_reset->Enable(chosen);
    m_save->Enable(chosen);
    m_edit->Enable(chosen);
    m_editor.updateButtons();
}

void MarkerConfigDialog::setFilterFlags(ryn::MarkerFilterFlags flags)
{
    m_flags = flags;
    applyFilter();
}

// Flags of 0 switch the proxy off instead of testing every row. The text field is rewritten from
// the flags, so it shows the recognised names in their fixed order.
void MarkerConfigDialog::applyFilter()
{
    m_showingFilter = true;
    m_filter->edit()->ChangeValue(ryn::markerFilterToText(m_flags));
    m_showingFilter = false;
    m_proxy.setActive(m_flags != 0);
    m_proxy.refilter();
    // Rows that stay visible change too: their "Difference" cell depends on the row above, which
    // the filter may have replaced.
    m_proxy.notifyAllChanged();
}

// Cancel leaves the current flags alone.
void MarkerConfigDialog::chooseFilter()
{
    ryn::MarkerFilterDialog dialog(m_filter, m_flags);
    if (dialog.ShowModal() == wxID_OK)
        setFilterFlags(dialog.flags());
}

// Text that is no number, such as the empty field while typing, leaves the log's lap mode as it
// is.
void MarkerConfigDialog::onLapBeaconText(const ulvo::String& text)
{
    unsigned long value = 0;
    ryn::LogFile* log = chosenLog();
    if (!log || !text.ToULong(&value, 10))
        return;
    log->setLapMode(std::uint8_t(value & 0xff));
}

void MarkerConfigDialog::resetMarkers()
{
    ryn::LogFile* log = chosenLog();
    if (!log)
        return;
    if (askMarkerQuestion(
            ulvo::translate(L"This will reset all markers to those originally in the log file.\nAny "
                            L"markers you have defined will be lost.\n\nContinue?"),
            this))
        log->resetMarkers();
}

void MarkerConfigDialog::saveLog()
{
    if (ryn::LogFile* log = chosenLog(); log && saveLogHook())
        saveLogHook()(*log, this);
}

// Goes from the model row to the shown row, one up, and back. If model row 1 is hidden, row 2 is
// shown row 1, the one above is shown row 0, and the answer is model row 0. The first shown row
// gives -1.
int MarkerConfigDialog::shownRowAbove(int modelRow) const
{
    const int shown = m_proxy.proxyRowOfSourceRow(modelRow);
    return shown > 0 ? m_proxy.sourceRow(shown - 1) : -1;
}

// With several rows selected, the first in the selection's list counts; -1 stands for none, which
// markerAt answers with null.
int MarkerConfigDialog::firstSelectedModelRow()
{
    const std::vector<int> rows = m_editor.selection().rows();
    return rows.empty() ? -1 : modelRowOf(rows.front());
}

// A selected marker serves as the template for the new one, with its type, title, message and
// flags; without a selection the new one is a plain custom marker.
void MarkerConfigDialog::addMarker()
{
    ryn::LogFile* log = chosenLog();
    if (!log)
        return;
    ryn::Marker record;
    record.type = ryn::MarkerType::Custom;
    if (const ryn::Marker* selected = m_model->markerAt(firstSelectedModelRow()))
        record = *selected;
    // The new marker belongs at the cursor, so the time copied from the template is replaced.
    if (AppProject* project = m_project.get())
        record.time = project->logFileModel().getCursor().time.count();
    ryn::MarkerDialog dialog(this, ulvo::translate(L"Add Marker"));
    if (record.rtcDate == 0)
    {
        // A new marker without a clock stamp takes the moment the dialog opened.
        ryn::Marker opened;
        // No marker has been loaded into the dialog yet, so getMarker fills in the pickers'
        // moment. This has to come before setMarker, after which an untouched clock would leave
        // the stamp unset.
        dialog.getMarker(opened);
        record.rtcDate = opened.rtcDate;
        record.rtcTimeOfDay = opened.rtcTimeOfDay;
    }
    dialog.setMarker(record);
    if (dialog.ShowModal() != wxID_OK)
        return;
    dialog.getMarker(record);
    // The log may have been closed while the dialog was open, so it is looked up again.
    if (ryn::LogFile* still = chosenLog())
        still->addMarker(record);
}

void MarkerConfigDialog::editSelected()
{
    const ryn::Marker* shown = m_model->markerAt(firstSelectedModelRow());
    if (!shown || !chosenLog())
        return;
    // A copy, because a refresh during the modal dialog replaces the list that the pointer leads
    // into.
    const ryn::Marker before = *shown;
    ryn::MarkerDialog dialog(this, ulvo::translate(L"Edit Marker"));
    dialog.setMarker(before);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Starting from the old values keeps the fields whose text can't be read.
    ryn::Marker after = before;
    dialog.getMarker(after);
    // OK without a change leaves the log untouched. The log is given the old and the new marker
    // rather than a row number, which may have moved in the meantime.
    if (!(after == before))
        if (ryn::LogFile* log = chosenLog())
            log->updateMarker(before, after);
}

void MarkerConfigDialog::deleteSelected()
{
    const std::vector<int> rows = m_editor.selection().rows();
    if (rows.empty() || !chosenLog())
        return;
    if (!askMarkerQuestion(ulvo::translate(L"Delete the selected marker(s)?"), this))
        return;
    // The markers are copied out before the first removal: removing them can refresh the model,
    // which would invalidate both pointers and row numbers.
    std::deque<ryn::Marker> doomed;
    for (const int row : rows)
        if (const ryn::Marker* marker = m_model->markerAt(modelRowOf(row)))
            doomed.push_back(*marker);
    if (!doomed.empty())
        if (ryn::LogFile* log = chosenLog())
            log->removeMarkers(doomed);
}

// Moves the project's shared log cursor to the time of the marker in the given shown row; a row
// without a marker does nothing.
void MarkerConfigDialog::jumpToRow(int proxyRow)
{
    AppProject* project = m_project.get();
    const ryn::Marker* marker = m_model->markerAt(modelRowOf(proxyRow));
    if (!project || !marker)
        return;
    ryn::LogCursor cursor;
    cursor.timeLeads = true;
    cursor.flags = 1;
    cursor.time = ryn::TimeValue(marker->time);
    project->logFileModel().setCursor(cursor, true);
}
