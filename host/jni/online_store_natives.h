#pragma once
// What the Java side's online leaderboards keep and show through the host: the journal of
// each mode's best game, a few texts of their own in the settings store (the player's id,
// what waits to be sent), and the lines the leaderboards overlay shows under the local best.
#include <jni.h>

#include <optional>
#include <string>

#include "engine/java.h"

namespace lumo::jni {

inline constexpr const char* kOnlineStoreClass = "com/pellu/tools/OnlineStore";
/// The only keys Java may read or write: its own, apart from the game's.
inline constexpr const char* kOnlineKeyPrefix = "online.";

bool registerOnlineStore(JNIEnv* env);

/// The score server the Java side's leaderboards take up at its first frame (empty: none).
/// Set before the VM starts, so that no call waits for it.
void setLeaderboardServer(std::string address);

/// Points the Java side's leaderboards at the score server at `address`; false when it
/// refused the address (it says why) or has no online leaderboards.
bool useLeaderboardServer(engine::JavaBackend& java, const std::string& address);

/// Java has requests on its network thread whose answers it has not yet taken in.
[[nodiscard]] bool onlineAnswersAwaited();

/// The lines Java last asked to show ('\n' between them), once; none when nothing changed.
std::optional<std::string> takeOnlineBoardText();

}  // namespace lumo::jni
