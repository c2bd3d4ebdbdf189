#include "views_unitselector.h"

#include "views_unitselectordialog.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_model.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <memory>

namespace ryn
{

namespace
{

bool unitStartsWithNoCase(const ulvo::String& text, const ulvo::String& prefix)
{
    return text.length() >= prefix.length() && ulvo::compareNoCase(text.Left(prefix.length()), prefix) == 0;
}

} // namespace

ulvo::String describeUnit(const ulvo::units::UnitQuantity* quantity, const ulvo::units::UnitDefinition* unit)
{
    if (!unit)
        return {};
    // A quantity of the user's own may have no name but its id.
    const ulvo::String quantityName = quantity == nullptr      ? ulvo::String()
                                      : quantity->name.empty() ? quantity->id
                                                               : quantity->name;
    return quantityName.empty() ? unit->shownText()
                                : ulvo::String("%0 (%1)").arg(unit->shownText()).arg(quantityName);
}

UnitSelector::UnitSelector(wxWindow* parent, long style, const ulvo::units::UnitID& unit)
    : ButtonEdit(parent, ulvo::String(), L"...", style), m_unit(unit),
      m_dialogTitle(ulvo::translate(L"Select Units"))
{
    m_button->clicked.connect(this, [this] { showDialog(); });
    m_completion = std::make_unique<ulvo::gui::wx::AutoCompleteHandler>(m_edit, this);
    // An empty text offers every unit.
    m_completion->setMatchMode(ulvo::CompletionList::kContainingOrAll);
    m_completion->setMatchFunction([this](const ulvo::String& typed, const ulvo::ModelIndex& item)
                                   { return matches(typed, item.row()); });
    m_completion->setExactFunction([this](const ulvo::String& typed, const ulvo::ModelIndex& item)
                                   { return isNamedBy(typed, item.row()); });
    m_completion->completionChosen.connect(this,
                                           [this](ulvo::ModelIndex index) { onCompletionChosen(index); });
    m_edit->textEdited.connect(this, [this](const ulvo::String& text) { onTextEdited(text); });
    m_edit->valueChanged.connect(this, [this](const ulvo::String& text) { onCommitted(text); });
    m_edit->Bind(wxEVT_KEY_DOWN, &UnitSelector::onKey, this);
    Bind(wxEVT_CHAR, &UnitSelector::onCharHandedOn, this);
    Bind(wxEVT_SIZE, &UnitSelector::onLayout, this);
    m_topLevel = wxGetTopLevelParent(this);
    if (m_topLevel)
        m_topLevel->Bind(wxEVT_SIZE, &UnitSelector::onLayout, this);
    Bind(wxEVT_NAVIGATION_KEY, &UnitSelector::onNavigationKey, this);
    // The toolkit styles the edit's padding only once it is realized: measured before, the text
    // would come out a few pixels short.
    m_edit->Bind(wxEVT_CREATE,
                 [this](wxWindowCreateEvent& event)
                 {
                     event.Skip();
                     if (event.GetWindow() == m_edit)
                         applyLongestChoiceFit();
                 });
    rebuildCompletions();
    showUnit(unit);
    // Without a border it stands in a grid cell and takes the cell's width: a wider minimum would
    // have the window lay itself out again, which closes the list of units.
    if ((style & wxBORDER_MASK) != wxBORDER_NONE)
        SetMinSize({static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 200)), -1});
}

UnitSelector::~UnitSelector()
{
    if (m_topLevel)
        m_topLevel->Unbind(wxEVT_SIZE, &UnitSelector::onLayout, this);
    m_completion->setModel(nullptr);
}

void UnitSelector::setUnitSystem(const ulvo::units::UnitSystem& system)
{
    takeUnitSystem(system);
    rebuildCompletions();
}

void UnitSelector::setUnitSystemProvider(IUnitSystemProvider* provider)
{
    m_provider = provider;
    if (provider)
        if (const std::shared_ptr<ulvo::units::UnitSystem> system = provider->getUnitSystem())
        {
            takeUnitSystem(*system);
            m_sharedSystem = system;
        }
    rebuildCompletions();
}

void UnitSelector::takeUnitSystem(const ulvo::units::UnitSystem& system)
{
    // The completion rows point into the copy being replaced.
    m_completion->setModel(nullptr);
    m_completions.clear();
    m_system = system;
    m_sharedSystem.reset();
}

