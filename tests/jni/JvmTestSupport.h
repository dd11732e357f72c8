#pragma once
// The test process's Java VM (started once by the test main, see jni_test_main.cpp) and
// plain-JNI helpers that check the Java side without going through the backend under test.
#include <jni.h>

#include <string>
#include <vector>

namespace jni_test {

/// Called once by the test main when the VM runs.
void useVm(JavaVM* vm, bool withoutAppJar);
/// The VM and the main thread's JNIEnv; fail the test when the VM did not start.
JavaVM* vm();
JNIEnv* env();
/// True when the process runs without the app's jar on its class path.
bool withoutAppJar();

/// Calls a static `()[Ljava/lang/String;` method and returns its strings as UTF-8.
std::vector<std::string> callStrings(const char* classPath, const char* name);
/// Calls a static method of signature "()V" or "()Ljava/lang/String;" (result as UTF-8).
void callVoid(const char* classPath, const char* name);
std::string callString(const char* classPath, const char* name);
/// RewardVideo.useTimings(loadMillis, playMillis, earnedMillis); by default "Reward earned!"
/// stays for longer than a test runs.
void setVideoTimings(long long loadMillis, long long playMillis, long long earnedMillis = 600'000);
/// java.lang.System.setProperty(key, value).
void setSystemProperty(const std::string& key, const std::string& value);
/// java.util.Locale.setDefault(Locale.forLanguageTag(tag)).
void setDefaultLocale(const std::string& tag);

/// The calls the Java utility class recorded since the last take.
inline std::vector<std::string> takeJavaCalls() {
    return callStrings("com/pellu/tools/utils", "takeCalls");
}

}  // namespace jni_test
