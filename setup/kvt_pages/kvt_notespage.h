#pragma once
// The notes of any setup: typing is handed to the setup once the user has paused for more than
// two seconds, or at once when the text box reports that editing finished.
#include "setup_page.h"

#include "ulvo_scopedconnection.h"

#include <cstdint>
#include <functional>

namespace ulvo::gui::wx
{
class RichTextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupNotesPage : public SetupPage
{
public:
    // Milliseconds of a clock that only goes forward.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t kPauseMs = 2000;

    explicit SetupNotesPage(SetupEditor* editor, Clock clock = {});
    ~SetupNotesPage() override;

    void updateFromSetup() override;
    void loadState() override {}
    void saveState() override {}

    void commit();
    void onTextChanged();
    void onTick();

    ulvo::gui::wx::RichTextEdit* textEdit() const { return m_text; }
    bool commitPending() const { return m_tick.connected(); }

private:
    ulvo::gui::wx::RichTextEdit* m_text = nullptr;
    ulvo::String m_loaded;
    Clock m_clock;
    std::int64_t m_lastChangeMs = 0;
    ulvo::ScopedConnection m_tick;
    bool m_updating = false;
};

} // namespace ryn
