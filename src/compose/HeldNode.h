// One reference on a scene node for the length of a scope: a node being built up is freed when
// an error leaves the scope, and survives when a graph has taken it over meanwhile.
#pragma once

#include <Inventor/nodes/SoNode.h>

template <typename Node>
class HeldNode {
public:
    explicit HeldNode(Node* node) : node_(node) { node_->ref(); }
    ~HeldNode() { node_->unref(); }
    HeldNode(const HeldNode&) = delete;
    HeldNode& operator=(const HeldNode&) = delete;

    Node* get() const { return node_; }
    Node* operator->() const { return node_; }
    Node& operator*() const { return *node_; }

private:
    Node* node_;
};
