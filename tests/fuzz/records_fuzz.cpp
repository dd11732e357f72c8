// The saved records as a damaged store could hold them: fuzzed bytes under "data",
// "matrixdata" and "bombmatrixdata" are loaded with GameManage::loadData, then a Classic and
// a Bomb scene each resume from them and a few moves are played on each.
//
// Input: three little-endian 16-bit lengths (0: the key is absent), the three values one
// after the other, then one byte per move that picks among the placements the scene
// accepts. Lengths beyond the input are cut to what is left.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/LumoGameElement.h"
#include "core/GameContext.h"
#include "engine/audio.h"
#include "engine/draw_list.h"
#include "engine/settings.h"
#include "fuzz_support.h"
#include "headless_game.h"
#include "model/GameRandom.h"

namespace {

constexpr int kMaxMoves = 6;
constexpr unsigned kSeed = 1;

struct Input {
    std::vector<std::vector<unsigned char>> values;  // data, matrixdata, bombmatrixdata
    std::vector<std::uint8_t> moves;
};

Input split(const std::uint8_t* data, std::size_t size) {
    Input in;
    std::size_t pos = 6;
    std::size_t lengths[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (static_cast<std::size_t>(2 * i + 1) < size) lengths[i] = data[2 * i] | (data[2 * i + 1] << 8U);
    }
    for (std::size_t length : lengths) {
        const std::size_t left = size > pos ? size - pos : 0;
        const std::size_t take = length < left ? length : left;
        std::vector<unsigned char>& value = in.values.emplace_back();
        if (take > 0) value.assign(data + pos, data + pos + take);
        pos += take;
    }
    if (size > pos) in.moves.assign(data + pos, data + size);
    return in;
}

/// The process as launch leaves it, with the store holding `values`; then the records loaded.
void loadRecords(const Input& in) {
    GameManage::shared().playerData = PlayerData{};
    GameManage::shared().playerMatrixData = MatrixData::initial();
    GameManage::shared().playerBombMatrixData = BombMatrixData();
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.reset();  // no file: the game's flushes do nothing
    const char* keys[3] = {"data", "matrixdata", "bombmatrixdata"};
    for (int i = 0; i < 3; ++i) {
        if (!in.values[static_cast<std::size_t>(i)].empty())
            store.setBytes(keys[i], in.values[static_cast<std::size_t>(i)]);
    }
    GameManage::loadData();
    GameRandom::seed(kSeed);
}

/// A resumed or new game must stand on a whole board with a full tray, whatever the record.
void requireWholeGame(const LumoBoardScene& scene) {
    for (int cell = 0; cell < kBoardCells; ++cell) {
        if (scene.tileAt(cell / kBoardCols, cell % kBoardCols) == nullptr) __builtin_trap();
    }
    if (scene.tray.size() != kTraySize || scene.boardState().tray.count != kTraySize) __builtin_trap();
}

template <class GameScene>
void playMoves(GameScene& scene, const std::vector<std::uint8_t>& choices) {
    engine::DrawList drawn;
    int moves = 0;
    for (std::uint8_t choice : choices) {
        if (moves++ == kMaxMoves || !headless::settle(scene)) break;
        const std::vector<headless::Placement> placements = headless::placements(scene);
        if (placements.empty()) break;
        if (!headless::dragOnto(scene, placements[choice % placements.size()])) __builtin_trap();
        engine::Stage::shared().render(drawn);
    }
}

/// Loads the records afresh, opens a scene of the mode on them and plays.
template <class GameScene>
void resumeAndPlay(const Input& in, GameScene* (*open)()) {
    loadRecords(in);
    GameScene* scene = open();
    if (scene == nullptr) __builtin_trap();
    const engine::Retained<GameScene> keep(scene);
    headless::stepFrames(1);
    requireWholeGame(*scene);
    playMoves(*scene, in.moves);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One game for the run, made before the engine and gone after it.
    static GameContext game;
    fuzz::startEngine();
    fuzz::useSourceAssets();
    headless::launchGame(kSeed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input in = split(data, size);
    resumeAndPlay(in, &headless::openClassic);
    resumeAndPlay(in, &headless::openBomb);
    headless::closeScenes();
    engine::Audio::shared().takeEffects();
    return 0;
}
