/*
 * Lets the user pick a log, a time range and a set of channels, and writes that part to a new log
 * file on a worker thread. The channel rows in m_options.channels are the shared state: the grid
 * shows them through the m_hide filter, m_marks changes their exported flags, and their changed
 * signal brings the Select All box and the filter up to date. Choosing another log refills the
 * rows. onExport() checks the input, asks for a target and fills the options, then runTrim() runs
 * the worker behind a modal progress dialog and offers to open the result.
 */
#include "gps_trimlogdialog.h"

#include "project_appproject.h"
#include "project_logfilechooser.h"
#include "settings_usersettings.h"
#include "views_datarangeeditor.h"
#include "views_logsourcepicker.h"

#include "log_accessrequest.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_celldrawing.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_progressdialog.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/renderer.h>
#include <wx/sizer.h>

#include <sys/stat.h>

namespace
{

using ryn::TrimLogChannel;
using ryn::TrimLogChannelList;

constexpr int kBoxMargin = 5;
constexpr int kBoxGap = 10;

// Drawing and click testing both take the box from here, so the area that reacts is the area that
// is seen. The box is centred vertically: a 16 pixel box in a 24 pixel cell starts 4 pixels down.
wxRect trimBoxRect(wxWindow* grid, const wxRect& cell)
{
    const wxSize box = ulvo::gui::wx::checkBoxSize(grid);
    const int margin = static_cast<int>(ulvo::gui::wx::ScaleForDpi(grid, kBoxMargin));
    return wxRect(cell.x + margin, cell.y + (cell.height - box.y) / 2, box.x, box.y);
}

bool drawTrimChannelCell(const TrimLogChannel& row, ulvo::FieldTraitsDrawParams& params)
{
    ulvo::gui::wx::GridCellRenderInfo& info = params.state;
    params.renderer.prepare(info);
    params.renderer.drawParts(info, ulvo::gui::wx::kCellPartBackground);
    const wxRect box = trimBoxRect(&info.grid, info.cellRect);
    int flags = row.exported ? int{wxCONTROL_CHECKED} : 0;
    if (info.grid.isHoverCell(info.row, info.column))
        flags |= wxCONTROL_CURRENT;
    wxRendererNative::Get().DrawCheckBox(&info.grid, info.dc, box, flags);
    // GetRight() is the last pixel inside the box, hence the + 1. With no scaling, a cell at x 0
    // and a 16 pixel box, the text starts at 5 + 16 + 10 = 31.
    const int textLeft =
        box.GetRight() + 1 + static_cast<int>(ulvo::gui::wx::ScaleForDpi(&info.grid, kBoxGap));
    info.contentRect = info.cellRect;
    info.contentRect.Deflate(0, 2);
    info.contentRect.x = textLeft;
    // The text gets what is left of the cell: 100 - 31 = 69 pixels in a cell 100 wide. A column
    // narrower than the box and its gap gives 0 instead of a negative width.
    info.contentRect.width = std::max(0, info.cellRect.GetRight() + 1 - textLeft);
    params.renderer.drawParts(info, ulvo::gui::wx::kCellPartText);
    return true;
}

bool browseTrimTarget(wxWindow* parent, ryn::LogFile& source, TrimLogSaveChoice& choice)
{
    if (!chooseLogFileToSave(parent, ulvo::translate("Trim Log File"), source.getFileName(), choice.path,
                             choice.folder))
        return false;
    // A chooser that was confirmed but left no path counts as cancelled.
    return !choice.path.empty();
}

// Compares device and inode numbers instead of names, so another spelling of a path, or a link to
// the file, matches too. A path that stat cannot read matches nothing.
bool sameFile(const struct stat& a, const ulvo::String& path)
{
    struct stat b;
    return ::stat(ulvo::toUtf8(path).c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void informTrim(const char* text, wxWindow* parent)
{
    ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(text), wxOK | wxICON_INFORMATION, parent);
}

} // namespace

TrimLogDialog::SaveChooser& TrimLogDialog::saveChooser()
{
    static SaveChooser chooser = &browseTrimTarget;
    return chooser;
}

TrimLogDialog::TrimLogDialog(wxWindow* parent, AppProject* project)
    : Dialog(parent, ulvo::translate("Trim Log Data"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_project(project)
{
    m_options.channels.traits().columns()[0].drawFunction = &drawTrimChannelCell;
    m_hide.setSourceModel(&m_options.channels);
    // The filter answers true for the rows to leave out, that is, the channels not marked for
    // export. It stays inactive until "Show Exported Only" is ticked.
    m_hide.setFilter([this](ulvo::Model*, int row) { return !m_options.channels.element(row).exported; });
    m_hide.setActive(false);
    buildControls();
    // The order matters: the layout needs the controls, and the handlers connected next use the
    // grid and m_marks, which are both made during the layout.
    layoutControls();
    connectControls();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, {400, 600}));
    Centre();
    m_logSource->setSource(project);
    if (!m_logSource->rows().elements().empty())
        m_logSource->selectLog(m_logSource->rows().element(0).get());
    m_range->setContext(project);
    m_range->setRange(m_options.rangeSelection);
    reloadChannels();
}

TrimLogDialog::~TrimLogDialog()
{
    // The editor lets go of m_hide while that model still exists; the grid is a child window and
    // would otherwise be left pointing at a destroyed member.
    m_editor->setModel(nullptr);
}

void TrimLogDialog::buildControls()
{
    using namespace ulvo::gui::wx;
    m_logSource = new LogSourcePicker(this);
    m_range = new ryn::DataRangeEditor(this, -1);
    m_editor = std::make_unique<GenericModelEditor>();
    m_selectAll = new CheckBox(this, ulvo::translate("Select All/None"), wxCHK_3STATE);
    m_exportedOnly = new CheckBox(this, ulvo::translate("Show Exported Only"));
    m_export = new Button(this, ulvo::translate("Export..."));
    m_cancel = CreateCancelButton(this);
}

void TrimLogDialog::layoutControls()
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto heading = [&](const char* text)
    {
        // The first heading gets no space above it; the outer border already provides that.
        column->Add(new Label(this, ulvo::translate(text)), 0, wxEXPAND | wxTOP,
                    column->IsEmpty() ? 0 : spacing);
    };
    heading("Log Source");
    column->Add(m_logSource, 0, wxEXPAND | wxTOP, spacing);
    heading("Data Range");
    column->Add(m_range, 0, wxEXPAND | wxTOP, spacing);
    heading("Channels");
    wxBoxSizer* grid = m_editor->create(this, GenericModelEditor::kHeader | GenericModelEditor::kSorted |
                                                  GenericModelEditor::kTypeToFind);
    m_editor->setModel(&m_hide);
    m_editor->setCellRenderer(ulvo::RCPtr<IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<TrimLogChannelList>(m_options.channels)));
    m_editor->stretchLastColumn();
    column->Add(grid, 1, wxEXPAND | wxTOP, spacing);
    auto* marks = new wxBoxSizer(wxHORIZONTAL);
    marks->Add(m_selectAll, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * spacing);
    marks->Add(m_exportedOnly, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(marks, 0, wxEXPAND | wxTOP, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // An empty label with all the stretch pushes the two buttons to the right edge.
    buttons->Add(new Label(this, ulvo::String()), 1, wxALIGN_CENTER_VERTICAL);
    buttons->Add(m_export, 0, wxRIGHT, spacing);
    buttons->Add(m_cancel);
    column->Add(buttons, 0, wxEXPAND | wxTOP, 2 * spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
    // Made last because it holds on to the grid, which exists only after m_editor->create().
    m_marks = std::make_unique<ulvo::gui::wx::MarkedRows<TrimLogChannelList, TrimLogChannel>>(
        m_options.channels, *m_editor->grid(), &TrimLogChannel::exported);
}

void TrimLogDialog::connectControls()
{
    ulvo::gui::wx::AbstractModelGrid& grid = *m_editor->grid();
    grid.cellClicked.connect(this, [this](ulvo::gui::wx::GridCellEvent& event) { onCellClicked(event); });
    grid.activated.connect(this, [this](ulvo::ModelIndex) { m_marks->toggleSelected(); });
    grid.contextMenuRequestedAt.connect(this,
                                        [this](ulvo::ModelIndex, wxPoint)
                                        {
                                            // PopupMenu() returns when the menu has closed, so the
                                            // local pointer keeps the menu alive long enough.
                                            std::unique_ptr<ulvo::gui::wx::MenuPopup> menu = markingMenu();
                                            PopupMenu(menu.get());
                                        });
    // Bound after the grid's own handler, so it is asked first.
    grid.viewport()->Bind(wxEVT_KEY_DOWN,
                          [this](wxKeyEvent& event)
                          {
                              // Space and Return are used up here. Every other key must be
                              // skipped, or the grid would lose its own handling of it, such as
                              // moving the selection or type-to-find.
                              const int key = event.GetKeyCode();
                              if (key == WXK_SPACE || key == WXK_RETURN)
                                  m_marks->toggleSelected();
                              else
                                  event.Skip();
                          });
    m_selectAll->clicked.connect(this, [this](bool checked) { m_marks->markAll(checked); });
    m_exportedOnly->clicked.connect(this, [this](bool checked) { showExportedOnly(checked); });
    m_options.channels.changedSignal().connect(this,
                                               [this]
                                               {
                                                   m_marks->showIn(*m_selectAll);
                                                   // With the filter active, a channel that was just
                                                   // unmarked has to leave the view at once.
                                                   if (m_hide.isActive())
                                                       m_hide.refilter();
                                               });
    m_export->clicked.connect(this, [this] { onExport(); });
    m_cancel->clicked.connect(this, [this] { reject(); });
    m_logSource->indexChanged.connect(this, [this](ulvo::ModelIndex) { reloadChannels(); });
}

bool TrimLogDialog::Show(bool show)
{
    if (show)
        selectDefaultLogSource();
    return Dialog::Show(show);
}

void TrimLogDialog::selectDefaultLogSource()
{
    AppProject* project = m_project.get();
    // The main log is preferred, then the project's first log; with no project or no logs the
    // selection becomes null.
    ryn::LogFile* log = project ? project->getLayers().getMainLogFile() : nullptr;
    if (!log && project && project->logFileCount() > 0)
        log = project->logFileAt(0);
    // Leaving early keeps the user's marks when the dialog is shown again for the same log, since
    // reloadChannels() marks every channel as exported.
    if (log == m_logSource->currentLog())
        return;
    m_logSource->selectLog(log);
    reloadChannels();
}

// Rebuilds the rows from the current log's visible channels, all marked for export, so earlier
// marks are dropped. Without a log the list ends up empty and the stored range is left as it was.
void TrimLogDialog::reloadChannels()
{
    std::vector<TrimLogChannel> rows;
    ryn::LogFile* log = m_logSource->currentLog();
    if (log)
    {
        std::vector<ulvo::String> names;
        log->getVisibleChannelNames(names);
        for (const ulvo::String& name : names)
            rows.push_back(TrimLogChannel{true, name});
    }
    m_options.channels.assign(rows);
    m_hide.refilter();
    if (!log)
        return;
    m_options.rangeSelection = m_range->handler().dataRange();
    m_range->setRange(m_options.rangeSelection);
}

// Takes a row as the grid displays it, which can differ from the channel's index in
// m_options.channels.
wxRect TrimLogDialog::checkBoxRect(int gridRow) const
{
    ulvo::gui::wx::AbstractModelGrid& grid = *m_editor->grid();
    return trimBoxRect(&grid, grid.cellRect(gridRow, 0));
}

void TrimLogDialog::onCellClicked(const ulvo::gui::wx::GridCellEvent& event)
{
    ulvo::gui::wx::AbstractModelGrid& grid = *m_editor->grid();
    ulvo::Model* shown = grid.model();
    if (!shown || event.column != 0 || event.row < 0 || event.row >= shown->rowCount())
        return;
    if (!checkBoxRect(event.row).Contains(event.position))
        return;
    // Filtering and sorting move rows, so the displayed row is mapped back to the channel list.
    // With channels A, B and C in that order and B hidden, a click on grid row 1 must toggle row
    // 2, which is C.
    const ulvo::ModelIndex row = shown->mapToRoot(shown->index(event.row, 0));
    if (m_options.channels.isValid(row))
        m_marks->toggle(row.row());
}

std::unique_ptr<ulvo::gui::wx::MenuPopup> TrimLogDialog::markingMenu()
{
    using ulvo::gui::wx::ThemedPngIcon;
    auto menu = std::make_unique<ulvo::gui::wx::MenuPopup>();
    // All three entries act on selected rows, so they are disabled together when nothing is
    // selected. The selection is read again when an entry is chosen.
    const bool any = !m_marks->selectedRows().empty();
    menu->Append(ulvo::translate("Set Exported"), ThemedPngIcon(L"tick.png"),
                 [this] { m_marks->setMarks(m_marks->selectedRows(), true); })
        ->Enable(any);
    menu->Append(ulvo::translate("Set Not Exported"), ThemedPngIcon(L"cross.png"),
                 [this] { m_marks->setMarks(m_marks->selectedRows(), false); })
        ->Enable(any);
    menu->Append(ulvo::translate("Export Selection Only"), [this] { m_marks->markOnlySelected(); })
        ->Enable(any);
    return menu;
}

void TrimLogDialog::showExportedOnly(bool on)
{
    m_hide.setActive(on);
    m_hide.refilter();
}

bool TrimLogDialog::writesOverAnOpenLog(const ulvo::String& path) const
{
    struct stat target;
    AppProject* project = m_project.get();
    // A target that does not exist yet cannot be an open log, so a failed stat answers false.
    if (!project || ::stat(ulvo::toUtf8(path).c_str(), &target) != 0)
        return false;
    for (unsigned i = 0; i < project->logFileCount(); ++i)
        if (ryn::LogFile* log = project->logFileAt(i); log && sameFile(target, log->getFileName()))
            return true;
    return false;
}

void TrimLogDialog::onExport()
{
    m_options.rangeSelection = m_range->handler().dataRange();
    const ryn::TRange<ryn::TimeValue> range = m_range->handler().range();
    // Refuses a range whose ends are equal as well as a reversed one: 12 to 12 is empty.
    if (!(range.start < range.end))
    {
        informTrim("The selected time range is empty, can't export the data.", this);
        return;
    }
    if (m_marks->markedCount() == 0)
    {
        informTrim("No channels have been selected, can't export the data.", this);
        return;
    }
    ryn::LogFile* log = m_logSource->currentLog();
    // A source implies a log, so the test below can use log once source is known to be set.
    const ryn::LogDataSourcePtr source = log ? log->getDataSource() : nullptr;
    if (!source || !log->isLoaded())
        return;
    // Access is asked for before the save dialog, so a refused user is not made to choose a file
    // first.
    if (!ryn::requestFileAccess(source->getAccessControl(), "trim_log", log->getFileName()))
        return;
    TrimLogSaveChoice choice;
    // The source's notes are put into the choice before the chooser runs, so a chooser can change
    // them. The default one touches only path and folder, and the notes then pass to the new log
    // as they were read.
    source->getNotesText(choice.notesText);
    source->getNotesXml(choice.notesMetadata);
    if (!saveChooser() || !saveChooser()(this, *log, choice))
        return;
    if (writesOverAnOpenLog(choice.path))
    {
        ulvo::gui::wx::msgbox::AppErrorBox(ulvo::translate("Cannot overwrite a log file that is open."),
                                           this);
        return;
    }
    // The folder is remembered only after the target was accepted; a cancelled or refused choice
    // leaves the setting alone.
    if (!choice.folder.empty())
    {
        UserSettings::instance().folders[LogFolderSlot] = choice.folder;
        UserSettings::instance().save();
    }
    m_options.outputPath = choice.path;
    m_options.notesText = choice.notesText;
    m_options.notesMetadata = choice.notesMetadata;
    runTrim(*log, range);
}

// Returns only after the progress dialog has closed. A failed or stopped run leaves this dialog
// open with its settings, so the user can try again.
void TrimLogDialog::runTrim(ryn::LogFile& log, const ryn::TRange<ryn::TimeValue>& range)
{
    using ulvo::gui::wx::ProgressDialog;
    auto thread =
        std::make_unique<ryn::TrimLogThread>(m_options, ryn::LogFilePtr(&log), range.start, range.end);
    auto* progress = new ProgressDialog(this, ulvo::translate("Trimming Log Data"));
    progress->setMessage(ulvo::translate("Trimming Log File..."));
    // The handlers below reach the dialog and the worker through guarded pointers, because either
    // may be gone when a signal arrives.
    const ulvo::GuardedPtr<ProgressDialog> shown(progress);
    const ulvo::GuardedPtr<ryn::TrimLogThread> worker(thread.get());
    thread->progress.connect(progress, [shown](double fraction) { shown->setProgress(fraction); });
    progress->aborted.connect(thread.get(), [worker] { worker->stop(); });
    thread->completed.connect(progress,
                              [shown, worker]
                              {
                                  if (!shown)
                                      return;
                                  // Marks the progress dialog as finished before it is closed or
                                  // relabelled, whatever the outcome.
                                  shown->complete();
                                  if (!worker)
                                      return;
                                  if (worker->succeeded())
                                  {
                                      shown->setMessage(ulvo::translate("Succeeded."));
                                      shown->accept();
                                      return;
                                  }
                                  // On failure the progress dialog is not accepted: it stays up
                                  // with the error text until the user presses the button, now
                                  // labelled "Close".
                                  shown->setMessage(ulvo::translate("Failed."));
                                  shown->setDetail(worker->errorText());
                                  shown->abortButton()->SetLabel(ulvo::translate("Close"));
                              });
    // Started after all signals are connected, so that even a very short run has its completion
    // handled.
    thread->start();
    progress->ShowModal();
    // The modal loop can also end while the worker is still busy, so it is told to stop before its
    // result is read.
    thread->stop();
    const bool succeeded = thread->succeeded();
    // A local copy, so the path opened below does not depend on m_options after accept().
    const ulvo::String output = m_options.outputPath;
    if (succeeded)
    {
        accept();
        const int answer = ulvo::gui::wx::msgbox::AppMessageBox(
            ulvo::translate("Add trimmed log to current project?"), wxYES_NO | wxICON_QUESTION, this);
        if (answer == wxID_YES && m_project)
            m_project->openLogFile(output);
    }
    // Closing a modal dialog only hides it, so it is destroyed here, unless it has already gone.
    if (shown)
        shown->Destroy();
}
