// The bombs: the draw of a new one, the countdown after a move without a line, and the
// explosion's shake that leads to the offer or the end of the game.
#include <iterator>
#include <limits>
#include <vector>

#include "core/GameContext.h"
#include "engine/actions.h"
#include "model/GameRandom.h"
#include "scenes/bomb/LumoBombSence.h"

namespace {
constexpr float kShakeStepSeconds = 0.04f;
// Ten jolts that add up to nothing: the scene ends where it started.
constexpr engine::Vec2 kShakeOffsets[] = {{-8.0f, -1.0f}, {16.0f, 2.0f},  {-16.0f, -2.0f}, {16.0f, 2.0f},
                                          {-8.0f, -1.0f}, {-8.0f, -1.0f}, {16.0f, 2.0f},   {-16.0f, -2.0f},
                                          {16.0f, 2.0f},  {-8.0f, -1.0f}};
// With no occupied tile the next move without a line draws again.
constexpr int kDrawAgainNextMove = LumoBombSence::kMovesPerBomb - 1;
}  // namespace

void LumoBombSence::afterMoveWithoutLine() {
    notifyBomb();
    // A resumed record may hold any count. At the top of the range it first drops by a
    // multiple of 5: no overflow, and the draw comes on the move it would have come on.
    if (movesSinceBomb == std::numeric_limits<int>::max()) movesSinceBomb %= kMovesPerBomb;
    ++movesSinceBomb;
    if (movesSinceBomb % kMovesPerBomb == 0) randBomb();
}

void LumoBombSence::notifyBomb() {
    for (int cell = 0; cell < kBoardCells; ++cell) {
        if (!cellAt(cell).occupied || !cellAt(cell).bomb) continue;
        countDownBomb(cell);  // saturates at INT_MIN; the tile plays the explosion itself
        if (cellAt(cell).bombCount < 1) shakeScreen();
    }
}

void LumoBombSence::randBomb() {
    bombCandidates_.clear();
    for (int cell = 0; cell < kBoardCells; ++cell) {
        // A bomb is a candidate too: chosen again, it starts over at 9.
        if (cellAt(cell).occupied) bombCandidates_.push_back(cell);
    }
    if (bombCandidates_.empty()) {
        movesSinceBomb = kDrawAgainNextMove;
        return;
    }
    movesSinceBomb = 0;
    const auto pick = static_cast<std::size_t>(GameRandom::next()) % bombCandidates_.size();
    bombCell(bombCandidates_[pick]);
}

void LumoBombSence::shakeScreen() {
    isBusy = true;
    // Two bombs going off in one move make one shake and one decision: a second decision
    // would end the game under the continue offer that the first one opened.
    if (shaking_) return;
    shaking_ = true;
    shakeHome_ = position();
    // The explosion decides the end itself. An end-of-game test still pending from an
    // earlier move could come due after the shake, under the offer, and end the game there.
    stopActionsByTag(kGameFlowActionTag);

    std::vector<engine::Action*> steps;
    steps.reserve(std::size(kShakeOffsets) + 1);
    for (const engine::Vec2& offset : kShakeOffsets)
        steps.push_back(engine::moveBy(kShakeStepSeconds, offset));
    steps.push_back(engine::call([this] {
        shaking_ = false;
        checkVideoOrOver();
    }));
    engine::Action* shake = engine::sequence(std::move(steps));
    shake->tag = kShakeActionTag;
    runAction(shake);
}

void LumoBombSence::stopShake() {
    if (!shaking_) return;
    stopActionsByTag(kShakeActionTag);
    setPosition(shakeHome_);
    shaking_ = false;
}
