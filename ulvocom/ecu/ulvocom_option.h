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

protected:
    Option(const Option& other) = default;
};

} // namespace ulvocom
