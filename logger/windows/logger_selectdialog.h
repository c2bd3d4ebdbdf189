#pragma once
// Choosing one of the loggers found: a list of factories by name that can search again and
// keeps the user's choice across a search, and the modal "Select Logger" dialog around it.
// GUI thread only; a search blocks it for its duration.
#include "logger_factorymodel.h"
#include "logger_findloggers.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <functional>

namespace ulvo::gui::wx
{
class Button;
class ModelGridAuto;
} // namespace ulvo::gui::wx

namespace ryn
{

// Where a panel searches when it is not the full search, as the new-setup wizard's pages do.
using LoggerFactorySource = std::function<LoggerFactoryList()>;

class LoggerSelectPanel : public ulvo::gui::wx::Panel
{
public:
    // Empty until the owner calls refresh.
    LoggerSelectPanel(wxWindow* parent, LoggerFactorySource source);
    // The list in its order, the first entry selected.
    LoggerSelectPanel(wxWindow* parent, const LoggerFactoryList& factories);
    ~LoggerSelectPanel() override;

    // Searches again and keeps the selected logger when it is still there.
    void refresh();
    // Null without a current row or on the placeholder.
    ulvo::RCPtr<const LoggerFactory> selectedFactory() const;
    // Selects every row of the same logger; null clears the selection.
    void selectFactory(const ulvo::RCPtr<const LoggerFactory>& factory);
    bool hasValidSelection() const;

    const LoggerFactoryModel& model() const { return m_model; }
    ulvo::gui::wx::ModelGridAuto* grid() const { return m_grid; }
    ulvo::gui::wx::Button* refreshButton() const { return m_refresh; }

    ulvo::Signal0 activatedSignal;
    ulvo::Signal0 selectionChangedSignal;

private:
    void build();
    void fill(const LoggerFactoryList& factories);

    LoggerFactorySource m_source;
    LoggerFactoryModel m_model;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
    ulvo::gui::wx::Button* m_refresh = nullptr;
};

class LoggerSelectDialog : public ulvo::gui::wx::Dialog
{
public:
    LoggerSelectDialog(wxWindow* parent, const LoggerFactoryList& factories);

    // Ends with OK only while a logger is selected.
    void accept() override;

    void selectFactory(const ulvo::RCPtr<const LoggerFactory>& factory) { m_panel->selectFactory(factory); }
    ulvo::RCPtr<const LoggerFactory> selectedFactory() const { return m_panel->selectedFactory(); }
    bool hasValidSelection() const { return m_panel->hasValidSelection(); }

    LoggerSelectPanel* panel() const { return m_panel; }
    ulvo::gui::wx::Button* okButton() const { return m_ok; }

private:
    LoggerSelectPanel* m_panel;
    ulvo::gui::wx::Button* m_ok;
    ulvo::gui::wx::Button* m_cancel;
};

} // namespace ryn
