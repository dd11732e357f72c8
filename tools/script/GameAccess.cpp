/*
 * Finds out what the game is doing by casting the nodes of the shared stage to the concrete scene
 * classes, and checks that the records in GameManage still describe the board scene. Scene queries
 * start at the running scene, take the layer that SceneSearch finds in it and let dynamic_cast
 * decide the kind. recordMismatch picks the Bomb or Classic comparison in the same way, goes
 * through cells, score and tray, and then compares the records with the bytes in the settings
 * store. The checks return the first difference as text, and an empty optional means agreement.
 */
#include "GameAccess.h"

#include <cstring>

#include "app/SceneSearch.h"
#include "core/GameManage.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/bomb/LumoBombSence.h"
#include "scenes/classic/LumoClassicSence.h"
#include "scenes/common/LumoBoardScene.h"
#include "ui/LumoMainMenuSence.h"

namespace lumo::script::game {
namespace {

const LumoBombSence* asBomb(const engine::Node& node) {
    return dynamic_cast<const LumoBombSence*>(&node);
}

using SceneSearch::gameLayer;

template <class Record>
std::optional<std::string> persistedDiffers(const char* key, const Record& record) {
    // The comparison is byte for byte, so padding inside the record counts as well as its fields.
    // The size is tested first because memcmp reads sizeof(Record) bytes from the stored buffer.
    const std::vector<unsigned char> stored = engine::SettingsStore::shared().getBytes(key);
    if (stored.size() != sizeof(Record) || std::memcmp(stored.data(), &record, sizeof(Record)) != 0) {
        return std::string("the stored \"") + key + "\" is not the record in memory";
    }
    return std::nullopt;
}

// Cells are numbered row by row, so index kBoardCols is the first cell of the second row and reads
// "cell (1, 0)".
std::string cellName(int index) {
    return "cell (" + std::to_string(index / kBoardCols) + ", " + std::to_string(index % kBoardCols) + ")";
}

// Shapes are compared by group and shapeIndex, since the record holds these numbers and no
// pointer. A tray with fewer than kTraySize pieces is not compared and counts as agreement.
std::optional<std::string> trayMismatch(const LumoBoardScene& scene, const TraySlot (&slots)[kTraySize]) {
    if (scene.tray.size() < kTraySize) return std::nullopt;  // the record keeps its entries then
    for (int i = 0; i < kTraySize; ++i) {
        const LumoPendingHead* shape = scene.tray[i]->shape;
        // A piece without a shape counts as a difference; the null test must stay first because
        // the other two read through the pointer.
        if (shape == nullptr || shape->group != slots[i].group || shape->shapeIndex != slots[i].shapeIndex) {
            return "tray slot " + std::to_string(i) + " differs from the record";
        }
    }
    return std::nullopt;
}

std::optional<std::string> classicRecordMismatch(const LumoBoardScene& scene) {
    const MatrixData& record = GameManage::shared().playerMatrixData;
    for (int i = 0; i < kBoardCells; ++i) {
        const BoardCell& cell = scene.boardCells()[static_cast<std::size_t>(i)];
        // The colour of an unoccupied cell is ignored: the record must hold kEmptyCell there,
        // whatever the cell's colour field says.
        const int expected = cell.occupied ? cell.colour : kEmptyCell;
        if (record.cells[i] != expected) {
            return cellName(i) + ": record " + std::to_string(record.cells[i]) + ", board " +
                   std::to_string(expected);
        }
    }
    if (record.score != scene.score())
        return "record score " + std::to_string(record.score) + ", scene " + std::to_string(scene.score());
    if (auto e = trayMismatch(scene, record.tray)) return e;
    // Runs last, when the record in memory is known to match the scene, so a difference reported
    // here lies between memory and the store.
    return persistedDiffers("matrixdata", record);
}

// Works like classicRecordMismatch, but each cell falls into one of three cases: empty, bomb or
// plain colour. Only the fields that matter to the case are compared.
std::optional<std::string> bombRecordMismatch(const LumoBombSence& scene) {
    const BombMatrixData& record = GameManage::shared().playerBombMatrixData;
    for (int i = 0; i < kBoardCells; ++i) {
        const BoardCell& cell = scene.boardCells()[static_cast<std::size_t>(i)];
        const BombCell& c = record.cells[i];
        if (!cell.occupied) {
            if (c.colour != kEmptyCell) return cellName(i) + ": empty on the board, not in the record";
        } else if (cell.bomb) {
            // A bomb must agree in three fields at once: the special colour, the flag and the
            // count. The board cell's own colour plays no part.
            if (c.colour != kBombColour || c.isBomb != 1 || c.bombCount != cell.bombCount) {
                return cellName(i) + ": the record does not hold the bomb at " +
                       std::to_string(cell.bombCount);
            }
        } else if (c.colour != cell.colour) {
            return cellName(i) + ": record colour " + std::to_string(c.colour) + ", board " +
                   std::to_string(cell.colour);
        }
    }
    if (record.score != scene.score())
        return "record score " + std::to_string(record.score) + ", scene " + std::to_string(scene.score());
    if (record.movesSinceBomb != scene.movesSinceBomb) return std::string("record movesSinceBomb differs");
    if (auto e = trayMismatch(scene, record.tray)) return e;
    return persistedDiffers("bombmatrixdata", record);
}

}  // namespace

// A transition hides whatever scene is on the stage, so it is tested before the scene is looked
// at. A layer of none of the three known classes gives None, as a missing scene or layer does.
SceneKind runningSceneKind() {
    const engine::Stage& stage = engine::Stage::shared();
    if (stage.inTransition()) return SceneKind::Transition;
    const engine::Scene* scene = stage.runningScene();
    if (scene == nullptr) return SceneKind::None;
    const engine::Node* layer = gameLayer(*scene);
    if (layer == nullptr) return SceneKind::None;
    if (dynamic_cast<const LumoMainMenuSence*>(layer) != nullptr) return SceneKind::Menu;
    if (dynamic_cast<const LumoClassicSence*>(layer) != nullptr) return SceneKind::Classic;
    if (asBomb(*layer) != nullptr) return SceneKind::Bomb;
    return SceneKind::None;
}

const char* sceneKindName(SceneKind kind) {
    switch (kind) {
        case SceneKind::Transition:
            return "transition";
        case SceneKind::Menu:
            return "menu";
        case SceneKind::Classic:
            return "classic";
        case SceneKind::Bomb:
            return "bomb";
        // None leaves the switch for the shared return below, which also gives a value outside the
        // enum a name.
        case SceneKind::None:
            break;
    }
    return "none";
}

LumoBoardScene* runningBoardScene() {
    const engine::Stage& stage = engine::Stage::shared();
    if (stage.inTransition() || stage.runningScene() == nullptr) return nullptr;
    const engine::Node* layer = gameLayer(*stage.runningScene());
    // The cast gives null for a null layer and for one that is no board scene, such as the menu,
    // so neither needs its own test. The const is removed because callers such as dragPiece act on
    // the scene.
    return const_cast<LumoBoardScene*>(dynamic_cast<const LumoBoardScene*>(layer));
}

bool isBombScene(const LumoBoardScene& scene) {
    return asBomb(scene) != nullptr;
}

std::optional<int> movesSinceBomb(const LumoBoardScene& scene) {
    if (const LumoBombSence* bomb = asBomb(scene)) return bomb->movesSinceBomb;
    return std::nullopt;
}

const char* gameClassName(const engine::Node& node) {
    return SceneSearch::gameClassName(node);
}

// Without a running scene the list is empty. Unlike runningBoardScene, this does not ask whether a
// transition is running.
std::vector<const engine::Node*> openDialogs() {
    const engine::Scene* scene = engine::Stage::shared().runningScene();
    return scene != nullptr ? SceneSearch::openDialogs(*scene) : std::vector<const engine::Node*>{};
}

engine::Node* topmostDialog(const std::vector<const engine::Node*>& dialogs, const std::string& className) {
    engine::Node* found = nullptr;
    for (const engine::Node* dialog : dialogs) {
        const char* name = gameClassName(*dialog);
        // There is no early exit: the list runs from bottom to top, so the last match is the
        // topmost. With matches at positions 0 and 2, the one at 2 is returned. The null test
        // guards the string comparison, which needs a real C string.
        if (name != nullptr && className == name) found = const_cast<engine::Node*>(dialog);
    }
    return found;
}

// Both modes also compare the shared playerData with its stored copy, but only after the mode's
// own record has passed.
std::optional<std::string> recordMismatch(const LumoBoardScene& scene) {
    if (const LumoBombSence* bomb = asBomb(scene)) {
        if (auto e = bombRecordMismatch(*bomb)) return e;
        return persistedDiffers("data", GameManage::shared().playerData);
    }
    if (auto e = classicRecordMismatch(scene)) return e;
    return persistedDiffers("data", GameManage::shared().playerData);
}

}  // namespace lumo::script::game
