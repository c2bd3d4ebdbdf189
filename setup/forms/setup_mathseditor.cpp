/*
 * Edits the maths text of a set of items in one fixed-width text box. setItems() loads the common
 * text and keeps it in m_shown; apply(), run when the box loses focus, writes the text back to
 * each item only if it differs from m_shown. Apart from that, mathInfo() compiles the maths of the
 * logger on demand and keeps the result until setLoggerItem() marks it stale.
 */
#include "setup_mathseditor.h"

#include "setup_issuelist.h"
#include "setup_item.h"
#include "setup_itemvaluewriter.h"
#include "setup_mathcompiler.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace ryn::kps
{
namespace
{

constexpr std::uint16_t kVidMaths = 4007;

} // namespace

MathsEditor::MathsEditor(wxWindow* parent, long style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style)
{
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_DONTWRAP);
    m_text->SetFont(wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE)));
    m_text->Bind(wxEVT_KILL_FOCUS, &MathsEditor::onFocusLost, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND);
    SetSizer(sizer);
    setItems({});
}

MathsEditor::~MathsEditor()
{
    // The text goes with the base window, after this part of the editor.
    m_text->Unbind(wxEVT_KILL_FOCUS, &MathsEditor::onFocusLost, this);
}

void MathsEditor::setLoggerItem(BL5_Item logger)
{
    m_logger = logger;
    m_mathInfoStale = true;
}

const ulvo::RCPtrConst<MathInfo>& MathsEditor::mathInfo()
{
    if (!m_mathInfoStale)
        return m_mathInfo;
    // Cleared before the compile, so a failure is not tried again on each call; the empty result
    // stays until the next setLoggerItem().
    m_mathInfoStale = false;
    m_mathInfo = ulvo::RCPtrConst<MathInfo>();
    if (!Item::isAttached(m_logger))
        return m_mathInfo;
    try
    {
        // The compile places its programs in the setup it runs on: a copy keeps that out of the
        // edited setup and its undo history.
        const std::unique_ptr<SetupFile> copy = SetupFile::copyOfLogger(m_logger);
        IssueList issues;
        MathCompiler compiler(Item(copy->loggerItem()), issues);
        compiler.compileAll();
        m_mathInfo = ulvo::RCPtrConst<MathInfo>(&compiler.mathInfo());
    }
    catch (const std::exception& error)
    {
        // Without the lists the text is still edited as it stands.
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Warning, "MathsEditor: ", error.what());
    }
    return m_mathInfo;
}

void MathsEditor::setItems(const std::vector<BL5_Item>& items)
{
    m_items.clear();
    for (BL5_Item item : items)
        if (Item::isAttached(item))
            m_items.push_back(item);
    m_shown.clear();
    if (!m_items.empty())
    {
        const std::string first = Item(m_items.front()).utf8(kVidMaths);
        bool same = true;
        for (BL5_Item item : m_items)
            same = same && Item(item).utf8(kVidMaths) == first;
        m_shown = same ? ulvo::fromUtf8(first.c_str()) : ulvo::translate("{Multiple}");
    }
    // ChangeValue() sends no text event, unlike SetValue().
    m_text->ChangeValue(m_shown);
    m_text->SetEditable(!m_items.empty());
}

void MathsEditor::apply()
{
    const ulvo::String text = m_text->GetValue();
    // An untouched "{Multiple}" equals m_shown and is not written into the items. Once edited, the
    // whole text replaces that of each item.
    if (m_items.empty() || text == m_shown)
        return;
    // Set before the writes, so a repeated focus loss with the same text makes no second undo
    // step.
    m_shown = text;
    SetupUndoScope scope(SetupFile::fromItem(m_items.front()), ulvo::translate("Edit Maths"));
    for (BL5_Item item : m_items)
        writeItemValue(Brindle5::Item(item), kVidMaths, ulvo::Variant(text));
}

void MathsEditor::onFocusLost(wxFocusEvent& event)
{
    // wxWidgets needs the focus event passed on for the native control to finish its own handling.
    event.Skip();
    apply();
}

} // namespace ryn::kps
