#pragma once
// The A2ML block of a MODULE: its content kept as read, or read into declarations.
#include "a2l_aml_class.h"

namespace A2L
{

class A2ML : public Block
{
public:
    static constexpr std::uint16_t kTypeCode = Code::A2ML;

    explicit A2ML(Object* parent) : Block(parent, typeField(kTypeCode)) {}

    Object* member(std::uint32_t index) override { return root.member(index); }
    void parse(Context& context) override;
    void write(Context& context) override;

    AmlRoot root{this};
    AmlClass* ifDataBlock = nullptr;
    bool keptAsText = false;

private:
    void readDeclarations(Context& context);
};

} // namespace A2L
