// The game's part of a dump: which scene runs, its dialogs, and a game scene's state.
#include "DumpFormat.h"
#include "GameAccess.h"
#include "app/SceneSearch.h"
#include "engine/stage.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace lumo::script {

using SceneSearch::forEachInDrawingOrder;
namespace {

using nlohmann::json;

// The colour is written for unoccupied cells too, so a reader of the dump must look at "occupied"
// before relying on it.
json cell(const BoardCell& state) {
    return {{"colour", state.colour},
            {"occupied", state.occupied},
            {"previewed", state.previewed},
            {"bomb", state.bomb},
            {"bombCount", state.bombCount}};
}

// Builds an array of rows, so the cell in row 2, column 3 is found at board[2][3]. A cell without
// a tile becomes null instead of being left out, which keeps the positions of the others.
json board(const LumoBoardScene& scene) {
    json rows = json::array();
    for (int row = 0; row < kBoardRows; ++row) {
        json cells = json::array();
        for (int col = 0; col < kBoardCols; ++col) {
            // A scene that is still being laid out has no tiles yet.
            cells.push_back(scene.tileAt(row, col) != nullptr ? cell(scene.boardState().at(row, col))
                                                              : nullptr);
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// A missing piece gives null, so the later pieces keep their slot numbers in the dump.
json trayPiece(const LumoPendingPoint* piece) {
    if (piece == nullptr) return nullptr;
    // Position and scale go through rounded() to keep the output stable. The group and shapeIndex
    // keys start as null, so they exist even for a piece without a shape.
    json p = {{"x", rounded(piece->x())},
              {"y", rounded(piece->y())},
              {"scale", rounded(piece->scale())},
              {"group", nullptr},
              {"shapeIndex", nullptr}};
    if (piece->shape != nullptr) {
        p["group"] = piece->shape->group;
        p["shapeIndex"] = piece->shape->shapeIndex;
    }
    // The hint dims every tile of a piece alike; the anchor tile stands for them.
    p["opacity"] = piece->anchorTile != nullptr ? json(piece->anchorTile->opacity()) : json(nullptr);
    return p;
}

// Follows the real length of the scene's tray rather than kTraySize, so a tray that is short shows
// up as a shorter array.
json tray(const LumoBoardScene& scene) {
    json pieces = json::array();
    for (const LumoPendingPoint* piece : scene.tray) pieces.push_back(trayPiece(piece));
    return pieces;
}

/// "OwnerClass/widgetName" → text for every named digit label of the running scene; the
/// owner is the nearest game class above the label.
json labels(const engine::Scene& scene) {
    json found = json::object();
    forEachInDrawingOrder(scene, [&](const engine::Node& node, bool) {
        const auto* label = dynamic_cast<const engine::ui::DigitLabel*>(&node);
        // A label without a name could not be addressed by key, so it is left out.
        if (label == nullptr || label->name().empty()) return;
        const char* owner = nullptr;
        // Climbs from the label's parent and stops at the first node that has a game class name.
        // If the climb reaches the root without one, the owner is written as "Scene".
        for (const engine::Node* p = label->parent(); p != nullptr && owner == nullptr; p = p->parent()) {
            owner = game::gameClassName(*p);
        }
        const std::string key = std::string(owner != nullptr ? owner : "Scene") + "/" + label->name();
        // When two labels share a key, the one that comes first in drawing order keeps it and
        // later ones are dropped.
        if (!found.contains(key)) found[key] = label->text();
    });
    return found;
}

}  // namespace

// The scene name, dialogs and labels are written in every case, whereas the remaining fields need
// a board scene. During a transition "scene" is therefore "transition" and the board fields are
// null, while labels and dialogs still come from the running scene.
void describeGame(json& dump) {
    const game::SceneKind kind = game::runningSceneKind();
    dump["scene"] = game::sceneKindName(kind);

    json dialogs = json::array();
    for (const engine::Node* dialog : game::openDialogs()) dialogs.push_back(game::gameClassName(*dialog));
    dump["dialogs"] = dialogs;

    const engine::Scene* running = engine::Stage::shared().runningScene();
    dump["labels"] = running != nullptr ? labels(*running) : json::object();

    const LumoBoardScene* scene = game::runningBoardScene();
    // The nulls are written before the early return, so a dump has the same keys in the menu as in
    // a game. They also leave movesSinceBomb null in Classic, where no value replaces it.
    for (const char* field :
         {"score", "shownScore", "isBusy", "hasShownVideo", "movesSinceBomb", "board", "tray"}) {
        dump[field] = nullptr;
    }
    if (scene == nullptr) return;
    dump["score"] = scene->score();
    dump["shownScore"] = scene->shownScore;
    dump["isBusy"] = scene->isBusy;
    dump["hasShownVideo"] = scene->hasShownVideo;
    if (const auto moves = game::movesSinceBomb(*scene)) dump["movesSinceBomb"] = *moves;
    dump["board"] = board(*scene);
    dump["tray"] = tray(*scene);
}

}  // namespace lumo::script
