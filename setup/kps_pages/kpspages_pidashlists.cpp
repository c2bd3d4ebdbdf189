#include "kpspages_pidashlists.h"
#include "kpspages_pidashids.h"

#include "kpspages_updating.h"

#include "setup_class.h"
#include "setup_collectioneditor.h"
#include "setup_inputselector.h"
#include "setup_item.h"
#include "setup_loggersetupkps.h"
#include "setup_propertyform.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "settings_usersettings.h"

#include "ulvo_brindleitem.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_splitterlayout.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{
namespace
{

constexpr std::uint16_t kMaxWord = 0xFFFF;
constexpr long kListStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

int dipSize(const wxWindow* window, int size)
{
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, size));
}

std::string settingKey(const char* name, const char* part)
{
    return std::string(name) + "/" + part;
}

} // namespace

void KpsPiDashListDialog::ListEditor::add()
{
    endEdit();
    m_owner.addItem();
}

void KpsPiDashListDialog::ListEditor::remove()
{
    endEdit();
    m_owner.removeSelected();
}

KpsPiDashListDialog::KpsPiDashListDialog(wxWindow* parent, const kps::SerialPort& port, const Kind& kind)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate(kind.title), kListStyle), m_port(port), m_kind(kind),
      m_editor(*this)
{
    setDestroyOnClose(true);
    m_form = new kps::PropertyForm(this);
    m_form->hideShowParents();
    m_rows = new wxFlexGridSizer(2, dipSize(this, 5), dipSize(this, 5));
    m_rows->AddGrowableCol(1);
    m_splitter = new ulvo::gui::wx::SplitterLayout(this);
}

KpsPiDashListDialog::~KpsPiDashListDialog()
{
    ulvo::saveSettingsProperties(m_state, UserSettings::instance());
    m_updating = true;
    m_editor.setModel(nullptr);
    m_model.setUndo(nullptr);
}

ulvo::gui::wx::Label* KpsPiDashListDialog::addRow(const char* label, wxWindow* control, const char* labelId,
                                                  const char* controlId, wxWindow* unit)
{
    auto* text = new ulvo::gui::wx::Label(this, ulvo::translate(label));
    text->SetFont(m_form->GetFont());
    m_labels.push_back(text);
    m_rows->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    if (unit == nullptr)
        m_rows->Add(control, 1, wxEXPAND);
    else
    {
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        cell->Add(control, 1, wxEXPAND);
        cell->Add(unit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, dipSize(this, 5));
        m_rows->Add(cell, 1, wxEXPAND);
    }
    ulvo::AssignHelpId(settingKey(m_kind.name, labelId), text);
    ulvo::AssignHelpId(settingKey(m_kind.name, controlId), control);
    return text;
}

kps::InputSelector* KpsPiDashListDialog::addSelector(const char* label, std::uint16_t slot,
                                                     const char* labelId, const char* controlId)
{
    auto* selector = new kps::InputSelector(this, slot);
    selector->setLoggerItem(kps::Item(m_port.item).loggerItem().handle());
    addRow(label, selector, labelId, controlId);
    return selector;
}

void KpsPiDashListDialog::finishLayout()
{
    using Style = ulvo::gui::wx::GenericModelEditor::StyleFlags;
    wxBoxSizer* list = m_editor.create(this, Style::kAddButton | Style::kRemoveButton | Style::kNoMoves |
                                                 Style::kPlainGridStretchingLastColumn);
    m_editor.grid()->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { onSelectionChanged(); });
    auto* settings = new wxBoxSizer(wxVERTICAL);
    settings->Add(m_rows, 0, wxEXPAND | wxBOTTOM, dipSize(this, 5));
    settings->Add(m_form, 1, wxEXPAND);
    m_splitter->split(list, settings, true);
    m_splitter->setPaneSizes(-1, dipSize(this, 300));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND | wxALL, dipSize(this, 5));
    SetSizer(sizer);
    ulvo::AssignHelpId(settingKey(m_kind.name, "alarmsGrid"), m_editor.grid());
    ulvo::AssignHelpId(settingKey(m_kind.name, "propertyForm"), m_form);
    SetSize(FromDIP(wxSize(700, 500)));
    m_state = {ulvo::gui::wx::GeometrySetting(settingKey(m_kind.name, "geometry"), this),
               m_splitter->stateSetting(settingKey(m_kind.name, "splitter"))};
    ulvo::loadSettingsProperties(m_state, UserSettings::instance());
}

