#include "shortcuts_actionconfigdialog.h"

#include "shortcuts_actionschemesconfigdialog.h"
#include "shortcuts_keycapture.h"

#include "ulvo_exception.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_stringarg.h"

#include <wx/dc.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>

namespace
{

using ulvo::translate;
namespace uw = ulvo::gui::wx;

constexpr long kResizableDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
constexpr const wchar_t* kGeometryKey = L"ActionConfigDialog/geometry";

// The waiting dialog's only focusable child: GTK sends key events only to a focused widget, and
// wxWANTS_CHARS lets Tab and Enter through as keys.
class KeyTargetPanel : public wxPanel
{
public:
    explicit KeyTargetPanel(wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxTAB_TRAVERSAL)
    {
    }
    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }
};

int captureModally(uw::Dialog& waiting, wxAcceleratorEntry& captured)
{
    const KeyCaptureScope scope(captured, [&waiting] { waiting.EndModal(wxID_OK); });
    return waiting.ShowModal();
}

ActionInfoModel* rowsOf(uw::AbstractGrid& grid)
{
    return dynamic_cast<ActionInfoModel*>(grid.model());
}

ulvo::ISettings* storedSettings()
{
    uw::App* app = uw::App::current();
    return app != nullptr ? app->settings() : nullptr;
}

void showWarning(const ulvo::String& text)
{
    uw::msgbox::AppMessageBox(text, wxOK | wxICON_WARNING);
}

} // namespace

void ActionGridCellRenderPolicy::drawBackground(uw::GridCellRenderInfo& info)
{
    ActionInfoModel* rows = rowsOf(info.grid);
    if (info.column != 0 || rows == nullptr || info.row < 0 || info.row >= rows->count())
    {
        BasicGridCellRenderPolicy::drawBackground(info);
        return;
    }
    const ActionInfo& row = rows->element(info.row);
    const wxBitmap icon =
        row.action->icon().isEmpty() ? wxBitmap() : row.action->icon().getBitmap(&info.grid);
    const wxPoint corner = info.contentRect.GetTopLeft();
    const int indent = horizontalMargin + int(uw::DcScalePercent(info.dc) * 18 / 100);
    info.cellRect.x += indent;
    info.cellRect.width -= indent;
    info.contentRect.x += indent;
    info.contentRect.width -= indent;
    BasicGridCellRenderPolicy::drawBackground(info);
    if (icon.IsOk())
        info.dc.DrawBitmap(icon, corner, true);
}

void ActionGridCellRenderPolicy::draw(uw::GridCellRenderInfo& info)
{
    prepare(info);
    shrinkByMargins(info);
    drawBackground(info);
    drawCellText(info);
}

void ActionGridCellRenderPolicy::drawParts(uw::GridCellRenderInfo& info, int parts)
{
    if (parts & uw::kCellPartMargins)
        shrinkByMargins(info);
    if (parts & uw::kCellPartBackground)
        drawBackground(info);
    if (parts & uw::kCellPartText)
        drawCellText(info);
}

ActionConfigDialog::ActionConfigDialog(wxWindow* parent, AppActions& actions)
    : Dialog(parent, translate(L"Configure Keyboard Shortcuts"), kResizableDialogStyle), m_actions(actions),
      m_model(actions), m_captureRunner(&captureModally)
{
    // Cancel, Escape and the close box drop every change with the dialog.
    setDestroyOnClose(true);
    m_model.schemeName = actions.schemeName();
    buildLayout();
    connectSignals();
    m_categoryGrid->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    fitColumnsToTexts();
    fillSchemeSelector();
    if (ulvo::ISettings* settings = storedSettings())
        ulvo::loadSettingsProperties({uw::GeometrySetting(kGeometryKey, this)}, *settings);
}

ActionConfigDialog::~ActionConfigDialog()
{
    if (ulvo::ISettings* settings = storedSettings())
        ulvo::saveSettingsProperties({uw::GeometrySetting(kGeometryKey, this)}, *settings);
    m_actionGrid->setModel(nullptr);
    m_categoryGrid->setModel(nullptr);
}

