#pragma once
// The "Serial" page: the setup's serial inputs, as many as its serial protocol gives, with their
// ComCodes on loggers that address inputs by code.
#include "kvt_channelgridpage.h"

#include <cstdint>

namespace ryn
{

class SetupSerialInputsPage;

// A column count, then one column kind per column: 0 Name, 1 ComCode.
struct SerialColumnTable
{
    std::uint32_t count;
    std::uint32_t kinds[2];
};

class SetupSerialInputTraits : public ChannelRowTraits
{
public:
    static constexpr std::uint32_t kNameKind = 0;
    static constexpr std::uint32_t kComCodeKind = 1;

    // The table of the logger type.
    static const SerialColumnTable& columnTable(std::uint16_t loggerType);

    void build(SetupSerialInputsPage* page, const SerialColumnTable& table);
    const SerialColumnTable& table() const { return *m_table; }

private:
    void addKindColumn(std::uint32_t kind);

    SetupSerialInputsPage* m_page = nullptr;
    const SerialColumnTable* m_table = nullptr;
};

class SetupSerialInputsPage : public SetupChannelGridPage
{
public:
    using RowModel = ChannelRowModel<SetupSerialInputTraits>;

    explicit SetupSerialInputsPage(SetupEditor* editor);
    ~SetupSerialInputsPage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_rows.count(); }

    void setName(int row, const ulvo::String& name) { renameRow(m_rows, row, name); }
    void setComCode(int row, const ulvo::String& text) { setRowComCode(m_rows, row, text); }

    RowModel& rows() { return m_rows; }

protected:
    ulvo::Model& rowModel() override { return m_rows; }

private:
    RowModel m_rows;
};

} // namespace ryn
