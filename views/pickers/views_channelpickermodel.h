#pragma once
// The project's channel list as one column, optionally with an empty row in front that stands
// for no channel.
#include "ulvo_guarded.h"
#include "ulvo_model.h"

namespace ryn
{

class ChannelPickerModel : public ulvo::Model
{
public:
    ChannelPickerModel() = default;
    ~ChannelPickerModel() override;

    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override { return 1; }
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    ulvo::Model* sourceModel() const override { return m_source.get(); }
    // With the empty row, row 0 maps to the invalid index.
    ulvo::ModelIndex mapToSource(const ulvo::ModelIndex& index) const override;
    ulvo::ModelIndex mapFromSource(const ulvo::ModelIndex& index) const override;

    void setSourceModel(ulvo::Model* source);
    void setEmptyRow(bool emptyRow);
    bool hasEmptyRow() const { return m_emptyRow; }

private:
    void onSourceReset();

    ulvo::GuardedPtr<ulvo::Model> m_source;
    bool m_emptyRow = false;
};

} // namespace ryn
