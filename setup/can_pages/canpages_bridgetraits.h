#pragma once
// The eight columns of the CAN bridge grid over bridge entries, and the apply steps that write
// an edited value into the entry's item. The page answers the protocol, the identifier style,
// the source column and what follows a write.
#include "setup_canbridgeitem.h"

#include "ulvo_elementmodel.h"
#include "ulvo_guarded.h"

#include <functional>

namespace ryn
{

class ICanBridgeCells
{
public:
    virtual bool isCcp() const = 0;
    virtual ulvo::CanIdStyle bridgeCanIdStyle() const = 0;
    // After a write: the setup is modified and every cell is read again; `close` ends the edit.
    virtual void bridgeValueApplied(bool close) = 0;
    virtual ulvo::String sourceText(const CanBridgeItem& row) const = 0;
    virtual wxWindow* createSourceEditor(CanBridgeItem& row, const ulvo::FieldTraitsEditorParams& params) = 0;

protected:
    ~ICanBridgeCells() = default;
};

// The page while it lives.
struct CanBridgeCellsGuard
{
    ICanBridgeCells* cells = nullptr;
    ulvo::GuardedPtr<ulvo::GuardedObject> alive;

    ICanBridgeCells* get() const { return alive ? cells : nullptr; }
};

// The apply step of one editor signal: the setter writes the value, then the page is told.
template<class V, class Setter>
std::function<void(const V&)> canBridgeApply(const CanBridgeCellsGuard& guard, CanBridgeItem row,
                                             Setter setter, bool close)
{
    return [row, setter, guard, close](const V& value) mutable
    {
        ICanBridgeCells* cells = guard.get();
        if (!cells || !row.isLive())
            return;
        (row.*setter)(value);
        cells->bridgeValueApplied(close);
    };
}

class SetupCanBridgeTraits : public ulvo::ModelTraits<CanBridgeItem>
{
public:
    enum ColumnId
    {
        kSlaveId,
        kName,
        kAddress,
        kLength,
        kOutputScale,
        kSource,
        kSourceScale,
        kEndian,
    };

    SetupCanBridgeTraits() = default;
    // `alive` guards `cells`: a slot arriving after the page died does nothing.
    SetupCanBridgeTraits(ICanBridgeCells* cells, ulvo::GuardedObject* alive);

    // The slave column's header follows the page's protocol.
    void setCcpHeader(bool ccp);
    ulvo::String getDisplayText(const CanBridgeItem& row, int column) const override;

    // Writes the value with the setter, then tells the page; with `close` the edit ends.
    template<class V, class Setter>
    std::function<void(const V&)> apply(CanBridgeItem row, Setter setter, bool close = false) const
    {
        return canBridgeApply<V>(m_guard, row, setter, close);
    }
    template<class V, class Setter>
    std::function<void(const V&)> applyAndClose(CanBridgeItem row, Setter setter) const
    {
        return apply<V>(row, setter, true);
    }

private:
    void addColumns();

    CanBridgeCellsGuard m_guard;
};

using SetupCanBridgeModel = ulvo::DequeModel<CanBridgeItem, SetupCanBridgeTraits>;

} // namespace ryn
