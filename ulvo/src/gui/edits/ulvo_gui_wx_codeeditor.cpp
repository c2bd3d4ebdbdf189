#include "ulvo_gui_wx_codeeditor.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_calltippanel.h"
#include "ulvo_gui_wx_scrollbaroverride.h"
#include "ulvo_gui_wx_textkeys.h"
#include "ulvo_gui_wx_themedborder.h"
#include "ulvo_gui_wx_transientwindow.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kFoldMargin = 2;
constexpr int kAlt = wxMOD_ALT;
constexpr int kCtrl = wxMOD_CONTROL;
constexpr int kShift = wxMOD_SHIFT;

const std::set<std::pair<int, int>>& ownKeySet()
{
    static const std::set<std::pair<int, int>> keys{
        {'C', kCtrl},
        {'X', kCtrl},
        {'V', kCtrl},
        {'D', kCtrl},
        {WXK_UP, kCtrl},
        {WXK_DOWN, kCtrl},
        {WXK_LEFT, kCtrl},
        {WXK_RIGHT, kCtrl},
        {WXK_LEFT, kCtrl | kShift},
        {WXK_RIGHT, kCtrl | kShift},
        {WXK_NUMPAD_ADD, kCtrl},
        {WXK_NUMPAD_SUBTRACT, kCtrl},
        {WXK_NUMPAD_DIVIDE, kCtrl},
        {WXK_F3, kCtrl},
        {WXK_F3, kCtrl | kShift},
        {WXK_HOME, kAlt},
        {WXK_END, kAlt},
        {WXK_HOME, kCtrl},
        {WXK_END, kCtrl},
        {WXK_HOME, kShift},
        {WXK_END, kShift},
        {WXK_HOME, kAlt | kShift},
        {WXK_END, kAlt | kShift},
        {WXK_HOME, kCtrl | kAlt | kShift},
        {WXK_END, kCtrl | kAlt | kShift},
        {WXK_HOME, kCtrl | kAlt},
        {WXK_END, kCtrl | kAlt},
    };
    return keys;
}

int byteLength(const String& text)
{
    return static_cast<int>(text.utf8_str().length());
}

wxColour colourOf(const CodeEditorColourScheme& scheme, int entry)
{
    const Colour& c = scheme[entry].colour();
    return wxColour(c.red, c.green, c.blue, c.alpha);
}

} // namespace

CodeEditor::CodeEditor(wxWindow* parent, wxWindowID, long style)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, App::adjustBorderStyle(style) | wxWANTS_CHARS,
           "stcwindow");
    m_ownKeys = ownKeySet();
    m_light.setLightDefaults();
    m_dark.setDarkDefaults();
    m_active.assign(App::themeMode() == 1 ? m_dark : m_light);
    observeScheme(true);
    if (App* app = App::current())
        app->focusChanged.connect(this, [this] { onFocusChanged(); });
    if (App::themeMode() != 0)
    {
        m_scrollBars = std::make_unique<ScrollBarOverride>(this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, &CodeEditor::onCaptureLost, this);
    }
    Bind(wxEVT_CHAR_HOOK, &CodeEditor::onCharHook, this);
    Bind(wxEVT_KEY_DOWN, &CodeEditor::onKeyDown, this);
    Bind(wxEVT_STC_MARGINCLICK, &CodeEditor::onMarginClick, this);
    Bind(wxEVT_STC_UPDATEUI, &CodeEditor::onUpdateUI, this);
    Bind(wxEVT_STC_CHANGE, &CodeEditor::onChange, this);
    Bind(wxEVT_STC_MODIFIED, &CodeEditor::onModified, this);
    Bind(wxEVT_STC_STYLENEEDED, &CodeEditor::onStyleNeeded, this);
    Bind(wxEVT_KILL_FOCUS, &CodeEditor::onKillFocus, this);

    m_completion = std::make_unique<AutoCompleteHandler>(this, this);
    m_completion->setMatchMode(CompletionList::kEverything);

    SetUseHorizontalScrollBar(true);
    SetWrapMode(wxSTC_WRAP_NONE);
    StyleClearAll();
    setUpFont();
    applyBaseColours();
    setUpMargins();
    SetMouseDwellTime(500);
}

