// Data files are taken only when they are regular files, and opening what
// stands in their place neither blocks nor reads without end.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/child_bound.h"

namespace fs = std::filesystem;

namespace {

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test, the same in a child that re-runs the test.
        dir_ = fs::path(testing::TempDir()) /
               (std::string("regular-file-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "folder");
        std::ofstream(dir_ / "plain", std::ios::binary) << std::string("cur\0\x02", 5);
        mkfifo((dir_ / "pipe").c_str(), 0644);
        fs::create_symlink("/dev/zero", dir_ / "zeros");
        fs::create_symlink(dir_ / "plain", dir_ / "link-to-plain");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(RegularFile, OnlyARegularFileIsRead) {
    const auto plain = platform::readRegularFile(at("plain"), 100);
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), std::string("cur\0\x02", 5));
    EXPECT_TRUE(platform::readRegularFile(at("link-to-plain"), 100));   // links count as what they name
    EXPECT_FALSE(platform::readRegularFile(at("plain"), 4)) << "larger than the limit";
    for (const char* name : {"missing", "folder", "zeros"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::readRegularFile(at(name), 1u << 20));
        EXPECT_EQ(platform::openRegularFile(at(name)), -1);
    }
}

TEST_F(RegularFile, ADescriptorReadsAsUsualOnceChecked) {
    const int fd = platform::openRegularFile(at("plain"));
    ASSERT_GE(fd, 0);
    const int flags = fcntl(fd, F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char buf[8];
    EXPECT_EQ(read(fd, buf, sizeof buf), 5);
    close(fd);
}

// A pipe with no writer used to block its reader's open for good.
TEST_F(RegularFile, APipeWithNoWriterIsRefusedAtOnce) {
    EXPECT_ENDS_WITHIN(5, !platform::readRegularFile(at("pipe"), 100));
}

}  // namespace
