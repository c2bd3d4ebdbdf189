#pragma once
// The shift lights and alarms of a dash display: twin windows over one base, each a grid of the
// items under the port's holder of their kind, a property form for the selected ones and a few
// settings of the dash as a whole. Every change is one undo step, written at once.
#include "kpspages_pidashpage.h"

#include "ulvo_brindlelistmodel.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_settingsproperty.h"

#include <functional>
#include <set>
#include <vector>

class wxFlexGridSizer;

namespace ulvo::gui::wx
{
class DoubleEdit;
class Label;
class SplitterLayout;
class UIntEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class LoggerSetupKps;

class KpsPiDashListDialog : public ulvo::gui::wx::Dialog
{
public:
    struct Kind
    {
        const char* title;
        std::uint16_t itemType;
        // Prefix of the help ids and settings keys.
        const char* name;
    };

    ~KpsPiDashListDialog() override;

    // Binds the dialog to the setup, or unbinds it for none.
    void setSetup(LoggerSetupKps* setup);
    void addItem();
    void removeSelected();
    void onSelectionChanged();

    BL5_Item holder() const { return m_holder; }
    ulvo::BrindleListModel& model() { return m_model; }
    ulvo::gui::wx::GenericModelEditor& listEditor() { return m_editor; }
    kps::PropertyForm* form() const { return m_form; }
    const std::set<BL5_Item>& rememberedSelection() const { return m_selection; }

protected:
    KpsPiDashListDialog(wxWindow* parent, const kps::SerialPort& port, const Kind& kind);

    // Adds a labelled row to the settings column.
    ulvo::gui::wx::Label* addRow(const char* label, wxWindow* control, const char* labelId,
                                 const char* controlId, wxWindow* unit = nullptr);
    kps::InputSelector* addSelector(const char* label, std::uint16_t slot, const char* labelId,
                                    const char* controlId);
    // Builds the grid and the form around the rows added so far; the constructors end with it.
    void finishLayout();
    // The dash-wide values of the holder, with the updating flag set.
    virtual void bindSettings(BL5_Item port, BL5_Item holder) = 0;
    virtual void clearSettings() = 0;
    bool isUpdating() const { return m_updating; }
    // One undo step on the holder's setup.
    void writeHolder(const ulvo::String& step, const std::function<void(BL5_Item)>& write);

    kps::SerialPort m_port;

private:
    class ListEditor : public ulvo::gui::wx::GenericModelEditor
    {
    public:
        explicit ListEditor(KpsPiDashListDialog& owner) : m_owner(owner) {}
        void add() override;
        void remove() override;

    private:
        KpsPiDashListDialog& m_owner;
    };

    BL5_Item findHolder() const;
    std::set<BL5_Item> gridSelection();
    void alignLabels();

    Kind m_kind;
    BL5_Item m_holder = nullptr;
    ulvo::BrindleListModel m_model;
    ListEditor m_editor;
    std::set<BL5_Item> m_selection;
    kps::PropertyForm* m_form = nullptr;
    wxFlexGridSizer* m_rows = nullptr;
    std::vector<ulvo::gui::wx::Label*> m_labels;
    ulvo::gui::wx::SplitterLayout* m_splitter = nullptr;
    wxWindow* m_settings = nullptr;
    bool m_updating = false;
    ulvo::SettingsProperties m_state;
};

class KpsPiDashShiftLightsDialog : public KpsPiDashListDialog
{
public:
    KpsPiDashShiftLightsDialog(wxWindow* parent, const kps::SerialPort& port);

    void addShiftLight() { addItem(); }
    kps::InputSelector* rpmChannel() const { return m_rpm; }
    kps::InputSelector* gearChannel() const { return m_gear; }

protected:
    void bindSettings(BL5_Item port, BL5_Item holder) override;
    void clearSettings() override;

private:
    kps::InputSelector* m_rpm = nullptr;
    kps::InputSelector* m_gear = nullptr;
};

class KpsPiDashAlarmsDialog : public KpsPiDashListDialog
{
public:
    KpsPiDashAlarmsDialog(wxWindow* parent, const kps::SerialPort& port);

    void addAlarm() { addItem(); }
    void setRpmThreshold(double value);
    // The stored values are 16 bits: larger numbers are held at 65535.
    void setAcknowledgeTimeout(unsigned long long value);
    void setTextGaugeNumber(unsigned long long value);

    kps::InputSelector* rpmChannel() const { return m_rpm; }
    kps::InputSelector* acknowledgeChannel() const { return m_acknowledge; }
    ulvo::gui::wx::DoubleEdit* rpmThreshold() const { return m_threshold; }
    ulvo::gui::wx::UIntEdit* acknowledgeTimeout() const { return m_timeout; }
    ulvo::gui::wx::UIntEdit* textGaugeNumber() const { return m_textGauge; }

protected:
    void bindSettings(BL5_Item port, BL5_Item holder) override;
    void clearSettings() override;

private:
    kps::InputSelector* m_rpm = nullptr;
    kps::InputSelector* m_acknowledge = nullptr;
    ulvo::gui::wx::DoubleEdit* m_threshold = nullptr;
    ulvo::gui::wx::UIntEdit* m_timeout = nullptr;
    ulvo::gui::wx::UIntEdit* m_textGauge = nullptr;
};

} // namespace ryn
