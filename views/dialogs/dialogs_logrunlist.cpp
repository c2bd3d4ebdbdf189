/*
 * Lets the user mark runs for download in a sortable grid, optionally with their times converted
 * to a chosen time zone. The grid shows the row model through a sort proxy, so a grid row must be
 * mapped back before it reaches the model, and marks live in each record's download flag, apart
 * from the grid's selection. Clicks, keys, the menu and the select-all box change marks through
 * one shared helper, and the row model's change signal brings that box and the OK button up to
 * date. Callers hand the runs in with setLogRuns and read the choices back afterwards.
 */
#include "dialogs_logrunlist.h"

#include "ulvo_exception.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_layout.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_timezoneselector.h"
#include "ulvo_settings.h"
#include "ulvo_stringarg.h"

#include <wx/stattext.h>

#include <algorithm>

namespace ryn
{
namespace
{

constexpr int kRowsUnit = 1;
constexpr int kSeveralRows = 4;
// The grids' alignment codes.
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 2;

// Settings are reached through the application, so without one nothing is built.
wxWindow* logRunListParent(wxWindow* parent)
{
    // Runs while the base class's arguments are evaluated, so the check comes before any window of
    // the dialog exists.
    ulvo::gui::wx::App::require();
    return parent;
}

ulvo::ISettings* logRunListSettings()
{
    // Null without an application, in which case the constructor and destructor skip loading and
    // saving.
    ulvo::gui::wx::App* app = ulvo::gui::wx::App::current();
    return app ? app->settings() : nullptr;
}

} // namespace

LogRunListDialog::LogRunListDialog(wxWindow* parent, const ulvo::String& title)
    : Dialog(logRunListParent(parent), title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // The proxy gets its policy and source first because buildControls attaches it to the grid.
    m_proxy.setSortPolicy(&m_sortPolicy);
    m_proxy.setSourceModel(&m_rows);
    buildControls();
    layoutControls();
    // Shown once a run list asks for a conversion.
    showZoneRow(false);
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, {500, 400}));
    Centre(wxBOTH);
    // Starts ticked, in line with allRunsMarked, which is true for the still empty list.
    m_selectAll->SetValue(true);
    connectHandlers();
    updateOkButton();
    // Registered and loaded after the default size and centring, so that stored values replace the
    // defaults and not the reverse.
    addSettingsProperty(m_settings, ulvo::gui::wx::CheckBox::valueSetting("LogRunListDialog/erase", m_erase));
    addSettingsProperty(m_settings, ulvo::gui::wx::GeometrySetting("LogRunListDialog/geometry", this));
    if (ulvo::ISettings* settings = logRunListSettings())
        loadSettingsProperties(m_settings, *settings);
}

LogRunListDialog::~LogRunListDialog()
{
    // Saved in the destructor body, while the check box and window the settings read from still
    // exist.
    if (ulvo::ISettings* settings = logRunListSettings())
        saveSettingsProperties(m_settings, *settings);
    // The proxy and rows are members and are destroyed before the base class deletes the child
    // windows. Detaching the model keeps the grid from reaching them after they are gone.
    m_grid->setModel(nullptr);
}

void LogRunListDialog::buildControls()
{
    using namespace ulvo::gui::wx;
    const ulvo::String zoneTip = ulvo::translate("Convert dates/times from UTC to the selected time zone");
    m_zoneLabel = new wxStaticText(this, wxID_ANY, ulvo::translate("Time Zone"));
    m_zoneLabel->SetToolTip(zoneTip);
    m_zoneSelector = new TimeZoneSelector(this);
    m_zoneSelector->SetToolTip(zoneTip);
    m_rtcLabel = new wxStaticText(this, wxID_ANY, ulvo::translate("RTC Time Zone: "));
    m_grid = new ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    m_grid->setModel(&m_proxy);
    m_grid->setSelectionUnit(kRowsUnit);
    m_grid->setSelectionMode(kSeveralRows);
    // Right alignment is the default; the first column, which also carries the check box, is then
    // set to the left.
    m_grid->setDefaultAlignment(kAlignRight);
    m_grid->setColAlignment(kAlignLeft, 0);
    m_grid->setHotTracking(true);
    m_grid->setCellRenderer(
        ulvo::RCPtr<IGridCellRenderer>(new ulvo::ModelTraitsRenderer<LogRunItemModel>(m_rows)));
    m_header = AttachHeaderView(*m_grid)->bindSortProxy(m_proxy);
    // Proxy and header arrow are both set to unsorted, so the runs first appear in the order they
    // were given.
    m_proxy.setSort(0, ulvo::ModelSortMode::None);
    m_header->setSortIndicator(0, UlvoWxHeaderSortNone);
    // The third state can show a partly marked list; wxCHK_3STATE by itself does not let the user
    // click into it.
    m_selectAll = new CheckBox(this, ulvo::translate("Select All/None"), wxCHK_3STATE);
    m_erase = new CheckBox(this, ulvo::translate("Erase All Runs After Download"));
    m_ok = CreateOkButton(this);
    m_cancel = CreateCancelButton(this);
    // Made last because it holds on to the grid as well as the rows; the member pointer tells it
    // which flag is the mark.
    m_marks =
        std::make_unique<MarkedRows<LogRunItemModel, LogRunItem>>(m_rows, *m_grid, &LogRunItem::download);
}

