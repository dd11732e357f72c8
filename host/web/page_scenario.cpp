/*
 * Feeds scenario text line by line to one ScriptRunner, made at the first run() and kept for later
 * ones. runLine() takes the Java settings out of that stream and applies them to the page's
 * WebJava; other lines go to the runner. What the runner prints gathers in out_ and err_, which
 * run() empties into its result, while dump() takes only out_.
 */
#include "page_scenario.h"

#include <variant>

#include "ScriptCommand.h"
#include "ScriptRunner.h"
#include "web_java.h"
#include "web_page.h"

namespace lumo::web {
namespace {

// Asked only when the runner is made, so the first run's text decides for all later runs.
bool hasFrameLine(std::string_view text) {
    std::size_t start = 0;
    // With "a\nb" the ends are 1 and 3, and start becomes 2 and then 4, past the size of 3, which
    // stops the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const script::ParsedLine parsed = script::parseLine(text.substr(start, end - start));
        if (parsed.command && std::holds_alternative<script::SetFrame>(*parsed.command)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

void PageScenario::makeRunner(std::string_view text) {
    script::RunnerOptions options;
    options.assetsRoot = "/";
    options.installBackends = false;
    // Without a `frame` line the page's own size counts.
    options.reuseExistingView = !hasFrameLine(text);
    options.useHostStore = true;
    WebJava* java = &page_.java();
    // The page's WebJava holds the calls the game made, so the runner drains that record.
    options.takeHostJavaCalls = [java] { return java->takeCalls(); };
    // Both callbacks hold `this`, so this object must stay where it is for as long as the runner
    // lives.
    runner_ = std::make_unique<script::ScriptRunner>(
        std::move(options), [this](std::string_view text) { out_ += text; },
        [this](std::string_view text) { err_ += text; });
}

bool PageScenario::runLine(std::string_view line, int number) {
    const script::ParsedLine parsed = script::parseLine(line);
    if (parsed.command) {
        if (std::holds_alternative<script::SetJava>(*parsed.command)) return true;
        if (const auto* r = std::get_if<script::JavaReturn>(&*parsed.command)) {
            // A name that isJavaMethod() does not know falls through to the runner, which decides
            // the line's outcome.
            if (script::isJavaMethod(r->method)) {
                page_.java().answer(r->method, r->value);
                return true;
            }
        }
        if (const auto* m = std::get_if<script::JavaMissing>(&*parsed.command)) {
            if (script::isJavaMethod(m->method)) {
                page_.java().hide(m->method);
                return true;
            }
        }
    }
    const bool launching = parsed.command && std::holds_alternative<script::Launch>(*parsed.command);
    const bool ok = runner_->runLine(line, number);
    // The page is told only once the launch line has succeeded.
    if (ok && launching) page_.launchedByScenario();
    return ok;
}

ScenarioResult PageScenario::run(std::string_view text) {
    if (!runner_) makeRunner(text);
    page_.java().beginScripted();
    ScenarioResult result;
    std::size_t start = 0;
    while (start < text.size() && result.ok) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // The number rises before the call and carries over: after a run of three lines the next
        // run starts at 4. A failing line ends the loop and leaves the rest unrun.
        result.ok = runLine(text.substr(start, end - start), ++lines_);
        start = end + 1;
    }
    // Reached after a failing line too, so the page's own Java answers come back either way.
    page_.java().endScripted();
    page_.afterScript();
    result.printed = std::exchange(out_, std::string());
    result.error = std::exchange(err_, std::string());
    return result;
}

std::string PageScenario::dump() {
    if (!runner_ || !page_.launched()) return {};
    // lines_ itself is not raised, so a dump leaves the numbering of later scenario lines alone.
    if (!runner_->runLine("dump", lines_ + 1)) return {};
    std::string line = std::exchange(out_, std::string());
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

}  // namespace lumo::web
