/*
 * Edits a maths script in a code editor and adds colouring, completion, error marks and help tips.
 * refreshKeywords takes a MathInfo from the provider into m_info, and completion, help and keyword
 * styling draw on that one snapshot until the next refresh. Callers give and get positions in
 * characters while the editor counts bytes, so offsets pass through toBytes and toCharacters at
 * the border. Error marks and help ranges are set from outside and meet in hoverText. The
 * completion list and the call tip exclude each other: opening the list cancels the tip, and
 * closing it brings the tip up to date.
 */
#include "maths_scriptpanel.h"

#include "maths_functionsearch.h"
#include "maths_mathinfo.h"

#include "log_channelinfo.h"
#include "log_datasourcehost.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/sizer.h>

#include <algorithm>
#include <map>

namespace ryn
{

namespace
{

// Lexer style to the colour-scheme slot whose foreground it takes.
constexpr int kStyleSlots[12] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12};
constexpr int kErrorIndicator = 0;

wxColour colourOf(const ulvo::gui::wx::CodeEditorColourScheme& scheme, int slot)
{
    const ulvo::gui::wx::Colour& c = scheme[slot].colour();
    return wxColour(c.red, c.green, c.blue, c.alpha);
}

bool isLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool isNameCharacter(wchar_t c)
{
    return isLetter(c) || (c >= L'0' && c <= L'9') || c == L'_';
}

bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// What is being completed before the caret. The start is the character index where the name
// begins, just behind the quote or bracket if there is one; it has no meaning for kind None.
struct CompletionContext
{
    MathScriptPanel::CompletionKind kind = MathScriptPanel::CompletionKind::None;
    std::size_t start = 0;
};

// Scans back from `caret` over whitespace, letters, '_' and ':' to an opening quote or bracket.
CompletionContext detectContext(const ulvo::String& text, std::size_t caret)
{
    CompletionContext found;
    std::size_t i = caret;
    while (i > 0)
    {
        const wchar_t c = text[i - 1];
        if (isSpace(c) || c == L':')
        {
            --i;
            continue;
        }
        if (isLetter(c) || c == L'_')
        {
            // The scan goes on after a letter, because a quote or bracket further back decides the
            // kind. In "'Engine Sp" the letters first suggest an identifier, then the quote at 0
            // makes it a channel starting at 1.
            found = {MathScriptPanel::CompletionKind::Identifier, i - 1};
            --i;
            continue;
        }
        if (c == L'[')
            return {MathScriptPanel::CompletionKind::Units, i};
        if (c == L'\'')
        {
            // An even number of earlier quotes means that this one opens a name. In "'A'" the
            // quote at 2 has one before it, so it closes the name and the scan ends.
            const auto quotes =
                std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i - 1), L'\'');
            if (quotes % 2 == 0)
                return {MathScriptPanel::CompletionKind::Channel, i};
        }
        break;
    }
    return found;
}

// The name between `from` and the next quote, bracket or NUL, trimmed.
ulvo::String nameFrom(const ulvo::String& text, std::size_t from, std::size_t to)
{
    std::size_t end = from;
    while (end < to && text[end] != L'\'' && text[end] != L'[' && text[end] != L']' && text[end] != 0)
        ++end;
    ulvo::String name(text, from, end - from);
    // Trim takes the side as a flag: true is the right end, false the left.
    name.Trim(true).Trim(false);
    return name;
}

template<class Model>
void replaceRows(Model& model, std::vector<ulvo::String> names)
{
    // Sorting first puts equal names side by side, where unique can drop them. The model object
    // itself stays, since the editor holds a pointer to it.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    model.clear();
    for (ulvo::String& name : names)
        model.append(std::move(name));
}

std::string joinWords(const std::vector<ulvo::String>& words)
{
    std::string joined;
    for (const ulvo::String& word : words)
    {
        // Skipping empty words keeps the separators single: "abs", "" and "max" give "abs max".
        if (word.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += word.utf8_string();
    }
    return joined;
}

} // namespace

