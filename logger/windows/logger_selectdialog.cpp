#include "logger_selectdialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/utils.h>

namespace ryn
{

LoggerSelectPanel::LoggerSelectPanel(wxWindow* parent, LoggerFactorySource source)
    : Panel(parent, 0L), m_source(std::move(source))
{
    build();
}

LoggerSelectPanel::LoggerSelectPanel(wxWindow* parent, const LoggerFactoryList& factories) : Panel(parent, 0L)
{
    for (const auto& factory : factories)
        m_model.append(factory);
    build();
    if (!factories.empty())
        selectFactory(factories.front());
}

LoggerSelectPanel::~LoggerSelectPanel()
{
    m_grid->setModel(nullptr);
}

void LoggerSelectPanel::build()
{
    using namespace ulvo::gui::wx;
    if (m_model.count() == 0)
        m_model.append(nullptr);
    m_grid = new ModelGridAuto(this);
    m_grid->setModel(&m_model);
    m_refresh = new Button(this, ulvo::translate(L"&Refresh"));
    const int spacing = StandardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, spacing);
    sizer->Add(m_refresh, 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);
    m_grid->activated.connect(this, [this](ulvo::ModelIndex) { activatedSignal(); });
    m_grid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { selectionChangedSignal(); });
    m_refresh->clicked.connect(this, [this] { refresh(); });
}

void LoggerSelectPanel::fill(const LoggerFactoryList& factories)
{
    m_model.clear();
    if (factories.empty())
    {
        m_model.append(nullptr);
        return;
    }
    m_model.assign(factories);
}

void LoggerSelectPanel::refresh()
{
    const wxBusyCursor busy;
    const ulvo::RCPtr<const LoggerFactory> kept = selectedFactory();
    LoggerFactoryList found;
    if (m_source)
        found = m_source();
    else
        findLoggers(found, false);
    fill(found);
    selectFactory(kept);
    if (!hasValidSelection() && m_model.count() > 0)
        selectFactory(m_model.element(0));
}

ulvo::RCPtr<const LoggerFactory> LoggerSelectPanel::selectedFactory() const
{
    const int row = m_grid->selection().current().row();
    if (row < 0 || row >= m_model.count())
        return nullptr;
    return m_model.element(row);
}

void LoggerSelectPanel::selectFactory(const ulvo::RCPtr<const LoggerFactory>& factory)
{
    ulvo::ModelSelection selection;
    if (factory)
    {
        for (int row = 0; row < m_model.count(); ++row)
        {
            const auto& entry = m_model.element(row);
            if (!entry || !entry->isSame(*factory))
                continue;
            const ulvo::ModelIndex index = m_model.index(row, 0);
            selection.add(index);
            if (!selection.current().isValid())
                selection.setCurrent(index);
        }
    }
    m_grid->setSelection(selection);
    if (selection.current().isValid())
        m_grid->scrollToCurrent();
}

bool LoggerSelectPanel::hasValidSelection() const
{
    return selectedFactory() != nullptr;
}

LoggerSelectDialog::LoggerSelectDialog(wxWindow* parent, const LoggerFactoryList& factories)
    : Dialog(parent, ulvo::translate(L"Select Logger"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    auto* box = new DivBoxSizer(this, ulvo::translate(L"Logger"));
    m_panel = new LoggerSelectPanel(this, factories);
    box->Add(m_panel, 1, wxEXPAND);
    m_ok = CreateOkButton(this);
    m_cancel = CreateCancelButton(this);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_ok, 0, wxRIGHT, spacing);
    buttons->Add(m_cancel, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxEXPAND | wxALL, spacing);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);
    m_panel->activatedSignal.connect(this, [this] { accept(); });
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event)
         {
             m_ok->Enable(hasValidSelection());
             event.Skip();
         });
    SetSize(ScaleSizeForDpi(this, wxSize(400, 400)));
    CentreOnParent(wxBOTH);
}

void LoggerSelectDialog::accept()
{
    if (hasValidSelection())
        Dialog::accept();
}

} // namespace ryn
