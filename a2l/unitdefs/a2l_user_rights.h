#pragma once
// A user level, whether it may only read, and the groups it may reach. READ_ONLY is also a
// member of characteristics and axes.
#include "a2l_layout.h"

namespace A2L
{

class READ_ONLY : public Flag
{
public:
    static constexpr std::uint16_t kTypeCode = Code::READ_ONLY;

    explicit READ_ONLY(Object* parent) : Flag(parent, typeField(kTypeCode)) {}
};

class REF_GROUP : public LaidOut<REF_GROUP, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::REF_GROUP;

    explicit REF_GROUP(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    List<Identifier> groupNames{this};
};

class USER_RIGHTS : public LaidOut<USER_RIGHTS, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::USER_RIGHTS;

    explicit USER_RIGHTS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier userLevel{this};
    Ptr<READ_ONLY> readOnly{this};
    List<REF_GROUP> refGroups{this};
};

} // namespace A2L
