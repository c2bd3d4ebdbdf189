/*
 * Both types build on OrtItem, adding their own visitor dispatch, cloning and dependency lookup. A
 * category holds its parent as an index among the owner's categories, not as a pointer, and
 * getDependency looks it up on each call. The index therefore has to follow when categories are
 * renumbered.
 */
#pragma once
// Named groupings of items: profiles, and categories that may have a parent category.
#include "ulvocom_ortitem.h"

namespace ulvocom
{

class Profile : public OrtItem
{
public:
    explicit Profile(Ort* owner, const ulvo::String& name = {}) : OrtItem(owner, name) {}

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        // The copy constructor is protected, which std::make_unique could not call, so the copy is
        // made with new inside the class.
        return std::unique_ptr<MetaObject>(new Profile(*this));
    }
    Profile* asProfile() override { return this; }
    // Null past the naming option.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    std::uint32_t valueType(ICalibration* = nullptr) const override { return Var::kUndefined; }
    int kind() const override { return ItemKind::kProfile; }

protected:
    Profile(const Profile& other) = default;
};

class Category : public OrtItem
{
public:
    explicit Category(Ort* owner, const ulvo::String& name = {}) : OrtItem(owner, name) {}

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new Category(*this));
    }
    Category* asCategory() override { return this; }
    // Callers that loop below this count ask only for indexes 0 and 1 and never reach the throw in
    // getDependency.
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 2; }
    // 1: the parent; std::out_of_range "Category::getDependency" past it.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    std::uint32_t valueType(ICalibration* = nullptr) const override { return Var::kU32; }
    int kind() const override { return ItemKind::kCategory; }

    const ulvo::String& secondText() const { return m_secondText; }
    void setSecondText(const ulvo::String& text) { m_secondText = text; }
    std::int32_t parentIndex() const { return m_parent; }
    void setParentIndex(std::int32_t index) { m_parent = index; }

protected:
    Category(const Category& other) = default;

private:
    ulvo::String m_secondText;
    // Any negative value means no parent: after setParentIndex(-5), parentIndex returns -5 and
    // getDependency(1) gives null.
    std::int32_t m_parent = -1;
};

} // namespace ulvocom
