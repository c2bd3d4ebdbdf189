/*
 * Shows a signal database in three linked grids and hands the ticked entries to an import when OK
 * is pressed. A subclass reads its file and passes the database to showDatabase, which selects the
 * first network; the selection handlers then fill the frame grid, the signal grid and the bit
 * layout in turn. Grid rows and the layout view hold pointers into the database in m_models, so
 * they are emptied before it is replaced. A changed tick comes back through onCheckChanged, which
 * refreshes the grids and the OK button. The KVT dialogs at the end add the DBC and CTS readers.
 */
#include "import_cansetupimportdialog.h"

#include "cts_reader.h"
#include "import_canmessageview.h"
#include "import_canquestions.h"
#include "import_dbcfile.h"

#include "settings_usersettings.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_gridcolumnssetting.h"
#include "ulvo_gui_wx_gridheader.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_settings.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>
#include <stdexcept>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

// Relative widths that add up to kSignalRatioTotal, so a change to one entry must change the total
// too. A column gets width * ratio / 620: at 930 pixels the first one gets 930 * 150 / 620 = 225.
constexpr int kSignalColumnRatios[kSignalFieldCount] = {150, 50, 50, 80, 70, 60, 60, 100};
constexpr int kSignalRatioTotal = 620;
// This index and the next must follow the column order of signalFieldHeader, because
// signalColumnTextWidth uses them to pick the fixed texts to measure.
constexpr int kSignalEndianColumn = 3;
constexpr int kSignalTypeColumn = 4;
constexpr const char* kDbcSettings = "DbcSetupImportDialog/geometry";

// Shared by layoutWindows, which gives the pane this height, and heightenForPanes, which makes
// room for it, so that both work with the same number.
int signalPaneHeight(wxWindow& dialog)
{
    return static_cast<int>(uw::ScaleForDpi(&dialog, 200u));
}

// The current index can be left over from a longer list, so the row is checked against the model
// as well: row 4 of a model with 3 rows gives false. `row` is written even then, so use it only
// after true.
template<class Model>
bool isRow(uw::AbstractModelGrid& grid, const Model& model, int& row)
{
    const ulvo::ModelIndex current = grid.selection().current();
    row = current.row();
    return current.isValid() && row >= 0 && row < model.count();
}

template<class Model>
void selectFirstRow(uw::AbstractModelGrid& grid, Model& model)
{
    if (model.count() > 0)
        grid.setSelection(ulvo::ModelSelection(model.index(0, 0, {})));
}

// Reports rows 0 to count - 1 as changed. An empty model is skipped because its last row would be
// -1.
template<class Model>
void notifyAllRows(Model& model)
{
    if (model.count() > 0)
        model.notifyChanged(
            ulvo::ModelSelection(model.index(0, 0, {}), model.index(model.count() - 1, 0, {})));
}

// Handed to readCts as a callback, so the question comes up in the middle of reading.
bool askNewerCtsVersion()
{
    return uw::msgbox::AppMessageBox(
               ulvo::translate(
                   "This CTS file version is higher than supported and may contain some unsupported "
                   "features.\nIt is recommended that you upgrade your RYN version.\n\nContinue with "
                   "import anyway?"),
               wxYES_NO | wxICON_QUESTION) == wxID_YES;
}

} // namespace

// Drops the rows but not the database they point into. Call it before the database is replaced, or
// the rows would point to freed elements.
void CanDatabaseImportDialog::Models::empty()
{
    signals.clear();
    frames.clear();
    networks.clear();
}

