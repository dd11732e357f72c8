/*
 * Checks how DesktopPlatform::openAddress hands an address to xdg-open, without opening anything
 * real. SetUp puts a recording script first on PATH, a test calls openAddress, and recorded()
 * waits for the script's file and returns its text. PATH is process-wide, so TearDown puts the old
 * value back for later tests.
 */
#include "desktop_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "display_fixture.h"

namespace lumo::desktop {
namespace {

// A stand-in xdg-open on PATH that writes its argument count and arguments to a file.
class OpenAddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* path = std::getenv("PATH")) oldPath_ = path;
        record_ = dir_.path() / "arguments.txt";
        const auto script = dir_.path() / "xdg-open";
        // Written under a .tmp name and then renamed, because recorded() reads as soon as the
        // final name exists and must not see half a file.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$LUMO_TEST_RECORD.tmp\"\n"
                                 "mv \"$LUMO_TEST_RECORD.tmp\" \"$LUMO_TEST_RECORD\"\n";
        chmod(script.c_str(), 0755);
        setenv("LUMO_TEST_RECORD", record_.c_str(), 1);
        setenv("PATH", (dir_.path().string() + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

    std::string recorded() const {
        // The script may still be running when openAddress returns, so this polls for up to 500 x
        // 10 ms = 5 s; after that the missing file reads as an empty string.
        for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testing::TempDir dir_;
    std::filesystem::path record_;
    std::string oldPath_;
    DesktopPlatform platform_{false};
};

TEST_F(OpenAddressTest, HandsTheAddressOverAsOneUntouchedArgument) {
    const std::string address =
        "mailto:feedback@lumo.example?subject=Hi there&body=$(touch x); `id` \"q\" 'r'";
    ASSERT_TRUE(platform_.openAddress(address));
    EXPECT_EQ(recorded(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "x"));
}

TEST_F(OpenAddressTest, FailsWithoutXdgOpen) {
    setenv("PATH", (dir_.path() / "nothing-here").c_str(), 1);
    EXPECT_FALSE(platform_.openAddress("https://lumo.example/store/lumo-block-puzzle"));
}

TEST_F(OpenAddressTest, RefusesWhatXdgOpenWouldTakeForAnOption) {
    EXPECT_FALSE(platform_.openAddress("--manual"));
    EXPECT_FALSE(platform_.openAddress(""));
}

}  // namespace
}  // namespace lumo::desktop
