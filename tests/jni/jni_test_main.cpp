// One Java VM for the whole test process, started before the first test: JNI allows a
// single VM per process, and none after one was destroyed. It runs under -Xcheck:jni,
// whose warnings CTest treats as failures. `--without-app-jar` leaves the app's jar off
// the class path (only the tests' own classes are there).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "embedded_vm.h"
#include "entry_points.h"

// GCC names the sanitizer with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define LUMO_JNI_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMO_JNI_UNDER_ASAN 1
#endif
#endif

#ifdef LUMO_JNI_UNDER_ASAN
// The VM turns SIGSEGV into null-pointer exceptions and safepoint stops; the sanitizer
// must leave that signal to it. Its own memory is outside what LeakSanitizer can judge.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:detect_leaks=0";
}
#endif

namespace {

class JavaVmEnvironment : public ::testing::Environment {
public:
    explicit JavaVmEnvironment(bool withoutAppJar) : withoutAppJar_(withoutAppJar) {}

    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() / ("lumo-jni-test-" + std::to_string(getpid()));
        const std::string classPath = withoutAppJar_ ? std::string(LUMO_JNI_TEST_JAR)
                                                     : std::string(LUMO_JAVA_JAR) + ":" + LUMO_JNI_TEST_JAR;
        const std::vector<std::string> options = {
            "-Djava.class.path=" + classPath,
            "-Xcheck:jni",
            "-Xrs",
            "-XX:+UseSerialGC",
            "-Dlumo.java.recordCalls=true",
            "-Dlumo.java.quiet=true",
            "-Dlumo.urlOpener=",
            "-Dlumo.dataDir=" + dataDir_.string(),
        };
        std::string error;
        JavaVM* vm = lumo::jni::startJavaVm(options, error);
        ASSERT_NE(vm, nullptr) << error;
        jni_test::useVm(vm, withoutAppJar_);
        if (!withoutAppJar_) {
            ASSERT_TRUE(lumo::jni::registerEntryPoints(lumo::jni::currentEnv(vm)));
        }
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

private:
    bool withoutAppJar_;
    std::filesystem::path dataDir_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    bool withoutAppJar = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--without-app-jar") == 0) withoutAppJar = true;
    }
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment(withoutAppJar));
    return RUN_ALL_TESTS();
}