// Recolours the panel when a colour of the scheme changes. It holds a plain reference, so it must
// leave the scheme before the panel goes.
class MathScriptPanel::SchemeObserver : public ulvo::gui::wx::IColourObserver
{
public:
    explicit SchemeObserver(MathScriptPanel& panel) : m_panel(panel) {}
    void onColourChanged(ulvo::gui::wx::IColourSource*) override { m_panel.applyColours(); }

private:
    MathScriptPanel& m_panel;
};

MathScriptPanel::MathScriptPanel(wxWindow* parent) : Panel(parent, 0L)
{
    setBackground(ulvo::gui::wx::SmartColour(wxSYS_COLOUR_BTNFACE));
    m_editor = new ulvo::gui::wx::CodeEditor(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_editor, 1, wxEXPAND | wxALL, 0);
    SetSizer(sizer);
    // styleRange uses m_lexer without a test, so it is hooked up only when the lexer was found.
    if ((m_lexer = findContainerLexer("ulvomath")))
        m_editor->setContainerLexer([this](ulvo::gui::wx::CodeEditor&, int start, int end)
                                    { styleRange(start, end); });
    m_editor->SetWrapMode(wxSTC_WRAP_WORD);
    m_editor->SetUseHorizontalScrollBar(false);
    m_editor->IndicatorSetStyle(kErrorIndicator, wxSTC_INDIC_SQUIGGLE);
    const wxSize minimum = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(200, 80));
    m_editor->SetMinSize(minimum);
    SetMinSize(minimum);
    m_editor->completionHandler().setMatchMode(ulvo::CompletionList::kContainingOrAll);

    // The observer must exist before observeScheme hands out its address.
    m_schemeObserver = std::make_unique<SchemeObserver>(*this);
    observeScheme(true);
    applyColours();
    refreshKeywords();

    m_editor->textChanged.connect(this, [this] { textChanged(); });
    m_editor->completionClosed.connect(this, [this] { onCompletionClosed(); });
    m_editor->completionHandler().completionChosen.connect(this, [this](ulvo::ModelIndex index)
                                                           { onCompletionChosen(index); });
    m_editor->Bind(wxEVT_STC_CHARADDED, &MathScriptPanel::onCharAdded, this);
    m_editor->Bind(wxEVT_CHAR, &MathScriptPanel::onChar, this);
    m_editor->Bind(wxEVT_KEY_DOWN, &MathScriptPanel::onKeyDown, this);
    m_editor->Bind(wxEVT_STC_DWELLSTART, &MathScriptPanel::onDwellStart, this);
    m_editor->Bind(wxEVT_STC_DWELLEND, &MathScriptPanel::onDwellEnd, this);
}

MathScriptPanel::~MathScriptPanel()
{
    // The editor is a child window and outlives this class's members, which are destroyed right
    // after this body. So the scheme must drop the observer and the editor must drop the
    // completion model here, or both would keep pointers to destroyed members.
    observeScheme(false);
    if (m_providerSignal)
        m_providerSignal->disconnectReceiver(this);
    m_editor->hideCallTip();
    m_editor->setCompletionModel(nullptr);
}

// ---- context

void MathScriptPanel::setInfoProvider(MathInfoProvider* provider)
{
    // The old connection is undone through the kept signal handle, so the old provider itself is
    // not touched.
    if (m_providerSignal)
        m_providerSignal->disconnectReceiver(this);
    m_providerSignal.reset();
    m_provider = provider;
    if (m_provider)
    {
        ulvo::Signal<>& changed = m_provider->mathInfoChanged();
        changed.connect(this, [this] { refreshKeywords(); });
        m_providerSignal = changed.impl();
    }
    // The new provider is read at once; its signal covers only later changes. Without a provider
    // this empties the keyword lists.
    refreshKeywords();
}

void MathScriptPanel::refreshKeywords()
{
    m_info = m_provider ? m_provider->getMathInfo() : ulvo::RCPtrConst<MathInfo>();
    std::vector<ulvo::String> functions;
    std::vector<ulvo::String> constants;
    if (const MathInfo* info = m_info.get())
    {
        // Disabled functions get no keyword colour, though startCompletion still offers them.
        if (info->functions)
            for (const auto& function : info->functions->elements())
                if (function && function->enabled)
                    functions.push_back(function->name);
        for (const MathConstant& constant : info->constants)
            constants.push_back(constant.name);
    }
    m_keywordTexts[0] = joinWords(functions);
    m_keywordTexts[1] = joinWords(constants);
    m_keywordTexts[2] = "W X Y Z w x y z";
    m_keywords = MathKeywordLists(m_keywordTexts[0], m_keywordTexts[1], m_keywordTexts[2]);
    // New word lists do not change the text, so the editor has to be told to style it again, from
    // 0 to the end.
    m_editor->ClearDocumentStyle();
    m_editor->Colourise(0, -1);
    // Comes last, so that receivers find the new information and keywords in place.
    infoChanged();
}

