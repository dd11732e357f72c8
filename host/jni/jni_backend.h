#pragma once
// engine::JavaBackend over a real Java VM. Every lookup goes through FindClass and
// GetStaticMethodID again (only the JavaVM* is kept), so nothing can go stale; every
// local reference it makes is deleted by releaseString / releaseMethod or before it
// returns; a pending Java exception never survives a call: a missing class or method is
// a miss, and an exception thrown by a called method is logged and cleared.
#include <jni.h>

#include <string>

#include "engine/java.h"

namespace lumo::jni {

class JniBackend : public engine::JavaBackend {
public:
    /// `vm` must outlive the backend; calls come from threads attached to it.
    explicit JniBackend(JavaVM* vm) : vm_(vm) {}

    std::optional<engine::JavaMethod> findStatic(const std::string& classPath, const std::string& name,
                                                 const std::string& signature) override;
    void callVoid(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) override;
    int callInt(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) override;
    engine::JavaString makeString(const std::string& utf8) override;
    void releaseString(engine::JavaString s) override;
    void releaseMethod(engine::JavaMethod& m) override;

private:
    /// The calling thread's JNIEnv, or null (logged) when the thread is not attached.
    JNIEnv* env() const;
    JavaVM* vm_;
};

/// A Java string's text as UTF-8 (empty for null).
std::string toUtf8(JNIEnv* env, jstring text);

/// True when an exception was pending; it is then logged with `context` and cleared.
bool clearException(JNIEnv* env, const std::string& context);

}  // namespace lumo::jni
