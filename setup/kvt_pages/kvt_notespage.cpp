#include "kvt_notespage.h"

#include "kvt_loggerfields.h"

#include "setup_loggersetup.h"

#include "ulvo_animtimer.h"
#include "ulvo_gui_wx_richtextedit.h"

#include <wx/sizer.h>

#include <algorithm>
#include <chrono>

namespace ryn
{
namespace
{

std::int64_t steadyMilliseconds()
{
    // A steady count does not wrap the way a 32-bit millisecond tick does after 49 days.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SetupNotesPage::SetupNotesPage(SetupEditor* editor, Clock clock)
    : SetupPage(editor), m_clock(clock ? std::move(clock) : Clock(&steadyMilliseconds))
{
    m_lastChangeMs = m_clock();
    m_text = new ulvo::gui::wx::RichTextEdit(this, ulvo::String(), wxString("text"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_text, 1, wxEXPAND);
    SetSizer(column);
    m_text->textChanged.connect(this, [this] { onTextChanged(); });
    m_text->valueCommitted.connect(this, [this] { commit(); });
}

SetupNotesPage::~SetupNotesPage()
{
    // The text box reports its last change while it is destroyed, after this page is gone; the
    // editor may have let go of its setup by then, so nothing is handed over here.
    m_text->valueCommitted.disconnectReceiver(this);
}

void SetupNotesPage::onTextChanged()
{
    if (!m_tick.connected())
        m_tick = ulvo::gui::wx::AnimTimer::instance().tick.connect(this, [this] { onTick(); });
    m_lastChangeMs = m_clock();
}

void SetupNotesPage::onTick()
{
    if (m_clock() - m_lastChangeMs > kPauseMs)
        commit();
}

void SetupNotesPage::commit()
{
    {
        const FlagScope updating(m_updating);
        if (LoggerSetup* current = setup())
            current->setNotes(m_text->GetValue());
    }
    m_tick.disconnect();
}

void SetupNotesPage::updateFromSetup()
{
    if (m_updating)
        return;
    LoggerSetup* current = setup();
    if (!current)
        return;
    const ulvo::String notes = current->notes();
    if (notes == m_loaded)
        return;
    m_loaded = notes;
    const long caret = m_text->GetInsertionPoint();
    m_text->SetValue(notes);
    m_text->SetInsertionPoint(std::min(caret, m_text->GetLastPosition()));
}

} // namespace ryn
