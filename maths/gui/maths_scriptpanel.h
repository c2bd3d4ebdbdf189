#pragma once
// The editing widget for maths scripts: the code editor with the maths colouring, keyword lists
// from the maths context, completion of channel names, units and identifiers, call tips of the
// function being called, hover texts, error marks and automatic indentation. Positions handed in
// and out count characters (code points); the editor below counts UTF-8 bytes.
#include "maths_mathlexer.h"
#include "maths_mathparser.h"
#include "maths_referencemodels.h"

#include "ulvo_gui_wx_codeeditor.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

class MathFunction;
class MathInfo;
class MathInfoProvider;

class MathScriptPanel : public ulvo::gui::wx::Panel
{
public:
    struct ErrorMark
    {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        ulvo::String message;
    };
    struct HelpRange
    {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        ulvo::String text;
    };
    enum class CompletionKind
    {
        None,
        Channel,
        Units,
        Identifier,
    };

    explicit MathScriptPanel(wxWindow* parent);
    ~MathScriptPanel() override;

    // Not owned; null is no context. Refreshes the keyword lists now and on every change.
    void setInfoProvider(MathInfoProvider* provider);
    MathInfoProvider* infoProvider() const { return m_provider; }
    // The counted information taken from the provider; null without one.
    const ulvo::RCPtrConst<MathInfo>& mathInfo() const { return m_info; }
    void setColourScheme(const ulvo::gui::wx::CodeEditorColourScheme& scheme);

    void addError(std::uint32_t start, std::uint32_t length, const ulvo::String& message);
    void clearErrors();
    const std::vector<ErrorMark>& errorMarks() const { return m_errors; }
    // From the function calls of a parsed script whose function has help.
    void setHelpRanges(const std::vector<MathTextReference>& references);
    void clearHelpRanges();
    const std::vector<HelpRange>& helpRanges() const { return m_helpRanges; }
    // Every available function of that name: signature, and its description after a blank line.
    ulvo::String helpText(const ulvo::String& name);
    // The texts shown where the character lies: an error's message and a function's help.
    ulvo::String hoverText(std::uint32_t position) const;

    ulvo::String text() const;
    void setText(const ulvo::String& text);
    std::uint32_t currentPosition() const;
    void insertText(const ulvo::String& text);
    void wrapSelection(const ulvo::String& prefix, const ulvo::String& suffix);
    // With one space on each side unless one is there already.
    void insertOperator(const ulvo::String& text);
    void goToPosition(std::uint32_t position);
    void showCallTip(const ulvo::String& text, std::uint32_t position);
    void cancelCallTip();
    void acceptCompletion();
    void cancelCompletion();

    // Opens the completion for the context at the caret; forced, an identifier list opens when no
    // context is found. False when nothing is shown.
    bool startCompletion(bool forced);
    CompletionKind completionKind() const { return m_completionKind; }
    // The call tip's text; empty while none is shown.
    const ulvo::String& callTipText() const { return m_tipText; }
    // The call tip of the function whose argument list holds the caret, or none.
    void updateCallTip();

    const std::string& keywordList(int list) const { return m_keywordTexts[list]; }
    ulvo::gui::wx::CodeEditor& editor() { return *m_editor; }
    MathNameModel& channelCompletions() { return m_channelNames; }
    MathNameModel& unitCompletions() { return m_unitNames; }
    MathNameModel& identifierCompletions() { return m_identifiers; }
    // The functions the last help text described.
    const std::vector<ulvo::RCPtrConst<MathFunction>>& callTipFunctions() const { return m_callTipMatches; }

    // After the keyword lists were refreshed from a new context.
    ulvo::Signal0 infoChanged;
    ulvo::Signal0 textChanged;

    int toBytes(std::uint32_t position) const;
    std::uint32_t toCharacters(int bytes) const;

private:
    class SchemeObserver;

    void refreshKeywords();
    void applyColours();
    void observeScheme(bool observe);
    void styleRange(int start, int end);
    void redrawErrors();
    void fillUnitCompletions(const ulvo::String& text, std::size_t bracket);
    void onCharAdded(wxStyledTextEvent& event);
    void onChar(wxKeyEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onDwellStart(wxStyledTextEvent& event);
    void onDwellEnd(wxStyledTextEvent& event);
    void onCompletionChosen(const ulvo::ModelIndex& index);
    void onCompletionClosed();
    void indentNewLine();

    ulvo::gui::wx::CodeEditor* m_editor = nullptr;
    MathInfoProvider* m_provider = nullptr;
    // Kept so a provider that goes first is still disconnected safely.
    std::shared_ptr<ulvo::Signal<>::Impl> m_providerSignal;
    ulvo::RCPtrConst<MathInfo> m_info;
    MathNameModel m_channelNames;
    MathNameModel m_unitNames;
    MathNameModel m_identifiers;
    std::vector<ErrorMark> m_errors;
    std::vector<HelpRange> m_helpRanges;
    std::vector<ulvo::RCPtrConst<MathFunction>> m_callTipMatches;
    std::string m_keywordTexts[3];
    MathKeywordLists m_keywords;
    const ContainerLexer* m_lexer = nullptr;
    std::vector<std::uint8_t> m_styles;
    std::unique_ptr<SchemeObserver> m_schemeObserver;
    CompletionKind m_completionKind = CompletionKind::None;
    ulvo::String m_tipText;
    int m_tipPosition = -1;
};

} // namespace ryn
