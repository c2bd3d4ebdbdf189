#pragma once
// The "Inputs" page: every input of a KVT setup with its kind, raw data type and, on loggers that
// address inputs by code, its ComCode. Names and ComCodes are edited in place.
#include "kvt_channelgridpage.h"

namespace ryn
{

class SetupInputsPage;

// "Name", "Type", "Data Type" and, when shown, "ComCode".
class SetupInputTraits : public ChannelRowTraits
{
public:
    void build(SetupInputsPage* page, bool showComCode);
    bool showsComCode() const { return m_showComCode; }

private:
    bool m_showComCode = false;
    SetupInputsPage* m_page = nullptr;
};

// The raw sample type, the byte order and any byte-pack value: "u16 little endian, Byte Pack: FFh".
ulvo::String inputDataTypeText(const LogChannelInfo& input);

class SetupInputsPage : public SetupChannelGridPage
{
public:
    using RowModel = ChannelRowModel<SetupInputTraits>;

    explicit SetupInputsPage(SetupEditor* editor);
    ~SetupInputsPage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_rows.count(); }

    void setName(int row, const ulvo::String& name) { renameRow(m_rows, row, name); }
    void setComCode(int row, const ulvo::String& text) { setRowComCode(m_rows, row, text); }

    RowModel& rows() { return m_rows; }

protected:
    ulvo::Model& rowModel() override { return m_rows; }

private:
    std::vector<ulvo::Model*> tableModels();

    RowModel m_rows;
};

} // namespace ryn
