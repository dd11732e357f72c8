// The JNI backend on its own, against the tests' probe class (on the class path in both
// runs): misses, exceptions thrown in Java, arguments and strings.
#include "jni_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "JvmTestSupport.h"
#include "engine/platform.h"

namespace {

constexpr const char* kProbe = "com/pellu/tools/probe/Probe";

class JniBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(jni_test::vm(), nullptr);
        recording().quiet = true;
    }

    static engine::RecordingPlatform& recording() {
        return dynamic_cast<engine::RecordingPlatform&>(engine::Platform::shared().backend());
    }
    static bool logged(const std::string& part) {
        const std::vector<std::string>& lines = recording().lines;
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    static bool exceptionPending() { return jni_test::env()->ExceptionCheck() == JNI_TRUE; }

    /// Probe.keep(text, 41): whether the int arrived, and the text as Java has it.
    std::string roundTrip(const std::string& text) {
        std::optional<engine::JavaMethod> keep = backend.findStatic(kProbe, "keep", "(Ljava/lang/String;I)I");
        if (!keep) {
            ADD_FAILURE() << "no Probe.keep";
            return {};
        }
        const engine::JavaString s = backend.makeString(text);
        EXPECT_EQ(backend.callInt(*keep, {s, 41}), 42);
        backend.releaseString(s);
        backend.releaseMethod(*keep);
        return jni_test::callString(kProbe, "kept");
    }

    lumo::jni::JniBackend backend{jni_test::vm()};
};

struct MissCase {
    const char* label;
    const char* classPath;
    const char* name;
    const char* signature;
};

TEST_F(JniBackendTest, AMissingClassOrMethodIsAMissWithNoExceptionLeft) {
    const MissCase cases[] = {
        {"missing class", "com/pellu/tools/NoSuchClass", "fail", "()V"},
        {"missing method", kProbe, "noSuchMethod", "()V"},
        {"wrong signature", kProbe, "fail", "()I"},
        {"instance method looked up as static", "java/lang/Object", "toString", "()Ljava/lang/String;"},
        {"malformed class path", "com.pellu.tools.probe.Probe", "fail", "()V"},
        {"name that is not plain ASCII", kProbe, "f\xC3\xA4il", "()V"},
        {"empty name", kProbe, "", "()V"},
    };
    for (const MissCase& c : cases) {
        EXPECT_FALSE(backend.findStatic(c.classPath, c.name, c.signature).has_value()) << c.label;
        EXPECT_FALSE(exceptionPending()) << c.label;
    }
    // The VM is still usable after the misses.
    EXPECT_EQ(roundTrip("after the misses"), "after the misses");
}

TEST_F(JniBackendTest, AnExceptionThrownInJavaIsLoggedAndCleared) {
    std::optional<engine::JavaMethod> fail = backend.findStatic(kProbe, "fail", "()V");
    ASSERT_TRUE(fail.has_value());
    backend.callVoid(*fail, {});
    backend.releaseMethod(*fail);
    EXPECT_FALSE(exceptionPending());
    EXPECT_TRUE(logged("java.lang.IllegalStateException: probe failure"));

    std::optional<engine::JavaMethod> failWithInt = backend.findStatic(kProbe, "failWithInt", "()I");
    ASSERT_TRUE(failWithInt.has_value());
    EXPECT_EQ(backend.callInt(*failWithInt, {}), 0);
    backend.releaseMethod(*failWithInt);
    EXPECT_FALSE(exceptionPending());
    EXPECT_TRUE(logged("probe failure with int"));
}

TEST_F(JniBackendTest, StringsReachJavaAsTheirUtf8Text) {
    const std::string texts[] = {
        "", "lumo.leaderboard.classic",
        "\xE6\xA6\x9C\xE5\x8D\x95 \xF0\x9F\x98\x80",  // CJK and an emoji outside the BMP
        std::string("before\0after", 12),             // NUL is a character, not the end
    };
    for (const std::string& text : texts) EXPECT_EQ(roundTrip(text), text);
    // Bytes that are not UTF-8 arrive as replacement characters instead of aborting the VM.
    EXPECT_EQ(roundTrip("bad \xFF byte"), "bad \xEF\xBF\xBD byte");
}

}  // namespace