void LogRunListDialog::layoutControls()
{
    namespace layout = ulvo::gui::wx::layout;
    const int spacing = ulvo::gui::wx::StandardSpacing();
    layout::Column column(spacing);
    ulvo::gui::wx::BoxSizer* zoneRow = nullptr;
    layout::Row zones(spacing, &zoneRow);
    zones.addWindow(layout::Node(m_zoneLabel, 0, wxALIGN_CENTER_VERTICAL));
    zones.addWindow(layout::Node(m_zoneSelector, 0, wxEXPAND));
    zones.addWindow(layout::Node(m_rtcLabel, 0, wxEXPAND));
    zones.addWindow(layout::Node(wxSize(0, 0), 1));
    column.addWindow(layout::Node(zones));
    column.addWindow(layout::Node(m_grid, 1, wxEXPAND));
    column.addWindow(layout::Node(m_selectAll));
    layout::Row buttons(spacing);
    buttons.addWindow(layout::Node(m_erase, 0, wxALIGN_CENTER_VERTICAL));
    // An empty item with proportion 1 takes up the spare width and pushes OK and Cancel to the
    // right edge.
    buttons.addWindow(layout::Node(wxSize(0, 0), 1));
    buttons.addWindow(layout::Node(m_ok));
    buttons.addWindow(layout::Node(m_cancel));
    column.addWindow(layout::Node(buttons));
    layout::setWindowSizerWithBorder(this, spacing, column.item());
    // showZoneRow works through this sizer, so the constructor has to lay out the controls before
    // it hides the row.
    m_zoneRow = zoneRow;
}

void LogRunListDialog::connectHandlers()
{
    m_zoneSelector->zoneChanged.connect(this, [this](const RunTimeZone* zone) { onZoneChanged(zone); });
    m_rows.changedSignal().connect(this, [this] { onRowsChanged(); });
    m_grid->selectionChanged.connect(this, [this] { updateOkButton(); });
    m_header->sortModeChanged().connect(this, [this] { updateOkButton(); });
    m_grid->cellClicked.connect(this, [this](ulvo::gui::wx::GridCellEvent& event) { onCellClicked(event); });
    m_grid->activated.connect(this, [this] { toggleSelectedMarks(); });
    m_grid->contextMenuRequestedAt.connect(this,
                                           [this]
                                           {
                                               // Owned by this handler. PopupMenu returns only
                                               // after the menu has closed, so the menu lives long
                                               // enough.
                                               std::unique_ptr<ulvo::gui::wx::MenuPopup> menu = contextMenu();
                                               PopupMenu(menu.get());
                                           });
    // Bound after the grid's own handler, so it is asked first.
    m_grid->viewport()->Bind(wxEVT_KEY_DOWN,
                             [this](wxKeyEvent& event)
                             {
                                 const int key = event.GetKeyCode();
                                 // Space and Return stop here and do not reach the grid's own
                                 // handler. Other keys must be skipped, or arrow keys and the like
                                 // would do nothing.
                                 if (key == WXK_SPACE || key == WXK_RETURN)
                                     onGridKey(key);
                                 else
                                     event.Skip();
                             });
    m_selectAll->clicked.connect(this, [this](bool checked) { onSelectAllClicked(checked); });
}

void LogRunListDialog::showZoneRow(bool show)
{
    m_zoneRow->ShowItems(show);
    // Hiding items does not move the others; a new layout gives their space to the grid or takes
    // it back.
    Layout();
}

void LogRunListDialog::setLogRuns(const LogRunList& list)
{
    // Conversion needs a named source zone, a target with a different name and a usable zone
    // database. A list in UTC with a UTC target therefore shows no zone row.
    m_conversionEnabled =
        !list.rtcTimeZone.empty() && list.rtcTimeZone != list.targetTimeZone && runZoneDatabaseAvailable();
    showZoneRow(m_conversionEnabled);
    RunZonePair zones;
    if (m_conversionEnabled)
    {
        using namespace ulvo::gui::wx;
        zones.source = findTimeZone(ulvo::fromUtf8(list.rtcTimeZone.c_str()));
        // An unknown source name falls back to UTC and an unknown target to the current zone. The
        // source may still be null if UTC is not found either, which the label below allows for.
        if (!zones.source)
            zones.source = findTimeZone("UTC");
        zones.target = findTimeZone(ulvo::fromUtf8(list.targetTimeZone.c_str()));
        if (!zones.target)
            zones.target = currentTimeZone();
        {
            // Selecting the zone would otherwise run onZoneChanged while the traits still hold the
            // zones of the previous list.
            const ulvo::SignalBlocker blocked(m_zoneSelector->zoneChanged);
            m_zoneSelector->setDefaultZone(zones.target);
            m_zoneSelector->selectZone(zones.target);
        }
        m_rtcLabel->SetLabel(zones.source
                                 ? ulvo::translate("RTC Time Zone: %0").arg(timeZoneName(zones.source))
                                 : ulvo::translate("RTC Time Zone: Unknown"));
        Layout();
    }
    // The zones go in before the rows so that the new times are converted correctly from the
    // start. Without conversion the empty pair clears what an earlier list left behind.
    m_rows.traits().setZones(zones);
    m_rows.assign(list.runs);
}

