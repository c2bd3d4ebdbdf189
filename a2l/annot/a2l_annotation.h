#pragma once
// Free notes attached to the block that contains them: a label, where the note came from and its
// text lines, stored as written.
#include "a2l_layout.h"

namespace A2L
{

class ANNOTATION_LABEL : public LaidOut<ANNOTATION_LABEL, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::ANNOTATION_LABEL;

    explicit ANNOTATION_LABEL(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String label{this};
};

class ANNOTATION_ORIGIN : public LaidOut<ANNOTATION_ORIGIN, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::ANNOTATION_ORIGIN;

    explicit ANNOTATION_ORIGIN(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String origin{this};
};

class ANNOTATION_TEXT : public LaidOut<ANNOTATION_TEXT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::ANNOTATION_TEXT;

    explicit ANNOTATION_TEXT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    List<String> lines{this};
};

class ANNOTATION : public LaidOut<ANNOTATION, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::ANNOTATION;

    explicit ANNOTATION(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Ptr<ANNOTATION_LABEL> label{this};
    Ptr<ANNOTATION_ORIGIN> origin{this};
    Ptr<ANNOTATION_TEXT> text{this};
};

} // namespace A2L