void ActionConfigDialog::buildLayout()
{
    const int spacing = uw::StandardSpacing();
    m_schemeSelector = new uw::ComboBox(this, wxCB_READONLY);
    m_schemesButton = new uw::Button(this, translate(L"Confi&gure Schemes..."));
    auto* schemeRow = new wxBoxSizer(wxHORIZONTAL);
    schemeRow->Add(m_schemeSelector, 1, wxALIGN_CENTER_VERTICAL);
    schemeRow->AddSpacer(spacing);
    schemeRow->Add(m_schemesButton, 0, wxALIGN_CENTER_VERTICAL);

    m_categoryGrid = new uw::ModelGridAuto(this);
    m_actionGrid = new uw::ModelGridAuto(this);
    for (uw::ModelGridAuto* grid : {m_categoryGrid, m_actionGrid})
    {
        uw::AttachHeaderView(*grid);
        grid->setSelectionUnit(1);
    }
    m_actionGrid->setGridLineWidth(1);
    m_actionGrid->setCellRenderer(
        ulvo::RCPtr<uw::IGridCellRenderer>(new uw::TemplateGridCellRenderer<ActionGridCellRenderPolicy>));
    m_splitter = new uw::SplitterLayout(this);
    m_splitter->split(m_categoryGrid, m_actionGrid, true);

    m_shortcutLabel = new uw::Label(this, ulvo::String());
    wxFont bold = m_shortcutLabel->GetFont();
    bold.SetNumericWeight(700);
    m_shortcutLabel->SetFont(bold);
    m_setupButton = new uw::Button(this, translate(L"&Setup..."));
    m_clearButton = new uw::Button(this, translate(L"C&lear"));
    m_setupButton->Disable();
    m_clearButton->Disable();
    auto* configureRow = new wxBoxSizer(wxHORIZONTAL);
    configureRow->Add(new uw::Label(this, translate(L"Keyboard Command:")), 0, wxALIGN_CENTER_VERTICAL);
    configureRow->AddSpacer(spacing);
    configureRow->Add(m_shortcutLabel, 1, wxALIGN_CENTER_VERTICAL);
    configureRow->AddSpacer(spacing);
    configureRow->Add(m_setupButton);
    configureRow->AddSpacer(spacing);
    configureRow->Add(m_clearButton);

    uw::Button* ok = uw::CreateOkButton(this);
    ok->clicked.connect(this, [this] { onOk(); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ok);
    buttons->AddSpacer(spacing);
    buttons->Add(uw::CreateCancelButton(this));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new uw::LabelDivider(this, translate(L"Scheme")), 0, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(schemeRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 2 * spacing);
    column->AddSpacer(spacing);
    column->Add(m_splitter, 1, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(new uw::LabelDivider(this, translate(L"Configure")), 0, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(configureRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 2 * spacing);
    column->AddSpacer(spacing);
    column->Add(new uw::LabelDivider(this, ulvo::String()), 0, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(buttons, 0, wxEXPAND);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
    SetMinSize(uw::ScaleSizeForDpi(this, wxSize(300, 150)));
    SetSize(uw::ScaleSizeForDpi(this, wxSize(500, 400)));
    Centre(wxBOTH);
}

// The longest category, action and shortcut of every category fit their columns, and the dialog
// opens wide enough to show them and tall enough to list every category.
void ActionConfigDialog::fitColumnsToTexts()
{
    const auto textWidth = [](const wxWindow* grid, const ulvo::String& text)
    { return grid->GetTextExtent(text).GetWidth(); };
    int category = textWidth(m_categoryGrid, translate(L"Category"));
    int name = textWidth(m_actionGrid, translate(L"Action"));
    int shortcut = textWidth(m_actionGrid, translate(L"Shortcut"));
    for (int row = 0; row < m_model.count(); ++row)
    {
        if (!m_model.element(row))
            continue;
        const ActionGroup& group = m_model.group(row);
        category = std::max(category, textWidth(m_categoryGrid, group.name));
        for (int index = 0; index < group.actions.count(); ++index)
        {
            const ActionInfo& info = group.actions.element(index);
            name = std::max(name, textWidth(m_actionGrid, strippedActionLabel(*info.action)));
            shortcut = std::max(shortcut, textWidth(m_actionGrid, shortcutText(info.shortcut)));
        }
    }
    // Cell margins, and the action's icon before its name.
    const int margins = int(uw::ScaleForDpi(this, 12));
    name += margins + int(uw::ScaleForDpi(this, 18));
    shortcut += margins;
    category += margins;
    // The columns share the grid's width in these proportions.
    const float widths[] = {float(name), float(shortcut)};
    m_actionGrid->columnAxis()->setRelativeSizes(widths, 2);
    const int sides =
        m_actionGrid->GetWindowBorderSize().GetWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // Every category shows without scrolling: the dialog opens tall enough for them.
    const uw::GridHeader* header = m_categoryGrid->columnHeader();
    const int categories = m_categoryGrid->rowAxis()->totalSize() + (header ? header->headerSize().y : 0) +
                           m_categoryGrid->GetWindowBorderSize().GetHeight() +
                           wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    m_categoryGrid->SetMinSize(wxSize(category + sides, categories));
    m_actionGrid->SetMinSize(wxSize(name + shortcut + sides, m_actionGrid->GetMinSize().GetHeight()));
    m_splitter->setPaneSizes(category + sides, -1);
}

void ActionConfigDialog::connectSignals()
{
    m_setupButton->clicked.connect(this, [this] { onSetup(); });
    m_clearButton->clicked.connect(this, [this] { onClear(); });
    m_schemeSelector->indexChanged.connect(this, [this](int index) { onSchemeSelected(index); });
    m_schemesButton->clicked.connect(this, [this] { onConfigureSchemes(); });
    m_categoryGrid->setModel(&m_model);
    m_categoryGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection& selection)
                                             { onGroupSelected(selection); });
    m_actionGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection& selection)
                                           { onActionSelected(selection); });
}

