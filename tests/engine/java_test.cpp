/*
 * Checks FakeJava, an in-memory Java side on which static methods are declared, looked up and
 * called. A lookup yields a method only for a declared class path, name and signature, and calls
 * through it are recorded as lines of text that tests can read or take away. Strings are handles
 * that must be released, and the fake counts the live ones. The last test covers the shared Java
 * service and its behaviour without a backend of its own.
 */
#include "engine/java.h"

#include <gtest/gtest.h>

#include "service_test_support.h"

namespace {

using engine::FakeJava;
using engine::JavaArg;

constexpr const char* kUtils = "com/pellu/tools/utils";

class FakeJavaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Signatures follow JNI: this one takes a String and an int and returns nothing, while
        // "()I" takes nothing and returns an int.
        java.declare(kUtils, "reportScore", "(Ljava/lang/String;I)V");
        java.declare(kUtils, "isVideoAdLoaded", "()I");
    }
    FakeJava java;
};

TEST_F(FakeJavaTest, LookupMisses) {
    struct Case {
        const char* what;
        const char* classPath;
        const char* name;
        const char* signature;
    };
    // Class path, name and the whole signature have to match. The last case differs from a
    // declared method in its return type alone and still misses.
    const Case misses[] = {
        {"undeclared class", "com/other/utils", "reportScore", "(Ljava/lang/String;I)V"},
        {"undeclared method", kUtils, "showLeaderboards", "()V"},
        {"signature mismatch", kUtils, "reportScore", "(I)V"},
        {"return type mismatch", kUtils, "isVideoAdLoaded", "()V"},
    };
    for (const Case& c : misses) {
        EXPECT_FALSE(java.findStatic(c.classPath, c.name, c.signature)) << c.what;
    }
    EXPECT_TRUE(java.findStatic(kUtils, "isVideoAdLoaded", "()I"));
    java.remove(kUtils, "isVideoAdLoaded");
    EXPECT_FALSE(java.findStatic(kUtils, "isVideoAdLoaded", "()I")) << "removed";
    EXPECT_TRUE(java.calls().empty()) << "a lookup is not a call";
}

TEST_F(FakeJavaTest, RecordsCallsWithQuotedStringsAndDecimalInts) {
    const auto report = java.findStatic(kUtils, "reportScore", "(Ljava/lang/String;I)V");
    ASSERT_TRUE(report);
    const engine::JavaString id = java.makeString("board one");
    java.callVoid(*report, {JavaArg{id}, JavaArg{-1250}});
    // Released before the record is read, yet the text is expected there, so the argument is
    // written out at the time of the call.
    java.releaseString(id);

    const auto loaded = java.findStatic(kUtils, "isVideoAdLoaded", "()I");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(java.callInt(*loaded, {}), 0) << "no result configured";
    // Results are set by method name alone, without class or signature, and hold for later calls
    // until changed.
    java.setResult("isVideoAdLoaded", 2);
    EXPECT_EQ(java.callInt(*loaded, {}), 2);

    EXPECT_EQ(java.takeCalls(),
              (std::vector<std::string>{"reportScore (Ljava/lang/String;I)V \"board one\" -1250",
                                        "isVideoAdLoaded ()I", "isVideoAdLoaded ()I"}));
    EXPECT_TRUE(java.calls().empty());
}

TEST_F(FakeJavaTest, CountsLiveStringsAndFlagsBadReleases) {
    lumo_test::LogCapture logs;
    const engine::JavaString a = java.makeString("a");
    const engine::JavaString b = java.makeString("a");
    // Equal text still gives two handles, so each string has to be released on its own.
    EXPECT_NE(a.handle, b.handle);
    EXPECT_EQ(java.liveStrings(), 2);
    java.releaseString(a);
    EXPECT_EQ(java.liveStrings(), 1);
    // A second release is logged and leaves the count at 1; it does not take "b" down with it.
    java.releaseString(a);
    EXPECT_EQ(java.liveStrings(), 1);
    EXPECT_TRUE(logs.has("not live"));

    // A string used after its release shows in the record instead of reading freed memory.
    const auto report = java.findStatic(kUtils, "reportScore", "(Ljava/lang/String;I)V");
    java.callVoid(*report, {JavaArg{a}, JavaArg{1}});
    EXPECT_EQ(java.calls().back(), "reportScore (Ljava/lang/String;I)V <dead string> 1");
}

TEST_F(FakeJavaTest, HookRunsAfterTheCallIsRecorded) {
    std::vector<std::size_t> seen;
    // The hook sees a record of size 1, so the call is already in it. callInt() then returns the 1
    // set in here, so the result is read after the hook has run.
    java.onCall = [&](const std::string& name) {
        EXPECT_EQ(name, "isVideoAdLoaded");
        seen.push_back(java.calls().size());
        java.setResult(name, 1);  // answers may change from inside the hook
    };
    const auto loaded = java.findStatic(kUtils, "isVideoAdLoaded", "()I");
    EXPECT_EQ(java.callInt(*loaded, {}), 1);
    EXPECT_EQ(seen, (std::vector<std::size_t>{1}));
}

// A long self-play run takes no calls back until it ends: the record must not grow with it.
TEST_F(FakeJavaTest, KeepsOnlyTheMostRecentCallsWhenNobodyTakesThem) {
    const auto loaded = java.findStatic(kUtils, "isVideoAdLoaded", "()I");
    const auto report = java.findStatic(kUtils, "reportScore", "(Ljava/lang/String;I)V");
    // Ten more than the record holds. The loop stops one short so that the differing reportScore
    // call comes last, which shows that the oldest entries are dropped and the newest kept.
    const std::size_t made = FakeJava::kRecordedCalls + 10;
    for (std::size_t i = 0; i + 1 < made; ++i) java.callInt(*loaded, {});
    java.callVoid(*report, {7});
    EXPECT_EQ(java.calls().size(), FakeJava::kRecordedCalls);
    EXPECT_EQ(java.calls().back(), "reportScore (Ljava/lang/String;I)V 7");
    EXPECT_EQ(java.takeCalls().size(), FakeJava::kRecordedCalls);
    EXPECT_TRUE(java.calls().empty());
}

TEST(JavaTest, SharedStartsWithoutAJavaSide) {
    EXPECT_FALSE(engine::Java::shared().backend().findStatic(kUtils, "playAd", "()V"));
    engine::Java::shared().setBackend(std::make_unique<FakeJava>());
    EXPECT_FALSE(engine::Java::shared().backend().findStatic(kUtils, "playAd", "()V"));
    // Passing null must still leave a backend behind, since backend() is used right after it. Like
    // the initial one, it finds no method.
    engine::Java::shared().setBackend(nullptr);
    EXPECT_FALSE(engine::Java::shared().backend().findStatic(kUtils, "playAd", "()V"));
}

}  // namespace
