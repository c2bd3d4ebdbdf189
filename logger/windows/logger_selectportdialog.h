#pragma once
// Choosing one of several ports an ECU connection could use: the ports by name and kind in a grid,
// the first one current. Activating a row chooses it at once.
#include "ulvocom_portlist.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_dialog.h"

namespace ulvo::gui::wx
{
class Button;
class ModelGridAuto;
} // namespace ulvo::gui::wx

namespace ryn
{

class PortListModelTraits : public ulvo::ModelTraits<ulvocom::PortDescriptor>
{
public:
    PortListModelTraits();
    ulvo::String getDisplayText(const ulvocom::PortDescriptor& port, int column) const override;
};

using PortListModel = ulvo::DequeModel<ulvocom::PortDescriptor, PortListModelTraits>;

class SelectPortDialog : public ulvo::gui::wx::Dialog
{
public:
    // Keeps a copy of the entries, in their order.
    SelectPortDialog(wxWindow* parent, const ulvocom::PortList& ports);
    ~SelectPortDialog() override;

    // The current row; read after ShowModal answered OK.
    int selectedRow() const;

    const PortListModel& model() const { return m_model; }
    ulvo::gui::wx::ModelGridAuto* grid() const { return m_grid; }
    ulvo::gui::wx::Button* okButton() const { return m_ok; }
    ulvo::gui::wx::Button* cancelButton() const { return m_cancel; }

private:
    void makeCurrent(int row);

    PortListModel m_model;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
    ulvo::gui::wx::Button* m_ok = nullptr;
    ulvo::gui::wx::Button* m_cancel = nullptr;
};

} // namespace ryn