CodeEditor::~CodeEditor()
{
    observeScheme(false);
    hideCallTip();
}

void CodeEditor::setUpFont()
{
    // At the point size of the window's own text: a font made from a pixel size (7 by 12, a
    // small fixed-pitch cell elsewhere) comes out at 7 points here and draws scripts tiny.
    const double size = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFractionalPointSize();
    wxFont font(wxFontInfo(size).Family(wxFONTFAMILY_TELETYPE).FaceName("DejaVu Sans Mono"));
    if (!font.IsOk())
        font = wxFont(wxFontInfo(size).Family(wxFONTFAMILY_TELETYPE));
    for (int style = 0; style < 32; ++style)
        StyleSetFont(style, font);
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleSetFont(wxSTC_STYLE_CALLTIP, font);
}

void CodeEditor::setUpMargins()
{
    SetMarginType(kFoldMargin, wxSTC_MARGIN_SYMBOL);
    SetMarginMask(kFoldMargin, wxSTC_MASK_FOLDERS);
    SetMarginWidth(kFoldMargin, 16);
    SetMarginSensitive(kFoldMargin, true);
    SetProperty("fold", "0");
    SetFoldFlags(20);
    SetTabWidth(4);
    SetUseTabs(false);
    SetTabIndents(true);
    SetBackSpaceUnIndents(true);
    SetIndent(4);
    SetMarginLeft(0);
    SetMarginRight(0);
    SetMarginWidth(0, 0);
    SetMarginWidth(1, 0);
    const struct
    {
        int marker;
        int symbol;
        const char* background;
    } markers[] = {
        {wxSTC_MARKNUM_FOLDER, wxSTC_MARK_DOTDOTDOT, "BLACK"},
        {wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_ARROWDOWN, "BLACK"},
        {wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_EMPTY, "BLACK"},
        {wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_DOTDOTDOT, "WHITE"},
        {wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_ARROWDOWN, "WHITE"},
        {wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_EMPTY, "BLACK"},
        {wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_EMPTY, "BLACK"},
    };
    for (const auto& m : markers)
        MarkerDefine(m.marker, m.symbol, wxColour("BLACK"), wxColour(m.background));
}

// ---- colours

CodeEditor::Schemes& CodeEditor::sharedColourSchemes()
{
    static Schemes schemes;
    return schemes;
}

void CodeEditor::observeScheme(bool observe)
{
    for (int i = 0; i < CodeEditorColourScheme::kCount; ++i)
    {
        if (observe)
            m_active[i].addObserver(this);
        else
            m_active[i].removeObserver(this);
    }
}

void CodeEditor::setColourSchemes(const CodeEditorColourScheme& light, const CodeEditorColourScheme& dark,
                                  const CodeEditorColourScheme& active)
{
    observeScheme(false);
    m_light.assign(light);
    m_dark.assign(dark);
    m_active.assign(active);
    observeScheme(true);
    applyBaseColours();
}

void CodeEditor::onColourChanged(IColourSource*)
{
    applyBaseColours();
}

void CodeEditor::applyBaseColours()
{
    const wxColour background = colourOf(m_active, CodeEditorColourScheme::Background);
    const wxColour margin = colourOf(m_active, CodeEditorColourScheme::Margin);
    const wxColour text = colourOf(m_active, CodeEditorColourScheme::Text);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, background);
    StyleSetForeground(wxSTC_STYLE_DEFAULT, text);
    StyleSetBackground(wxSTC_STYLE_LINENUMBER, background);
    StyleSetForeground(wxSTC_STYLE_LINENUMBER, text);
    SetCaretForeground(text);
    SetMarginBackground(kFoldMargin, margin);
    SetFoldMarginColour(true, margin);
    SetFoldMarginHiColour(true, margin);
    SetBackgroundColour(background);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, background);
    StyleSetForeground(wxSTC_STYLE_DEFAULT, text);
    StyleSetForeground(wxSTC_STYLE_INDENTGUIDE, colourOf(m_active, CodeEditorColourScheme::IndentGuide));
    for (int style = 0; style < 32; ++style)
    {
        StyleSetForeground(style, text);
        StyleSetBackground(style, background);
    }
    IndicatorSetForeground(0, colourOf(m_active, CodeEditorColourScheme::Indicator));
}

