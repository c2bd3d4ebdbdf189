/*
 * Keeps a network's frames and nodes and the links between them. A node lists the frames it
 * transmits by pointer, and every listing is also counted in the frame, so that both sides must
 * change together. Assigning a transmitter finds or makes the node, takes the frame off the other
 * nodes and lists it there. Selection is handed down to the frames and read back from them on
 * request.
 */
#include "sdb_network.h"

#include <algorithm>

namespace sdb
{

void Node::addFrame(Frame* frame)
{
    m_frames.push_back(frame);
    frame->countNodeListings(1);
}

void Node::removeFrame(Frame* frame)
{
    const auto removed = std::erase(m_frames, frame);
    // The count is unsigned, so it is cast before negation; a frame listed twice lowers its count
    // by 2, an unlisted one by 0.
    frame->countNodeListings(-static_cast<std::ptrdiff_t>(removed));
}

bool Node::transmits(const Frame* frame) const
{
    return std::find(m_frames.begin(), m_frames.end(), frame) != m_frames.end();
}

void Node::setSelected(bool selected)
{
    m_selected = selected;
    for (Frame* frame : m_frames)
        frame->setSelected(selected);
}

void Network::setName(const std::string& name)
{
    if (m_name != name)
        m_name = name;
}

Frame* Network::createFrame()
{
    m_frames.push_back(std::make_unique<Frame>(this));
    return m_frames.back().get();
}

Frame* Network::findFrame(std::uint32_t id) const
{
    for (const auto& frame : m_frames)
        if (frame->id() == id)
            return frame.get();
    return nullptr;
}

Signal* Network::findSignal(std::string_view name) const
{
    for (const auto& frame : m_frames)
        if (Signal* signal = frame->findSignal(name))
            return signal;
    return nullptr;
}

Node* Network::createNode(const std::string& name)
{
    m_nodes.push_back(std::make_unique<Node>(name));
    Node* node = m_nodes.back().get();
    // emplace keeps an existing entry: a second node of the same name is stored in m_nodes, but
    // findNode goes on returning the first.
    m_nodeIndex.emplace(node->name(), node);
    return node;
}

Node* Network::findNode(std::string_view name) const
{
    const auto found = m_nodeIndex.find(name);
    return found == m_nodeIndex.end() ? nullptr : found->second;
}

Node* Network::findOrCreateNode(const std::string& name)
{
    Node* node = findNode(name);
    return node ? node : createNode(name);
}

void Network::assignTransmitter(Frame* frame, const std::string& nodeName)
{
    Node* node = findOrCreateNode(nodeName);
    // A frame the node already lists is left as it is, its other listings included.
    if (node->transmits(frame))
        return;
    removeFromNodes(frame);
    node->addFrame(frame);
}

void Network::removeFromNodes(Frame* frame)
{
    for (const auto& node : m_nodes)
    {
        // The frame's own count ends the search as soon as no node lists it any more.
        if (frame->nodeListings() == 0)
            return;
        node->removeFrame(frame);
    }
}

void Network::setSignalValueType(std::uint32_t frameId, std::string_view signalName, std::uint8_t valueType)
{
    if (Frame* frame = findFrame(frameId))
        frame->setSignalValueType(signalName, valueType);
}

void Network::setSelected(bool selected)
{
    m_selected = selected;
    for (const auto& frame : m_frames)
        frame->setSelected(selected);
}

// With no frames the network becomes unselected.
void Network::updateSelected()
{
    m_selected =
        std::any_of(m_frames.begin(), m_frames.end(), [](const auto& frame) { return frame->selected(); });
}

// Returns 0 for none, 1 for all and 2 for mixed. Frame states 1, 1, 0 give counted 2 of 3 frames,
// so 2; an empty network gives 0.
int Network::checkState() const
{
    std::size_t counted = 0;
    for (const auto& frame : m_frames)
    {
        const int state = frame->checkState();
        if (state == 2)
            return 2;
        counted += state == 1 ? 1 : 0;
    }
    if (counted == 0)
        return 0;
    return counted == m_frames.size() ? 1 : 2;
}

} // namespace sdb