// The order matters: the grid has no useful client size until SetSize and Layout have run, and the
// column and pane steps measure it. Centring waits for the final size. No network is listed yet,
// so the last call leaves OK disabled until a database is shown.
CanDatabaseImportDialog::CanDatabaseImportDialog(wxWindow* parent, unsigned portCount, const Wording& wording)
    : Dialog(parent, ulvo::translate(wording.title),
             wxRESIZE_BORDER | wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_models(std::make_unique<Models>(wording.grids)), m_anyPort(wording.anyPort)
{
    buildWindows(wording, portCount);
    layoutWindows(wording);
    SetSize(uw::ScaleSizeForDpi(this, {600, 600}));
    Layout();
    spreadSignalColumns();
    widenForSignalColumns();
    heightenForPanes();
    Centre(wxBOTH);
    showCanIdStyle();
    uw::SettingsChangedEvent::broadcast().connect(this, [this] { showCanIdStyle(); });
    updateOkButton();
}

// The child windows are destroyed by the wxWindow base, after m_models is gone, so the grids must
// let go of their models here. The broadcast outlives the dialog and would otherwise call into a
// destroyed object.
CanDatabaseImportDialog::~CanDatabaseImportDialog()
{
    uw::SettingsChangedEvent::broadcast().disconnectReceiver(this);
    // The grids may outlive the models by a few events of their own.
    for (uw::AbstractModelGrid* grid : {m_signalGrid, m_frameGrid, m_networkGrid})
        grid->setModel(nullptr);
}

// The splitters nest: the inner one holds networks and bit layout, the middle one adds the frames,
// and the outer one adds the signals. Each window is created with the splitter that will show it
// as its parent.
void CanDatabaseImportDialog::buildWindows(const Wording& wording, unsigned portCount)
{
    m_outerSplitter = new uw::Splitter(this);
    m_middleSplitter = new uw::Splitter(m_outerSplitter);
    m_innerSplitter = new uw::Splitter(m_middleSplitter);
    m_networkGrid = new uw::ModelGridAuto(m_innerSplitter);
    m_messageView = new CanMessageView(m_innerSplitter);
    m_frameGrid = new uw::ModelGridAuto(m_middleSplitter);
    m_signalGrid = new uw::ModelGrid(m_outerSplitter);
    const auto prepare = [](uw::AbstractModelGrid& grid, ulvo::Model& model,
                            const ulvo::RCPtr<uw::IGridCellRenderer>& renderer)
    {
        grid.setModel(&model);
        grid.setCellRenderer(renderer);
        uw::AttachHeaderView(grid);
        grid.setSelectionMode(1);
    };
    prepare(*m_networkGrid, m_models->networks, m_models->networks.renderer());
    prepare(*m_frameGrid, m_models->frames, m_models->frames.renderer());
    prepare(*m_signalGrid, m_models->signals, m_models->signals.renderer());
    // The last column gives up what a vertical scroll bar takes, so that the spread columns never
    // need a horizontal one.
    m_signalGrid->stretchLastColumn();
    m_networkGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { onNetworkSelected(); });
    m_frameGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { onFrameSelected(); });
    m_signalGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { onSignalSelected(); });
    // The models take a plain function and a void pointer. `this` is a CanDatabaseImportDialog
    // pointer here, the very type that onCheckChanged casts back to.
    m_models->networks.setChangeCallback(&CanDatabaseImportDialog::onCheckChanged, this);
    m_models->frames.setChangeCallback(&CanDatabaseImportDialog::onCheckChanged, this);
    m_models->signals.setChangeCallback(&CanDatabaseImportDialog::onCheckChanged, this);

    // With 0 or 1 ports, both port pointers stay null; layoutWindows and importPort test for that.
    if (portCount > 1)
    {
        m_portLabel = new uw::Label(this, ulvo::translate(wording.portLabel));
        m_portChoice = new uw::ComboBoxNative(this);
        std::vector<ulvo::String> entries;
        if (wording.anyPort)
            entries.push_back(ulvo::translate("Any"));
        for (unsigned port = 1; port <= portCount; ++port)
            entries.push_back(ulvo::translate("CAN %0").arg(port));
        m_portChoice->Append(entries);
        // The entry order is what importPort decodes, so the two must change together. Selecting
        // the first entry gives it a valid index from the start.
        m_portChoice->SetSelection(0);
    }
    m_okButton = uw::CreateOkButton(this);
    m_cancelButton = uw::CreateCancelButton(this);
}