// ---- lexer

void CodeEditor::setContainerLexer(StyleFunction style)
{
    m_lexer = std::move(style);
    SetLexer(wxSTC_LEX_CONTAINER);
}

void CodeEditor::onStyleNeeded(wxStyledTextEvent& event)
{
    const int start = PositionFromLine(LineFromPosition(GetEndStyled()));
    const int end = event.GetPosition();
    if (m_lexer)
        m_lexer(*this, start, end);
    else
    {
        // Without a client the text stays in the default style, and the control stops asking.
        StartStyling(start);
        SetStyling(end - start, 0);
    }
}

// ---- completion

String CodeEditor::textFromStart()
{
    return GetTextRange(m_completionStart, GetCurrentPos());
}

wxRect CodeEditor::completionRect()
{
    const wxPoint topLeft = ClientToScreen(PointFromPosition(m_completionStart));
    const int height = TextHeight(GetCurrentLine());
    return wxRect(topLeft, wxSize(16, height));
}

void CodeEditor::startCompletion(int start)
{
    m_completionStart = start;
    m_anchor = completionRect();
    m_completion->showCompletions(textFromStart(), m_anchor, this);
    hideCallTip();
}

void CodeEditor::acceptCompletion(const String& text)
{
    const int caret = GetCurrentPos();
    if (caret > m_completionStart)
    {
        SetSelection(m_completionStart, caret);
        ReplaceSelection(text);
    }
    else
        InsertText(m_completionStart, text);
    SetEmptySelection(m_completionStart + byteLength(text));
}

void CodeEditor::chooseHighlightedCompletion()
{
    if (!isCompletionShown())
        return;
    const ModelIndex index = m_completion->currentIndex();
    if (index.isValid())
        m_completion->completionChosen(index);
    hideCompletion();
}

void CodeEditor::hideCompletion()
{
    if (!isCompletionShown())
        return;
    m_completion->hidePopup();
    completionClosed();
}

void CodeEditor::updateCompletion()
{
    if (!isCompletionShown())
        return;
    if (GetCurrentPos() < m_completionStart)
        hideCompletion();
    else
        m_completion->showCompletions(textFromStart(), m_anchor, this);
}

bool CodeEditor::isCompletionShown() const
{
    return m_completion->isPopupShown();
}

Model* CodeEditor::completionModel() const
{
    return m_completion->model();
}

void CodeEditor::setCompletionModel(Model* model)
{
    m_completion->setModel(model);
}

// ---- call tips

wxPoint CodeEditor::callTipPoint(int line)
{
    const wxPoint lineEnd = PointFromPosition(GetLineEndPosition(line));
    return wxPoint(0, lineEnd.y + TextHeight(line));
}

void CodeEditor::showCallTip(const String& text, int position, bool useGivenPosition)
{
    hideCallTip();
    auto* tip = new TransientWindow(this);
    auto* panel = new CallTipPanel(tip, text);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    tip->SetSizerAndFit(sizer);
    m_callTip = tip;
    const int line = useGivenPosition ? LineFromPosition(position) : GetCurrentLine();
    const wxPoint point(PointFromPosition(position).x, callTipPoint(line).y);
    tip->Move(ClientToScreen(point));
    tip->popup();
}

void CodeEditor::hideCallTip()
{
    if (TransientWindow* tip = m_callTip.get())
    {
        tip->dismiss();
        tip->Destroy();
    }
    m_callTip = nullptr;
}

bool CodeEditor::isCallTipShown() const
{
    const TransientWindow* tip = m_callTip.get();
    return tip && tip->IsShown();
}

TransientWindow* CodeEditor::callTip() const
{
    return m_callTip.get();
}

void CodeEditor::repositionCallTip()
{
    TransientWindow* tip = m_callTip.get();
    if (!tip || !tip->IsShown())
        return;
    const int y = ClientToScreen(callTipPoint(GetCurrentLine())).y;
    tip->Move(tip->GetPosition().x, y);
}

void CodeEditor::keyOnCallTip(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (isCallTipShown() && (key == WXK_ESCAPE || key == WXK_CANCEL))
    {
        hideCallTip();
        return;
    }
    event.Skip();
}

// ---- editing

