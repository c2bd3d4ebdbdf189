/*
 * Lets the user edit one MathScriptable through a dialog that works on its own copy of the values.
 * setTarget registers the editor for its target in MathEditorRegistry and copies the target's
 * values into the controls through the public setters. User edits raise m_modified through
 * onFieldEdited, which m_loading silences while a setter fills a field. Apply and OK share
 * runApply, which checks the script, writes the target in writeTarget and then raises applied. The
 * channel field pointers stay null without kChannelFields, so code that touches them tests the
 * flag or the pointer first. Closing runs through onClose, where m_closing tells a decided close
 * from a new one.
 */
#include "maths_matheditor.h"

#include "maths_scriptpanel.h"

#include "log_datasourcehost.h"
#include "views_unitselector.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_iconsourcetext.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_standarditemgrid.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_toolbarart.h"

#include <wx/sizer.h>

#include <cmath>

namespace ryn
{

namespace uw = ulvo::gui::wx;

namespace
{

constexpr long kEditorStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER;

} // namespace

// ---- registry

MathEditorRegistry& MathEditorRegistry::instance()
{
    // Created on the first call and shared by every editor, so that findEditor sees them whoever
    // opened them.
    static MathEditorRegistry registry;
    return registry;
}

MathEditor* MathEditorRegistry::find(const MathScriptable* target) const
{
    const auto entry = m_editors.find(target);
    // Null has two causes: no entry for the target, or an entry whose guarded pointer was cleared
    // because its editor is gone.
    return entry == m_editors.end() ? nullptr : entry->second.get();
}

void MathEditorRegistry::bind(const MathScriptable* target, MathEditor* editor)
{
    // A second editor bound to the same target replaces the first one's entry. This is why unbind
    // compares the editor before it erases.
    m_editors[target] = editor;
}

void MathEditorRegistry::unbind(const MathScriptable* target, const MathEditor* editor)
{
    const auto entry = m_editors.find(target);
    // Entries of dead editors are removed too. If A was bound to a target and B took the entry
    // over, A's later unbind finds B there and leaves it alone.
    if (entry != m_editors.end() && (!entry->second.get() || entry->second.get() == editor))
        m_editors.erase(entry);
}

void InsertOperator::operator()() const
{
    editor->insertOperator(text);
}

// ---- construction

MathEditor::MathEditor(wxWindow* parent, const ulvo::String& title, MathScriptable* target, int flags)
    : Dialog(parent, title, kEditorStyle, L"MathEditor"), m_flags(flags), m_checkTimer(this)
{
    setDestroyOnClose(true);
    // The order of the build steps matters: the panel is the parent of what follows, and
    // layoutControls places controls that the build methods must already have created.
    m_topPanel = new uw::Panel(this, 0L);
    if (m_flags & kChannelFields)
        buildChannelFields();
    buildToolBar();
    buildPanes();
    layoutControls();
    SetSize(uw::ScaleSizeForDpi(this, wxSize(600, 400)));
    SetMinSize(uw::ScaleSizeForDpi(this, wxSize(550, 200)));
    m_mainSplitter->setPaneSizes(static_cast<int>(uw::ScaleForDpi(this, 100u)), -1);
    m_errorsSplitter->setPaneSizes(-1, static_cast<int>(uw::ScaleForDpi(this, 40u)));
    // The target fills the fields before connectControls runs, so the handlers connected there do
    // not see this first filling.
    setTarget(target);
    connectControls();
    // The position of each entry is its Category value, from kChannels at 0 to kUnits at 3.
    // Reordering one means reordering the other.
    for (const wchar_t* entry : {L"Channels", L"Constants", L"Functions", L"Units"})
        m_category->Append(ulvo::translate(entry));
    m_category->SetSelection(kChannels);
    refreshReferenceList();
    m_scriptPanel->infoChanged.connect(this, [this] { refreshReferenceList(); });
    m_scriptPanel->editor().SetFocus();
    // Without a target no setter has run, so the enabled states are matched to the check boxes
    // here.
    onCheckBoxToggled();
    // The settings are collected after the default sizes are set, so that loading them replaces
    // the defaults. Without a running App they are neither loaded here nor saved in the
    // destructor.
    m_settings.push_back(uw::GeometrySetting(L"MathEditor/geometry", this));
    m_settings.push_back(m_mainSplitter->stateSetting(L"MathEditor/splitter/main"));
    m_settings.push_back(m_errorsSplitter->stateSetting(L"MathEditor/splitter/errors"));
    if (uw::App::current())
        ulvo::loadSettingsProperties(m_settings);
}

MathEditor::~MathEditor()
{
    // No check may fire while the editor is being taken apart.
    m_checkTimer.Stop();
    // Saved first, while the window and both splitters that the settings describe still exist.
    if (uw::App::current())
        ulvo::saveSettingsProperties(m_settings);
    if (MathScriptable* old = m_target.get())
    {
        // The connected lambdas hold this editor's address, so a target that outlives the editor
        // must not keep them.
        old->destroyed.disconnectReceiver(this);
        old->closeRequested.disconnectReceiver(this);
        MathEditorRegistry::instance().unbind(old, this);
    }
    uw::ActionHandler::instance().unregisterToolBar(m_toolBar);
    // The grid is a child window, which the base class destroys after this class's members.
    // Without detaching, it would still point to a destroyed m_sortProxy.
    m_listGrid->setModel(nullptr);
    // The reference models are declared after the proxy and so are destroyed before it. The proxy
    // lets go of its source while that still exists.
    m_sortProxy.setSourceModel(nullptr);
}

void MathEditor::buildChannelFields()
{
    m_nameEdit = new uw::TextEdit(m_topPanel, ulvo::String());
    m_nameEdit->SetHint(ulvo::translate(L"Name"));
    m_unitSelector = new UnitSelector(m_topPanel, 0, ulvo::units::UnitID());
    // A unit cut short in the field ("Metres / Seco") tells too little.
    m_unitSelector->fitLongestChoice(static_cast<int>(uw::ScaleForDpi(this, 128u)));
    m_resampleBox = new uw::CheckBox(m_topPanel, ulvo::translate(L"Resample"));
    m_resampleBox->SetToolTip(ulvo::translate(
        L"Enables resampling on this maths channel.\nAll source channels will be resampled to the given "
        L"rate.\nUseful if you have a variable rate channel and want to \napply discrete-time functions to "
        L"it (e.g. filter_lp)."));
    // The rate is a period, not a frequency: the initial 10 ms per sample means 100 samples per
    // second.
    m_rateEdit = new uw::DoubleEdit(m_topPanel, 10.0, wxTE_RIGHT);
    m_rateEdit->SetMinSize(wxSize(static_cast<int>(uw::ScaleForDpi(this, 60u)), -1));
    m_rateEdit->SetToolTip(ulvo::translate(L"Resampling rate, in milliseconds per sample.\nFractional values "
                                           L"are accepted,\nwith a maximum of 1 microsecond precision."));
    m_msLabel = new uw::Label(m_topPanel, ulvo::translate(L"ms"));
    m_autoScaleBox = new uw::CheckBox(m_topPanel, ulvo::translate(L"Auto Scale"));
    // Automatic scaling is the initial state, in which onCheckBoxToggled disables the Min and Max
    // fields.
    m_autoScaleBox->SetValue(true);
    m_minLabel = new uw::Label(m_topPanel, ulvo::translate(L"Min"));
    m_minEdit = new uw::DoubleEdit(m_topPanel, 0.0);
    m_maxLabel = new uw::Label(m_topPanel, ulvo::translate(L"Max"));
    m_maxEdit = new uw::DoubleEdit(m_topPanel, 1.0);
    m_formatLabel = new uw::Label(m_topPanel, ulvo::translate(L"Format"));
    m_formatEdit = new uw::TextEdit(m_topPanel, ulvo::String());
    // The three share what the row leaves, so the dialog opens at its design width.
    for (wxWindow* edit : {static_cast<wxWindow*>(m_minEdit), static_cast<wxWindow*>(m_maxEdit),
                           static_cast<wxWindow*>(m_formatEdit)})
        edit->SetMinSize(wxSize(static_cast<int>(uw::ScaleForDpi(this, 48u)), -1));
}

void MathEditor::buildToolBar()
{
    m_toolBar = new uw::AuiToolBar(m_topPanel);
    m_toolBar->SetMinSize(wxSize(-1, 24));
    // The first text of each row goes into the script as it stands and is drawn as the icon; the
    // second is the label, translated when the tool is added.
    static const wchar_t* const kOperators[][2] = {
        {L"+", L"Plus"},
        {L"-", L"Minus"},
        {L"/", L"Divide"},
        {L"*", L"Multiply"},
        {L"**", L"Exponentiate"},
        {L"%", L"Modulo"},
        {L"<", L"Less Than"},
        {L"<=", L"Less Than Or Equal"},
        {L">", L"Greater Than"},
        {L">=", L"Greater Than Or Equal"},
        {L"==", L"Equal"},
        {L"!=", L"Not Equal"},
        {L"<<", L"Bit Shift Left"},
        {L">>", L"Bit Shift Right"},
        {L"&", L"Bitwise AND"},
        {L"|", L"Bitwise OR"},
        {L"^", L"Bitwise XOR"},
        {L"&&", L"Logical AND"},
        {L"||", L"Logical OR"},
    };
    for (const auto& entry : kOperators)
        addOperatorTool(entry[0], ulvo::translate(entry[1]));
    // wxAuiToolBar lays its tools out in Realize, so this has to follow the last one added.
    m_toolBar->Realize();
}

void MathEditor::addOperatorTool(const ulvo::String& text, const ulvo::String& label)
{
    const uw::Icon icon(std::make_shared<uw::IconSourceText>(text, wxSize(20, 20), 15));
    auto action = std::make_unique<uw::Action>();
    action->define(this, label, ulvo::String(), icon);
    // InsertOperator carries its own text, so the connection does not depend on this method's
    // parameters after it returns.
    action->activated.connect(this, InsertOperator{this, text});
    action->addToToolBar(*m_toolBar);
    // The vector keeps the action alive as long as the editor; left in the local pointer, it would
    // be destroyed on return.
    m_operatorActions.push_back(std::move(action));
}

void MathEditor::buildPanes()
{
    // The windows nest as they will be laid out: the main splitter holds the reference list and
    // the script side, and the script side holds the second splitter, with script and errors, and
    // the buttons. Each parent has to be created before its children and deletes them, so no
    // pointer here is deleted by hand.
    m_mainSplitter = new uw::Splitter(m_topPanel);
    m_scriptSide = new uw::Panel(m_mainSplitter, 0L);
    m_errorsSplitter = new uw::Splitter(m_scriptSide);
    m_listPanel = new uw::Panel(m_mainSplitter, 0L);
    m_scriptPanel = new MathScriptPanel(m_errorsSplitter);
    m_errorList = new uw::StandardItemGrid(m_errorsSplitter);
    m_errorList->SetMinSize(uw::ScaleSizeForDpi(this, wxSize(100, 32)));
    m_okButton = uw::CreateOkButton(m_scriptSide);
    m_cancelButton = uw::CreateCancelButton(m_scriptSide);
    m_applyButton =
        new uw::Button(m_scriptSide, uw::ThemedPngIcon(L"formula.png"), ulvo::translate(L"&Apply"));
    m_category = new uw::ComboBox(m_listPanel, wxCB_READONLY);
    m_listGrid = new uw::ModelGridAuto(m_listPanel);
    m_insertButton =
        new uw::Button(m_listPanel, uw::ThemedPngIcon(L"insert-row.png"), ulvo::translate(L"&Insert"));
    // The controller is not a child window, so the editor owns it through a unique_ptr.
    m_find = std::make_unique<uw::GridKbdFindController>();
    m_find->attach(m_listGrid);
    // The grid keeps this proxy as its model until the destructor detaches it.
    m_listGrid->setModel(&m_sortProxy);
}

// Called only with kChannelFields, since the controls it places are null otherwise. The sizer it
// returns belongs to the one the caller adds it to.
wxSizer* MathEditor::channelFieldsSizer()
{
    const int spacing = uw::StandardSpacing();
    const auto centred = wxALIGN_CENTER_VERTICAL;
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(m_nameEdit, 1, centred);
    first->AddSpacer(spacing);
    first->Add(m_unitSelector, 0, centred);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(m_resampleBox, 0, centred);
    second->AddSpacer(spacing);
    second->Add(m_rateEdit, 1, centred);
    second->AddSpacer(spacing / 2);
    second->Add(m_msLabel, 0, centred);
    second->AddSpacer(spacing * 2);
    second->Add(m_autoScaleBox, 0, centred);
    // Each label stays next to its own field. The fields have proportion 1, as the rate field has,
    // so these four take up the spare width of the row while labels and check boxes keep theirs.
    for (auto [label, edit] : {std::pair<wxWindow*, wxWindow*>{m_minLabel, m_minEdit},
                               {m_maxLabel, m_maxEdit},
                               {m_formatLabel, m_formatEdit}})
    {
        second->AddSpacer(spacing);
        second->Add(label, 0, centred);
        second->AddSpacer(spacing / 2);
        second->Add(edit, 1, centred);
    }
    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(first, 0, wxEXPAND);
    fields->AddSpacer(spacing);
    fields->Add(second, 0, wxEXPAND);
    return fields;
}

void MathEditor::layoutControls()
{
    const int spacing = uw::StandardSpacing();
    auto* list = new wxBoxSizer(wxVERTICAL);
    list->Add(m_category, 0, wxEXPAND);
    list->AddSpacer(spacing);
    list->Add(m_listGrid, 1, wxEXPAND);
    list->AddSpacer(spacing);
    list->Add(m_insertButton, 0, wxEXPAND);
    m_listPanel->SetSizer(list);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The stretching spacer takes the free width and pushes Apply, OK and Cancel to the right
    // edge.
    buttons->AddStretchSpacer(1);
    for (wxWindow* button : {static_cast<wxWindow*>(m_applyButton), static_cast<wxWindow*>(m_okButton),
                             static_cast<wxWindow*>(m_cancelButton)})
    {
        buttons->AddSpacer(spacing);
        buttons->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* script = new wxBoxSizer(wxVERTICAL);
    script->Add(m_errorsSplitter, 1, wxEXPAND);
    script->AddSpacer(spacing);
    script->Add(buttons, 0, wxEXPAND);
    m_scriptSide->SetSizer(script);

    // The splitters get their panes here, after both panes of each exist.
    m_errorsSplitter->split(m_scriptPanel, m_errorList, false);
    m_mainSplitter->split(m_listPanel, m_scriptSide, true);

    auto* top = new wxBoxSizer(wxVERTICAL);
    if (m_flags & kChannelFields)
    {
        top->Add(channelFieldsSizer(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
        top->AddSpacer(spacing);
    }
    top->Add(m_toolBar, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    top->AddSpacer(spacing);
    top->Add(m_mainSplitter, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    m_topPanel->SetSizer(top);
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(m_topPanel, 1, wxEXPAND);
    SetSizer(whole);
}

void MathEditor::connectControls()
{
    m_applyButton->clicked.connect(this, [this] { apply(); });
    m_scriptPanel->textChanged.connect(this, [this] { onScriptChanged(); });
    // Bound to the id of m_checkTimer, so the events of another timer do not start a check.
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { checkScript(); }, m_checkTimer.GetId());
    m_errorList->doubleClicked.connect(this,
                                       [this](ulvo::ModelIndex index)
                                       {
                                           // A double click may hit no item; the handler then gets
                                           // an empty text instead of a null access.
                                           const ulvo::StandardModelItem* item = m_errorList->itemAt(index);
                                           onErrorDoubleClicked(item ? item->text() : ulvo::String());
                                       });
    m_category->indexChanged.connect(this, [this] { refreshReferenceList(); });
    m_insertButton->clicked.connect(this, [this] { insertSelectedReference(); });
    m_listGrid->activated.connect(this, [this] { insertSelectedReference(); });
    // The controls connected below do not exist in a script-only editor, so connections needed in
    // both forms belong above this line.
    if (!(m_flags & kChannelFields))
        return;
    // A click has two effects: the dependent fields are enabled or disabled, and the editor counts
    // as modified.
    m_autoScaleBox->clicked.connect(this, [this] { onCheckBoxToggled(), onFieldEdited(); });
    m_resampleBox->clicked.connect(this, [this] { onCheckBoxToggled(), onFieldEdited(); });
    m_unitSelector->unitChanged.connect(this, [this] { onFieldEdited(); });
    for (wxWindow* edit : {static_cast<wxWindow*>(m_nameEdit), static_cast<wxWindow*>(m_formatEdit),
                           static_cast<wxWindow*>(m_minEdit), static_cast<wxWindow*>(m_maxEdit),
                           static_cast<wxWindow*>(m_rateEdit)})
        edit->Bind(wxEVT_TEXT,
                   [this](wxCommandEvent& event)
                   {
                       // Skip lets the text event go on to the control's own handling, which would
                       // otherwise end here.
                       event.Skip();
                       onFieldEdited();
                   });
}

void MathEditor::onFieldEdited()
{
    if (!m_loading)
        m_modified = true;
}

void MathEditor::onCheckBoxToggled()
{
    if (!(m_flags & kChannelFields))
        return;
    // Min and Max can be edited only while automatic scaling is off, and the rate only while
    // resampling is on. A disabled field keeps its value, and writeTarget still writes it.
    const bool fixedRange = !m_autoScaleBox->GetValue();
    for (wxWindow* window : {static_cast<wxWindow*>(m_minLabel), static_cast<wxWindow*>(m_maxLabel),
                             static_cast<wxWindow*>(m_minEdit), static_cast<wxWindow*>(m_maxEdit)})
        window->Enable(fixedRange);
    m_rateEdit->Enable(m_resampleBox->GetValue());
}

MathEditor* MathEditor::findEditor(const MathScriptable* target)
{
    return MathEditorRegistry::instance().find(target);
}

// ---- target

void MathEditor::setTarget(MathScriptable* target)
{
    MathEditorRegistry& registry = MathEditorRegistry::instance();
    // The old target is let go completely first. Otherwise its destruction or close request would
    // later close an editor that already shows another target.
    if (MathScriptable* old = m_target.get())
    {
        old->destroyed.disconnectReceiver(this);
        old->closeRequested.disconnectReceiver(this);
        registry.unbind(old, this);
    }
    m_target = target;
    // A null target leaves the fields as they are; the editor is merely bound to nothing.
    if (!target)
        return;
    registry.bind(target, this);
    target->destroyed.connect(this,
                              [this, target]
                              {
                                  // The captured pointer serves only as the key of the registry
                                  // entry; the dying target is not accessed through it. Entry and
                                  // m_target are cleared before the window closes, so nothing on
                                  // the way finds the old target.
                                  MathEditorRegistry::instance().unbind(target, this);
                                  m_target = nullptr;
                                  onTargetDestroyed();
                              });
    target->closeRequested.connect(this, [this] { closeByForce(); });
    // Without the channel fields the setters after this one return at once, so the same sequence
    // serves both forms of the editor.
    setScript(target->script());
    setName(target->name());
    setUnits(target->units());
    const auto [minimum, maximum] = target->range();
    setRange(minimum, maximum);
    setAutoScale(target->autoScale());
    setResample(target->resample(), target->resampleRate());
    setFormat(target->format());
}

void MathEditor::onTargetDestroyed()
{
    // With the target gone there is nothing left to write to, so unsaved edits are dropped without
    // a question.
    closeByForce();
}

void MathEditor::closeByForce()
{
    m_checkTimer.Stop();
    // A forced close cannot be vetoed, so onClose skips its question and goes straight to Destroy.
    Close(true);
}

void MathEditor::setMathInfoProvider(MathInfoProvider* provider)
{
    m_scriptPanel->setInfoProvider(provider);
    // Read after the provider is set, so that the unit system is the new context's. Both the info
    // and the selector may be null.
    const MathInfo* info = m_scriptPanel->mathInfo().get();
    if (m_unitSelector && info && info->unitSystem)
        m_unitSelector->setUnitSystem(*info->unitSystem);
    // The names offered and the errors found depend on the context, so both are renewed even
    // though the script is the same.
    refreshReferenceList();
    checkScript();
}

// ---- fields

void MathEditor::setScript(const ulvo::String& text)
{
    // Setting the text already shown leaves the modified flag as it was.
    if (m_scriptPanel->text() == text)
        return;
    m_scriptPanel->setText(text);
    m_modified = true;
}

void MathEditor::setName(const ulvo::String& text)
{
    if (!m_nameEdit || m_nameEdit->GetValue() == text)
        return;
    // The previous state is kept and put back rather than cleared, so a setter called during
    // another loading phase does not end it early. The flag quiets only the change events; the
    // setter marks the editor modified itself.
    const bool loading = std::exchange(m_loading, true);
    m_nameEdit->ChangeValue(text);
    m_loading = loading;
    m_modified = true;
}

void MathEditor::setUnits(const ulvo::units::UnitID& units)
{
    if (!m_unitSelector || m_unitSelector->unit() == units)
        return;
    const bool loading = std::exchange(m_loading, true);
    m_unitSelector->setUnit(units);
    m_loading = loading;
    m_modified = true;
}

void MathEditor::setRange(double minimum, double maximum)
{
    if (!m_minEdit)
        return;
    const bool loading = std::exchange(m_loading, true);
    // The ends are stored as given, even when reversed; range() orders them on reading. SetValue
    // may report a text change, which m_loading keeps from counting as a user edit.
    m_minEdit->SetValue(minimum);
    m_maxEdit->SetValue(maximum);
    m_loading = loading;
    m_modified = true;
}

void MathEditor::setAutoScale(bool autoScale)
{
    if (!m_autoScaleBox || m_autoScaleBox->GetValue() == autoScale)
        return;
    m_autoScaleBox->SetValue(autoScale);
    // Called directly, because the handler is otherwise run by a click and the Min and Max fields
    // have to follow this change too.
    onCheckBoxToggled();
    m_modified = true;
}

void MathEditor::setResample(bool resample, double rate)
{
    if (!m_resampleBox)
        return;
    const bool loading = std::exchange(m_loading, true);
    m_resampleBox->SetValue(resample);
    m_rateEdit->SetValue(rate);
    m_loading = loading;
    onCheckBoxToggled();
}

void MathEditor::setFormat(const ulvo::String& text)
{
    if (!m_formatEdit)
        return;
    const bool loading = std::exchange(m_loading, true);
    m_formatEdit->ChangeValue(text);
    m_loading = loading;
    m_modified = true;
}

ulvo::String MathEditor::script() const
{
    return m_scriptPanel->text();
}

ulvo::String MathEditor::name() const
{
    // A script-only editor has no such field and returns an empty name; the other getters likewise
    // have a neutral result.
    return m_nameEdit ? ulvo::String(m_nameEdit->GetValue()) : ulvo::String();
}

ulvo::String MathEditor::format() const
{
    return m_formatEdit ? ulvo::String(m_formatEdit->GetValue()) : ulvo::String();
}

ulvo::units::UnitID MathEditor::units() const
{
    return m_unitSelector ? m_unitSelector->unit() : ulvo::units::UnitID();
}

std::pair<double, double> MathEditor::range() const
{
    if (!m_minEdit)
        return {0.0, 0.0};
    const double a = m_minEdit->GetValue();
    const double b = m_maxEdit->GetValue();
    // A Min of 10 with a Max of 2 gives {2, 10}. The fields themselves are not changed.
    return b < a ? std::pair{b, a} : std::pair{a, b};
}

bool MathEditor::isAutoScale() const
{
    return m_autoScaleBox && m_autoScaleBox->GetValue();
}

bool MathEditor::isResample() const
{
    return m_resampleBox && m_resampleBox->GetValue();
}

double MathEditor::resampleRate() const
{
    return m_rateEdit ? m_rateEdit->GetValue() : 0.0;
}

// ---- apply and closing

void MathEditor::apply()
{
    // The result is not needed here: whether the apply succeeds or the user declines, this method
    // does not close the dialog. accept() is the caller that depends on it.
    runApply();
}

bool MathEditor::runApply()
{
    // The check is run at once rather than left to the timer, so the error list matches the script
    // that is about to be written.
    checkScript();
    // Errors do not block applying: Yes is the default answer. Anything else returns before the
    // target is touched, and m_modified stays as it was.
    if (m_errorList->itemModel().rowCount() > 0 &&
        uw::msgbox::AppMessageBox(ulvo::translate(L"There are script errors, continue anyway?"),
                                  wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION, this) != wxID_YES)
        return false;
    if (!writeTarget())
        return false;
    // Cleared before the signal so that listeners see an unmodified editor, and again after it
    // because a listener may call setters that raise the flag.
    m_modified = false;
    applied();
    m_modified = false;
    return true;
}

// False when the target died while it was being written.
bool MathEditor::writeTarget()
{
    MathScriptable* target = m_target.get();
    // Having no target counts as success, so applied is still raised and its listeners can read
    // the values from the editor.
    if (!target)
        return true;
    // A setter of the target may set off code that destroys it, so the raw pointer is not relied
    // on after the first call.
    const ulvo::GuardedPtr<MathScriptable> alive(target);
    // Ends the change bracket on every way out, early returns and exceptions included, but only if
    // the target still lives. It refers to the guard declared before it, which therefore outlives
    // it.
    struct Bracket
    {
        const ulvo::GuardedPtr<MathScriptable>& target;
        ~Bracket()
        {
            if (MathScriptable* live = target.get())
                live->endChanges();
        }
    };
    target->beginChanges();
    const Bracket bracket{alive};
    const auto [minimum, maximum] = range();
    // Each write is a step of its own so that the loop can test the target between two of them.
    // The script has to stay last, at index 6, where a script-only editor starts.
    const std::function<void(MathScriptable&)> steps[] = {
        [&](MathScriptable& t) { t.setName(name()); },
        [&](MathScriptable& t) { t.setUnits(units()); },
        [&](MathScriptable& t) { t.setRange(minimum, maximum); },
        [&](MathScriptable& t) { t.setAutoScale(isAutoScale()); },
        [&](MathScriptable& t) { t.setFormat(format()); },
        [&](MathScriptable& t) { t.setResample(isResample(), resampleRate()); },
        [&](MathScriptable& t) { t.setScript(script()); },
    };
    // A script-only editor writes the script alone.
    const std::size_t first = (m_flags & kChannelFields) ? 0 : 6;
    for (std::size_t i = first; i < std::size(steps); ++i)
    {
        // Fetched anew for every step, since the step before may have destroyed the target.
        MathScriptable* live = alive.get();
        if (!live)
            return false;
        steps[i](*live);
    }
    // Tested once more, because no loop pass follows the last step to notice a target that died in
    // it.
    return alive.get() != nullptr;
}

void MathEditor::accept()
{
    // The question box and the listeners of applied run foreign code that may destroy this editor,
    // so the guard is tested before a member is touched again.
    const ulvo::GuardedPtr<MathEditor> self(this);
    if (!runApply() || !self)
        return;
    // Set before finish, so that a close caused by hiding the dialog returns at once in onClose.
    m_closing = true;
    finish(wxID_OK);
}

void MathEditor::reject()
{
    // Cancel drops the changes without asking, unlike Escape and the close box, which go through
    // the question in onClose.
    m_closing = true;
    finish(wxID_CANCEL);
}

bool MathEditor::Destroy()
{
    m_closing = true;
    // wxWidgets deletes a top-level window with a delay, so a running timer could still start a
    // check after this call.
    m_checkTimer.Stop();
    return Dialog::Destroy();
}

// The first Escape takes a pop-up of the script away; without one it closes as the window's
// close box does, asking first when there are changes.
bool MathEditor::onEscape()
{
    uw::CodeEditor& script = m_scriptPanel->editor();
    // Either pop-up is enough to use up the key press, and both are cancelled together, so one
    // Escape never leaves one of them behind.
    if (script.isCompletionShown() || script.isCallTipShown())
    {
        m_scriptPanel->cancelCompletion();
        m_scriptPanel->cancelCallTip();
        return true;
    }
    // Not forced, so onClose can still ask and veto.
    Close(false);
    return true;
}

// Hiding a dialog that destroys itself closes it again; only the first close decides.
void MathEditor::onClose(wxCloseEvent& event)
{
    if (m_closing)
        return;
    // CanVeto is tested first, so a forced close never shows the question. No is the default
    // answer, so an accidental Enter keeps the changes.
    if (event.CanVeto() && m_modified &&
        uw::msgbox::AppMessageBox(ulvo::translate(L"Lose changes to maths channel?"),
                                  wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxID_YES)
    {
        // The veto tells the caller of Close that the window stays; without it the close would
        // count as accepted.
        event.Veto();
        return;
    }
    Destroy();
}

} // namespace ryn
