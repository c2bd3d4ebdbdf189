#include "ulvo_gui_wx_colourpickerdialog.h"

#include "ulvo_coloursources.h"
#include "ulvo_gridaxis.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_stringarg.h"

#include <wx/colordlg.h>
#include <wx/sizer.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
constexpr int kGridStyle = wxVSCROLL | wxHSCROLL | wxBORDER_THEME;

bool isUnsetColour(const SmartColour& colour)
{
    return colour.source() == invalidColourSource();
}

} // namespace

ColourPickerDialog::ColourPickerDialog(wxWindow* parent, const String& title)
    : Dialog(parent, title, kDialogStyle), m_colour(invalidColourSource())
{
    m_tabs = new TabControl(this, TabControl::MinimalTabBar | TabControl::Framed);
    m_swatchModel = std::make_unique<ColourSwatchModel>();

    m_swatchGrid = new ModelGridAuto(this, kGridStyle);
    m_swatchGrid->setGridLineWidth(1);
    m_swatchGrid->setModel(m_swatchModel.get());
    m_swatchGrid->enableToolTips();
    m_swatchGrid->setSelectionMode(0);
    m_swatchGrid->activated.connect(this, [this](ModelIndex index) { onSwatchActivated(index); });
    m_swatchGrid->clicked.connect(this, [this](ModelIndex index) { onSwatchClicked(index); });

    m_custom = new Button(this, translate("&Custom..."));
    m_reset = new Button(this, translate("Reset to &Default"));
    m_unset = new Button(this, translate("Unset"));
    auto* divider = new LabelDivider(this, String());
    m_ok = CreateOkButton(this);
    m_cancel = CreateCancelButton(this);
    applyMinimumSizes();

    const int d = StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    column->Add(m_swatchGrid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(m_custom, 0, wxRIGHT, d);
    actions->Add(m_reset, 0, wxRIGHT, d);
    actions->Add(m_unset, 0);
    actions->AddStretchSpacer();
    column->Add(actions, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    column->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    auto* closing = new wxBoxSizer(wxHORIZONTAL);
    closing->AddStretchSpacer();
    closing->Add(m_ok, 0, wxRIGHT, d);
    closing->Add(m_cancel, 0);
    column->Add(closing, 0, wxEXPAND | wxALL, d);
    SetSizerAndFit(column);

    m_custom->clicked.connect(this, [this] { onCustom(); });
    m_reset->clicked.connect(this, [this] { onResetToDefault(); });
    m_unset->clicked.connect(this, [this] { onUnset(); });

    makeGroupModels(m_groupModels);
    addGroupPages();
    m_tabs->pageSelected.connect(this, [this](TabPage page) { onPageChanged(page); });
    focusRequested.connect(this, [this] { focusCurrentPage(); });
}

ColourPickerDialog::~ColourPickerDialog()
{
    // The grids go before the models they show.
    for (ModelGridAuto* grid : m_grids)
        grid->setModel(nullptr);
    m_swatchGrid->setModel(nullptr);
}

void ColourPickerDialog::applyMinimumSizes()
{
    const double s = double(GetWindowDpi(this) * 100 / 96) / 100.0;
    m_swatchGrid->rowAxis()->setSize(float(14 * s));
    m_swatchGrid->SetMinSize(wxSize(-1, int(130 * s)));
    m_tabs->SetMinSize(wxSize(int(300 * s), int(350 * s)));
}

SmartColour ColourPickerDialog::pageColour(size_t page, const ModelIndex& sortedIndex) const
{
    if (page >= m_sorted.size())
        return SmartColour(invalidColourSource());
    return m_groupModels[page]->itemAt(m_sorted[page]->mapToSource(sortedIndex));
}

void ColourPickerDialog::addGroupPages()
{
    for (size_t page = 0; page < m_groupModels.size(); ++page)
    {
        auto sorted = std::make_unique<ModelProxySort>();
        sorted->setSourceModel(m_groupModels[page].get());
        sorted->setSort(0, ModelSortMode::Ascending);
        auto* grid = new ModelGridAuto(m_tabs, kGridStyle);
        grid->setModel(sorted.get());
        grid->setCellRenderer(RCPtr<IGridCellRenderer>(new ColourGridCellRenderer(
            [this, page](GridCellRenderInfo& info, Colour& colour, bool& hasColour)
            {
                const SmartColour value = pageColour(page, info.index());
                hasColour = !isUnsetColour(value);
                colour = value.colour();
            })));
        grid->activated.connect(this, [this](ModelIndex) { accept(); });
        grid->selectionChanged.connect(this, [this](ModelSelection& selection)
                                       { onPageSelectionChanged(selection); });
        grid->Bind(wxEVT_KEY_DOWN, &ColourPickerDialog::onPageGridKey, this);
        auto finder = std::make_shared<GridKbdFindController>();
        finder->attach(grid);
        PageInfo info;
        m_groupModels[page]->group().getTitle(info.title);
        m_tabs->addPage(grid, info);
        m_sorted.push_back(std::move(sorted));
        m_grids.push_back(grid);
        m_finders.push_back(std::move(finder));
    }
}

int ColourPickerDialog::currentPage() const
{
    wxWindow* shown = m_tabs->selectedWindow();
    for (size_t i = 0; i < m_grids.size(); ++i)
        if (m_grids[i] == shown)
            return int(i);
    return -1;
}

void ColourPickerDialog::selectPage(int page)
{
    m_tabs->selectPage(TabPage(m_grids[size_t(page)]));
    m_tabs->relayout();
}

void ColourPickerDialog::setColour(const SmartColour& colour)
{
    m_colour = colour;
    m_colour.copyDefaultFrom(colour);
    showColour(colour);
}

void ColourPickerDialog::showColour(const SmartColour& colour)
{
    for (size_t page = 0; page < m_groupModels.size(); ++page)
    {
        if (m_groupModels[page]->group().isRecent())
            continue;
        const ModelIndex found = m_groupModels[page]->indexOf(colour);
        if (!found.isValid())
            continue;
        selectPage(int(page));
        ModelGridAuto* grid = m_grids[page];
        const ModelIndex shown = m_sorted[page]->mapFromSource(found);
        grid->setSelection(ModelSelection(shown));
        grid->scrollToIndex(shown);
        grid->SetFocus();
        return;
    }
}

void ColourPickerDialog::onSwatchClicked(const ModelIndex& index)
{
    const SmartColour picked = m_swatchModel->colourAt(index);
    if (isUnsetColour(picked))
        return;
    // The owner's default stays: "Reset to Default" must not return to the swatch.
    m_colour = picked;
    showColour(picked);
}

void ColourPickerDialog::onSwatchActivated(const ModelIndex& index)
{
    const SmartColour picked = m_swatchModel->colourAt(index);
    if (isUnsetColour(picked))
        return;
    m_colour = picked;
    showColour(picked);
    accept();
}

void ColourPickerDialog::onPageSelectionChanged(ModelSelection& selection)
{
    const int page = currentPage();
    if (page < 0 || selection.isEmpty())
        return;
    const SmartColour picked = pageColour(size_t(page), selection.first());
    if (!isUnsetColour(picked))
        m_colour = picked;
}

void ColourPickerDialog::onPageChanged(const TabPage&)
{
    const int page = currentPage();
    if (page >= 0 && !m_grids[size_t(page)]->selection().isEmpty())
    {
        const SmartColour picked = pageColour(size_t(page), m_grids[size_t(page)]->selection().first());
        if (!isUnsetColour(picked))
            m_colour = picked;
    }
    // The tab control is still switching: the focus moves once it has finished.
    App::postToGuiThread(focusRequested);
}

void ColourPickerDialog::focusCurrentPage()
{
    const int page = currentPage();
    if (page >= 0)
        m_grids[size_t(page)]->SetFocus();
}

void ColourPickerDialog::onPageGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int page = currentPage();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        accept();
    else if (key == WXK_LEFT || key == WXK_NUMPAD_LEFT)
    {
        if (page > 0)
            selectPage(page - 1);
    }
    else if (key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT)
    {
        if (page >= 0 && page + 1 < int(m_grids.size()))
            selectPage(page + 1);
    }
    else
        event.Skip();
}

void ColourPickerDialog::onCustom()
{
    wxColourData data;
    data.SetColour(toWxColour(m_colour.colour()));
    data.SetChooseFull(true);
    data.SetChooseAlpha(false);
    wxColourDialog dialog(this, &data);
    dialog.Centre();
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_colour.setColour(dialog.GetColourData().GetColour());
    EndModal(wxID_OK);
}

void ColourPickerDialog::onResetToDefault()
{
    m_colour.resetToDefault();
    EndModal(wxID_OK);
}

void ColourPickerDialog::onUnset()
{
    m_colour.setSource(invalidColourSource());
    EndModal(wxID_OK);
}

} // namespace ulvo::gui::wx
