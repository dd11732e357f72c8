#include "ScriptRunner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>

#include "RunnerState.h"
#include "engine/guarded.h"

namespace lumo::script {

namespace {
// Each line reaches the stream at once, as a reader of the output expects.
TextSink toStream(std::ostream& stream) {
    return [&stream](std::string_view text) { stream.write(text.data(), static_cast<std::streamsize>(text.size())).flush(); };
}
}  // namespace

ScriptRunner::ScriptRunner(RunnerOptions options, std::ostream& out, std::ostream& err)
    : ScriptRunner(std::move(options), toStream(out), toStream(err)) {}

ScriptRunner::ScriptRunner(RunnerOptions options, TextSink out, TextSink err)
    : state_(std::make_unique<RunnerState>(std::move(options), std::move(out), std::move(err))) {}

ScriptRunner::~ScriptRunner() = default;

std::string scenarioFileProblem(const std::string& path) {
    std::error_code ignored;
    // A directory opens like a file and then reads as empty: it would pass as a scenario
    // that does nothing.
    if (std::filesystem::is_directory(path, ignored)) return "it is a directory";
    errno = 0;
    const std::ifstream probe(path);
    if (!probe) return errno != 0 ? std::strerror(errno) : "it cannot be opened";
    return {};
}

int ScriptRunner::run(std::istream& scenario) {
    std::string line;
    int number = 0;
    while (std::getline(scenario, line)) {
        if (!runLine(line, ++number)) return 1;
    }
    return 0;
}

bool ScriptRunner::runLine(std::string_view line, int lineNumber) {
    RunnerState& s = *state_;
    auto report = [&](const std::string& message) {
        s.err("line " + std::to_string(lineNumber) + ": " + message + '\n');
        return false;
    };

    ParsedLine parsed = parseLine(line);
    if (!parsed.error.empty()) return report(parsed.error);
    if (!parsed.command) return true;

    // The game does not throw; this is the runner's own last line of defence.
    const CommandError error = engine::guarded(
        [&] { return std::visit([&s](const auto& command) { return execute(s, command); }, *parsed.command); },
        [](const char* what) -> CommandError { return std::string("internal error: ") + what; });
    if (error) return report(*error);
    return true;
}

}  // namespace lumo::script
