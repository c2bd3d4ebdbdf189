#pragma once
// Proxies: models that hold no items of their own but show another model (the source) through a
// mapping of indexes, and translate the source's notifications into their own.
#include "ulvo_model.h"

#include <typeinfo>
#include <utility>

namespace ulvo
{

class ModelProxy : public Model
{
public:
    ModelProxy();
    // Shares the source but is not connected to it: only setSourceModel connects.
    ModelProxy(const ModelProxy& other);
    ModelProxy& operator=(const ModelProxy&) = delete;
    ~ModelProxy() override;

    // The source while it lives, else null.
    Model* sourceModel() const override;
    ModelIndex mapToSource(const ModelIndex& index) const override = 0;
    ModelIndex mapFromSource(const ModelIndex& index) const override = 0;

    virtual void onSourceRowsInserted(const ModelIndex& parent, int first, int last);
    virtual void onSourceRowsRemoved(const ModelIndex& parent, int first, int last);
    virtual void onSourceColumnsInserted(const ModelIndex& parent, int first, int last);
    virtual void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last);
    // Binds to a source (null unbinds); binding the same source again runs the whole sequence.
    virtual void setSourceModel(Model* source);
    virtual void onSourceAboutToReset();
    virtual void onSourceReset();
    virtual void onSourceItemsChanged(const ModelSelection& items, const Model* origin);

protected:
    // Throws InternalException naming the proxy when a top-level row of the source has children:
    // proxies that only know the top level refuse tree sources.
    static void requireFlatSource(const Model* source, const char* proxyName);

    // The mapped entries (invalid results dropped) with the current and anchor index mapped too.
    template<class Map>
    static ModelSelection mapSelectionEntries(const ModelSelection& selection, Map map)
    {
        ModelSelection result;
        for (const ModelIndex& entry : selection)
        {
            const ModelIndex mapped = map(entry);
            if (mapped.isValid())
                result.add(mapped);
        }
        setSelectionEnds(result, map(selection.current()), map(selection.anchor()));
        return result;
    }
    // The mapped entries only, invalid results dropped; current and anchor stay unset.
    template<class Map>
    static ModelSelection mapSelectionIndexes(const ModelSelection& selection, Map map)
    {
        ModelSelection result;
        for (const ModelIndex& entry : selection)
        {
            const ModelIndex mapped = map(entry);
            if (mapped.isValid())
                result.add(mapped);
        }
        return result;
    }

private:
    void disconnectFromSource();
    void connectToSource(Model& source);

    GuardedPtr<Model> m_source;
};

// Shows the source unchanged.
class ForwardingModelProxy : public ModelProxy
{
public:
    ModelIndex mapToSource(const ModelIndex& index) const override { return index; }
    ModelIndex mapFromSource(const ModelIndex& index) const override { return index; }
    ModelSelection mapSelectionToSource(const ModelSelection& selection) const override { return selection; }
    ModelSelection mapSelectionFromSource(const ModelSelection& selection) const override
    {
        return selection;
    }

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceItemsChanged(const ModelSelection& items, const Model* origin) override;
};

namespace detail
{
// The row type of an element model; void for other models.
template<class M>
struct ModelProxyElement
{
    using type = void;
};
template<class M>
requires requires
{
    typename M::Element;
}
struct ModelProxyElement<M>
{
    using type = typename M::Element;
};
} // namespace detail

// A forwarding proxy over one element-model type M, with typed access to it and its rows.
template<class M>
class ModelProxyGet : public ForwardingModelProxy
{
public:
    using Element = typename detail::ModelProxyElement<M>::type;

    ModelProxyGet() = default;
    ModelProxyGet(const ModelProxyGet& other) : ForwardingModelProxy(other), m_typed(other.m_typed) {}

    // A model of another type throws std::bad_cast before the binding changes; the typed source
    // is then empty, so the proxy answers as unbound.
    void setSourceModel(Model* source) override
    {
        m_typed.reset();
        if (source)
            m_typed = &dynamic_cast<M&>(*source);
        ForwardingModelProxy::setSourceModel(source);
    }
    M* sourceModel() const override { return m_typed.get(); }
    // The source's row of a valid index.
    decltype(auto) elementFor(const ModelIndex& index) { return m_typed->element(index.row()); }
    decltype(auto) elementFor(const ModelIndex& index) const
    {
        return std::as_const(*m_typed).element(index.row());
    }

    // Views bound to the proxy learn the new source's rows.
    void sourceModelChanged(Model* newSource) override
    {
        ForwardingModelProxy::sourceModelChanged(newSource);
        if (const M* typed = m_typed.get())
        {
            const int rows = typed->rowCount(ModelIndex::invalid);
            if (rows > 0)
                emitRowsInserted(ModelIndex::invalid, 0, rows - 1);
        }
    }

private:
    GuardedPtr<M> m_typed;
};

} // namespace ulvo