void UnitSelector::rebuildCompletions()
{
    m_completion->setModel(nullptr);
    m_completions.clear();
    m_completions.append(UnitsAutoCompleteModelItem{});
    const ulvo::units::UnitsModel& units = m_system.effective();
    for (int q = 0; q < units.quantityCount(); ++q)
    {
        const ulvo::units::UnitQuantity& quantity = units.quantityAt(q);
        if (!m_quantityFilter.empty() && quantity.id != m_quantityFilter)
            continue;
        for (const ulvo::units::UnitDefinition& unit : quantity.units)
            m_completions.append(UnitsAutoCompleteModelItem{&quantity, &unit});
    }
    m_completion->setModel(&m_completions);
    m_completionWidthSet = false;
    applyLongestChoiceFit();
}

void UnitSelector::fitLongestChoice(int least)
{
    m_fitLeast = least;
    applyLongestChoiceFit();
}

void UnitSelector::applyLongestChoiceFit()
{
    if (m_fitLeast < 0)
        return;
    int widest = 0;
    for (int row = 0; row < m_completions.count(); ++row)
        if (const ulvo::units::UnitDefinition* unit = m_completions.element(row).unit)
            widest = std::max(widest, m_edit->GetTextExtent(unit->shownText()).x);
    const int fitting = m_edit->GetSizeFromTextSize(widest).x + m_button->GetMinSize().x;
    const wxSize least(std::max(m_fitLeast, fitting), -1);
    if (least == GetMinSize())
        return;
    SetMinSize(least);
    if (wxWindow* parent = GetParent())
        parent->Layout();
}

bool UnitSelector::matches(const ulvo::String& typed, int row) const
{
    if (row < 0 || row >= m_completions.count())
        return false;
    const UnitsAutoCompleteModelItem& item = m_completions.element(row);
    if (!item.unit || typed.empty())
        return true;
    // What the user sees of a unit, never its identifier.
    const ulvo::units::UnitDefinition& unit = *item.unit;
    if (unitStartsWithNoCase(unit.longName, typed) || unitStartsWithNoCase(unit.displayUnit, typed))
        return true;
    return std::any_of(unit.aliases.begin(), unit.aliases.end(),
                       [&](const ulvo::String& alias) { return unitStartsWithNoCase(alias, typed); });
}

// The unit that committing the text chooses: its symbol, an alias, its name or its long name.
const ulvo::units::UnitDefinition* UnitSelector::unitNamedBy(const ulvo::String& text) const
{
    return text.empty() ? nullptr : m_system.lookupUnit(ulvo::units::UnitID(text));
}

bool UnitSelector::isNamedBy(const ulvo::String& typed, int row) const
{
    const ulvo::units::UnitDefinition* named = unitNamedBy(typed);
    return named && row >= 0 && row < m_completions.count() && m_completions.element(row).unit &&
           m_completions.element(row).unit->id == named->id;
}

void UnitSelector::setQuantityFilter(const ulvo::String& quantity)
{
    if (quantity == m_quantityFilter)
        return;
    m_quantityFilter = quantity;
    rebuildCompletions();
}

void UnitSelector::showUnit(const ulvo::units::UnitID& unit)
{
    ulvo::units::UnitID shown = unit;
    m_system.canonicalize(shown);
    m_unit = shown;
    const ulvo::units::UnitDefinition* found = shown.isSet() ? m_system.lookupUnit(shown) : nullptr;
    ulvo::String text;
    if (found)
        text = found->shownText();
    else if (shown.isSet())
        text = shown.toString();
    m_shownText = text;
    m_edit->setText(text);
    // On the edit itself: a tip the panel already has is only retexted, never handed on.
    m_edit->SetToolTip(shown.isSet()
                           ? describeUnit(found ? m_system.findQuantity(found->id.quantity) : nullptr, found)
                           : ulvo::translate("No Selection"));
}

void UnitSelector::setUnit(const ulvo::units::UnitID& unit)
{
    const ulvo::units::UnitID old = m_unit;
    showUnit(unit);
    if (!(m_unit == old))
        unitChanged(m_unit);
}

void UnitSelector::onTextEdited(const ulvo::String& text)
{
    if (!m_completionWidthSet)
        widenCompletions();
    m_completion->showCompletions(text, GetScreenRect(), m_edit);
}

