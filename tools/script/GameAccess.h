#pragma once
// Internal: the runner's window into the game's own classes. Only GameAccess.cpp knows the
// concrete scene and dialog classes, so the Bomb scene is wired in one place.
#include <optional>
#include <string>
#include <vector>

class LumoBoardScene;
namespace engine {
class Node;
}

namespace lumo::script::game {

enum class SceneKind { None, Transition, Menu, Classic, Bomb };
[[nodiscard]] SceneKind runningSceneKind();
[[nodiscard]] const char* sceneKindName(SceneKind kind);

/// The game layer (Classic or Bomb) of the running scene; null in the menu, during a
/// transition and without a scene.
[[nodiscard]] LumoBoardScene* runningBoardScene();
[[nodiscard]] bool isBombScene(const LumoBoardScene& scene);
/// The Bomb scene's `movesSinceBomb`; none in Classic.
[[nodiscard]] std::optional<int> movesSinceBomb(const LumoBoardScene& scene);

/// The class name of a game node ("LumoEndSence", "LumoClassicSence", …); null for the
/// engine's own nodes.
[[nodiscard]] const char* gameClassName(const engine::Node& node);
/// The open dialogs of the running scene, bottom first.
[[nodiscard]] std::vector<const engine::Node*> openDialogs();
/// The topmost of `dialogs` (from `openDialogs`) of that class, or null.
[[nodiscard]] engine::Node* topmostDialog(const std::vector<const engine::Node*>& dialogs,
                                          const std::string& className);

/// Whether the mode's saved record describes the board, tray and score on screen; the
/// first difference otherwise.
[[nodiscard]] std::optional<std::string> recordMismatch(const LumoBoardScene& scene);

}  // namespace lumo::script::game