BL5_Item KpsPiDashListDialog::findHolder() const
{
    const kps::Item port(m_port.item);
    for (int i = 0; i < port.childCount(dash::kTidHolder); ++i)
    {
        const kps::Item child = port.child(dash::kTidHolder, i);
        const kps::Class* klass = child ? child.schemaClass() : nullptr;
        if (klass != nullptr && klass->collectionForType(m_kind.itemType) != nullptr)
            return child.handle();
    }
    return nullptr;
}

void KpsPiDashListDialog::setSetup(LoggerSetupKps* setup)
{
    UpdatingScope updating(m_updating);
    if (setup == nullptr || !kps::Item::isAttached(m_port.item))
    {
        m_editor.setModel(nullptr);
        m_model.setParent(nullptr, 0);
        m_model.setUndo(nullptr);
        m_holder = nullptr;
        m_form->show({}, nullptr);
        clearSettings();
        return;
    }
    m_holder = findHolder();
    bindSettings(m_port.item, m_holder);
    m_model.setUndo(&setup->setupFile()->undoHook());
    m_model.setParent(m_holder, m_kind.itemType);
    m_editor.setModel(&m_model);
    if (kps::Item::isAttached(m_holder))
        m_form->show(std::vector<BL5_Item>(m_selection.begin(), m_selection.end()), m_holder);
    alignLabels();
}

// The labels above the form are at least as wide as its label column, so both line up.
void KpsPiDashListDialog::alignLabels()
{
    const int width = m_form->labelColumnWidth();
    for (ulvo::gui::wx::Label* label : m_labels)
        label->SetMinSize(wxSize(std::max(width, label->GetBestSize().GetWidth()), -1));
    Layout();
}

std::set<BL5_Item> KpsPiDashListDialog::gridSelection()
{
    std::set<BL5_Item> items;
    for (const ulvo::ModelIndex& index : m_editor.grid()->selectionForModel(&m_model))
        if (const BL5_Item item = m_model.itemAt(index.row()); kps::Item::isAttached(item))
            items.insert(item);
    return items;
}

void KpsPiDashListDialog::onSelectionChanged()
{
    std::set<BL5_Item> items = gridSelection();
    if (items == m_selection)
        return;
    m_selection = std::move(items);
    if (kps::Item::isAttached(m_holder))
        m_form->show(std::vector<BL5_Item>(m_selection.begin(), m_selection.end()), m_holder);
    alignLabels();
}

void KpsPiDashListDialog::addItem()
{
    if (!kps::Item::isAttached(m_holder))
        return;
    const BL5_Item added = kps::addChildItem(m_holder, m_kind.itemType);
    if (added == nullptr)
        return;
    m_model.notifyAllChanged();
    m_editor.setSelection(ulvo::ModelSelection(m_model.indexOf(added)));
}

void KpsPiDashListDialog::removeSelected()
{
    if (!kps::Item::isAttached(m_holder))
        return;
    m_selection = gridSelection();
    if (m_selection.empty())
        return;
    UpdatingScope updating(m_updating);
    std::vector<ulvo::String> names;
    for (BL5_Item item : m_selection)
        if (const kps::Class* klass = kps::Item(item).schemaClass();
            klass != nullptr && !klass->displayName.empty())
            names.push_back(klass->displayName);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    ulvo::String joined;
    for (const ulvo::String& name : names)
        joined += (joined.empty() ? ulvo::String() : ulvo::String("/")) + name;
    const ulvo::String what = names.empty() ? ulvo::translate("Item(s)") : joined + ulvo::translate("(s)");
    kps::SetupUndoScope scope(kps::Item(m_holder).setupFile(),
                              ulvo::String(ulvo::translate("Remove %0").arg(what)));
    for (BL5_Item item : m_selection)
        BL5_deleteItem(item);
    m_selection.clear();
}

void KpsPiDashListDialog::writeHolder(const ulvo::String& step, const std::function<void(BL5_Item)>& write)
{
    if (m_updating || !kps::Item::isAttached(m_holder))
        return;
    kps::SetupUndoScope scope(kps::Item(m_holder).setupFile(), step);
    write(m_holder);
}

