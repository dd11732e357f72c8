#pragma once
// The stage's kept frame: last frame's draw list, brought up to date by drawing again only
// the subtrees whose nodes changed since (their setters mark them and their ancestors) and
// moving every other subtree's commands over as they were.
#include <cstdint>
#include <vector>

#include "engine/draw_list.h"
#include "engine/node.h"

namespace engine {

class FrameKeeper {
public:
    /// The frame of `root` (null: none), with `top` drawn over it.
    const FrameChanges& update(Node* root, const std::vector<DrawCommand>& top);
    [[nodiscard]] const DrawList& list() const { return list_; }
    /// The next update builds the whole frame.
    void forget() { root_ = nullptr; }

private:
    /// Appends `n`'s subtree; its last commands began at `oldBase` unless `anew`.
    void walk(Node& n, const Affine& parentWorld, float parentAlpha, std::size_t oldBase, bool anew);
    void carry(std::size_t oldFirst, std::size_t count);
    /// Commands from `first` on were just drawn in place of the old [oldFirst, +oldCount).
    void redrawn(std::size_t first, std::size_t oldFirst, std::size_t oldCount, bool anew);
    void addFresh(std::size_t first, std::size_t count);
    void moved(std::size_t to, std::size_t from);

    DrawList list_;
    std::vector<DrawCommand> old_;
    std::vector<std::uint8_t> carried_;  // per command of old_: still drawn
    FrameChanges changes_;
    const Node* root_ = nullptr;
    std::size_t treeCount_ = 0;  // the tree's commands; `top` follows them
    std::size_t firstDifference_ = 0;
};

}  // namespace engine
