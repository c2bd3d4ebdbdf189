/*
 * Builds a grid over the setup's internal inputs, with columns chosen from the logger type when
 * the page is made.
 */
#include "kvt_internalinputspage.h"

#include "vmf_kvt_loggertypes.h"

namespace ryn
{

void SetupInternalInputTraits::build(bool showComCode)
{
    addNameColumn();
    if (showComCode)
        addComCodeColumn();
}

SetupInternalInputsPage::SetupInternalInputsPage(SetupEditor* editor)
    : SetupFixedInputsPage(editor, L"SetupInternalInputsPage/grid")
{
    m_rows.traits().setPage(this);
    // One flag chooses both the columns and the width list, so the number of widths matches the
    // number of columns.
    const bool showComCode = loggerType() == kvt::kRk99;
    m_rows.traits().build(showComCode);
    if (showComCode)
        buildGrid(m_rows, m_rows, {160, 80});
    else
        buildGrid(m_rows, m_rows, {160});
}

SetupInternalInputsPage::~SetupInternalInputsPage() = default;

LoggerSetupKvt::InputTable& SetupInternalInputsPage::table()
{
    return kvtSetup()->internalInputs();
}

} // namespace ryn