// ---- colours

void MathScriptPanel::observeScheme(bool observe)
{
    // The scheme is handed out as const, but registering an observer changes its slots. Adding and
    // removing must meet the same scheme, or the old slots keep the observer.
    auto& scheme = const_cast<ulvo::gui::wx::CodeEditorColourScheme&>(m_editor->activeScheme());
    for (int i = 0; i < ulvo::gui::wx::CodeEditorColourScheme::kCount; ++i)
    {
        if (observe)
            scheme[i].addObserver(m_schemeObserver.get());
        else
            scheme[i].removeObserver(m_schemeObserver.get());
    }
}

void MathScriptPanel::setColourScheme(const ulvo::gui::wx::CodeEditorColourScheme& scheme)
{
    // The observer leaves the old active scheme before it is replaced, and joins whichever scheme
    // is active afterwards.
    observeScheme(false);
    ulvo::gui::wx::CodeEditorColourScheme light;
    ulvo::gui::wx::CodeEditorColourScheme dark;
    light.setLightDefaults();
    dark.setDarkDefaults();
    m_editor->setColourSchemes(light, dark, scheme);
    observeScheme(true);
    applyColours();
}

void MathScriptPanel::applyColours()
{
    // The base colours go first, and the twelve lexer styles are then set over them.
    m_editor->applyBaseColours();
    const auto& scheme = m_editor->activeScheme();
    const wxColour background = colourOf(scheme, ulvo::gui::wx::CodeEditorColourScheme::Background);
    for (int style = 0; style < 12; ++style)
    {
        m_editor->StyleSetForeground(style, colourOf(scheme, kStyleSlots[style]));
        m_editor->StyleSetBackground(style, background);
    }
    m_editor->IndicatorSetForeground(kErrorIndicator,
                                     colourOf(scheme, ulvo::gui::wx::CodeEditorColourScheme::Indicator));
    m_editor->Refresh();
}

// ---- lexing

void MathScriptPanel::styleRange(int start, int end)
{
    // Start and end are byte positions. An empty range returns before any buffer is fetched.
    const int length = m_editor->GetLength();
    end = std::min(end, length);
    if (end <= start)
        return;
    // Words and look-ahead never cross a line end, so the text to the next line start suffices.
    const int lastLine = m_editor->LineFromPosition(end);
    // Behind the last line there is no next line start; an answer of 0 or less falls back to the
    // document's length.
    const int textEnd = std::min(length, m_editor->PositionFromLine(lastLine + 1) > 0
                                             ? m_editor->PositionFromLine(lastLine + 1)
                                             : length);
    // The buffer begins at start, so the lexer works with offsets from there. With start 10, end
    // 14 and the next line at 20 it sees ten bytes and styles the first four; the rest is
    // look-ahead.
    const wxCharBuffer bytes = m_editor->GetTextRangeRaw(start, std::max(textEnd, end));
    // The style of the preceding byte lets the lexer carry on inside a token that began before
    // start.
    const int initial = start > 0 ? m_editor->GetStyleAt(start - 1) : 0;
    m_lexer->lex(std::string_view(bytes.data(), bytes.length()), 0, static_cast<std::size_t>(end - start),
                 initial, m_keywords, m_styles);
    m_editor->StartStyling(start);
    m_editor->SetStyleBytes(end - start, reinterpret_cast<char*>(m_styles.data()));
}

// ---- positions

int MathScriptPanel::toBytes(std::uint32_t position) const
{
    // PositionRelative answers 0 for a target outside the document, so a real 0 is handled first
    // and a later 0 means past the end. In UTF-8 "é+a", character 1 is byte 2, and character 9
    // gives the length, 4.
    if (position == 0)
        return 0;
    const int bytes = m_editor->PositionRelative(0, static_cast<int>(position));
    return bytes == 0 ? m_editor->GetLength() : bytes;
}