void CodeEditor::insertText(const String& text)
{
    const int start = GetSelectionStart();
    ReplaceSelection(text);
    SetEmptySelection(start + byteLength(text));
}

void CodeEditor::insertWithSpaces(const String& text)
{
    const int start = GetSelectionStart();
    String result = text;
    if (start == 0 || GetCharAt(start - 1) != ' ')
        result = " " + result;
    if (GetCharAt(start) != ' ')
        result += " ";
    ReplaceSelection(result);
    SetEmptySelection(start + byteLength(result));
}

void CodeEditor::wrapSelection(const String& prefix, const String& suffix)
{
    const int start = GetSelectionStart();
    const String selected = GetSelectedText();
    ReplaceSelection(prefix + selected + suffix);
    SetEmptySelection(start + byteLength(selected.empty() ? prefix : prefix + selected + suffix));
}

void CodeEditor::setCaret(int position)
{
    SetEmptySelection(position);
}

// ---- keys and events

bool CodeEditor::isOwnKey(const wxKeyEvent& event) const
{
    wxKeyEvent keyDown(event);
    keyDown.SetEventType(wxEVT_KEY_DOWN);
    if (isTextEditingKey(keyDown))
        return true;
    const int modifiers = event.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT);
    return m_ownKeys.contains({event.GetKeyCode(), modifiers});
}

// GTK gives the control its own combinations before any accelerator: the editor keeps its
// keys from the frames and sends other Ctrl and Alt combinations to the shortcuts itself.
void CodeEditor::onCharHook(wxKeyEvent& event)
{
    if (isOwnKey(event))
    {
        keepKey(event);
        return;
    }
    if (!event.ControlDown() && !event.AltDown())
    {
        event.Skip();
        return;
    }
    ActionHandler& actions = ActionHandler::instance();
    actions.resetLastDispatch();
    if (actions.dispatchShortcut(this, event))
        return;
    keepKey(event);
}

// GTK drops a key whose hook was handled, whatever the hook allowed next: the key goes on
// unhandled to the editor's key-down and the input method, but no further up to the frames.
void CodeEditor::keepKey(wxKeyEvent& event)
{
    event.StopPropagation();
    event.Skip();
}

void CodeEditor::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        hideCompletion();
        hideCallTip();
        return;
    }
    if (isCompletionShown())
        m_completion->onKey(event);
    else if (isCallTipShown())
        keyOnCallTip(event);
    else
        event.Skip();
}

void CodeEditor::onMarginClick(wxStyledTextEvent& event)
{
    if (event.GetMargin() != kFoldMargin)
        return;
    const int line = LineFromPosition(event.GetPosition());
    if ((GetFoldLevel(line) & wxSTC_FOLDLEVELHEADERFLAG) != 0)
        ToggleFold(line);
}

void CodeEditor::onUpdateUI(wxStyledTextEvent& event)
{
    event.Skip();
    const int caret = GetCurrentPos();
    if (caret == m_lastCallTipCaret)
        return;
    m_lastCallTipCaret = caret;
    repositionCallTip();
}

void CodeEditor::onChange(wxStyledTextEvent& event)
{
    event.Skip();
    textChanged();
    updateCompletion();
    m_modifiedSinceCommit = true;
}

void CodeEditor::onModified(wxStyledTextEvent& event)
{
    event.Skip();
    if (m_inModified)
        return;
    m_inModified = true;
    const int caret = GetCurrentPos();
    if (caret != m_lastCompletionCaret)
    {
        m_lastCompletionCaret = caret;
        updateCompletion();
    }
    m_inModified = false;
}

void CodeEditor::onKillFocus(wxFocusEvent& event)
{
    const GuardedPtr<CodeEditor> self(this);
    focusLost();
    event.Skip();
    if (!self.get() || !m_modifiedSinceCommit)
        return;
    m_modifiedSinceCommit = false;
    editCommitted();
}

void CodeEditor::onFocusChanged()
{
    if (!m_borderFollowsFocus)
        return;
    const bool focused = HasFocus();
    if (focused == m_lastFocus)
        return;
    m_lastFocus = focused;
    redrawFrame(this);
}

void CodeEditor::onCaptureLost(wxMouseCaptureLostEvent&)
{
    m_scrollBars->release();
}

} // namespace ulvo::gui::wx
