/*
 * Runs the import of an A2L file from reading to applying, and shows its messages and the source
 * text. The import dialog loads the file into a model shown as a tree, and on OK turns the model's
 * content into a result that is applied to the setup. Messages gathered on the way open a separate
 * list, which shares the message model with the import dialog. Activating a message opens the
 * script dialog of its file, one per path, at the line and column. That dialog colours the text
 * with the small tokenizer at the top.
 */
#include "import_a2ldialogs.h"

#include "a2limport_apply.h"
#include "import_a2lprogress.h"
#include "import_nameconflictdialog.h"

#include "a2l_source.h"
#include "settings_usersettings.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_codeeditor.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include <cctype>

namespace
{

namespace uw = ulvo::gui::wx;

constexpr long kDialogStyle = wxRESIZE_BORDER | wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
constexpr const char* kImportGeometry = "A2LSetupImportDialog/geometry";
constexpr const char* kMessagesGeometry = "A2LMessagesDialog/geometry";
constexpr const char* kMessagesGrid = "A2LMessagesDialog/grid";
// One key for the script dialogs of all paths, so the one destroyed last leaves its geometry for
// the next.
constexpr const char* kScriptGeometry = "A2LScriptDialog/geometry";

// Dots and brackets count as part of a word, so a name such as Foo.Bar[3] is styled as one
// identifier.
bool isWordChar(int c)
{
    return std::isalnum(c) || c == '_' || c == '.' || c == '[' || c == ']';
}

// The end of the run of one style that starts at `pos`, and its style, in the numbers of the
// styled text control's C lexer, whose catalogue Debian's build leaves out.
std::pair<int, int> a2lToken(uw::CodeEditor& e, int pos, int end)
{
    const int c = e.GetCharAt(pos);
    // 0 stands for no next character, so no test below looks past the range.
    const int next = pos + 1 < end ? e.GetCharAt(pos + 1) : 0;
    if (c == '/' && next == '*')
    {
        const int close = e.FindText(pos + 2, end, "*/");
        return {close < 0 ? end : close + 2, wxSTC_C_COMMENT};
    }
    if (c == '/' && next == '/')
        return {e.GetLineEndPosition(e.LineFromPosition(pos)), wxSTC_C_COMMENTLINE};
    if (c == '"')
    {
        int at = pos + 1;
        // A backslash skips the character after it, so \" does not end the string. That step can
        // pass the end, which the std::min below corrects.
        while (at < end && e.GetCharAt(at) != '"')
            at += e.GetCharAt(at) == '\\' ? 2 : 1;
        return {std::min(at + 1, end), at < end ? wxSTC_C_STRING : wxSTC_C_STRINGEOL};
    }
    // A sign belongs to a number only when a digit follows; otherwise it falls through to the
    // operator style at the bottom.
    if (std::isdigit(c) || ((c == '-' || c == '+') && std::isdigit(next)))
    {
        int at = pos + 1;
        // Letters are taken in for forms like 0x1F. In 1.5E-3 the run stops at the minus, and -3
        // follows as a second token of the same number style.
        while (at < end && (std::isalnum(e.GetCharAt(at)) || e.GetCharAt(at) == '.'))
            ++at;
        return {at, wxSTC_C_NUMBER};
    }
    // Reached only after both comment forms have been ruled out. The whole word is compared, so
    // /beginning is no keyword.
    if (c == '/' && std::isalpha(next))
    {
        int at = pos + 1;
        while (at < end && std::isalpha(e.GetCharAt(at)))
            ++at;
        const wxString word = e.GetTextRange(pos, at);
        const bool keyword = word == "/begin" || word == "/end" || word == "/include";
        return {at, keyword ? wxSTC_C_WORD : wxSTC_C_OPERATOR};
    }
    if (isWordChar(c))
    {
        int at = pos + 1;
        while (at < end && isWordChar(e.GetCharAt(at)))
            ++at;
        return {at, wxSTC_C_IDENTIFIER};
    }
    // At least one character is consumed for whatever is left, which keeps the loop in styleA2l
    // moving.
    return {pos + 1, std::isspace(c) ? wxSTC_C_DEFAULT : wxSTC_C_OPERATOR};
}

void styleA2l(uw::CodeEditor& e, int start, int end)
{
    // From the start of the line, so that a token cut by the range is styled whole.
    int pos = e.PositionFromLine(e.LineFromPosition(start));
    e.StartStyling(pos);
    while (pos < end)
    {
        const auto [stop, style] = a2lToken(e, pos, end);
        // SetStyling continues where the last call ended, so the runs must follow each other
        // without a gap from the position given to StartStyling.
        e.SetStyling(stop - pos, style);
        pos = stop;
    }
}

// Called from the destructors of the three dialogs, while their windows still exist.
void saveSettings(const ulvo::SettingsProperties& list)
{
    ulvo::saveSettingsProperties(list);
    UserSettings::instance().save();
}

} // namespace

