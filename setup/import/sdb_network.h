/*
 * Declares the network as owner of its frames and nodes, while nodes only point to the frames they
 * transmit. Both are held through unique_ptr, so the pointers handed out stay valid when the
 * vectors grow. Lookups go by frame id, by signal name across the frames, or by node name through
 * an index.
 */
#pragma once
// A CAN network with its frames and transmitting nodes.
#include "sdb_frame.h"

#include <unordered_map>

namespace sdb
{

class Database;

class Node
{
public:
    explicit Node(std::string name) : m_name(std::move(name)) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // There is no setter: the network's name index holds views of this string, which must not
    // change or move while the node is indexed.
    const std::string& name() const { return m_name; }
    void addFrame(Frame* frame);
    // Removes every occurrence.
    void removeFrame(Frame* frame);
    bool transmits(const Frame* frame) const;
    Frame* frame(std::size_t index) const { return m_frames[index]; }
    std::size_t frameCount() const { return m_frames.size(); }
    const AttributeList& attributes() const { return m_attributes; }
    AttributeList& attributes() { return m_attributes; }

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

private:
    std::string m_name;
    // Not owned. Change it through addFrame and removeFrame, which keep the frames' listing counts
    // in step.
    std::vector<Frame*> m_frames;
    AttributeList m_attributes;
    bool m_selected = true;
};

class Network
{
public:
    explicit Network(Database* owner) : m_owner(owner) {}
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    Database* owner() const { return m_owner; }
    const std::string& name() const { return m_name; }
    void setName(const std::string& name);

    Frame* createFrame();
    // The index is not checked; it must be below frameCount().
    Frame* frame(std::size_t index) const { return m_frames[index].get(); }
    std::size_t frameCount() const { return m_frames.size(); }
    Frame* findFrame(std::uint32_t id) const;
    Signal* findSignal(std::string_view name) const;

    Node* createNode(const std::string& name);
    Node* findNode(std::string_view name) const;
    Node* findOrCreateNode(const std::string& name);
    Node* node(std::size_t index) const { return m_nodes[index].get(); }
    std::size_t nodeCount() const { return m_nodes.size(); }
    // A list of its own: setNodeNames creates no nodes, and createNode adds no name here.
    const std::vector<std::string>& nodeNames() const { return m_nodeNames; }
    void setNodeNames(std::vector<std::string> names) { m_nodeNames = std::move(names); }

    void assignTransmitter(Frame* frame, const std::string& nodeName);
    void removeFromNodes(Frame* frame);
    void setSignalValueType(std::uint32_t frameId, std::string_view signalName, std::uint8_t valueType);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    void updateSelected();
    // Raises the network's own flag without touching the frames, unlike setSelected, which would
    // select them all.
    void markSelected() { m_selected = true; }
    int checkState() const;

private:
    Database* m_owner;
    std::string m_name;
    bool m_selected = true;
    std::vector<std::unique_ptr<Frame>> m_frames;
    std::vector<std::unique_ptr<Node>> m_nodes;
    // First node of each name: transmitter assignment runs once per frame of a file.
    std::unordered_map<std::string_view, Node*> m_nodeIndex;
    std::vector<std::string> m_nodeNames;
};

} // namespace sdb
