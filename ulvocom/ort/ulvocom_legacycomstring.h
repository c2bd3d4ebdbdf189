#pragma once
// The carrier of a fixed string while an old string record is read or written.
#include "ulvocom_comtype.h"

namespace ulvocom::legacy
{

class ComString : public ComType
{
public:
    explicit ComString(Ort* owner, const ulvo::String& name = {},
                       const EcuDataRef& ref = EcuDataRef{EcuDataRef::kNoAddress, 1, 0})
        : ComType(owner, name, ref)
    {
    }

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new ComString(*this));
    }
    int kind() const override { return ItemKind::kUntabled; }

    std::uint16_t length() const { return m_length; }
    void setLength(std::uint16_t length) { m_length = length; }

protected:
    ComString(const ComString& other) = default;

private:
    std::uint16_t m_length = 0;
};

} // namespace ulvocom::legacy
