// lumo-script [--assets DIR] [SCENARIO]: runs a scenario file (or standard input) through
// the game, headless. Exit status 0 when every command succeeded, 1 after an error in the
// scenario, 2 for a bad command line or an unreadable file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "ScriptRunner.h"
#include "core/GameContext.h"
#include "engine/context.h"

namespace {

/// The runner's manual: installed beside the game (<prefix>/share/doc/lumo), else the source tree's.
std::string runnerManual() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = self.parent_path().parent_path() / "share/doc/lumo/runner.md";
        if (std::filesystem::is_regular_file(installed, ec)) return installed.string();
    }
    return "docs/runner.md";
}

int usage() {
    std::cerr << "usage: lumo-script [--assets DIR] [SCENARIO | -]\n"
                 "Runs the scenario (standard input when none or '-') and prints JSON dumps.\n"
                 "The language is described in "
              << runnerManual() << ".\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    lumo::script::RunnerOptions options;
    std::string scenario;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            options.assetsRoot = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage();
        } else if (scenario.empty()) {
            scenario = arg;
        } else {
            return usage();
        }
    }

    // The engine goes after the runner, which may still hold what it made, and the game's
    // context after the engine, whose nodes point into it.
    const GameContext game;
    engine::EngineContext engine;
    lumo::script::ScriptRunner runner(std::move(options), std::cout, std::cerr);
    if (scenario.empty() || scenario == "-") return runner.run(std::cin);
    const std::string problem = lumo::script::scenarioFileProblem(scenario);
    std::ifstream file(scenario);
    if (!problem.empty() || !file) {
        std::cerr << "lumo-script: cannot read '" << scenario
                  << "': " << (problem.empty() ? "unreadable" : problem) << '\n';
        return 2;
    }
    const int status = runner.run(file);
    if (file.bad()) {
        std::cerr << "lumo-script: reading '" << scenario << "' failed\n";
        return 2;
    }
    return status;
}
