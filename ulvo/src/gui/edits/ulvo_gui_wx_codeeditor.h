#pragma once
// The source-code editor: the toolkit's styled-text control with a fixed-pitch font, a fold
// margin, four-space indentation, theme colours, a completion pop-up and a call tip driven by
// the client, and the key combinations it keeps from the program's shortcuts. The clients bring
// the lexer (as a container lexer), the completion lists and the call-tip texts.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_codeeditorcolours.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/stc/stc.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace ulvo
{
class Model;
}

namespace ulvo::gui::wx
{

class AutoCompleteHandler;
class ScrollBarOverride;
class TransientWindow;

class CodeEditor : public wxStyledTextCtrl, public GuardedObject, public IColourObserver
{
public:
    // Styles the byte range [start, end) when the control asks for it.
    using StyleFunction = std::function<void(CodeEditor& editor, int start, int end)>;

    // The id is not used: the control takes the default id.
    CodeEditor(wxWindow* parent, wxWindowID id = wxID_ANY, long style = 0);
    ~CodeEditor() override;

    // Light, dark and active, shared by the editors; empty until the theme settings fill them.
    struct Schemes
    {
        CodeEditorColourScheme light;
        CodeEditorColourScheme dark;
        CodeEditorColourScheme active;
    };
    static Schemes& sharedColourSchemes();

    const CodeEditorColourScheme& activeScheme() const { return m_active; }
    void setColourSchemes(const CodeEditorColourScheme& light, const CodeEditorColourScheme& dark,
                          const CodeEditorColourScheme& active);
    // Background, margin, text, indicator and guide colours onto every style; clients colour
    // their lexer styles after it.
    void applyBaseColours();

    // The client's lexer, run by the control as a container lexer.
    void setContainerLexer(StyleFunction style);

    // Completion.
    void startCompletion(int start);
    // Replaces the text from the start to the caret.
    void acceptCompletion(const String& text);
    void replaceCompletionText(const String& text) { acceptCompletion(text); }
    void chooseHighlightedCompletion();
    void hideCompletion();
    // The names of the editor's first description: without a text, acceptance takes the
    // highlighted entry.
    void acceptCompletion() { chooseHighlightedCompletion(); }
    void dismissCompletion() { hideCompletion(); }
    void updateCompletion();
    bool isCompletionShown() const;
    Model* completionModel() const;
    void setCompletionModel(Model* model);
    AutoCompleteHandler& completionHandler() { return *m_completion; }
    int completionStart() const { return m_completionStart; }
    // Screen coordinates.
    const wxRect& completionAnchor() const { return m_anchor; }

    // Call tips.
    void showCallTip(const String& text, int position, bool useGivenPosition);
    void hideCallTip();
    bool isCallTipShown() const;
    void repositionCallTip();
    TransientWindow* callTip() const;
    void keyOnCallTip(wxKeyEvent& event);

    // Editing for the clients; positions count bytes, as the control does.
    void insertText(const String& text);
    void insertWithSpaces(const String& text);
    void wrapSelection(const String& prefix, const String& suffix);
    void setCaret(int position);
    int currentPos() const { return GetCurrentPos(); }

    // Kept from the program's shortcuts.
    bool isOwnKey(const wxKeyEvent& event) const;

    void onColourChanged(IColourSource* source) override;

    Signal0 textChanged;
    Signal0 focusLost;
    Signal0 completionClosed;
    Signal0 editCommitted;

private:
    void setUpFont();
    void setUpMargins();
    void observeScheme(bool observe);
    wxRect completionRect();
    wxPoint callTipPoint(int line);
    String textFromStart();

    void onCharHook(wxKeyEvent& event);
    static void keepKey(wxKeyEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onMarginClick(wxStyledTextEvent& event);
    void onUpdateUI(wxStyledTextEvent& event);
    void onChange(wxStyledTextEvent& event);
    void onModified(wxStyledTextEvent& event);
    void onStyleNeeded(wxStyledTextEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void onFocusChanged();
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    CodeEditorColourScheme m_light;
    CodeEditorColourScheme m_dark;
    CodeEditorColourScheme m_active;
    std::set<std::pair<int, int>> m_ownKeys;
    GuardedPtr<TransientWindow> m_callTip;
    std::unique_ptr<AutoCompleteHandler> m_completion;
    int m_completionStart = 0;
    wxRect m_anchor;
    int m_lastCompletionCaret = -1;
    int m_lastCallTipCaret = -1;
    bool m_inModified = false;
    bool m_modifiedSinceCommit = false;
    bool m_borderFollowsFocus = true;
    bool m_lastFocus = false;
    std::unique_ptr<ScrollBarOverride> m_scrollBars;
    StyleFunction m_lexer;
};

} // namespace ulvo::gui::wx