// The list is as wide as its widest row, though the selector in a grid cell is narrower.
void UnitSelector::widenCompletions()
{
    ulvo::gui::wx::AbstractModelGrid* grid = m_completion->popupGrid();
    int widest = 0;
    for (int row = 0; row < m_completions.count(); ++row)
    {
        const UnitsAutoCompleteModelItem& item = m_completions.element(row);
        widest = std::max(widest, grid->GetTextExtent(describeUnit(item.quantity, item.unit)).GetWidth());
    }
    // Room for the cell's margins and the scroll bar.
    const int margins = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 32));
    m_completion->popupWindow()->SetMinSize({widest + margins, -1});
    m_completionWidthSet = true;
}

void UnitSelector::onCompletionChosen(const ulvo::ModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_completions.count())
        return;
    const UnitsAutoCompleteModelItem& item = m_completions.element(index.row());
    setUnit(item.unit ? item.unit->id : ulvo::units::UnitID());
}

void UnitSelector::onCommitted(const ulvo::String& text)
{
    if (text.empty())
    {
        setUnit({});
        return;
    }
    if (const ulvo::units::UnitDefinition* found = unitNamedBy(text))
        setUnit(found->id);
    else if (m_acceptUnlisted)
        setUnit(ulvo::units::UnitID(text));
    else
        setUnit(m_unit);
}

void UnitSelector::onKey(wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers();
    if (event.GetKeyCode() == WXK_TAB && (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT))
    {
        wxNavigationKeyEvent navigation;
        navigation.SetDirection(modifiers == wxMOD_NONE);
        navigation.SetFromTab(true);
        navigation.SetEventObject(this);
        navigation.SetCurrentFocus(this);
        GetEventHandler()->ProcessEvent(navigation);
        return;
    }
    if (m_completion->isPopupShown())
        m_completion->onKey(event);
    else
        event.Skip();
}

// A grid hands the key that opened the cell to the selector itself: it is typed into the edit.
void UnitSelector::onCharHandedOn(wxKeyEvent& event)
{
    const wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE || !wxIsprint(character))
    {
        event.Skip();
        return;
    }
    m_edit->WriteText(wxString(character));
}

// Pop-ups close when a window changes its size: a grid places its cell editor after the key that
// opened it was typed, and the window around it lays itself out again. While the user types a
// unit, its list follows the selector once the layout is done.
void UnitSelector::onLayout(wxSizeEvent& event)
{
    event.Skip();
    CallAfter(
        [this]
        {
            const ulvo::String typed = m_edit->text();
            if (typed != m_shownText && m_edit->HasFocus() && !m_completion->isPopupShown())
                onTextEdited(typed);
        });
}

// GTK's own traversal would only step from the edit to the button; the focus leaves the selector
// for the next control, climbing to the parents' siblings when needed.
void UnitSelector::onNavigationKey(wxNavigationKeyEvent& event)
{
    if (m_completion->isPopupShown())
        m_completion->dismiss();
    const bool forward = event.GetDirection();
    for (wxWindow* window = this; window->GetParent() && !window->IsTopLevel(); window = window->GetParent())
    {
        const wxWindowList& siblings = window->GetParent()->GetChildren();
        auto node = siblings.Find(window);
        for (node = forward ? node->GetNext() : node->GetPrevious(); node;
             node = forward ? node->GetNext() : node->GetPrevious())
        {
            wxWindow* candidate = node->GetData();
            if (!candidate->IsTopLevel() && candidate->IsShown() && candidate->IsEnabled() &&
                candidate->CanAcceptFocusFromKeyboard())
            {
                candidate->SetFocusFromKbd();
                return;
            }
        }
    }
}

void UnitSelector::showDialog()
{
    ulvo::units::UnitID start = m_unit;
    if (!start.isSet() && start.qualifier.empty())
    {
        if (m_dialogStart.isSet())
            start = m_dialogStart;
        else
            start.quantity = m_quantityFilter;
    }
    // Destroyed however the step ends.
    const auto destroy = [](UnitSelectorDialog* dialog) { dialog->Destroy(); };
    std::unique_ptr<UnitSelectorDialog, decltype(destroy)> dialog(
        new UnitSelectorDialog(this, m_dialogTitle, m_system.effective(), m_quantityFilter), destroy);
    m_dialog = dialog.get();
    struct Forget
    {
        ulvo::gui::wx::Dialog*& dialog;
        ~Forget() { dialog = nullptr; }
    } forget{m_dialog};
    dialog->selectUnit(start);
    if (dialog->ShowModal() == dialog->acceptCode())
        setUnit(dialog->selectedUnit());
}

} // namespace ryn