bool LogRunListDialog::allRunsMarked() const
{
    const auto& runs = m_rows.elements();
    return std::all_of(runs.begin(), runs.end(), [](const LogRunItem& run) { return run.download; });
}

void LogRunListDialog::markedRunNumbers(std::vector<std::int32_t>& numbers) const
{
    // An empty result stands for every run. Of runs 1, 2 and 3, marking 1 and 3 gives those two
    // numbers, while marking all three gives none. No marks would give the same result, but accept
    // does not close the dialog in that state.
    numbers.clear();
    if (allRunsMarked())
        return;
    for (const LogRunItem& run : m_rows.elements())
        if (run.download)
            numbers.push_back(run.number);
}

RunZonePair LogRunListDialog::conversionZones() const
{
    if (!m_conversionEnabled)
        return RunZonePair();
    return m_rows.traits().zones();
}

bool LogRunListDialog::eraseAfterDownload() const
{
    return m_erase->GetValue();
}

void LogRunListDialog::accept()
{
    const auto& runs = m_rows.elements();
    // Repeats the test behind the OK button, so a call by another route with nothing marked leaves
    // the dialog open.
    if (std::none_of(runs.begin(), runs.end(), [](const LogRunItem& run) { return run.download; }))
        return;
    Dialog::accept();
}

void LogRunListDialog::onGridKey(int)
{
    toggleSelectedMarks();
}

void LogRunListDialog::onCellClicked(const ulvo::gui::wx::GridCellEvent& event)
{
    if (event.column != 0 || event.row < 0 || event.row >= m_proxy.rowCount())
        return;
    // Only a hit inside the box toggles the mark; a click elsewhere in the cell leaves it as it
    // is.
    const wxRect box = LogRunItemFieldTraits::checkBoxRect(*m_grid, m_grid->cellRect(event.row, 0));
    if (!box.Contains(event.position))
        return;
    // After sorting, grid row 0 may be row 5 of the model; without the mapping the wrong run would
    // be marked.
    const ulvo::ModelIndex row = m_proxy.mapToSource(m_proxy.index(event.row, 0));
    if (!m_rows.isValid(row))
        return;
    m_marks->toggle(row.row());
}

void LogRunListDialog::toggleSelectedMarks()
{
    m_marks->toggleSelected();
}

void LogRunListDialog::markSelected(bool download)
{
    m_marks->setMarks(m_marks->selectedRows(), download);
}

void LogRunListDialog::downloadSelectionOnly()
{
    m_marks->markOnlySelected();
}

void LogRunListDialog::onSelectAllClicked(bool checked)
{
    m_marks->markAll(checked);
}

void LogRunListDialog::onZoneChanged(const RunTimeZone* zone)
{
    if (!m_conversionEnabled)
        return;
    // The source zone is kept and just the target replaced, since the selector chooses what times
    // are converted to.
    RunZonePair zones = m_rows.traits().zones();
    zones.target = zone;
    m_rows.traits().setZones(zones);
    // The records are unchanged but their displayed times are not, so the rows have to be
    // announced as changed by hand.
    m_rows.notifyAllChanged();
}

std::unique_ptr<ulvo::gui::wx::MenuPopup> LogRunListDialog::contextMenu()
{
    using ulvo::gui::wx::ThemedPngIcon;
    auto menu = std::make_unique<ulvo::gui::wx::MenuPopup>();
    // Decides only whether the entries are enabled; the actions read the selection again when
    // chosen.
    const bool any = !m_marks->selectedRows().empty();
    menu->Append(ulvo::translate("Set Downloaded"), ThemedPngIcon(L"tick.png"),
                 [this] { markSelected(true); })
        ->Enable(any);
    menu->Append(ulvo::translate("Set Not Downloaded"), ThemedPngIcon(L"cross.png"),
                 [this] { markSelected(false); })
        ->Enable(any);
    menu->Append(ulvo::translate("Download Selection Only"), [this] { downloadSelectionOnly(); })
        ->Enable(any);
    return menu;
}

void LogRunListDialog::onRowsChanged()
{
    m_marks->showIn(*m_selectAll);
    updateOkButton();
}

void LogRunListDialog::updateOkButton()
{
    const auto& runs = m_rows.elements();
    // False for an empty list, so OK stays disabled until there is a marked run.
    m_ok->Enable(std::any_of(runs.begin(), runs.end(), [](const LogRunItem& run) { return run.download; }));
}

} // namespace ryn