KpsPiDashShiftLightsDialog::KpsPiDashShiftLightsDialog(wxWindow* parent, const kps::SerialPort& port)
    : KpsPiDashListDialog(parent, port, {"Shift Lights", 142, "KpsPiDashShiftLightsDialog"})
{
    m_rpm = addSelector("RPM Channel", 4, "rpmChannelLabel", "rpmChannel");
    m_gear = addSelector("Gear Channel", 5, "gearChannelLabel", "gearChannel");
    finishLayout();
}

void KpsPiDashShiftLightsDialog::bindSettings(BL5_Item port, BL5_Item)
{
    m_rpm->setItems({port});
    m_gear->setItems({port});
}

void KpsPiDashShiftLightsDialog::clearSettings()
{
    m_rpm->setItems({});
    m_gear->setItems({});
}

KpsPiDashAlarmsDialog::KpsPiDashAlarmsDialog(wxWindow* parent, const kps::SerialPort& port)
    : KpsPiDashListDialog(parent, port, {"Alarms", 131, "KpsPiDashAlarmsDialog"})
{
    m_rpm = addSelector("RPM Channel", 1, "rpmChannelLabel", "rpmChannel");
    m_threshold = new ulvo::gui::wx::DoubleEdit(this, 0.0);
    addRow("RPM Threshold", m_threshold, "rpmThresholdLabel", "rpmThreshold");
    m_acknowledge = addSelector("Alarm Acknowledge", 1, "alarmAcknowledgeChannelLabel", "gearChannel");
    m_timeout = new ulvo::gui::wx::UIntEdit(this, 0, 10);
    auto* units = new ulvo::gui::wx::Label(this, ulvo::translate("ms"));
    ulvo::AssignHelpId("KpsPiDashAlarmsDialog/acknowledgeUnitsLabel", units);
    addRow("Acknowledge Timeout", m_timeout, "acknowledgeTimeoutLabel", "acknowledgeTimeout", units);
    m_textGauge = new ulvo::gui::wx::UIntEdit(this, 0, 10);
    addRow("Text Gauge Number", m_textGauge, "textGaugeNumberLabel", "textGaugeNumber");
    finishLayout();
    m_threshold->valueChanged.connect(this, [this](double value) { setRpmThreshold(value); });
    m_timeout->valueChanged.connect(this, [this](unsigned long long value) { setAcknowledgeTimeout(value); });
    m_textGauge->valueChanged.connect(this, [this](unsigned long long value) { setTextGaugeNumber(value); });
}

void KpsPiDashAlarmsDialog::bindSettings(BL5_Item port, BL5_Item holder)
{
    m_rpm->setItems({port});
    if (!kps::Item::isAttached(holder))
        return;
    m_acknowledge->setItems({holder});
    m_threshold->SetValue(kps::Item::valueOr<double>(holder, dash::kVidRpmThreshold, 0.0));
    m_timeout->SetValue(kps::Item::valueOr<std::uint16_t>(holder, dash::kVidAcknowledgeTimeout, 0));
    m_textGauge->SetValue(kps::Item::valueOr<std::uint16_t>(holder, dash::kVidTextGauge, 0));
}

void KpsPiDashAlarmsDialog::clearSettings()
{
    m_rpm->setItems({});
    m_acknowledge->setItems({});
}

void KpsPiDashAlarmsDialog::setRpmThreshold(double value)
{
    writeHolder(ulvo::translate("Set Alarm RPM Threshold"), [value](BL5_Item holder)
                { Brindle5::Item(holder).setDoubleIfChanged(dash::kVidRpmThreshold, value); });
}

void KpsPiDashAlarmsDialog::setAcknowledgeTimeout(unsigned long long value)
{
    const auto word = static_cast<std::uint16_t>(std::min<unsigned long long>(value, kMaxWord));
    writeHolder(ulvo::translate("Set Alarm Acknowledge Timeout"),
                [word](BL5_Item holder) { kps::Item::setInt16(holder, dash::kVidAcknowledgeTimeout, word); });
}

void KpsPiDashAlarmsDialog::setTextGaugeNumber(unsigned long long value)
{
    const auto word = static_cast<std::uint16_t>(std::min<unsigned long long>(value, kMaxWord));
    writeHolder(ulvo::translate("Set Alarm Text Gauge Number"),
                [word](BL5_Item holder) { kps::Item::setInt16(holder, dash::kVidTextGauge, word); });
}

} // namespace ryn
