#pragma once
// The "Convert Setup" dialog: the logger types a KVT setup can be converted to, the full
// conversions of its type first, then every generic one it does not already have.
#include "vmf_kvt_convert.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class wxListBox;

namespace ulvo
{
class SettingsProperty;
}

namespace ryn
{

struct ConvertSetupChoice
{
    KvtConversionEntry entry{};
    // Generic conversions may drop rows the target cannot hold.
    bool generic = false;
    ulvo::String label;
};

// `fullTable` may be null; both tables end with a type code of 0.
std::vector<ConvertSetupChoice> conversionChoices(const KvtConversionEntry* fullTable,
                                                  std::uint16_t sourceType);

class ConvertSetupDialog : public ulvo::gui::wx::Dialog
{
public:
    ConvertSetupDialog(wxWindow* parent, const KvtConversionEntry* fullTable, std::uint16_t sourceType);
    ~ConvertSetupDialog() override;

    const std::vector<ConvertSetupChoice>& choices() const { return m_choices; }
    wxListBox* list() const { return m_list; }
    // None when no row is current.
    std::optional<ConvertSetupChoice> current() const;

private:
    std::vector<ConvertSetupChoice> m_choices;
    wxListBox* m_list = nullptr;
    std::shared_ptr<ulvo::SettingsProperty> m_geometry;
};

// None on Cancel.
std::optional<ConvertSetupChoice> chooseConversion(wxWindow* parent, const KvtConversionEntry* fullTable,
                                                   std::uint16_t sourceType);

} // namespace ryn