ActionInfo* ActionConfigDialog::selectedAction() const
{
    ActionInfoModel* rows = rowsOf(*m_actionGrid);
    const ulvo::ModelSelection& selection = m_actionGrid->selection();
    if (rows == nullptr || selection.isEmpty())
        return nullptr;
    const int row = selection.first().row();
    return row >= 0 && row < rows->count() ? &rows->element(row) : nullptr;
}

void ActionConfigDialog::refreshActions()
{
    const ulvo::ModelSelection kept = m_actionGrid->selection();
    m_actionGrid->refreshAll();
    m_actionGrid->setSelection(kept);
    // An unchanged selection is not announced again, and the label must show the new text.
    onActionSelected(m_actionGrid->selection());
}

void ActionConfigDialog::onGroupSelected(const ulvo::ModelSelection& selection)
{
    if (selection.isEmpty())
        return;
    const int row = selection.first().row();
    if (row < 0 || row >= m_model.count() || !m_model.element(row))
        return;
    m_actionGrid->setModel(&m_model.group(row).actions);
    m_actionGrid->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    onActionSelected(m_actionGrid->selection());
}

void ActionConfigDialog::onActionSelected(const ulvo::ModelSelection& selection)
{
    ActionInfoModel* rows = rowsOf(*m_actionGrid);
    ulvo::String text;
    bool chosen = false;
    if (rows != nullptr && !selection.isEmpty())
    {
        const int row = selection.first().row();
        if (row >= 0 && row < rows->count())
        {
            text = shortcutText(rows->element(row).shortcut);
            chosen = true;
        }
    }
    m_setupButton->Enable(chosen);
    m_clearButton->Enable(chosen);
    m_shortcutLabel->SetLabel(text);
}

uw::Dialog* ActionConfigDialog::makeWaitingDialog()
{
    auto* waiting = new uw::Dialog(this, translate(L"Waiting For Key Sequence"), kResizableDialogStyle);
    auto* target = new KeyTargetPanel(waiting);
    auto* text = new uw::IconLabel(target, uw::ThemedPngIcon(L"info.png"),
                                   translate(L"Press the key sequence you require for the selected action."));
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(text, 0, wxEXPAND | wxALL, 5);
    target->SetSizer(inner);
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(target, 1, wxEXPAND);
    waiting->SetSizer(box);
    waiting->Fit();
    waiting->Centre(wxBOTH);
    waiting->Bind(wxEVT_SHOW,
                  [target](wxShowEvent& event)
                  {
                      event.Skip();
                      if (event.IsShown())
                          target->SetFocus();
                  });
    return waiting;
}