// Needs the windows from buildWindows. The network grid's minimum height is set before the splits,
// since heightenForPanes later reads the minimum size of the whole splitter tree.
void CanDatabaseImportDialog::layoutWindows(const Wording&)
{
    // The layout pane is 180 wide and high unless its texts need more.
    const int pane = static_cast<int>(uw::ScaleForDpi(this, 180u));
    const wxSize view = m_messageView->GetMinSize();
    // The layout view takes what its texts need; the network list keeps whole rows above it.
    m_networkGrid->SetMinSize(wxSize(-1, networkListHeight()));
    m_innerSplitter->split(m_networkGrid, m_messageView, false);
    m_innerSplitter->setPaneSizes(-1, std::max(pane, view.GetHeight()));
    m_middleSplitter->split(m_innerSplitter, m_frameGrid, true);
    m_middleSplitter->setPaneSizes(std::max(pane, view.GetWidth()), -1);
    m_outerSplitter->split(m_middleSplitter, m_signalGrid, false);
    m_outerSplitter->setPaneSizes(-1, signalPaneHeight(*this));

    const int spacing = uw::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (m_portChoice)
    {
        buttons->Add(m_portLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        buttons->Add(m_portChoice, 0, wxALIGN_CENTER_VERTICAL);
    }
    buttons->AddStretchSpacer(1);
    buttons->Add(m_okButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    buttons->Add(m_cancelButton, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_outerSplitter, 1, wxEXPAND | wxALL, spacing);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
}

// Each column gets its share of the width or the width of its texts, whichever is larger. Below
// 550 pixels the shares are still worked out from 550.
void CanDatabaseImportDialog::spreadSignalColumns()
{
    const int width = std::max(550, m_signalGrid->GetClientSize().GetWidth());
    for (int column = 0; column < kSignalFieldCount; ++column)
        m_signalGrid->setColWidth(
            column, static_cast<float>(std::max(width * kSignalColumnRatios[column] / kSignalRatioTotal,
                                                signalColumnTextWidth(column))));
}

void CanDatabaseImportDialog::widenForSignalColumns()
{
    // The narrowest width at which every column's share is at least what its texts need; each
    // round needs no less than the one before, and the shares add up to the width.
    const int client = m_signalGrid->GetClientSize().GetWidth();
    int width = std::max(550, client);
    // A column held at its text width pushes the sum above the width, and the larger width then
    // enlarges the other shares, hence the repetition. At 620, if a column with share 50 needs 80,
    // the sum is 650 and the next round starts from 650. The rounds are capped at 16.
    for (int round = 0; round < 16; ++round)
    {
        int needed = 0;
        for (int column = 0; column < kSignalFieldCount; ++column)
            needed += std::max(width * kSignalColumnRatios[column] / kSignalRatioTotal,
                               signalColumnTextWidth(column));
        if (needed <= width)
            break;
        width = needed;
    }
    if (width <= client)
        return;
    // The dialog grows by what the grid lacks. Layout must pass the new size on to the grid before
    // the columns are spread again over its client width.
    SetSize(GetSize() + wxSize(width - client, 0));
    Layout();
    spreadSignalColumns();
}

// A header that does not exist counts as 0. With a 24 pixel header, 20 pixel rows and 2 pixels of
// border the result is 24 + 40 + 2 = 66.
int CanDatabaseImportDialog::networkListHeight() const
{
    const uw::GridHeader* header = m_networkGrid->columnHeader();
    const int headerHeight = header && header->window() ? header->window()->GetBestSize().GetHeight() : 0;
    const auto rows = static_cast<int>(2 * m_networkGrid->rowAxis()->defaultSize());
    return headerHeight + rows + m_networkGrid->GetWindowBorderSize().GetHeight();
}

void CanDatabaseImportDialog::heightenForPanes()
{
    // The outer splitter's least height holds the signal grid's own minimum, not its share.
    const int needed = m_outerSplitter->GetMinSize().GetHeight() - m_signalGrid->GetMinSize().GetHeight() +
                       signalPaneHeight(*this);
    // If the splitter's least height is 450, the grid's own minimum 50 and its share 200, then 450
    // - 50 + 200 = 600 is needed; a splitter 540 high makes the dialog grow by 60.
    const int shortfall = needed - m_outerSplitter->GetSize().GetHeight();
    if (shortfall <= 0)
        return;
    SetSize(GetSize() + wxSize(0, shortfall));
    Layout();
}

// Takes the widest text plus a scaled margin: at a scale of 1, a header of 40 and a widest fixed
// text of 52 give 52 + 24 = 76.
int CanDatabaseImportDialog::signalColumnTextWidth(int column) const
{
    // The header and the fixed texts of the column, with room for the header's sort mark.
    std::vector<ulvo::String> texts{signalFieldHeader(column)};
    if (column == kSignalEndianColumn)
        texts.insert(texts.end(), {"BE/Motorola", "LE/Intel"});
    else if (column == kSignalTypeColumn)
        texts.insert(texts.end(), {"unsigned", "signed", "float", "double"});
    int widest = 0;
    for (const ulvo::String& text : texts)
        widest = std::max(widest, m_signalGrid->GetTextExtent(text).GetWidth());
    return widest + static_cast<int>(uw::ScaleForDpi(this, 24u));
}

// The prefix keeps the kinds of dialog apart: the DBC dialog's outer splitter is kept under
// "DbcSetupImportDialog/geometry/hsplitter". Changing a suffix loses the values users have stored.
ulvo::SettingsProperties CanDatabaseImportDialog::layoutSettings(const ulvo::String& prefix)
{
    return {m_outerSplitter->stateSetting(prefix + "/hsplitter"),
            m_middleSplitter->stateSetting(prefix + "/vsplitter"),
            m_innerSplitter->stateSetting(prefix + "/netsplitter"),
            uw::GridColumnsSetting(*m_networkGrid, prefix + "/grid/networks"),
            uw::GridColumnsSetting(*m_frameGrid, prefix + "/grid/frames"),
            uw::GridColumnsSetting(*m_signalGrid, prefix + "/grid/signals")};
}

// With "Any" in front, entries 0, 1, 2 give -1, 0, 1, so "CAN 1" is port 0. Without it the entry
// number is already the port index.
int CanDatabaseImportDialog::importPort() const
{
    if (!m_portChoice)
        return -1;
    const int entry = m_portChoice->GetSelection();
    return m_anyPort ? entry - 1 : entry;
}

// Without a database, or when importTicked answers false, nothing else happens and the user can
// change the ticks and try again.
void CanDatabaseImportDialog::accept()
{
    if (m_models->database && importTicked(*m_models->database))
        Dialog::accept();
}

// Runs once at construction and again on each settings broadcast. The frame texts read the style
// when they are asked for, so reporting the rows as changed is enough and they need not be filled
// again.
void CanDatabaseImportDialog::showCanIdStyle()
{
    std::uint8_t style = 0;
    UserSettings::instance().getCanIdFormat(style);
    m_models->frames.traits().setCanIdStyle(style);
    notifyAllRows(m_models->frames);
}

// `database` must not be null, as it is dereferenced below. The view and the models let go of the
// old elements before the move frees them.
void CanDatabaseImportDialog::showDatabase(std::unique_ptr<sdb::Database> database)
{
    m_messageView->clear();
    m_models->empty();
    m_models->database = std::move(database);
    // Clearing the selections means that row 0 of the new list is chosen from an empty selection,
    // not from a leftover row 0 of the old one.
    for (uw::AbstractModelGrid* grid : {m_networkGrid, m_frameGrid, m_signalGrid})
        grid->setSelection(ulvo::ModelSelection());
    const sdb::Database& shown = *m_models->database;
    for (std::size_t n = 0; n < shown.networkCount(); ++n)
        m_models->networks.append(shown.network(n));
    // Starts the chain: the selectionChanged connections lead to onNetworkSelected, and from there
    // to the frames and signals.
    selectFirstRow(*m_networkGrid, m_models->networks);
    updateOkButton();
}

// Both lower lists are emptied first, so that no frame or signal of the former network stays
// visible when no network is current or the new one has no frames.
void CanDatabaseImportDialog::onNetworkSelected()
{
    m_models->signals.clear();
    m_models->frames.clear();
    m_frameGrid->setSelection(ulvo::ModelSelection());
    m_signalGrid->setSelection(ulvo::ModelSelection());
    int row = 0;
    if (!isRow(*m_networkGrid, m_models->networks, row))
        return;
    const sdb::Network& network = *m_models->networks.element(row);
    for (std::size_t f = 0; f < network.frameCount(); ++f)
        m_models->frames.append(network.frame(f));
    selectFirstRow(*m_frameGrid, m_models->frames);
}

// Also runs when the frame selection is cleared; the view is then emptied, so it keeps no pointer
// to a frame that is no longer listed.
void CanDatabaseImportDialog::onFrameSelected()
{
    m_models->signals.clear();
    m_signalGrid->setSelection(ulvo::ModelSelection());
    int row = 0;
    if (!isRow(*m_frameGrid, m_models->frames, row))
    {
        m_messageView->clear();
        return;
    }
    const sdb::Frame& frame = *m_models->frames.element(row);
    m_messageView->setFrame(&frame);
    for (std::size_t s = 0; s < frame.signalCount(); ++s)
        m_models->signals.append(frame.signal(s));
    selectFirstRow(*m_signalGrid, m_models->signals);
}

// The grid's row number doubles as the signal's index in the frame, because onFrameSelected
// appends the signals in the frame's order. -1 stands for no signal.
void CanDatabaseImportDialog::onSignalSelected()
{
    int row = 0;
    m_messageView->setSelected(isRow(*m_signalGrid, m_models->signals, row) ? row : -1);
}

// One tick can change the state of rows above and below it, so all three grids are refreshed, not
// just the one that was clicked.
void CanDatabaseImportDialog::onCheckChanged(void* dialog)
{
    auto& self = *static_cast<CanDatabaseImportDialog*>(dialog);
    notifyAllRows(self.m_models->networks);
    notifyAllRows(self.m_models->frames);
    notifyAllRows(self.m_models->signals);
    self.updateOkButton();
}

// Looks at the networks alone, so a ticked signal counts through its network's check state. Any
// state but 0 will do: with 0, 1, 0 the loop stops after the second row.
void CanDatabaseImportDialog::updateOkButton()
{
    bool ticked = false;
    for (int row = 0; row < m_models->networks.count() && !ticked; ++row)
        ticked = m_models->networks.element(row)->checkState() != 0;
    m_okButton->Enable(ticked);
}

// Keeps a reference to the setup, which must therefore outlive the dialog.
CanSetupImportDialog::CanSetupImportDialog(wxWindow* parent, LoggerSetupKvt& setup, const Wording& wording)
    : CanDatabaseImportDialog(parent, setup.canPortCount(), wording), m_setup(setup)
{
}

bool CanSetupImportDialog::importTicked(const sdb::Database& database)
{
    return importCanDatabase(m_setup, database, this, importPort());
}

// The stored settings are loaded after the base constructor has worked out its default sizes, so
// that they take precedence over those.
DbcSetupImportDialog::DbcSetupImportDialog(wxWindow* parent, LoggerSetupKvt& setup)
    : CanSetupImportDialog(parent, setup, {"Import DBC", CanGridWording::Dbc, "CAN Channel", false})
{
    ulvo::loadSettingsProperties(settings());
}

// Must happen in this destructor, while the splitters and grids that the settings read still
// exist.
DbcSetupImportDialog::~DbcSetupImportDialog()
{
    ulvo::saveSettingsProperties(settings());
    UserSettings::instance().save();
}

ulvo::SettingsProperties DbcSetupImportDialog::settings()
{
    ulvo::SettingsProperties list = layoutSettings(kDbcSettings);
    list.insert(list.begin(), uw::GeometrySetting(kDbcSettings, this));
    return list;
}

// The file is read completely before showDatabase touches the dialog, so an exception leaves the
// former database on show.
bool DbcSetupImportDialog::load(const ulvo::String& path, ulvo::String& error)
{
    try
    {
        showDatabase(readDbcFile(path));
        return true;
    }
    catch (const ulvo::Exception& failure)
    {
        error = failure.message();
        return false;
    }
}

// Unlike the DBC dialog, it neither loads nor saves settings, so it opens at the size the base
// constructor works out.
CtsSetupImportDialog::CtsSetupImportDialog(wxWindow* parent, LoggerSetupKvt& setup)
    : CanSetupImportDialog(parent, setup, {"Import CTS", CanGridWording::Cts, "Channel", true})
{
}

CtsSetupImportDialog::~CtsSetupImportDialog() = default;

// The former session is closed first, even if the new file then fails to open. In that case
// `error` is left as the caller passed it.
bool CtsSetupImportDialog::load(const ulvo::String& path, ulvo::String& error)
{
    m_session.close();
    // This string must live until open has returned, because location.data points into it.
    const std::u16string path16 = Brindle5::toUtf16(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(path16.c_str());
    if (m_session.open(location) != 0)
        return false;
    try
    {
        // Filled as a local, so a failed or declined read drops it and the grids keep what they
        // show.
        std::unique_ptr<sdb::Database> database = sdb::Database::create();
        if (!readCts(m_session, *database, error, &askNewerCtsVersion))
            return false;
        showDatabase(std::move(database));
        return true;
    }
    catch (const std::runtime_error& failure)
    {
        // Ulvo exceptions carry their own message; other runtime errors have only what(), taken
        // here as UTF-8.
        const auto* own = dynamic_cast<const ulvo::Exception*>(&failure);
        error = own ? own->message() : ulvo::fromUtf8(failure.what());
        return false;
    }
}

} // namespace ryn
