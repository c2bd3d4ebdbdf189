#include "setup_lograteselector.h"

#include "setup_logratemodel.h"

namespace ryn
{

LogRateSelector::LogRateSelector(wxWindow* parent, LogRateModel& model)
    : ModelComboBox(parent, wxCB_READONLY | wxBORDER_NONE), m_rates(&model)
{
    setModel(&model);
    indexChanged.connect(this, [this](ulvo::ModelIndex index) { onIndexChanged(index); });
}

LogRateSelector::~LogRateSelector() = default;

void LogRateSelector::setRate(const LogRate& rate)
{
    const LogRateModel* rates = m_rates.get();
    if (!rates)
        return;
    for (int row = 0; row < rates->count(); ++row)
    {
        if (rates->element(row) == rate)
        {
            setSelection(rates->index(row, 0, ulvo::ModelIndex::invalid));
            return;
        }
    }
    setSelection(ulvo::ModelIndex::invalid);
}

LogRate LogRateSelector::rate() const
{
    const LogRateModel* rates = m_rates.get();
    const ulvo::ModelIndex index = currentIndex();
    if (!rates || index.row() < 0 || index.row() >= rates->count())
        return LogRate();
    return rates->element(index.row());
}

void LogRateSelector::onIndexChanged(const ulvo::ModelIndex& index)
{
    const LogRateModel* rates = m_rates.get();
    if (rates && index.row() >= 0 && index.row() < rates->count())
        rateChanged(rates->element(index.row()));
}

ulvo::String comparisonSymbol(std::uint8_t code)
{
    static const wchar_t* const kSymbols[] = {L"<", L">", L"=", L"<>", L"<=", L">="};
    if (code >= 1 && code <= 6)
        return kSymbols[code - 1];
    return L"-";
}

} // namespace ryn
