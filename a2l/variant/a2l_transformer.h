#pragma once
// Transformers: external programs that convert between ECU and physical data, with the objects
// they read and write. The model only reads and writes the blocks; nothing is run.
#include "a2l_enum.h"
#include "a2l_layout.h"
#include "a2l_name_lists.h"

namespace A2L
{

class TRANSFORMER_IN_OBJECTS : public NameListBlock<TRANSFORMER_IN_OBJECTS>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::TRANSFORMER_IN_OBJECTS;
    explicit TRANSFORMER_IN_OBJECTS(Object* parent) : NameListBlock(parent) {}
};

class TRANSFORMER_OUT_OBJECTS : public NameListBlock<TRANSFORMER_OUT_OBJECTS>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::TRANSFORMER_OUT_OBJECTS;
    explicit TRANSFORMER_OUT_OBJECTS(Object* parent) : NameListBlock(parent) {}
};

class TRANSFORMER : public LaidOut<TRANSFORMER, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::TRANSFORMER;

    explicit TRANSFORMER(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String version{this};
    String executable32{this};
    String executable64{this};
    Integer<unsigned int> timeout{this};
    TRANSFORMER_Trigger trigger{this};
    Identifier inverseTransformer{this};
    Ptr<TRANSFORMER_IN_OBJECTS> inObjects{this};
    Ptr<TRANSFORMER_OUT_OBJECTS> outObjects{this};
};

} // namespace A2L
