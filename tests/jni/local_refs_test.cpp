// No JNI local reference survives a call. Leaked references pile up on the calling
// thread's frame until the thread returns to Java, which the game thread never does; the
// VM runs under -Xcheck:jni, which writes "JNI local refs: N, exceeds capacity" as soon as
// a frame holds more than it planned for (32 on this thread). The loop runs without a local
// frame of its own, and the VM's output is captured around it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "JniGameFixture.h"
#include "bridge/LumoPlatform.h"
#include "java_frame_pump.h"

namespace {

/// Sends standard output and error (where the VM writes its checks) to a file meanwhile.
class CapturedOutput {
public:
    CapturedOutput()
        : path_(std::filesystem::temp_directory_path() /
                ("lumo-jni-output-" + std::to_string(std::random_device{}()) + ".txt")) {
        std::fflush(stdout);
        std::fflush(stderr);
        const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        savedOut_ = ::dup(1);
        savedErr_ = ::dup(2);
        ::dup2(file, 1);
        ::dup2(file, 2);
        ::close(file);
    }
    ~CapturedOutput() {
        restore();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    /// Stops capturing and returns what was written.
    std::string finish() {
        restore();
        std::ifstream in(path_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    void restore() {
        if (savedOut_ < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedOut_, 1);
        ::dup2(savedErr_, 2);
        ::close(savedOut_);
        ::close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }
    std::filesystem::path path_;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

class LocalRefsTest : public JniGameTest {};

TEST_F(LocalRefsTest, TenThousandRoundsOfEveryKindOfCallLeaveNoLocalReference) {
    dynamic_cast<engine::RecordingPlatform&>(engine::Platform::shared().backend()).quiet = true;
    runCountingScene();
    lumo::jni::JavaFramePump pump;
    engine::JavaBackend& java = engine::Java::shared().backend();
    CapturedOutput output;
    for (int i = 0; i < 10'000; ++i) {
        LumoPlatform::reportScore("lumo.leaderboard.local-refs", i % 3);  // a string argument
        LumoPlatform::isSignIn();                                         // an int result
        java.findStatic("com/pellu/tools/NoSuchClass", "f", "()V");       // a missing class
        java.findStatic("com/pellu/tools/utils", "noSuchMethod", "()V");  // a missing method
        if (std::optional<engine::JavaMethod> fail =
                java.findStatic("com/pellu/tools/probe/Probe", "fail", "()V")) {
            java.callVoid(*fail, {});  // a thrown exception
            java.releaseMethod(*fail);
        }
        pump.frame();  // delivery and the overlay poll
    }
    const std::string written = output.finish();
    EXPECT_EQ(written.find("JNI local refs"), std::string::npos) << written.substr(0, 2000);
    EXPECT_EQ(written.find("WARNING"), std::string::npos) << written.substr(0, 2000);
    jni_test::takeJavaCalls();
}

}  // namespace