void ActionConfigDialog::onSetup()
{
    ActionInfo* row = selectedAction();
    if (row == nullptr)
        return;
    uw::Dialog* waiting = makeWaitingDialog();
    wxAcceleratorEntry captured(0, 0, 0);
    const int code = m_captureRunner(*waiting, captured);
    if (code == wxID_OK)
        takeCapturedShortcut(*row, captured);
    waiting->Destroy();
}

void ActionConfigDialog::takeCapturedShortcut(ActionInfo& row, const wxAcceleratorEntry& captured)
{
    ActionGroup* holderGroup = nullptr;
    if (ActionInfo* holder = m_model.findShortcut(captured, &holderGroup))
    {
        const ulvo::String question =
            ulvo::String(translate(L"The shortcut \"%1\" is in use by the action: %2 > %3.\n\n"
                                   L"Clear the existing entry and set up this item?"))
                .arg(shortcutText(captured))
                .arg(holderGroup->name)
                .arg(strippedActionLabel(*holder->action))
                .toString();
        if (uw::msgbox::AppMessageBox(question, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) != wxID_YES)
            return;
        holder->clear();
    }
    row.shortcut = wxAcceleratorEntry(captured.GetFlags(), captured.GetKeyCode(), -1);
    m_schemeSelector->selectValue(&m_custom);
    m_model.schemeName.clear();
    refreshActions();
}

void ActionConfigDialog::onClear()
{
    ActionInfo* row = selectedAction();
    if (row == nullptr)
        return;
    row->clear();
    refreshActions();
}

void ActionConfigDialog::onOk()
{
    m_model.applyToActions();
    uw::ActionHandler::instance().requestFullUpdate();
    ulvo::String failure;
    try
    {
        m_model.saveUserActions();
    }
    catch (const ulvo::Exception& error)
    {
        failure = error.message();
    }
    Destroy();
    // The shortcuts hold for this run all the same; only the next start misses them.
    if (!failure.empty())
        showWarning(
            ulvo::String(translate(L"Failed to save the keyboard shortcuts: %1")).arg(failure).toString());
}

void ActionConfigDialog::fillSchemeSelector()
{
    // The entries point into the list: they go first.
    m_schemeSelector->Clear();
    m_schemes.clear();
    m_custom.name = translate(L"Custom");
    m_default.name = translate(L"Default");
    m_schemeSelector->Append(m_custom.name, &m_custom);
    m_schemeSelector->Append(m_default.name, &m_default);
    for (const ActionScheme& scheme : listActionSchemes(actionSchemesFolder()))
        m_schemes.append(scheme);
    for (int row = 0; row < m_schemes.count(); ++row)
        m_schemeSelector->Append(m_schemes.element(row).name, &m_schemes.element(row));
    const ulvo::String wanted = !m_model.schemeName.empty() ? m_model.schemeName
                                : !m_model.isDefault()      ? m_custom.name
                                                            : m_default.name;
    m_schemeSelector->SetStringSelection(wanted);
}

void ActionConfigDialog::onSchemeSelected(int index)
{
    void* entry = index >= 0 ? m_schemeSelector->itemValue(index) : nullptr;
    if (entry == &m_default)
        m_model.resetToDefaults();
    else if (entry != nullptr && entry != &m_custom)
    {
        const ActionScheme scheme = *static_cast<const ActionScheme*>(entry);
        try
        {
            m_model.loadScheme(scheme.path);
            m_model.schemeName = scheme.name;
        }
        catch (const ulvo::Exception& error)
        {
            // The file is read whole before any row changes: the rows stay as they were.
            showWarning(
                ulvo::String(translate(L"Failed to load the scheme: %1")).arg(error.message()).toString());
        }
    }
    refreshActions();
    Refresh();
}

void ActionConfigDialog::onConfigureSchemes()
{
    wxWeakRef<ActionSchemesConfigDialog> schemes(new ActionSchemesConfigDialog(this, m_schemes, m_model));
    schemes->ShowModal();
    fillSchemeSelector();
    if (schemes)
        schemes->Destroy();
}