std::uint32_t MathScriptPanel::toCharacters(int bytes) const
{
    // Counts the characters before the byte position; zero and negative positions give 0.
    return bytes <= 0 ? 0 : static_cast<std::uint32_t>(m_editor->CountCharacters(0, bytes));
}

// ---- errors and help

void MathScriptPanel::addError(std::uint32_t start, std::uint32_t length, const ulvo::String& message)
{
    // Keeps the marks ordered by start. A mark with an equal start goes behind the existing ones,
    // so hoverText finds the one added first.
    const auto at =
        std::upper_bound(m_errors.begin(), m_errors.end(), start,
                         [](std::uint32_t value, const ErrorMark& mark) { return value < mark.start; });
    m_errors.insert(at, ErrorMark{start, length, message});
    redrawErrors();
}

void MathScriptPanel::clearErrors()
{
    m_errors.clear();
    redrawErrors();
}

void MathScriptPanel::redrawErrors()
{
    // Clearing and filling act on the current indicator, so it has to be selected first.
    m_editor->SetIndicatorCurrent(kErrorIndicator);
    m_editor->IndicatorClearRange(0, m_editor->GetLength());
    for (const ErrorMark& mark : m_errors)
    {
        const int from = toBytes(mark.start);
        const int to = toBytes(mark.start + mark.length);
        // A mark of no width paints nothing but stays in m_errors. An error at 5 with length 1 in
        // a five-character script runs from 5 to 5 after toBytes.
        if (to > from)
            m_editor->IndicatorFillRange(from, to - from);
    }
}

void MathScriptPanel::setHelpRanges(const std::vector<MathTextReference>& references)
{
    m_helpRanges.clear();
    // Scripts call few functions many times: each name's help is looked up once.
    std::map<ulvo::String, ulvo::String> helps;
    for (const MathTextReference& reference : references)
    {
        if (reference.kind != MathOp::Call)
            continue;
        auto help = helps.find(reference.text);
        // A name without help is cached as an empty text too, so it is looked up once and yields
        // no range.
        if (help == helps.end())
            help = helps.emplace(reference.text, helpText(reference.text)).first;
        if (!help->second.empty())
            m_helpRanges.push_back({reference.begin, reference.end - reference.begin, help->second});
    }
}

void MathScriptPanel::clearHelpRanges()
{
    m_helpRanges.clear();
}

ulvo::String MathScriptPanel::helpText(const ulvo::String& name)
{
    const MathInfo* info = m_info.get();
    // The matches go into a member that each call fills anew. Functions sharing the name are
    // stacked in one text, each with its spec and, if present, its description after a blank line.
    findFunctionsNamed(info ? info->functions.get() : nullptr, name, m_callTipMatches);
    ulvo::String text;
    for (const auto& function : m_callTipMatches)
    {
        if (!text.empty())
            text += L"\n";
        text += function->spec;
        if (!function->description.empty())
            text += L"\n\n" + function->description;
    }
    return text;
}

ulvo::String MathScriptPanel::hoverText(std::uint32_t position) const
{
    // The end is exclusive: start 4 with length 3 covers 4, 5 and 6.
    const auto covers = [position](std::uint32_t start, std::uint32_t length)
    { return position >= start && position < start + length; };
    ulvo::String text;
    // One error and one help text at most are shown, the error first. Where errors overlap, the
    // one with the lowest start wins.
    for (const ErrorMark& mark : m_errors)
        if (covers(mark.start, mark.length))
        {
            text = mark.message;
            break;
        }
    for (const HelpRange& range : m_helpRanges)
        if (covers(range.start, range.length))
        {
            text += text.empty() ? range.text : L"\n\n" + range.text;
            break;
        }
    return text;
}

// ---- pass-through editing

