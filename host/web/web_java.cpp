/*
 * Sends each Java call two ways: into a FakeJava record, which also supplies method lookups and
 * string handles, and out to the page through callPageJava(). Since the engine passes strings as
 * handles, texts_ keeps the text behind each one from makeString() to releaseString(), and
 * argumentsJson() reads it there. scripted_ decides whose int answer counts, and the record is
 * replaced at both ends of a scripted stretch.
 */
#include "web_java.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "ScriptRunner.h"
#include "best_scores.h"
#include "bridge/LumoPlatform.h"
#include "engine/settings.h"
#include "page_imports.h"

namespace lumo::web {
namespace {

WebJava* installed = nullptr;

}  // namespace

WebJava::WebJava() : record_(script::makeFakeJava()) {
    installed = this;
}

WebJava* installedWebJava() {
    return installed;
}

std::optional<engine::JavaMethod> WebJava::findStatic(const std::string& classPath, const std::string& name,
                                                      const std::string& signature) {
    return record_->findStatic(classPath, name, signature);
}

std::string WebJava::text(const engine::JavaArg& arg) const {
    // A number gives a null pointer here and takes the same path as an unknown handle.
    const engine::JavaString* handle = std::get_if<engine::JavaString>(&arg);
    const auto it = handle != nullptr ? texts_.find(handle->handle) : texts_.end();
    return it == texts_.end() ? std::string() : it->second;
}

std::string WebJava::argumentsJson(const std::vector<engine::JavaArg>& args) const {
    nlohmann::json list = nlohmann::json::array();
    for (const engine::JavaArg& arg : args) {
        if (const int* number = std::get_if<int>(&arg))
            list.push_back(*number);
        else
            list.push_back(text(arg));
    }
    // An int 5 and a handle for "a" become [5,"a"]. With `replace`, invalid UTF-8 turns into
    // replacement characters, where the default handler would throw.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WebJava::callVoid(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) {
    const std::string name = m.name;  // `m` lives only until the record's call
    std::string arguments = argumentsJson(args);
    // The best scores live in the settings store, as on the desktop: the page only shows them.
    if (name == "reportScore" && args.size() == 2 && std::holds_alternative<int>(args[1])) {
        // The int check above matters: std::get throws if the argument holds another type.
        host::keepBestScore(engine::SettingsStore::shared(), text(args[0]), std::get<int>(args[1]));
    } else if (name == "showLeaderboards") {
        // Only the page receives the scores as its argument; the record below still gets the
        // call's own `args`.
        arguments = nlohmann::json::array({host::bestScores(engine::SettingsStore::shared())})
                        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    record_->callVoid(m, args);
    callPageJava(name.c_str(), arguments.c_str(), scripted_ ? 1 : 0);
}

int WebJava::callInt(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) {
    const std::string name = m.name;
    // Both sides are called whichever answer is returned, so the record lists the call and the
    // page hears of it in either mode.
    const int recorded = record_->callInt(m, args);
    const int live = callPageJava(name.c_str(), argumentsJson(args).c_str(), scripted_ ? 1 : 0);
    return scripted_ ? recorded : live;
}

engine::JavaString WebJava::makeString(const std::string& utf8) {
    const engine::JavaString s = record_->makeString(utf8);
    texts_[s.handle] = utf8;
    return s;
}

void WebJava::releaseString(engine::JavaString s) {
    texts_.erase(s.handle);
    record_->releaseString(s);
}

std::vector<std::string> WebJava::takeCalls() {
    // Calls saved from a renewed record come first, which keeps the list in the order the calls
    // were made.
    std::vector<std::string> calls = std::move(earlierCalls_);
    earlierCalls_.clear();
    for (std::string& call : record_->takeCalls()) calls.push_back(std::move(call));
    return calls;
}

// The calls must be taken before the assignment destroys the old record. takeCalls() includes
// those already saved, so two renewals in a row lose none.
void WebJava::renewRecord() {
    // Strings live only around one call: no handle is held while the record changes.
    earlierCalls_ = takeCalls();
    record_ = script::makeFakeJava();
}

void WebJava::beginScripted() {
    renewRecord();
    scripted_ = true;
}

void WebJava::hide(const std::string& method) {
    // Lasts until the next renewal, as the new record has its lookups back.
    record_->remove(LumoPlatform::kUtilsClass, method);
}

void WebJava::endScripted() {
    // Answers and hidden methods set by the scenario go with the old record, so the next scenario
    // starts from the fake's defaults.
    renewRecord();
    scripted_ = false;
}

}  // namespace lumo::web
