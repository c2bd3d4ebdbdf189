#pragma once
// The read-only, borderless rate picker of grid cells over a setup's rate list, and the symbols
// of the comparison codes the setup conditions use.
#include "setup_lograte.h"

#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_signal.h"

#include <cstdint>

namespace ryn
{

class LogRateModel;

class LogRateSelector : public ulvo::gui::wx::ModelComboBox
{
public:
    // The model must outlive the selector's use of it; a dead model answers no rate.
    LogRateSelector(wxWindow* parent, LogRateModel& model);
    ~LogRateSelector() override;

    // A rate the list does not offer selects nothing.
    void setRate(const LogRate& rate);
    // Undefined while nothing is selected.
    LogRate rate() const;

    // The rate the user chose.
    ulvo::Signal<const LogRate&> rateChanged;

private:
    void onIndexChanged(const ulvo::ModelIndex& index);

    ulvo::GuardedPtr<LogRateModel> m_rates;
};

// 1 "<", 2 ">", 3 "=", 4 "<>", 5 "<=", 6 ">=", any other code "-".
ulvo::String comparisonSymbol(std::uint8_t code);

} // namespace ryn