ulvo::String MathScriptPanel::text() const
{
    const wxCharBuffer raw = m_editor->GetTextRaw();
    // The bytes are compared as unsigned, because a signed char holding 0xC3 is negative and would
    // pass as ASCII.
    const std::string_view bytes(raw.data(), raw.length());
    // Scripts are mostly ASCII, which widens byte by byte; anything else goes through the decoder.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return ulvo::String(std::wstring(bytes.begin(), bytes.end()));
    return m_editor->GetText();
}

void MathScriptPanel::setText(const ulvo::String& text)
{
    m_editor->SetText(text);
}

std::uint32_t MathScriptPanel::currentPosition() const
{
    return toCharacters(m_editor->GetCurrentPos());
}

void MathScriptPanel::insertText(const ulvo::String& text)
{
    m_editor->insertText(text);
}

void MathScriptPanel::wrapSelection(const ulvo::String& prefix, const ulvo::String& suffix)
{
    m_editor->wrapSelection(prefix, suffix);
}

void MathScriptPanel::insertOperator(const ulvo::String& text)
{
    m_editor->insertWithSpaces(text);
}

void MathScriptPanel::goToPosition(std::uint32_t position)
{
    m_editor->setCaret(toBytes(position));
}

void MathScriptPanel::showCallTip(const ulvo::String& text, std::uint32_t position)
{
    // The tip is not recorded in m_tipText, which describes the tips of updateCallTip.
    m_editor->showCallTip(text, toBytes(position), true);
}

void MathScriptPanel::cancelCallTip()
{
    m_editor->hideCallTip();
    // Forgetting the tip makes updateCallTip show it afresh; -1 matches no real position.
    m_tipText.clear();
    m_tipPosition = -1;
}

void MathScriptPanel::acceptCompletion()
{
    m_editor->chooseHighlightedCompletion();
}

void MathScriptPanel::cancelCompletion()
{
    m_editor->hideCompletion();
}

// ---- completion

bool MathScriptPanel::startCompletion(bool forced)
{
    const int caretBytes = m_editor->GetCurrentPos();
    // The context is found in characters of this string, while the caret is in bytes. The start is
    // converted back when the list opens.
    const ulvo::String before = m_editor->GetTextRange(0, caretBytes);
    CompletionContext context = detectContext(before, before.length());
    if (context.kind == CompletionKind::None)
    {
        if (!forced)
            return false;
        // On explicit request an empty identifier at the caret offers the constants and functions.
        context = {CompletionKind::Identifier, before.length()};
    }
    const MathInfo* info = m_info.get();
    MathNameModel* model = nullptr;
    std::vector<ulvo::String> names;
    switch (context.kind)
    {
    case CompletionKind::Channel:
        if (info)
            for (const auto& channel : info->channels)
                if (channel)
                    names.push_back(channel->name);
        replaceRows(m_channelNames, std::move(names));
        model = &m_channelNames;
        break;
    case CompletionKind::Units:
        // The start lies one behind the bracket: in "'Speed'[" the bracket is at 7 and the start
        // at 8.
        fillUnitCompletions(before, context.start - 1);
        model = &m_unitNames;
        break;
    default:
        if (info)
        {
            for (const MathConstant& constant : info->constants)
                names.push_back(constant.name);
            if (info->functions)
                for (const auto& function : info->functions->elements())
                    if (function)
                        names.push_back(function->name);
        }
        replaceRows(m_identifiers, std::move(names));
        model = &m_identifiers;
        break;
    }
    if (model->count() == 0)
        return false;
    // The kind is set before the list opens, because the handlers of an open list read it to
    // choose the closing character.
    m_completionKind = context.kind;
    m_editor->setCompletionModel(model);
    m_editor->startCompletion(toBytes(static_cast<std::uint32_t>(context.start)));
    // The editor may decline to open the list; the kind is then taken back so that no stale value
    // remains.
    if (!m_editor->isCompletionShown())
    {
        m_completionKind = CompletionKind::None;
        return false;
    }
    cancelCallTip();
    return true;
}

