#pragma once
// The page's test hook (`?test=1`): scenarios in the runner's language run on the page's
// own game, backends and store, on the runner's virtual clock. The Java side is scripted
// while they run: `java-return` and `java-missing` set its answers as they set the fake's,
// `java none|fake` mean nothing here, and the scenario's video events stand for the
// page's video. One runner serves the whole page, so a second run goes on where the first
// left the game.
#include <memory>
#include <string>
#include <string>
#include <string_view>

#include "ScriptRunner.h"

namespace lumo::web {

class WebPage;

struct ScenarioResult {
    bool ok = true;
    std::string printed;  ///< what the runner printed, one dump or summary a line
    std::string error;    ///< "line N: …" after a failing line
};

class PageScenario {
public:
    explicit PageScenario(WebPage& page) : page_(page) {}
    ScenarioResult run(std::string_view text);
    /// The current dump as one JSON line, or empty before a scenario launched the game.
    std::string dump();

private:
    bool runLine(std::string_view line, int number);
    void makeRunner(std::string_view text);

    WebPage& page_;
    std::string out_;  // what the runner printed since the last answer
    std::string err_;
    std::unique_ptr<script::ScriptRunner> runner_;
    int lines_ = 0;  // numbered across runs, as one long scenario
};

}  // namespace lumo::web
