/*
 * Keeps an in-memory table of static methods, int results and strings that answers calls meant for
 * Java. A caller gets a JavaMethod from findStatic and passes it to callVoid or callInt, and both
 * go through record. That writes the call as a line of text, stores it for takeCalls and then runs
 * the onCall hook.
 */
#include "engine/java.h"

#include <utility>

#include "engine/log.h"

namespace engine {

namespace {
std::string methodKey(const std::string& classPath, const std::string& name) {
    return classPath + "." + name;
}
}  // namespace

void FakeJava::declare(const std::string& classPath, const std::string& name, const std::string& signature) {
    // One signature is kept per class and name, so declaring the pair again replaces the earlier
    // one.
    methods_[methodKey(classPath, name)] = signature;
}

void FakeJava::remove(const std::string& classPath, const std::string& name) {
    methods_.erase(methodKey(classPath, name));
}

void FakeJava::setResult(const std::string& name, int value) {
    results_[name] = value;
}

std::optional<JavaMethod> FakeJava::findStatic(const std::string& classPath, const std::string& name,
                                               const std::string& signature) {
    const auto it = methods_.find(methodKey(classPath, name));
    if (it == methods_.end() || it->second != signature) return std::nullopt;
    JavaMethod method;
    method.classHandle = this;
    // The handle is the address of the signature stored in the table, so it dangles once remove()
    // erases that entry.
    method.methodHandle = &it->second;
    method.className = classPath;
    method.name = name;
    method.signature = signature;
    return method;
}

void FakeJava::record(const JavaMethod& m, const std::vector<JavaArg>& args) {
    std::string line = m.name + " " + m.signature;
    for (const JavaArg& arg : args) {
        line.push_back(' ');
        if (const int* number = std::get_if<int>(&arg)) {
            line += std::to_string(*number);
            continue;
        }
        const auto it = strings_.find(std::get<JavaString>(arg).handle);
        // A released or foreign handle is the caller's bug; make it visible in the record.
        line += it == strings_.end() ? std::string("<dead string>") : "\"" + *it->second + "\"";
    }
    // The oldest line makes room first, so the list stays within kRecordedCalls.
    if (calls_.size() >= kRecordedCalls) calls_.erase(calls_.begin());
    calls_.push_back(std::move(line));
    if (onCall) {
        const auto hook = onCall;  // the hook may replace itself
        hook(m.name);
    }
}

void FakeJava::callVoid(const JavaMethod& m, const std::vector<JavaArg>& args) {
    record(m, args);
}

int FakeJava::callInt(const JavaMethod& m, const std::vector<JavaArg>& args) {
    const std::string name = m.name;  // `m` may not outlive the hook
    record(m, args);
    const auto it = results_.find(name);
    // Results are keyed by the bare method name, so equal names in different classes share one;
    // without a result the answer is 0.
    return it == results_.end() ? 0 : it->second;
}

JavaString FakeJava::makeString(const std::string& utf8) {
    auto text = std::make_unique<std::string>(utf8);
    void* handle = text.get();
    // Moving the unique_ptr does not move the text, so the handle taken above still points at it.
    strings_.emplace(handle, std::move(text));
    return {handle};
}

void FakeJava::releaseString(JavaString s) {
    if (strings_.erase(s.handle) == 0) logWarning("FakeJava: released a string that is not live");
}

std::vector<std::string> FakeJava::takeCalls() {
    return std::exchange(calls_, {});
}

void Java::setBackend(std::unique_ptr<JavaBackend> backend) {
    // A null backend is replaced by NoJava, so backend_ is not left empty here.
    backend_ = backend ? std::move(backend) : std::make_unique<NoJava>();
}

}  // namespace engine
