#pragma once
// A schema class: what the setup items of one kind hold, their fixed and default values, the
// kinds of children they may have and the template whose content they copy; and the operations
// that narrow a class to one item and apply it.
#include "setup_item.h"
#include "setup_property.h"

#include "ulvo_variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ryn::kps
{

class Class;

struct Constant
{
    std::uint16_t vid = 0;
    std::string name;
    // 1 unsigned, 2 signed.
    std::int32_t signedness = 1;
    ulvo::Variant value;
    bool present = true;
};
using ConstantPtr = std::shared_ptr<Constant>;

class ClassCollection
{
public:
    // The own enabled value when set, else the child class's flag.
    bool isEnabled() const;
    bool canAdd(const Item& item) const;
    bool canRemove(const Item& item) const;
    ulvo::String shownName() const;
    std::uint64_t minimum() const;
    std::uint64_t maximum() const;
    bool isFull(const Item& item) const;

    Class* itemClass = nullptr;
    ulvo::String displayName;
    std::uint64_t minCount = 0;
    std::uint64_t maxCount = ~std::uint64_t{0};
    bool flag6120 = false;
    ulvo::Variant enabled;
    bool hasOwnMin = false;
    bool hasOwnMax = false;
    double sortOrder = 0;
    bool present = true;
    bool hidden = false;

private:
    std::uint64_t countIn(const Item& item) const;
};
using ClassCollectionPtr = std::shared_ptr<ClassCollection>;

class Class
{
public:
    Class();
    // Copies the description and gives the copy its own property vector; the variant and
    // condition maps stay the target's.
    Class(const Class& other);
    Class& operator=(const Class& other);

    // Narrowing to one item: variant by the item's value, then the condition-specific copy.
    const Class* variantFor(const Item& item) const;
    const Class* conditionClassFor(const Item& item) const;
    const Class* resolveFor(const Item& item) const;
    // The class of a child from the first collection whose class has its type.
    const Class* childClassOf(const Item& item) const;
    void removeHiddenProperties();
    void replaceProperty(const PropertyPtr& property);

    PropertyPtr property(std::uint16_t vid) const;
    const ClassCollection* collectionForType(std::uint16_t itemType) const;
    bool isSensorClass() const;
    PropertyPtr findPropertyByUuid(const std::string& text) const;
    PropertyPtr findPropertyBySemantic(const ulvo::String& text) const;
    PropertyPtr findPropertyByName(const ulvo::String& text) const;
    bool hasProperty(const PropertyPtr& property) const;

    // Applying the class. They throw ulvo::Exception for invalid collection bounds and
    // template children without a class; changes made before stay to the caller's macro.
    void writeDefaults(const Item& item) const;
    void enforceCounts(const Item& item) const;
    void removeTemplateContent(const Item& item) const;
    void copyTemplateItem(const Item& item) const;
    void applyTemplateClass(const Item& item) const;
    void instantiateTemplate(const Item& templateItem) const;
    void fillFromTemplateChild(const Item& source, const Item& target) const;
    void removeTemplateChildren(const Item& item) const;
    Item templateSearchParent(const Item& item) const;
    Item findTemplateItem(const Item& item) const;
    void collectTemplatedItems(const Item& root, std::vector<Item>& list) const;
    void applyTemplateItem(const Item& templateItem, const Item& target, const Class& targetClass) const;

    std::string name;
    ulvo::String displayName;
    BL5_Item definitionItem = nullptr;
    std::uint16_t itemType = 0;
    ulvo::String description;
    std::uint32_t value10065 = 0;
    std::uint16_t variantVid = 0;
    std::uint64_t minCount = 0;
    std::uint64_t maxCount = ~std::uint64_t{0};
    bool flag6135 = false;
    bool enabled = false;
    bool auditVisible = false;
    bool loggingUnit = false;
    bool isTemplate = false;
    std::uint16_t templateSearchType = 0;
    std::string templatedClass;
    const Class* templateClass = nullptr;
    BL5_Item templateItem = nullptr;
    std::vector<ConstantPtr> constants;
    std::vector<ClassCollectionPtr> collections;
    std::vector<std::string> ancestors;
    std::vector<std::uint16_t> conditionVids;
    std::string iconName;
    // The image file of an https icon, undecoded: a window makes the bitmap. Themed icons are
    // looked up by iconName.
    std::shared_ptr<const std::vector<std::uint8_t>> icon;
    std::shared_ptr<PropertyList> properties;
    std::map<ulvo::Variant, std::unique_ptr<Class>, bool (*)(const ulvo::Variant&, const ulvo::Variant&)>
        variants;
    mutable std::map<std::vector<std::int32_t>, std::unique_ptr<Class>> conditionClasses;

private:
    void copyDescription(const Class& other);
};

// Class defaults, then the class template, on the item and every item below it.
void applyClassDefaults(const Item& item);
// The same with the item's class already resolved (null for none); items below are searched.
void applyClassDefaults(const Item& item, const Class* itemClass);

} // namespace ryn::kps