A2LSetupImportDialog::A2LSetupImportDialog(wxWindow* parent, ryn::LoggerSetupKvt& setup)
    : Dialog(parent, ulvo::translate(L"Import A2L"), kDialogStyle), m_setup(setup),
      m_messages(new A2LMessageModel)
{
    // Connected before any file is read, so that the first message inserted during loading already
    // brings up the list.
    m_messages->rowsInsertedSignal().connect(this,
                                             [this](const ulvo::ModelIndex&, int, int) { showMessages(); });
    m_tree = new uw::TreeGridAuto(this);
    m_sort.setSortPolicy(&m_sortPolicy);
    m_tree->setViewModel(&m_sort);
    uw::AttachHeaderView(*m_tree)->bindSortProxy(m_sort);
    m_tree->setSelectionMode(1);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int spacing = uw::StandardSpacing();
    const unsigned ports = m_setup.canPortCount();
    // With a single port there is nothing to choose and m_portChoice stays null, which
    // selectChannel and selectedChannel check.
    if (ports > 1)
    {
        row->Add(new uw::Label(this, ulvo::translate(L"Import on")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 spacing);
        m_portChoice = new A2LPortChoice(this);
        // Plain channels come first, then the bridges: two ports give CAN 1, CAN 2, CAN 1 bridge,
        // CAN 2 bridge. Labels count from 1, the ids from 0.
        for (std::uint8_t bridge = 0; bridge < 2; ++bridge)
            for (unsigned port = 1; port <= ports; ++port)
                m_portChoice->Append(
                    ulvo::String(ulvo::translate(bridge ? L"CAN %0 XCP/CCP Bridge" : L"CAN %0")).arg(port),
                    A2LImport::CanChannelId::make(static_cast<std::uint8_t>(port - 1), bridge));
        m_portChoice->SetSelection(0);
        row->Add(m_portChoice, 0, wxALIGN_CENTER_VERTICAL);
    }
    row->AddStretchSpacer(1);
    m_okButton = uw::CreateOkButton(this);
    row->Add(m_okButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(uw::CreateCancelButton(this), 0, wxALIGN_CENTER_VERTICAL);
    // Stays off until load has succeeded.
    m_okButton->Enable(false);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_tree, 1, wxEXPAND | wxALL, spacing);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
    // Never narrower than the row of the port choice and the buttons.
    const wxSize size = uw::ScaleSizeForDpi(this, {420, 680});
    const int fitting = column->ComputeFittingWindowSize(this).GetWidth();
    SetMinSize({fitting, -1});
    SetSize(std::max(size.GetWidth(), fitting), size.GetHeight());
    Centre(wxBOTH);
    // Comes after the default size and position, so that a stored geometry takes precedence over
    // them.
    ulvo::loadSettingsProperties({uw::GeometrySetting(kImportGeometry, this)});
}

A2LSetupImportDialog::~A2LSetupImportDialog()
{
    // The tree is a child window and is destroyed by the base class, after the members m_sort and
    // m_model are gone. It must let go of both here.
    m_tree->setModel(nullptr);
    m_tree->setViewModel(nullptr);
    saveSettings({uw::GeometrySetting(kImportGeometry, this)});
}

bool A2LSetupImportDialog::load(const ulvo::String& path)
{
    const bool loaded = loadModel(path);
    m_okButton->Enable(loaded);
    return loaded;
}

bool A2LSetupImportDialog::withProgress(const ulvo::String& message, const std::function<void()>& work)
{
    A2LImportProgress progress(this, message);
    // The callback refers to the local progress window, so it is taken out of the model again
    // before this function returns.
    m_model->setProgress([&progress](double fraction) { progress.tell(fraction); });
    bool finished = true;
    try
    {
        work();
    }
    catch (const ulvo::OperationAbortedException&)
    {
        // An abort is how cancelling arrives from inside the work; it becomes a plain false for
        // the caller.
        finished = false;
    }
    m_model->setProgress({});
    return finished;
}

bool A2LSetupImportDialog::loadModel(const ulvo::String& path)
{
    wxBusyCursor busy;
    // The tree must drop the old model before the next line destroys it.
    m_tree->setModel(nullptr);
    m_model = std::make_unique<A2LImport::Model>(m_messages.get());
    bool loaded = false;
    // The two failures are told apart by withProgress, false on cancel, and loaded, false when the
    // file could not be loaded. Either way the tree stays without a model, though m_model is set.
    if (!withProgress(ulvo::String(ulvo::translate(L"Reading %0...")).arg(ulvo::fs::fileName(path)),
                      [&] { loaded = m_model->load(path); }) ||
        !loaded)
        return false;
    m_tree->setModel(m_model.get());
    // Opens the two upper levels, projects and modules, so that the entries below the modules show
    // at once. The indexes are those of m_model, not of the sorting proxy.
    for (int project = 0; project < m_model->rowCount(); ++project)
    {
        const ulvo::ModelIndex projectIndex = m_model->index(project, 0);
        m_tree->setRootIndexExpanded(projectIndex, true);
        for (int module = 0; module < m_model->rowCount(projectIndex); ++module)
            m_tree->setRootIndexExpanded(m_model->index(module, 0, projectIndex), true);
    }
    return true;
}

void A2LSetupImportDialog::selectChannel(A2LImport::CanChannelId id)
{
    if (m_portChoice != nullptr)
        m_portChoice->selectValue(id);
}

A2LImport::CanChannelId A2LSetupImportDialog::selectedChannel() const
{
    // With one CAN port or none the measurements go to the first port, without bridge.
    if (!m_portChoice || m_portChoice->GetSelection() < 0)
        return A2LImport::CanChannelId::make(0, 0);
    return m_portChoice->value();
}

void A2LSetupImportDialog::accept()
{
    // Nothing has been loaded yet, so there is nothing to import.
    if (!m_model)
        return;
    wxBusyCursor busy;
    // Importing takes two steps: the model first builds this result under the progress window, and
    // only applyA2LImport is given the setup.
    A2LImport::ImportResult result;
    // Cancelled, the dialog stays as it was and the setup unchanged.
    if (!withProgress(ulvo::translate(L"Importing..."), [&] { result = m_model->import(selectedChannel()); }))
        return;
    // The dialog stays open with OK disabled and nothing applied; a later successful load enables
    // the button again.
    if (result.errorsSeen)
    {
        m_okButton->Enable(false);
        return;
    }
    A2LImport::NameConflictResolver resolver(A2LImport::nameConflictDialog(this));
    bool applied = false;
    try
    {
        applied = A2LImport::applyA2LImport(m_setup, result, resolver);
    }
    catch (const ulvo::Exception& error)
    {
        // Refused before the setup changed: the user may uncheck what does not fit and try again.
        uw::msgbox::AppMessageBox(error.message(), ulvo::translate(L"Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    // False without an exception closes the dialog as rejected, whereas an exception leaves it
    // open for another try.
    if (!applied)
    {
        reject();
        return;
    }
    finish(acceptCode());
}

void A2LSetupImportDialog::showMessages()
{
    // The weak reference turns null when the list is closed and destroyed, and the next message
    // makes a new one. Its parent is this dialog's parent, so it can stay open after the import
    // dialog has gone.
    if (!m_messagesDialog)
    {
        m_messagesDialog = new A2LMessagesDialog(GetParent(), m_messages);
        // The messages are this import's, though the dialog belongs to the editor.
        m_messagesDialog->giveKeyboardBackTo(this);
    }
    m_messagesDialog->Show();
}

A2LMessagesDialog::A2LMessagesDialog(wxWindow* parent, const ulvo::RCPtr<A2LMessageModel>& messages)
    : Dialog(parent, ulvo::translate(L"A2L Import Errors/Warnings"), kDialogStyle), m_messages(messages)
{
    setDestroyOnClose(true);
    wxBoxSizer* column =
        m_editor.create(this, uw::GenericModelEditor::kHeader | uw::GenericModelEditor::kPlainGrid);
    uw::AbstractModelGrid& grid = *m_editor.grid();
    // The renderer is kept in the message model, so a list opened again for the same messages
    // reuses it.
    if (!m_messages->renderer)
        m_messages->renderer = new ulvo::ModelTraitsRenderer<A2LMessageModel>(*m_messages);
    m_editor.setCellRenderer(m_messages->renderer);
    m_editor.setModel(m_messages.get());
    grid.setSelectionMode(1);
    // The description takes what the file name and the line leave; a longer one ends in an
    // ellipsis, its whole text in the cell's tool tip.
    grid.setStretchColumn(0);
    grid.enableEllipsis();
    grid.setColWidth(1, static_cast<float>(uw::ScaleForDpi(this, 200u)));
    // The line column is found by its translated header text, not by a fixed position.
    for (int index = 0; index < m_messages->columnCount(); ++index)
        if (m_messages->columnHeaderText(index) == ulvo::translate(L"Line"))
            grid.setColWidth(index, static_cast<float>(uw::ScaleForDpi(this, 80u)));
    grid.activated.connect(this, [this](ulvo::ModelIndex index) { onActivated(index.row()); });

    SetSizer(column);
    SetSize(uw::ScaleSizeForDpi(this, {680, 320}));
    Centre(wxBOTH);
    ulvo::loadSettingsProperties(
        {uw::GeometrySetting(kMessagesGeometry, this), m_editor.stateSetting(kMessagesGrid)});
}

A2LMessagesDialog::~A2LMessagesDialog()
{
    // The grid's state is read while its model is still attached; the model is detached afterwards
    // because the grid window outlives the m_messages member.
    saveSettings({uw::GeometrySetting(kMessagesGeometry, this), m_editor.stateSetting(kMessagesGrid)});
    m_editor.setModel(nullptr);
}

void A2LMessagesDialog::onActivated(int row)
{
    // Ignores an activation that names no existing message.
    if (row < 0 || row >= m_messages->count())
        return;
    const A2LMessage& message = m_messages->element(row);
    A2LScriptDialog* script = A2LScriptDialog::show(GetParent(), ulvo::fromUtf8(message.file.c_str()));
    script->goToLine(message.line - 1);
    script->goToColumn(message.column - 1);
}

// Shared by all script dialogs. Entries of closed dialogs stay in the map as null references, so a
// found path does not yet mean a live dialog.
std::map<ulvo::String, wxWeakRef<A2LScriptDialog>>& A2LScriptDialog::openDialogs()
{
    static std::map<ulvo::String, wxWeakRef<A2LScriptDialog>> dialogs;
    return dialogs;
}

A2LScriptDialog* A2LScriptDialog::show(wxWindow* parent, const ulvo::String& path)
{
    auto found = openDialogs().find(path);
    A2LScriptDialog* dialog = found != openDialogs().end() ? found->second.get() : nullptr;
    if (!dialog)
        dialog = new A2LScriptDialog(parent, path);
    dialog->Show();
    dialog->Raise();
    return dialog;
}

A2LScriptDialog::A2LScriptDialog(wxWindow* parent, const ulvo::String& path)
    : Dialog(parent, path, kDialogStyle), m_path(path)
{
    setDestroyOnClose(true);
    m_editor = new uw::CodeEditor(this, wxID_ANY);
    // Registered by the constructor, so dialogs made without show are found too. The assignment
    // also replaces the dead reference of an earlier dialog.
    openDialogs()[path] = this;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_editor, 1, wxEXPAND);
    SetSizer(column);
    loadText();
    SetSize(uw::ScaleSizeForDpi(this, {600, 800}));
    Centre(wxBOTH);
    ulvo::loadSettingsProperties({uw::GeometrySetting(kScriptGeometry, this)});
    setupStyles();
}

A2LScriptDialog::~A2LScriptDialog()
{
    saveSettings({uw::GeometrySetting(kScriptGeometry, this)});
}

void A2LScriptDialog::loadText()
{
    // Read as the import read it: the same size cap and encoding detection.
    A2L::SourceSet sources;
    const A2L::SourceSet::Opened opened = sources.open(ulvo::toUtf8(m_path));
    // When the file cannot be opened, the dialog still appears, with an empty editor.
    if (opened.source)
        m_editor->SetText(wxString::FromUTF8(
            opened.source->begin(), static_cast<std::size_t>(opened.source->end() - opened.source->begin())));
    // Must follow SetText, since a read-only control ignores changes to its text.
    m_editor->SetReadOnly(true);
}

void A2LScriptDialog::setupStyles()
{
    uw::CodeEditor& e = *m_editor;
    // Copies the default style over all others, so it has to come before the individual fonts and
    // colours.
    e.StyleClearAll();
    // Makes styleA2l supply the styles; the wxSTC_C_ numbers coloured below are those that
    // a2lToken returns.
    e.setContainerLexer(&styleA2l);
    e.StyleSetForeground(wxSTC_STYLE_LINENUMBER, wxColour("DARK GREY"));
    e.StyleSetBackground(wxSTC_STYLE_LINENUMBER, *wxWHITE);
    const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_MODERN));
    for (int style = 0; style <= 38; ++style)
        e.StyleSetFont(style, const_cast<wxFont&>(font));
    const wxColour darkGrey("DARK GREY"), red(255, 0, 0), blue(0, 0, 255), green("FOREST GREEN"),
        grey("GREY");
    for (int style : {wxSTC_STYLE_DEFAULT, wxSTC_STYLE_INDENTGUIDE})
        e.StyleSetForeground(style, darkGrey);
    for (int style : {wxSTC_C_COMMENT, wxSTC_C_COMMENTLINE, wxSTC_C_COMMENTDOC, wxSTC_C_COMMENTLINEDOC})
        e.StyleSetForeground(style, red);
    e.StyleSetForeground(wxSTC_C_NUMBER, wxColour("PURPLE"));
    e.StyleSetForeground(wxSTC_C_WORD, blue);
    e.StyleSetForeground(wxSTC_C_STRING, green);
    e.StyleSetForeground(wxSTC_C_STRINGEOL, green);
    e.StyleSetForeground(wxSTC_C_PREPROCESSOR, grey);
    e.StyleSetForeground(wxSTC_C_OPERATOR, grey);
    e.SetMarginType(2, wxSTC_MARGIN_SYMBOL);
    e.SetMarginMask(2, wxSTC_MASK_FOLDERS);
    e.SetMarginWidth(2, 16);
    e.SetMarginSensitive(2, true);
    e.StyleSetBackground(2, *wxWHITE);
    for (const char* property : {"fold", "fold.compact", "fold.preprocessor"})
        e.SetProperty(property, "1");
    e.SetFoldFlags(20);
    e.SetTabWidth(4);
    e.SetUseTabs(false);
    e.SetTabIndents(true);
    e.SetBackSpaceUnIndents(true);
    e.SetIndent(4);
    e.SetMarginLeft(0);
    e.SetMarginRight(0);
    // Without width, margins 0 and 1 stay hidden, and the symbol margin 2 is the one shown.
    e.SetMarginWidth(0, 0);
    e.SetMarginWidth(1, 0);
    const struct
    {
        int number, symbol;
        wxColour foreground, background;
    } markers[] = {
        {wxSTC_MARKNUM_FOLDER, wxSTC_MARK_DOTDOTDOT, *wxBLACK, *wxBLACK},
        {wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_ARROWDOWN, *wxBLACK, *wxBLACK},
        {wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_EMPTY, *wxBLACK, *wxBLACK},
        {wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_DOTDOTDOT, *wxBLACK, *wxWHITE},
        {wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_ARROWDOWN, *wxBLACK, *wxWHITE},
        {wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_EMPTY, *wxBLACK, *wxBLACK},
        {wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_EMPTY, *wxBLACK, *wxBLACK},
    };
    for (const auto& marker : markers)
        e.MarkerDefine(marker.number, marker.symbol, marker.foreground, marker.background);
    e.SetKeyWords(0, "/begin /include /end");
}

void A2LScriptDialog::goToLine(int line)
{
    m_editor->GotoLine(line);
}

void A2LScriptDialog::goToColumn(int column)
{
    const int line = m_editor->GetCurrentLine();
    // FindColumn stays within the line: a column past its end puts the caret at the line's end.
    m_editor->GotoPos(m_editor->FindColumn(line, column));
}
