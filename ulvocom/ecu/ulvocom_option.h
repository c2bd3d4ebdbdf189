#pragma once
// A calibration setting that other items refer to: their naming option, the options that drive
// axes and user scalars.
#include "ulvocom_comtype.h"

namespace ulvocom
{

class Option : public ComType
{
public:
    explicit Option(Ort* owner, const ulvo::String& name = {},
                    const EcuDataRef& ref = EcuDataRef{EcuDataRef::kNoAddress, 1, 0})
        : ComType(owner, name, ref)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new Option(*this));
    }
    Option* asOption() override { return this; }
    int kind() const override { return ItemKind::kOption; }

    // Set after loading when some item takes its display name from this option.
    bool isNamingOption() const { return m_isNamingOption; }
    void markAsNamingOption(bool naming) { m_isNamingOption = naming; }

protected:
    Option(const Option& other) = default;

private:
    bool m_isNamingOption = false;
};

} // namespace ulvocom
