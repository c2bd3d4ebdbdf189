#pragma once
// The edit in which the user chooses a unit of measure: typing completes from the unit catalogue,
// committing looks the text up, and the shown unit is announced when it changes.
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_buttonedit.h"
#include "ulvo_signal.h"
#include "ulvo_unitid.h"
#include "ulvo_unitsystem.h"

#include <memory>

namespace ulvo::gui::wx
{
class AutoCompleteHandler;
class Dialog;
} // namespace ulvo::gui::wx

namespace ryn
{

// Whatever can hand a unit selector the unit system of its document.
class IUnitSystemProvider
{
public:
    virtual ~IUnitSystemProvider() = default;
    // Null while there is none.
    virtual std::shared_ptr<ulvo::units::UnitSystem> getUnitSystem() = 0;
};

// One completion row; both null in the row that stands for no unit.
struct UnitsAutoCompleteModelItem
{
    const ulvo::units::UnitQuantity* quantity = nullptr;
    const ulvo::units::UnitDefinition* unit = nullptr;
};

// The unit's name and symbol, then its quantity's name: "Miles / Hour [mph] (Speed)"; empty
// without a unit.
ulvo::String describeUnit(const ulvo::units::UnitQuantity* quantity, const ulvo::units::UnitDefinition* unit);

class UnitsAutoCompleteModelTraits : public ulvo::ModelTraits<UnitsAutoCompleteModelItem>
{
public:
    UnitsAutoCompleteModelTraits()
    {
        addColumn(ulvo::String()).textFunction = [](const UnitsAutoCompleteModelItem& item)
        { return describeUnit(item.quantity, item.unit); };
    }
    ulvo::String getDisplayText(const UnitsAutoCompleteModelItem& item, int) const override
    {
        return describeUnit(item.quantity, item.unit);
    }
};

using UnitsAutoCompleteModel = ulvo::DequeModel<UnitsAutoCompleteModelItem, UnitsAutoCompleteModelTraits>;

class UnitSelector : public ulvo::gui::wx::ButtonEdit
{
public:
    UnitSelector(wxWindow* parent, long style, const ulvo::units::UnitID& unit);
    ~UnitSelector() override;

    // Shows the unit and announces it when it differs from the shown one.
    void setUnit(const ulvo::units::UnitID& unit);
    void setUnits(const ulvo::units::UnitID& unit) { setUnit(unit); }
    // Shows the unit without announcing it.
    void showUnit(const ulvo::units::UnitID& unit);
    const ulvo::units::UnitID& unit() const { return m_unit; }
    // Offers only the units of that quantity; empty offers all.
    void setQuantityFilter(const ulvo::String& quantity);
    void setQuantity(const ulvo::String& quantity) { setQuantityFilter(quantity); }
    // A typed text the catalogue does not know then stands as typed.
    void setAcceptUnlistedUnits(bool accept) { m_acceptUnlisted = accept; }
    void setAcceptAnyUnitText(bool accept) { setAcceptUnlistedUnits(accept); }
    void setUnitSystem(const ulvo::units::UnitSystem& system);
    // Takes the provider's unit system when it has one; null forgets the provider.
    void setUnitSystemProvider(IUnitSystemProvider* provider);
    // Where the dialog opens while the selector holds no unit: a display unit left empty reads
    // as the channel's own unit.
    void setDialogStartUnit(const ulvo::units::UnitID& unit) { m_dialogStart = unit; }
    // Keeps the selector at least `least` wide and wide enough to show each unit it offers whole,
    // also after its unit system or quantity filter changes.
    void fitLongestChoice(int least);
    // Opens the unit dialog on the current unit and takes what the user chose there.
    void showDialog();
    // The dialog while the button's action runs.
    ulvo::gui::wx::Dialog* openDialog() const { return m_dialog; }

    UnitsAutoCompleteModel& completions() { return m_completions; }
    ulvo::gui::wx::AutoCompleteHandler& completionHandler() { return *m_completion; }

    ulvo::Signal<const ulvo::units::UnitID&> unitChanged;

private:
    void rebuildCompletions();
    void widenCompletions();
    bool matches(const ulvo::String& typed, int row) const;
    const ulvo::units::UnitDefinition* unitNamedBy(const ulvo::String& text) const;
    bool isNamedBy(const ulvo::String& typed, int row) const;
    void onTextEdited(const ulvo::String& text);
    void onCompletionChosen(const ulvo::ModelIndex& index);
    void onCommitted(const ulvo::String& text);
    void onKey(wxKeyEvent& event);
    void onCharHandedOn(wxKeyEvent& event);
    void onLayout(wxSizeEvent& event);
    void onNavigationKey(wxNavigationKeyEvent& event);
    void takeUnitSystem(const ulvo::units::UnitSystem& system);
    void applyLongestChoiceFit();

    ulvo::units::UnitID m_unit;
    // What showUnit put into the edit; any other text is the user's typing.
    ulvo::String m_shownText;
    ulvo::units::UnitID m_dialogStart;
    ulvo::String m_dialogTitle;
    ulvo::units::UnitSystem m_system;
    std::shared_ptr<ulvo::units::UnitSystem> m_sharedSystem;
    IUnitSystemProvider* m_provider = nullptr;
    ulvo::gui::wx::Dialog* m_dialog = nullptr;
    // Its size events are watched while the selector lives.
    wxWindow* m_topLevel = nullptr;
    UnitsAutoCompleteModel m_completions;
    std::unique_ptr<ulvo::gui::wx::AutoCompleteHandler> m_completion;
    ulvo::String m_quantityFilter;
    bool m_acceptUnlisted = false;
    bool m_completionWidthSet = false;
    // Below zero while the selector keeps the width it was given.
    int m_fitLeast = -1;
};

} // namespace ryn
