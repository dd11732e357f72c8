/*
 * Backs Java's online leaderboards with native state: Java reads and keeps its texts in the
 * settings store, reports how many answers it waits for and hands over board lines, while the host
 * polls the count and takes the lines. The address, the count and the pending lines are plain
 * function-local statics without a lock, so both sides have to use them from one thread at a time.
 * registerOnlineStore must have bound the methods before Java calls one.
 */
#include "online_store_natives.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/settings.h"
#include "jni_backend.h"

namespace lumo::jni {
namespace {

std::string& hostServerAddress() {
    static std::string address;
    return address;
}

// Requests handed to Java's network thread and not yet answered on the game thread.
int& awaitedAnswers() {
    static int count = 0;
    return count;
}

// Holds only the newest lines: a second showBoard before the host takes the first replaces it. An
// empty string still counts as an update, unlike an empty optional.
std::optional<std::string>& pendingBoardText() {
    static std::optional<std::string> text;
    return text;
}

// Gives Java null when a byte is NUL, at which NewStringUTF would stop, or above 0x7f. An empty
// value passes the loop and becomes an empty Java string.
jstring toJava(JNIEnv* env, const std::vector<unsigned char>& bytes) {
    // Journals, ids and queued items are ASCII, which modified UTF-8 leaves as it is.
    for (const unsigned char b : bytes)
        if (b == 0 || b > 0x7f) return nullptr;
    const std::string text(bytes.begin(), bytes.end());
    return env->NewStringUTF(text.c_str());
}

bool ownKey(const std::string& key) {
    return std::string_view(key).starts_with(kOnlineKeyPrefix);
}

// Java calls these on the game thread (from the game's reportScore or the frame pump), so the
// store is used as the game uses it.
jstring JNICALL bestJournal(JNIEnv* env, jclass /*unused*/, jint bomb) {
    // These keys lack the online prefix, so text() and keep() refuse them: Java can read a journal
    // here but not write one.
    return toJava(env, engine::SettingsStore::shared().getBytes(bomb != 0 ? "bestjournal.bomb"
                                                                          : "bestjournal.classic"));
}

jstring JNICALL text(JNIEnv* env, jclass /*unused*/, jstring key) {
    const std::string name = toUtf8(env, key);
    if (!ownKey(name)) return nullptr;
    return toJava(env, engine::SettingsStore::shared().getBytes(name));
}

void JNICALL keep(JNIEnv* env, jclass /*unused*/, jstring key, jstring value) {
    const std::string name = toUtf8(env, key);
    if (!ownKey(name)) return;
    // A null value is handed on as zero bytes, not skipped.
    const std::string bytes = value == nullptr ? std::string() : toUtf8(env, value);
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.setBytes(name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    // A failed save is counted by the store and told to the player like any other.
    (void)store.flush();
}

jstring JNICALL serverAddress(JNIEnv* env, jclass /*unused*/) {
    return env->NewStringUTF(hostServerAddress().c_str());
}

void JNICALL awaiting(JNIEnv* /*env*/, jclass /*unused*/, jint change) {
    // `change` is a difference, not a total. With a count of 0, a change of -1 leaves 0, so the
    // next +1 still gives 1 and is seen as awaited.
    awaitedAnswers() = std::max(0, awaitedAnswers() + change);
}

void JNICALL showBoard(JNIEnv* env, jclass /*unused*/, jstring lines) {
    pendingBoardText() = toUtf8(env, lines);
}

}  // namespace

bool registerOnlineStore(JNIEnv* env) {
    // The JDK's jni.h declares the name and signature fields as char*, which a string literal
    // cannot initialise, hence these writable arrays.
    char journalName[] = "bestJournal";
    char journalSignature[] = "(I)Ljava/lang/String;";
    char textName[] = "text";
    char textSignature[] = "(Ljava/lang/String;)Ljava/lang/String;";
    char keepName[] = "keep";
    char keepSignature[] = "(Ljava/lang/String;Ljava/lang/String;)V";
    char addressName[] = "serverAddress";
    char addressSignature[] = "()Ljava/lang/String;";
    char awaitingName[] = "awaiting";
    char awaitingSignature[] = "(I)V";
    char showName[] = "showBoard";
    char showSignature[] = "(Ljava/lang/String;)V";
    const JNINativeMethod methods[] = {
        {journalName, journalSignature, reinterpret_cast<void*>(&bestJournal)},
        {textName, textSignature, reinterpret_cast<void*>(&text)},
        {keepName, keepSignature, reinterpret_cast<void*>(&keep)},
        {showName, showSignature, reinterpret_cast<void*>(&showBoard)},
        {addressName, addressSignature, reinterpret_cast<void*>(&serverAddress)},
        {awaitingName, awaitingSignature, reinterpret_cast<void*>(&awaiting)},
    };
    jclass target = env->FindClass(kOnlineStoreClass);
    if (target == nullptr) {
        // A failed FindClass leaves an exception pending, which has to be cleared before other JNI
        // calls are made.
        clearException(env, std::string("Java: no ") + kOnlineStoreClass + " for the online leaderboards");
        return false;
    }
    // The 6 must equal the number of rows in the table above.
    const bool registered = env->RegisterNatives(target, methods, 6) == JNI_OK;
    if (!registered) clearException(env, std::string("Java: cannot bind ") + kOnlineStoreClass);
    env->DeleteLocalRef(target);
    return registered;
}

void setLeaderboardServer(std::string address) {
    hostServerAddress() = std::move(address);
}

bool useLeaderboardServer(engine::JavaBackend& java, const std::string& address) {
    std::optional<engine::JavaMethod> configure =
        java.findStatic("com/pellu/tools/OnlineBoard", "configure", "(Ljava/lang/String;)I");
    if (!configure) return false;
    engine::JavaString text = java.makeString(address);
    const int on = java.callInt(*configure, {text});
    java.releaseString(text);
    java.releaseMethod(*configure);
    // Only 1 means the address was taken up; another result counts as refused.
    return on == 1;
}

bool onlineAnswersAwaited() {
    return awaitedAnswers() > 0;
}

std::optional<std::string> takeOnlineBoardText() {
    std::optional<std::string> text = std::move(pendingBoardText());
    // Moving from an optional leaves it holding a moved-from string, so without the reset the next
    // call would report lines again.
    pendingBoardText().reset();
    return text;
}

}  // namespace lumo::jni
