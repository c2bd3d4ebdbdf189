#include "ulvo_classregistry.h"

#include "string_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeindex>

namespace
{

struct Shape
{
    virtual ~Shape() = default;
};
struct Circle : Shape
{
};
struct Square : Shape
{
};

using Creator = std::function<std::unique_ptr<Shape>()>;

TEST(ClassRegistryTest, NamesKeepTheirSpellingAndMatchWithoutCase)
{
    ulvo::ClassRegistry<Creator> registry;
    registry.registerClass(typeid(Circle), L"RoundThing", [] { return std::make_unique<Circle>(); });
    registry.registerClass(typeid(Square), L"Square", [] { return std::make_unique<Square>(); });

    const Circle circle;
    const Shape& shape = circle;
    EXPECT_EQ(registry.nameOf(typeid(shape)), ulvo::String(L"RoundThing"));
    EXPECT_TRUE(registry.nameOf(typeid(Shape)).empty());
    ASSERT_NE(registry.creatorFor(L"roundTHING"), nullptr);
    const auto made = (*registry.creatorFor(L"roundTHING"))();
    EXPECT_EQ(std::type_index(typeid(*made)), std::type_index(typeid(Circle)));
    EXPECT_EQ(registry.creatorFor(L"Triangle"), nullptr);

    // A second registration of the name replaces the creator; of the type, the name.
    registry.registerClass(typeid(Square), L"ROUNDthing", [] { return std::make_unique<Square>(); });
    const auto replaced = (*registry.creatorFor(L"RoundThing"))();
    EXPECT_EQ(std::type_index(typeid(*replaced)), std::type_index(typeid(Square)));
    EXPECT_EQ(registry.nameOf(typeid(Square)), ulvo::String(L"ROUNDthing"));
}

} // namespace
