/*
 * Fills the list of channels, constants, functions and units beside the script, and inserts the
 * chosen entry into the script. refreshReferenceList refills the model of the current category
 * from the panel's MathInfo and puts it behind the shared sort proxy. Insertion goes the other
 * way: the grid's selection is mapped through the proxy to a row of the source model, whose
 * element is then written in script syntax.
 */
#include "maths_matheditor.h"

#include "maths_mathinfo.h"
#include "maths_mathquote.h"
#include "maths_scriptpanel.h"

#include "log_channelinfo.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <algorithm>

namespace ryn
{

void MathEditor::refreshReferenceList()
{
    if (!m_scriptPanel->infoProvider())
        return;
    // The proxy lets go of its model before the rows change, and gets a model again once the rows
    // and the sort policy are in place.
    m_sortProxy.setSourceModel(nullptr);
    const ulvo::RCPtrConst<MathInfo> info = m_scriptPanel->mathInfo();
    // With no category selected wx answers -1, which would index outside the arrays below; it
    // becomes 0.
    const int category = std::max(m_category->GetSelection(), 0);
    fillCategory(category, info.get());
    // Both arrays are indexed by category, so their order must match the category constants.
    ulvo::Model* models[] = {&m_channelModel, &m_constantModel, &m_functionModel, &m_unitModel};
    ulvo::ModelSortPolicy* policies[] = {&m_channelModel, &m_constantModel, &m_functionModel, &m_unitModel};
    m_sortProxy.setSortPolicy(policies[category]);
    m_sortProxy.setSourceModel(models[category]);
    m_sortProxy.setSort(0, ulvo::ModelSortMode::Ascending);
}

void MathEditor::fillCategory(int category, const MathInfo* info)
{
    switch (category)
    {
    case kChannels:
    {
        std::vector<ulvo::String> names;
        if (info)
            for (const auto& channel : info->channels)
                if (channel)
                    names.push_back(channel->name);
        std::sort(names.begin(), names.end());
        // unique drops only adjacent duplicates, hence the sort before it: b, a, b becomes a, b.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        m_channelModel.clear();
        for (ulvo::String& name : names)
            m_channelModel.append(std::move(name));
        break;
    }
    case kConstants:
        m_constantModel.clear();
        if (info)
            for (const MathConstant& constant : info->constants)
                m_constantModel.append(constant);
        break;
    case kFunctions:
        m_functionModel.clear();
        if (info && info->functions)
            for (const auto& function : info->functions->elements())
                m_functionModel.append(function);
        break;
    default:
        m_unitModel.clear();
        if (info && info->unitSystem)
        {
            const ulvo::units::UnitsModel& units = info->unitSystem->effective();
            // The quantity level is dropped, leaving one row per unit.
            for (int q = 0; q < units.quantityCount(); ++q)
                for (const ulvo::units::UnitDefinition& unit : units.quantityAt(q).units)
                    m_unitModel.append(UnitFlatNode{unit.id.toString(), unit});
        }
        break;
    }
}

// Returns a row of the source model, not the displayed row, which differs once the proxy has
// sorted. A selection wins over the cursor; -1 means neither exists.
int MathEditor::currentReferenceRow() const
{
    ulvo::Model* source = m_sortProxy.sourceModel();
    if (!source)
        return -1;
    const ulvo::ModelSelection selected = m_listGrid->selectionForModel(source);
    if (!selected.isEmpty())
        return selected.first().row();
    const ulvo::ModelIndex cursor = m_listGrid->cursorIndex();
    return cursor.isValid() ? m_sortProxy.mapToModel(cursor, source).row() : -1;
}

void MathEditor::insertSelectedReference()
{
    if (!m_scriptPanel->infoProvider())
        return;
    const int row = currentReferenceRow();
    try
    {
        // The selection is used unclamped here, so with no category selected nothing is inserted.
        switch (m_category->GetSelection())
        {
        case kChannels:
            if (row >= 0 && row < m_channelModel.count())
                m_scriptPanel->insertText(quoteMathChannel(m_channelModel.element(row)));
            break;
        case kConstants:
            if (row >= 0 && row < m_constantModel.count())
                m_scriptPanel->insertText(m_constantModel.element(row).name);
            break;
        case kFunctions:
            // For a function named max the selection is wrapped with "max(" and ")".
            if (row >= 0 && row < m_functionModel.count() && m_functionModel.element(row))
                m_scriptPanel->wrapSelection(m_functionModel.element(row)->name + L"(", L")");
            break;
        case kUnits:
            if (row >= 0 && row < m_unitModel.count())
                m_scriptPanel->insertText(quoteMathUnits(m_unitModel.element(row).text));
            break;
        default:
            break;
        }
    }
    catch (const ulvo::Exception&)
    {
        // The language cannot write a name holding its own terminator.
        wxBell();
    }
    m_scriptPanel->editor().SetFocus();
}

void MathEditor::insertOperator(const ulvo::String& text)
{
    m_scriptPanel->insertOperator(text);
}

} // namespace ryn
