#include "script_adapter.h"

#include <fstream>
#include <iostream>

#include "ScriptRunner.h"
#include "engine/assets.h"
#include "engine/log.h"

namespace lumo::desktop {

bool runScenario(const std::string& file, const std::function<void()>& afterFrame) {
    std::ifstream scenario(file);
    if (!scenario) {
        engine::logError("cannot read the scenario '" + file + "'");
        return false;
    }
    script::RunnerOptions options;
    options.assetsRoot = engine::Assets::shared().root();
    options.afterFrame = afterFrame;
    options.installBackends = false;  // this host's platform, Java side and silence stay
    options.reuseExistingView = true;
    script::ScriptRunner runner(std::move(options), std::cout, std::cerr);
    return runner.run(scenario) == 0;
}

}  // namespace lumo::desktop
