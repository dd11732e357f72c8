#pragma once
// Every test of a binary that links engine_per_test.cpp runs in an engine context of its
// own. A suite that tests what happens with none says so by name, once, beside its tests:
//   LUMO_SUITE_WITHOUT_ENGINE(MySuite);
// A suite not declared so always gets a context, whatever it is called.
#include <string>

namespace engine_per_test {

/// Registers `suite` as one that runs with no engine context; true, for a static's value.
bool declareSuiteWithoutEngine(const std::string& suite);

}  // namespace engine_per_test

#define LUMO_SUITE_WITHOUT_ENGINE(suite)                            \
    [[maybe_unused]] static const bool kLumoWithoutEngine_##suite = \
        ::engine_per_test::declareSuiteWithoutEngine(#suite)
