#pragma once
// engine::JavaBackend over a real Java VM. A method found once is kept (a global reference
// to its class and its method ID: the app's classes live on the system class loader and
// are never unloaded), so a host that asks every frame costs no lookups; a miss is asked
// again. Every local reference it makes is deleted by releaseString or before it returns;
// a pending Java exception never survives a call: a missing class or method is a miss, and
// an exception thrown by a called method is logged and cleared.
#include <jni.h>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "engine/java.h"

namespace lumo::jni {

class JniBackend : public engine::JavaBackend {
public:
    /// `vm` must outlive the backend; calls come from threads attached to it.
    explicit JniBackend(JavaVM* vm) : vm_(vm) {}
    /// Runs on the game thread once the VM is there, before any other call.
    using Ready = std::function<void(JniBackend&, JNIEnv*)>;
    /// A VM that another thread is starting: the first call waits for it, attaches the
    /// calling thread (the game's, the only one that calls into Java) and runs `ready` on it.
    /// `withoutVm` answers every call when the VM never came (null: every call is a miss).
    JniBackend(std::future<JavaVM*> starting, Ready ready,
               std::unique_ptr<engine::JavaBackend> withoutVm = nullptr)
        : vm_(nullptr),
          starting_(std::move(starting)),
          ready_(std::move(ready)),
          withoutVm_(std::move(withoutVm)) {}
    ~JniBackend() override;
    JniBackend(const JniBackend&) = delete;
    JniBackend& operator=(const JniBackend&) = delete;

    std::optional<engine::JavaMethod> findStatic(const std::string& classPath, const std::string& name,
                                                 const std::string& signature) override;
    void callVoid(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) override;
    int callInt(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) override;
    engine::JavaString makeString(const std::string& utf8) override;
    void releaseString(engine::JavaString s) override;
    void releaseMethod(engine::JavaMethod& m) override;

    /// Calls made so far: Java's state changes only inside one (its own timers are read
    /// when it is called), so a host can tell whether anything may have been posted.
    [[nodiscard]] unsigned long calls() const { return calls_; }

private:
    struct Found {
        jclass classRef = nullptr;  // global
        jmethodID method = nullptr;
    };
    /// The calling thread's JNIEnv, or null (logged) when the thread is not attached.
    JNIEnv* env();
    void finishStart();
    /// The backend answering in the VM's place, once it is known that it never came.
    engine::JavaBackend* instead();
    JavaVM* vm_;
    std::future<JavaVM*> starting_;
    Ready ready_;
    std::unique_ptr<engine::JavaBackend> withoutVm_;
    std::map<std::string, Found> found_;  // "class.name signature"
    unsigned long calls_ = 0;
};

/// A Java string's text as UTF-8 (empty for null).
std::string toUtf8(JNIEnv* env, jstring text);

/// True when an exception was pending; it is then logged with `context` and cleared.
bool clearException(JNIEnv* env, const std::string& context);

}  // namespace lumo::jni
