#include "ulvo_gui_wx_gradientpickerdialog.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gradienteditorpanel.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/weakref.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr long kGradientDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
constexpr int kGradientGridStyle = wxVSCROLL | wxHSCROLL | wxBORDER_THEME;

bool isUnsetPageGradient(const SmartGradient& gradient)
{
    return gradient.source() == invalidGradientSource();
}

} // namespace

GradientPickerDialog::GradientPickerDialog(wxWindow* parent, const String& title)
    : Dialog(parent, title, kGradientDialogStyle)
{
    m_tabs = new TabControl(this, TabControl::MinimalTabBar | TabControl::Framed);
    m_custom = new Button(this, translate("&Custom..."));
    m_reset = new Button(this, translate("Reset to &Default"));
    auto* divider = new LabelDivider(this, String());
    m_ok = CreateOkButton(this);
    m_cancel = CreateCancelButton(this);
    m_tabs->SetMinSize(ScaleSizeForDpi(this, wxSize(300, 350)));

    const int d = StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(m_custom, 0, wxRIGHT, d);
    actions->Add(m_reset, 0);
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

    makeGroupModels(m_groupModels);
    addGroupPages();
    m_tabs->pageSelected.connect(this, [this](TabPage page) { onPageChanged(page); });
    focusRequested.connect(this, [this] { focusCurrentPage(); });
}

GradientPickerDialog::~GradientPickerDialog()
{
    // The grids go before the models they show.
    for (ModelGridAuto* grid : m_grids)
        grid->setModel(nullptr);
}

SmartGradient GradientPickerDialog::pageGradient(size_t page, const ModelIndex& sortedIndex) const
{
    if (page >= m_sorted.size())
        return SmartGradient();
    return m_groupModels[page]->itemAt(m_sorted[page]->mapToSource(sortedIndex));
}

bool GradientPickerDialog::cellGradient(size_t page, GridCellRenderInfo& info, Gradient& gradient) const
{
    const SmartGradient value = pageGradient(page, info.index());
    gradient = value.gradient();
    return !isUnsetPageGradient(value);
}

void GradientPickerDialog::addGroupPages()
{
    for (size_t page = 0; page < m_groupModels.size(); ++page)
    {
        auto sorted = std::make_unique<ModelProxySort>();
        sorted->setSourceModel(m_groupModels[page].get());
        sorted->setSort(0, ModelSortMode::Ascending);
        auto* grid = new ModelGridAuto(m_tabs, kGradientGridStyle);
        grid->setModel(sorted.get());
        grid->setCellRenderer(RCPtr<IGridCellRenderer>(new GradientGridCellRenderer(
            [this, page](GridCellRenderInfo& info, Gradient& gradient, bool& hasGradient)
            { hasGradient = cellGradient(page, info, gradient); })));
        grid->activated.connect(this, [this](ModelIndex) { accept(); });
        grid->selectionChanged.connect(this, [this](ModelSelection& selection)
                                       { onPageSelectionChanged(selection); });
        grid->Bind(wxEVT_KEY_DOWN, &GradientPickerDialog::onPageGridKey, this);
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

int GradientPickerDialog::currentPage() const
{
    wxWindow* shown = m_tabs->selectedWindow();
    for (size_t i = 0; i < m_grids.size(); ++i)
        if (m_grids[i] == shown)
            return int(i);
    return -1;
}

void GradientPickerDialog::selectPage(int page)
{
    m_tabs->selectPage(TabPage(m_grids[size_t(page)]));
    m_tabs->relayout();
}

void GradientPickerDialog::setGradient(const SmartGradient& gradient)
{
    m_gradient = gradient;
    m_gradient.copyDefaultFrom(gradient);
    for (size_t page = 0; page < m_groupModels.size(); ++page)
    {
        if (m_groupModels[page]->group().isRecent())
            continue;
        const ModelIndex found = m_groupModels[page]->indexOf(gradient);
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

void GradientPickerDialog::onPageSelectionChanged(ModelSelection& selection)
{
    const int page = currentPage();
    if (page < 0 || selection.isEmpty())
        return;
    const SmartGradient picked = pageGradient(size_t(page), selection.first());
    if (!isUnsetPageGradient(picked))
        m_gradient = picked;
}

void GradientPickerDialog::onPageChanged(const TabPage&)
{
    const int page = currentPage();
    if (page >= 0)
        onPageSelectionChanged(m_grids[size_t(page)]->selection());
    // The tab control is still switching: the focus moves once it has finished.
    App::postToGuiThread(focusRequested);
}

void GradientPickerDialog::focusCurrentPage()
{
    const int page = currentPage();
    if (page >= 0)
        m_grids[size_t(page)]->SetFocus();
}

void GradientPickerDialog::onPageGridKey(wxKeyEvent& event)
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

void GradientPickerDialog::onCustom()
{
    wxWeakRef<GradientEditorDialog> editor(new GradientEditorDialog(this, GetTitle()));
    editor->panel().setGradient(m_gradient.gradient());
    editor->panel().refreshControls();
    editor->Centre();
    const bool accepted = editor->ShowModal() == wxID_OK && editor;
    if (accepted)
        m_gradient.setGradient(editor->panel().gradient());
    if (editor)
        editor->Destroy();
    if (accepted)
        EndModal(wxID_OK);
}

void GradientPickerDialog::onResetToDefault()
{
    m_gradient.resetToDefault();
    EndModal(wxID_OK);
}

} // namespace ulvo::gui::wx
