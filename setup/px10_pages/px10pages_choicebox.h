#pragma once
// A read-only drop-down over an item list of its own, each entry a text with optional data.
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_standarditemmodel.h"
#include "ulvo_variant.h"

#include <memory>

namespace ryn
{

class Px10ChoiceBox : public ulvo::gui::wx::ModelComboBox
{
public:
    explicit Px10ChoiceBox(wxWindow* parent);
    ~Px10ChoiceBox() override;

    void clearChoices();
    void addChoice(const ulvo::String& text, const ulvo::Variant& data = ulvo::Variant());
    int choiceCount() const;
    ulvo::String choiceText(int row) const;
    bool hasSelection() const { return currentIndex().isValid(); }
    // Empty without a selection or when the entry carries none.
    ulvo::Variant currentData() const;
    // The first entry of exactly that text; none selects nothing.
    void selectChoice(const ulvo::String& text);
    // The first entry whose integer data equals the value; none selects nothing.
    void selectData(int value);
    void clearSelection() { setSelection(ulvo::ModelIndex::invalid); }

private:
    std::unique_ptr<ulvo::StandardItemModel> m_items;
};

} // namespace ryn
