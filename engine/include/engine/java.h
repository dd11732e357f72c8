#pragma once
// Calls into the app's Java side: static methods looked up by class path, name and
// signature, called with int and string arguments. Backends: no Java side (every lookup
// fails), an in-process fake for tests, and JNI (in the desktop host).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// A Java string made from UTF-8; `handle` is the backend's (a local reference for JNI).
struct JavaString {
    void* handle = nullptr;
};
using JavaArg = std::variant<int, JavaString>;

/// A looked-up static method. Only valid until the call that follows the lookup.
struct JavaMethod {
    void* classHandle = nullptr;
    void* methodHandle = nullptr;
    std::string className;
    std::string name;
    std::string signature;
};

class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    /// None when the class or the method is missing (any pending Java error is cleared).
    virtual std::optional<JavaMethod> findStatic(const std::string& classPath, const std::string& name,
                                                 const std::string& signature) = 0;
    virtual void callVoid(const JavaMethod& m, const std::vector<JavaArg>& args) = 0;
    virtual int callInt(const JavaMethod& m, const std::vector<JavaArg>& args) = 0;
    virtual JavaString makeString(const std::string& utf8) = 0;
    virtual void releaseString(JavaString s) = 0;
    /// Frees what the lookup holds (the class's local reference for JNI).
    virtual void releaseMethod(JavaMethod& m) { (void)m; }
};

class NoJava final : public JavaBackend {
public:
    std::optional<JavaMethod> findStatic(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    void callVoid(const JavaMethod&, const std::vector<JavaArg>&) override {}
    int callInt(const JavaMethod&, const std::vector<JavaArg>&) override { return 0; }
    JavaString makeString(const std::string&) override { return {}; }
    void releaseString(JavaString) override {}
};

/// Declared classes and methods, configured results, and a record of every call as
/// "name signature arg arg…" (strings quoted). Strings made and not released are counted.
class FakeJava final : public JavaBackend {
public:
    void declare(const std::string& classPath, const std::string& name, const std::string& signature);
    void remove(const std::string& classPath, const std::string& name);
    void setResult(const std::string& name, int value);
    /// Called after a method is recorded (for example to send events back).
    std::function<void(const std::string& name)> onCall;

    std::optional<JavaMethod> findStatic(const std::string& classPath, const std::string& name,
                                         const std::string& signature) override;
    void callVoid(const JavaMethod& m, const std::vector<JavaArg>& args) override;
    int callInt(const JavaMethod& m, const std::vector<JavaArg>& args) override;
    JavaString makeString(const std::string& utf8) override;
    void releaseString(JavaString s) override;

    /// The most recent calls since the last `takeCalls`: at most `kRecordedCalls`, so a long
    /// session that nobody reads keeps flat memory.
    static constexpr std::size_t kRecordedCalls = 1024;
    std::vector<std::string> takeCalls();
    [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }
    [[nodiscard]] int liveStrings() const { return static_cast<int>(strings_.size()); }

private:
    void record(const JavaMethod& m, const std::vector<JavaArg>& args);
    std::map<std::string, std::string> methods_;  // "class.name" -> signature
    std::map<std::string, int> results_;
    std::vector<std::string> calls_;
    std::map<void*, std::unique_ptr<std::string>> strings_;
};

class Java {
public:
    /// The current context's Java side (engine/context.h).
    static Java& shared();
    void setBackend(std::unique_ptr<JavaBackend> backend);
    JavaBackend& backend() { return *backend_; }

private:
    std::unique_ptr<JavaBackend> backend_ = std::make_unique<NoJava>();
};

}  // namespace engine
