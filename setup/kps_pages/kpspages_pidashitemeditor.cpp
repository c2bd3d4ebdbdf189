#include "kpspages_pidashitemeditor.h"
#include "kpspages_pidashids.h"

#include "kpspages_themedhtml.h"
#include "kpspages_updating.h"

#include "setup_class.h"
#include "setup_inputselector.h"
#include "setup_item.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindleitem.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_radiobutton.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_uinteditwithhexoption.h"

#include <wx/arrstr.h>
#include <wx/sizer.h>

namespace ryn
{
namespace
{

constexpr long kGaugeEditorStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

int editorDip(const wxWindow* window, int size)
{
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, size));
}

ulvo::String formatText(BL5_Item item)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item, dash::kVidFormat, text);
    return text;
}

ulvo::String informationHtml(const ulvo::String& description)
{
    ThemedHtmlPage page = themedHtmlColours();
    if (description.empty())
        page.body += page.format.escapeText(ulvo::translate("No format information available."));
    else if (description.StartsWith("<!--html"))
        page.body += description;
    else
    {
        // Line by line: the escaping would otherwise keep the breaks as characters.
        const wxArrayString lines = wxSplit(description, '\n', '\0');
        for (std::size_t i = 0; i < lines.size(); ++i)
            page.body += (i > 0 ? ulvo::String("<br/>") : ulvo::String()) + page.format.escapeText(lines[i]);
    }
    return page.html();
}

} // namespace

ulvo::String escapeDashLabel(const ulvo::String& label)
{
    ulvo::String escaped;
    for (const wxUniChar c : label)
    {
        if (c == '%' || c == '{' || c == '}')
            escaped += '%';
        escaped += c;
    }
    return escaped;
}

DashFormatParts splitDashFormat(const ulvo::String& stored)
{
    ulvo::String label;
    for (auto at = stored.begin(); at != stored.end(); ++at)
    {
        if (*at != '%')
        {
            label += *at;
            continue;
        }
        const auto next = std::next(at);
        if (next == stored.end() || (*next != '%' && *next != '{' && *next != '}'))
            return {ulvo::String(), stored};
        label += *next;
        at = next;
    }
    return {label, ulvo::String()};
}