// The units of the quantities of what stands before the bracket: a quoted channel's or a unit's.
void MathScriptPanel::fillUnitCompletions(const ulvo::String& text, std::size_t bracket)
{
    std::vector<ulvo::String> names;
    const MathInfo* info = m_info.get();
    const ulvo::units::UnitSystem* units = info ? info->unitSystem.get() : nullptr;
    if (!units)
    {
        replaceRows(m_unitNames, {});
        return;
    }
    // Spaces between the name and the bracket are allowed.
    std::size_t end = bracket;
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    std::vector<ulvo::String> quantities;
    // Stays true when neither a quote nor a bracket stands before, as in "5 [", and the units of
    // every quantity are then offered.
    bool all = true;
    if (end > 0 && (text[end - 1] == L'\'' || text[end - 1] == L']'))
    {
        all = false;
        const bool channel = text[end - 1] == L'\'';
        // The search starts left of the closing character, and the test on end keeps the
        // subtraction from wrapping. In "'Speed' [" the bracket is at 8 and end is 7; searching
        // back from 5 finds the quote at 0, and the name is Speed.
        const std::size_t open = end >= 2 ? text.rfind(channel ? L'\'' : L'[', end - 2) : ulvo::String::npos;
        if (open != ulvo::String::npos)
        {
            const ulvo::String name = nameFrom(text, open + 1, end - 1);
            if (channel)
            {
                // Several channels can share a name, so the quantities of all matches are
                // gathered.
                for (const auto& definition : info->channels)
                    if (definition && definition->name == name)
                        quantities.push_back(definition->effectiveUnits().quantity);
                if (std::find(quantities.begin(), quantities.end(), ulvo::String()) != quantities.end())
                    quantities.clear();
            }
            else
                units->quantitiesFor(ulvo::units::UnitID(name), quantities);
        }
    }
    const ulvo::units::UnitsModel& model = units->effective();
    for (int q = 0; q < model.quantityCount(); ++q)
    {
        const ulvo::units::UnitQuantity& quantity = model.quantityAt(q);
        if (!all && std::find(quantities.begin(), quantities.end(), quantity.id) == quantities.end())
            continue;
        // Just the unit part of the identifier is listed, so a unit found under two quantities
        // merges into one row in replaceRows.
        for (const ulvo::units::UnitDefinition& unit : quantity.units)
            names.push_back(unit.id.unit);
    }
    replaceRows(m_unitNames, std::move(names));
}

void MathScriptPanel::onCompletionChosen(const ulvo::ModelIndex& index)
{
    // The cast holds because startCompletion gives the editor nothing but MathNameModel objects; a
    // completion model of another type would break it.
    auto* model = static_cast<MathNameModel*>(m_editor->completionModel());
    if (!model || !model->isValid(index))
        return;
    ulvo::String text = model->element(index.row());
    // The opening character is already typed, so choosing Speed for a channel inserts Speed and
    // its closing quote.
    if (m_completionKind == CompletionKind::Channel)
        text += L"'";
    else if (m_completionKind == CompletionKind::Units)
        text += L"]";
    m_editor->acceptCompletion(text);
}

void MathScriptPanel::onCompletionClosed()
{
    m_completionKind = CompletionKind::None;
    // The tip is updated after the current event has been handled. The panel may be destroyed
    // before then, which the guarded pointer detects.
    CallAfter(
        [guard = ulvo::GuardedPtr<MathScriptPanel>(this)]
        {
            if (MathScriptPanel* self = guard.get())
                self->updateCallTip();
        });
}

void MathScriptPanel::onChar(wxKeyEvent& event)
{
    const wxChar typed = event.GetUnicodeKey();
    // Characters below 32, such as Enter and Tab, are left to the editor.
    if (m_editor->isCompletionShown() && typed != WXK_NONE && typed >= 32)
    {
        if ((m_completionKind == CompletionKind::Channel && typed == L'\'') ||
            (m_completionKind == CompletionKind::Units && typed == L']'))
        {
            // The key is swallowed, since onCompletionChosen appends the closing character itself
            // and it would otherwise appear twice.
            m_editor->chooseHighlightedCompletion();
            return;
        }
        // An identifier ends at any character that cannot belong to a name. Here the key is passed
        // on, so a typed "(" still lands behind the completed name.
        if (m_completionKind == CompletionKind::Identifier && !isNameCharacter(typed))
            m_editor->chooseHighlightedCompletion();
    }
    event.Skip();
}

