#include "model/PendingTileManager.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "model/GameRandom.h"

namespace {

// Each shape as five rows of five digits, column 0 first; 1 is a tile.
using ShapeRows = std::initializer_list<std::string_view>;

const std::initializer_list<std::initializer_list<ShapeRows>> kShapes = {
    {{"00000", "00100", "00000", "00000", "00000"}},  // single tile
    {{"00000", "01100", "00000", "00000", "00000"},   // bar of 2, lying
     {"00100", "00100", "00000", "00000", "00000"}},  // bar of 2, standing
    {{"00000", "01110", "00000", "00000", "00000"},   // bar of 3, lying
     {"00100", "00100", "00100", "00000", "00000"}},  // bar of 3, standing
    {{"00100", "00100", "00100", "00100", "00000"},   // bar of 4, standing
     {"00000", "01111", "00000", "00000", "00000"}},  // bar of 4, lying
    {{"00100", "00100", "00100", "00100", "00100"},   // bar of 5, standing
     {"00000", "11111", "00000", "00000", "00000"}},  // bar of 5, lying
    {{"01100", "01000", "00000", "00000", "00000"},   // small corners of 3
     {"01100", "00100", "00000", "00000", "00000"},
     {"00100", "01100", "00000", "00000", "00000"},
     {"01000", "01100", "00000", "00000", "00000"}},
    {{"01100", "01100", "00000", "00000", "00000"}},  // square of 2 by 2
    {{"01000", "01000", "01110", "00000", "00000"},   // large corners of 5
     {"01110", "00010", "00010", "00000", "00000"},
     {"00010", "00010", "01110", "00000", "00000"},
     {"01110", "01000", "01000", "00000", "00000"}},
    {{"01110", "01110", "01110", "00000", "00000"}},  // square of 3 by 3
    {{"01000", "01100", "01000", "00000", "00000"},   // T of 4, stem to the right
     {"01110", "00100", "00000", "00000", "00000"}},  // T of 4, stem downwards
    {{"01100", "00100", "01100", "00000", "00000"},   // U of 5, open to the left
     {"01010", "01110", "00000", "00000", "00000"}},  // U of 5, open upwards
    {{"00100", "01110", "00100", "00000", "00000"}},  // plus of 5
};

// Group 8 (square of 3 by 3) and group 11 (plus) handed out lately keep the next draws small.
bool isBigShapeGroup(int group) {
    return group == 8 || group == 11;
}
constexpr int kGroupsAfterBigShape = 8;
constexpr std::size_t kHistoryKeptAtDraw = 2;

// `score` times a random 0.000 .. 0.999, in single precision as the bands were tuned.
int scaleScore(int score, GameRandom::Generator& random) {
    const float scaled = static_cast<float>(random.next() % 1000) / 1000.0f * static_cast<float>(score);
    // Cannot leave the int range for an int score; the guard keeps the conversion defined anyway.
    if (!(scaled < 2147483648.0f)) return 2147483647;
    if (!(scaled >= -2147483648.0f)) return -2147483647 - 1;
    return static_cast<int>(scaled);
}

int allowedGroups(int scaled, int groupCount) {
    if (scaled <= 3999) return groupCount - 3;
    if (scaled <= 7999) return groupCount - 2;
    if (scaled <= 15999) return groupCount - 1;
    return groupCount;
}

}  // namespace

void PendingTileManager::init() {
    catalogue_.clear();
    int group = 0;
    for (const auto& shapes : kShapes) {
        std::vector<LumoPendingHead>& list = catalogue_.emplace_back();
        int shapeIndex = 0;
        for (const ShapeRows& rows : shapes) {
            LumoPendingHead head;
            int row = 0;
            for (std::string_view digits : rows) {
                for (int col = 0; col < LumoPendingHead::kSize; ++col)
                    head.cells[row][col] = digits[col] - '0';
                ++row;
            }
            head.group = group;
            head.shapeIndex = shapeIndex++;
            list.push_back(head);
        }
        ++group;
    }
}

const LumoPendingHead* PendingTileManager::randTiles(int score) {
    return drawShape(score, random_);
}

const LumoPendingHead* PendingTileManager::randBombTiles(int score) {
    return drawShape(score, random_);
}

const LumoPendingHead* PendingTileManager::drawShape(int score, GameRandom::Generator& random) {
    if (history_.size() >= 3) history_.resize(kHistoryKeptAtDraw);
    const int groupCount = static_cast<int>(catalogue_.size());
    const int scaled = scaleScore(score, random);
    const int allowed = allowedGroups(scaled, groupCount);
    if (allowed <= 0) return nullptr;  // no catalogue (init not run)
    int group = random.next() % allowed;
    if (std::any_of(history_.begin(), history_.end(), isBigShapeGroup)) {
        group = random.next() % kGroupsAfterBigShape;
    }
    if (group >= groupCount) return nullptr;
    history_.insert(history_.begin(), group);
    const std::vector<LumoPendingHead>& shapes = catalogue_[static_cast<std::size_t>(group)];
    if (shapes.empty()) return nullptr;
    return &shapes[static_cast<std::size_t>(random.next()) % shapes.size()];
}

const LumoPendingHead* PendingTileManager::getTiles(int group, int shapeIndex) {
    if (group < 0 || shapeIndex < 0) return nullptr;
    if (static_cast<std::size_t>(group) >= catalogue_.size()) return nullptr;
    const std::vector<LumoPendingHead>& shapes = catalogue_[static_cast<std::size_t>(group)];
    if (static_cast<std::size_t>(shapeIndex) >= shapes.size()) return nullptr;
    history_.insert(history_.begin(), group);
    return &shapes[static_cast<std::size_t>(shapeIndex)];
}
