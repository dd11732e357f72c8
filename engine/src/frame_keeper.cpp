/*
 * Builds a frame's draw list from the previous one: commands of unchanged subtrees are moved over,
 * the rest are drawn again. Nodes remember where their commands began relative to their parent's,
 * so a subtree can be found in the old list even after commands ahead of it grew or shrank. Along
 * the way the code notes which old commands are gone, which new ranges are fresh and how long the
 * unchanged start of the list is. If neither the tree nor the top commands changed, the list is
 * left alone.
 */
#include "frame_keeper.h"

#include <algorithm>
#include <iterator>

namespace engine {

const FrameChanges& FrameKeeper::update(Node* root, const std::vector<DrawCommand>& top) {
    // With another root, or one placed anew, the offsets kept in the nodes do not describe the old
    // list, so nothing can be carried over.
    const bool whole = root != root_ || (root != nullptr && root->placedAnew_);
    const bool treeSame = !whole && (root == nullptr || !(root->lookChanged_ || root->subtreeChanged_));
    const auto oldTop = list_.commands.begin() + static_cast<std::ptrdiff_t>(treeCount_);
    // Given both ends, std::equal also compares the lengths, so an added or dropped top command
    // counts as a change.
    const bool topSame = std::equal(top.begin(), top.end(), oldTop, list_.commands.end());
    changes_.gone.clear();
    changes_.fresh.clear();
    changes_.whole = whole;
    if (treeSame && topSame) {
        changes_.steady = list_.commands.size();
        return changes_;
    }

    old_.swap(list_.commands);
    list_.commands.clear();
    list_.commands.reserve(old_.size());
    carried_.assign(old_.size(), 0);
    // Starts as "no difference found"; the walk only ever lowers it.
    firstDifference_ = old_.size();
    const std::size_t oldTreeCount = treeCount_;
    if (root != nullptr) walk(*root, Affine{}, 1.0f, 0, whole);
    treeCount_ = list_.commands.size();

    list_.commands.insert(list_.commands.end(), top.begin(), top.end());
    // The top commands are compared as one block, like a single node's own drawing.
    if (!whole) redrawn(treeCount_, oldTreeCount, old_.size() - oldTreeCount, false);

    if (!whole) {
        for (std::size_t i = 0; i < old_.size(); ++i) {
            if (carried_[i] == 0) changes_.gone.push_back(std::move(old_[i]));
        }
    }
    old_.clear();
    // Dropping the last 2 of 5 commands may lower nothing during the walk, so the new length, 3,
    // sets the limit.
    changes_.steady = whole ? 0 : std::min(firstDifference_, list_.commands.size());
    root_ = root;
    return changes_;
}

void FrameKeeper::walk(Node& n, const Affine& parentWorld, float parentAlpha, std::size_t oldBase,
                       bool anew) {
    // Passed down to the children, because their kept offsets are as outdated as this node's.
    anew = anew || n.placedAnew_;
    const std::size_t base = list_.commands.size();
    if (!n.visible_) {
        // Its marks stay: a node shown again is placed anew (setVisible), so none is lost.
        if (!anew && n.keptCount_ > 0) firstDifference_ = std::min(firstDifference_, base);
        n.keptCount_ = 0;
        n.keptOwnCount_ = 0;
        return;
    }
    const bool inheritedSame = n.keptParentWorld_ == parentWorld && n.keptParentAlpha_ == parentAlpha;
    if (!anew && inheritedSame && !n.lookChanged_ && !n.subtreeChanged_) {
        carry(oldBase, n.keptCount_);
        return;
    }
    const Affine world = parentWorld.then(n.localTransform());
    const float alpha = parentAlpha * static_cast<float>(n.opacity_) / 255.0f;
    // A change further down does not redraw this node: its own commands are carried and only the
    // children are walked.
    const bool ownAgain = anew || n.lookChanged_ || !inheritedSame;
    const std::vector<Node*>& children = n.children_;

    auto child = [&](Node* c) {
        const std::size_t start = list_.commands.size() - base;
        walk(*c, world, alpha, anew ? 0 : oldBase + c->keptStart_, anew);
        // Replaced only after the walk, which needs the old value: with oldBase 10 and an old
        // start of 4, the child's commands are looked up from index 14.
        c->keptStart_ = static_cast<std::uint32_t>(start);
    };
    std::size_t i = 0;
    // Children of negative order are drawn beneath the node. The split relies on the children
    // being sorted by order.
    for (; i < children.size() && children[i]->order_ < 0; ++i) child(children[i]);
    const std::size_t own = list_.commands.size();
    if (ownAgain) {
        n.draw(list_, world, alpha);
        redrawn(own, oldBase + n.keptOwnStart_, n.keptOwnCount_, anew);
    } else {
        carry(oldBase + n.keptOwnStart_, n.keptOwnCount_);
    }
    n.keptOwnStart_ = static_cast<std::uint32_t>(own - base);
    n.keptOwnCount_ = static_cast<std::uint32_t>(list_.commands.size() - own);
    for (; i < children.size(); ++i) child(children[i]);

    n.keptCount_ = static_cast<std::uint32_t>(list_.commands.size() - base);
    n.keptParentWorld_ = parentWorld;
    n.keptParentAlpha_ = parentAlpha;
    n.lookChanged_ = false;
    n.subtreeChanged_ = false;
    n.placedAnew_ = false;
}

void FrameKeeper::carry(std::size_t oldFirst, std::size_t count) {
    if (count == 0) return;
    // Must come before the append, while the list's size is still the index where the block will
    // land.
    moved(list_.commands.size(), oldFirst);
    const auto from = old_.begin() + static_cast<std::ptrdiff_t>(oldFirst);
    std::move(from, from + static_cast<std::ptrdiff_t>(count), std::back_inserter(list_.commands));
    // Keeps update() from listing these moved-from commands as gone.
    std::fill_n(carried_.begin() + static_cast<std::ptrdiff_t>(oldFirst), count, 1);
}

void FrameKeeper::redrawn(std::size_t first, std::size_t oldFirst, std::size_t oldCount, bool anew) {
    const std::size_t count = list_.commands.size() - first;
    if (!anew && count == oldCount) {
        const auto now = list_.commands.begin() + static_cast<std::ptrdiff_t>(first);
        const auto before = old_.begin() + static_cast<std::ptrdiff_t>(oldFirst);
        if (std::equal(now, now + static_cast<std::ptrdiff_t>(count), before)) {
            // Drawn again just as it was: still the same commands in the same order.
            if (count > 0) moved(first, oldFirst);
            std::fill_n(carried_.begin() + static_cast<std::ptrdiff_t>(oldFirst), count, 1);
            return;
        }
    }
    // Covers commands that vanished with nothing drawn in their place, which addFresh ignores.
    if (oldCount > 0) firstDifference_ = std::min(firstDifference_, first);
    addFresh(first, count);
}

void FrameKeeper::addFresh(std::size_t first, std::size_t count) {
    if (count == 0) return;
    firstDifference_ = std::min(firstDifference_, first);
    if (changes_.whole) return;
    // Joins neighbouring ranges: {4, 2} followed by 3 commands at 6 becomes {4, 5}.
    if (!changes_.fresh.empty() && changes_.fresh.back().first + changes_.fresh.back().count == first) {
        changes_.fresh.back().count += count;
    } else {
        changes_.fresh.push_back({first, count});
    }
}

void FrameKeeper::moved(std::size_t to, std::size_t from) {
    if (to != from) firstDifference_ = std::min(firstDifference_, to);
}

}  // namespace engine