void MathScriptPanel::onKeyDown(wxKeyEvent& event)
{
    // The modifiers must be exactly Ctrl. The event is not skipped, so no space is typed.
    if (event.GetKeyCode() == WXK_SPACE && event.GetModifiers() == wxMOD_CONTROL)
    {
        startCompletion(true);
        return;
    }
    event.Skip();
}

void MathScriptPanel::onCharAdded(wxStyledTextEvent& event)
{
    event.Skip();
    const int typed = event.GetKey();
    if (typed == '\n')
        indentNewLine();
    // A closing quote comes here too, but detectContext sees an odd number of quotes before it and
    // no list opens.
    if (!m_editor->isCompletionShown() && (typed == '\'' || typed == '['))
        startCompletion(false);
    updateCallTip();
}

void MathScriptPanel::indentNewLine()
{
    const int line = m_editor->GetCurrentLine();
    if (line == 0)
        return;
    // The new line takes the indentation of the line above, and the caret is then placed behind
    // it.
    const int indent = m_editor->GetLineIndentation(line - 1);
    if (indent <= 0)
        return;
    m_editor->SetLineIndentation(line, indent);
    m_editor->GotoPos(m_editor->GetLineIndentPosition(line));
}

// ---- call tips

void MathScriptPanel::updateCallTip()
{
    if (m_editor->isCompletionShown())
    {
        cancelCallTip();
        return;
    }
    const ulvo::String before = m_editor->GetTextRange(0, m_editor->GetCurrentPos());
    std::size_t i = before.length();
    int nameStart = -1;
    ulvo::String name;
    while (i > 0)
    {
        const wchar_t c = before[--i];
        // Passes over a complete bracket pair, nested ones included. In "f(a, g(b), " the scan
        // jumps over "(b)" and stops at the bracket of f.
        if (c == L')')
        {
            int depth = 1;
            while (i > 0 && depth > 0)
            {
                const wchar_t inner = before[--i];
                depth += inner == L')' ? 1 : inner == L'(' ? -1 : 0;
            }
            continue;
        }
        // Units in square brackets are passed over whole, so round brackets inside them do not
        // count.
        if (c == L']')
        {
            while (i > 0 && before[i - 1] != L'[')
                --i;
            if (i > 0)
                --i;
            continue;
        }
        // An unclosed square bracket means the caret is inside a unit, where no function tip
        // applies.
        if (c == L'[')
            break;
        if (c == L'(')
        {
            std::size_t end = i;
            while (end > 0 && isSpace(before[end - 1]))
                --end;
            std::size_t start = end;
            while (start > 0 && isNameCharacter(before[start - 1]))
                --start;
            // A bracket with no name before it only groups. The search still ends there, so "f((a"
            // shows no tip for f.
            if (start < end)
            {
                nameStart = static_cast<int>(start);
                name = ulvo::String(before, start, end - start);
            }
            break;
        }
    }
    const ulvo::String help = name.empty() ? ulvo::String() : helpText(name);
    if (help.empty())
    {
        cancelCallTip();
        return;
    }
    // Help needs a name, and nameStart is set along with it, so it is not -1 here.
    int position = toBytes(static_cast<std::uint32_t>(nameStart));
    const int line = m_editor->LineFromPosition(position);
    // A name at the very start of a line, except the first, anchors the tip at the start of the
    // line above.
    if (line > 0 && m_editor->PositionFromLine(line) == position)
        position = m_editor->PositionFromLine(line - 1);
    // Typing within the same call leaves the visible tip alone instead of showing it again.
    if (help == m_tipText && position == m_tipPosition && m_editor->isCallTipShown())
        return;
    m_editor->showCallTip(help, position, true);
    m_tipText = help;
    m_tipPosition = position;
}

void MathScriptPanel::onDwellStart(wxStyledTextEvent& event)
{
    const int bytes = event.GetPosition();
    // The editor reports a negative position when the mouse rests away from the text.
    if (bytes < 0)
        return;
    const std::uint32_t position = toCharacters(bytes);
    const ulvo::String text = hoverText(position);
    if (!text.empty())
        m_editor->showCallTip(text, bytes, true);
}

void MathScriptPanel::onDwellEnd(wxStyledTextEvent&)
{
    // This also takes down a tip that updateCallTip put up.
    cancelCallTip();
}

} // namespace ryn
