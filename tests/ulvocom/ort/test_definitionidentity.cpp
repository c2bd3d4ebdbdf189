// The identity record of installed definitions and the name distance that ranks candidates.
#include "ulvocom_definitionidentity.h"

#include <gtest/gtest.h>

namespace
{

TEST(NameDistance, EditsCostOneAndCandidatesAreLowerCased)
{
    ulvocom::NameDistance abc("abc");
    const std::pair<const char*, unsigned> cases[] = {
        {"abc", 0}, {"ABC", 0}, {"ab", 1}, {"acb", 2}, {"", 3}, {"xabcx", 2}, {"AbD", 1},
    };
    for (const auto& [candidate, expected] : cases)
        EXPECT_EQ(abc.distance(candidate), expected) << candidate;
    ulvocom::NameDistance empty("");
    EXPECT_EQ(empty.distance("Four"), 4u);
    // The kept matrix is resized for a longer candidate after a shorter one.
    EXPECT_EQ(abc.distance("abcdefgh"), 5u);
    EXPECT_EQ(abc.distance("a"), 2u);
}

TEST(DefinitionIdentity, HoldsNameVersionAndTypeInOrder)
{
    const ulvo::JsonObject identity = ulvocom::makeOrtIdentity("X1", ulvo::fromUtf8("1.00ä"));
    EXPECT_EQ(identity.toString(),
              "{\"Name\":\"X1\",\"Version\":\"1.00\xC3\xA4\",\"DefinitionType\":\"ort\"}");
    ulvo::JsonObject back;
    const std::string text = identity.toString();
    back.parse(text.data(), text.data() + text.size());
    EXPECT_EQ(back, identity);
}

} // namespace