KpsPiDashItemEditorDialog::KpsPiDashItemEditorDialog(wxWindow* parent, const KpsPiDashItem& item)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate("Edit Gauge"), kGaugeEditorStyle), m_item(item)
{
    setDestroyOnClose(true);
    const int gap = editorDip(this, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* labelRow = new wxBoxSizer(wxHORIZONTAL);
    if (m_item.labelledKind)
    {
        m_labelRadio = new ulvo::gui::wx::RadioButton(this, ulvo::translate("Label"), wxRB_GROUP);
        m_labelEdit = new ulvo::gui::wx::TextEdit(this, ulvo::String());
        labelRow->Add(m_labelRadio, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        labelRow->Add(m_labelEdit, 1, wxALIGN_CENTER_VERTICAL);
        m_labelEdit->textChanged.connect(this, [this](const ulvo::String& text) { setLabel(text); });
    }
    labelRow->AddStretchSpacer();
    column->Add(labelRow, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(buildValueRow(), 0, wxEXPAND | wxBOTTOM, gap);
    m_inputRadio = new ulvo::gui::wx::RadioButton(this, ulvo::translate("Input Channel"));
    m_input = new kps::InputSelector(this);
    m_input->setLoggerItem(kps::Item(m_item.item).loggerItem().handle());
    m_input->setItems({m_item.item});
    auto* inputRow = new wxBoxSizer(wxHORIZONTAL);
    inputRow->Add(m_inputRadio, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    inputRow->Add(m_input, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(inputRow, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(buildFormatRow(), 0, wxEXPAND);
    column->AddStretchSpacer();
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizer(border);
    assignHelpIds();
    update();
    SetSize(FromDIP(wxSize(400, 200)));
}

KpsPiDashItemEditorDialog::~KpsPiDashItemEditorDialog() = default;

wxSizer* KpsPiDashItemEditorDialog::buildValueRow()
{
    const int gap = editorDip(this, 5);
    m_valueRadio = new ulvo::gui::wx::RadioButton(this, ulvo::translate("Fixed Value"),
                                                  m_item.labelledKind ? 0 : wxRB_GROUP);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_valueRadio, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    if (m_item.singleBit)
    {
        m_bitCheck = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Bit Value"));
        m_bitCheck->clicked.connect(this, [this](bool on) { setValue(on ? 1ULL : 0ULL); });
        row->Add(m_bitCheck, 0, wxALIGN_CENTER_VERTICAL);
    }
    else if (m_item.isBit)
    {
        m_integerEdit = new ulvo::gui::wx::UIntEditWithHexOption(this, 0);
        m_integerEdit->valueChanged.connect(this, [this](unsigned long long value) { setValue(value); });
        row->Add(m_integerEdit, 0, wxALIGN_CENTER_VERTICAL);
    }
    else
    {
        m_realEdit = new ulvo::gui::wx::DoubleEdit(this, 0.0);
        m_realEdit->valueChanged.connect(this, [this](double value) { setValue(value); });
        row->Add(m_realEdit, 0, wxALIGN_CENTER_VERTICAL);
    }
    row->AddStretchSpacer();
    return row;
}

wxSizer* KpsPiDashItemEditorDialog::buildFormatRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (!m_item.labelledKind)
        return row;
    const int gap = editorDip(this, 5);
    m_infoButton = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("info.png"), ulvo::String());
    m_infoButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { showFormatInformation(); });
    m_formatLabel = new ulvo::gui::wx::Label(this, ulvo::translate("Format"));
    m_formatEdit = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    m_decimalsLabel = new ulvo::gui::wx::Label(this, ulvo::translate("Decimals"));
    m_decimals = new ulvo::gui::wx::SpinBox(this, 0, 8, 0);
    row->Add(m_infoButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(m_formatLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(m_formatEdit, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(m_decimalsLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(m_decimals, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    return row;
}

void KpsPiDashItemEditorDialog::assignHelpIds()
{
    const std::pair<const char*, wxWindow*> ids[] = {
        {"KpsPiDashItemEditorDialog/labelRadio", m_labelRadio},
        {"KpsPiDashItemEditorDialog/labelEdit", m_labelEdit},
        {"KpsPiDashItemEditorDialog/valueRadio", m_valueRadio},
        {"KpsPiDashItemEditorDialog/valueBit", m_bitCheck},
        {"KpsPiDashItemEditorDialog/valueUint", m_integerEdit},
        {"KpsPiDashItemEditorDialog/valueDouble", m_realEdit},
        {"KpsPiDashItemEditorDialog/inputRadio", m_inputRadio},
        {"KpsPiDashItemEditorDialog/inputSelector", m_input},
        {"KpsPiDashItemEditorDialog/formatInfoButton", m_infoButton},
        {"KpsPiDashItemEditorDialog/formatLabel", m_formatLabel},
        {"KpsPiDashItemEditorDialog/formatEdit", m_formatEdit},
        {"KpsPiDashItemEditorDialog/decimalsLabel", m_decimalsLabel},
        {"KpsPiDashItemEditorDialog/decimalsEdit", m_decimals}};
    for (const auto& [id, window] : ids)
        if (window != nullptr)
            ulvo::AssignHelpId(id, window);
}

void KpsPiDashItemEditorDialog::update()
{
    if (m_updating)
        return;
    UpdatingScope updating(m_updating);
    if (kps::Item::valueOr<std::uint16_t>(m_item.gauge, dash::kVidKind, 0) != m_item.gaugeKind)
    {
        Destroy();
        return;
    }
    const std::uint64_t integer = kps::Item::valueOr<std::uint64_t>(m_item.item, dash::kVidFixedInteger, 0);
    const double real = kps::Item::valueOr<double>(m_item.item, dash::kVidFixedValue, 0.0);
    const int places = kps::Item::valueOr<std::uint8_t>(m_item.item, dash::kVidDecimals, 0);
    const DashFormatParts parts = splitDashFormat(formatText(m_item.item));
    if (!parts.label.empty() && m_labelRadio != nullptr)
        m_labelRadio->SetValue(true);
    else if (kps::Item(m_item.item).reference(1))
        m_inputRadio->SetValue(true);
    else
        m_valueRadio->SetValue(true);
    if (m_labelEdit != nullptr && m_labelEdit->GetValue() != parts.label)
        m_labelEdit->ChangeValue(parts.label);
    if (m_formatEdit != nullptr && m_formatEdit->GetValue() != parts.format)
        m_formatEdit->ChangeValue(parts.format);
    if (m_realEdit != nullptr)
        m_realEdit->SetValue(real);
    if (m_integerEdit != nullptr)
        m_integerEdit->SetValue(integer);
    if (m_bitCheck != nullptr)
        m_bitCheck->SetValue(integer != 0);
    if (m_decimals != nullptr)
        m_decimals->SetValue(places);
    m_input->setItems({m_item.item});
}

void KpsPiDashItemEditorDialog::setLabel(const ulvo::String& text)
{
    if (m_updating)
        return;
    kps::SetupUndoScope scope(kps::Item(m_item.item).setupFile(), ulvo::translate("Set Gauge Label"));
    BL5_setUtf16(m_item.item, dash::kVidFormat, Brindle5::toUtf16(escapeDashLabel(text)).c_str());
}

void KpsPiDashItemEditorDialog::setValue(double value)
{
    if (m_updating)
        return;
    kps::SetupUndoScope scope(kps::Item(m_item.item).setupFile(), ulvo::translate("Set Gauge Value"));
    if (m_item.isBit)
        Brindle5::Item(m_item.item)
            .setInt64IfChanged(dash::kVidFixedInteger,
                               static_cast<std::int64_t>(ulvo::gui::wx::buddyValueToUInt64(value)));
    else
        Brindle5::Item(m_item.item).setDoubleIfChanged(dash::kVidFixedValue, value);
}

void KpsPiDashItemEditorDialog::setValue(unsigned long long value)
{
    if (m_updating)
        return;
    kps::SetupUndoScope scope(kps::Item(m_item.item).setupFile(), ulvo::translate("Set Gauge Value"));
    if (m_item.isBit)
        Brindle5::Item(m_item.item)
            .setInt64IfChanged(dash::kVidFixedInteger, static_cast<std::int64_t>(value));
    else
        Brindle5::Item(m_item.item).setDoubleIfChanged(dash::kVidFixedValue, static_cast<double>(value));
}

void KpsPiDashItemEditorDialog::showFormatInformation()
{
    if (m_information)
    {
        m_information->Show();
        m_information->Raise();
        return;
    }
    const kps::Class* klass = kps::Item(m_item.item).schemaClass();
    const kps::PropertyPtr property = klass != nullptr ? klass->property(dash::kVidFormat) : nullptr;
    if (!property)
        return;
    auto* window = new ulvo::gui::wx::Dialog(this, ulvo::translate("Format Information"), kGaugeEditorStyle);
    auto* view = new ulvo::gui::wx::HtmlView(window, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                             wxHW_DEFAULT_STYLE, "htmlWindow");
    view->SetPage(informationHtml(property->description));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    window->SetSizer(sizer);
    window->SetSize(window->FromDIP(wxSize(400, 500)));
    window->Centre();
    window->setDestroyOnClose(true);
    window->Show();
    m_information = window;
}

} // namespace ryn
