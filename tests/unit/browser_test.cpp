// The browser hand-off's limit: the longest address it hands over is the
// longest single argument the system really starts a program with, and
// anything longer is dropped before a program is started.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/browser.h"

extern char** environ;

namespace {

// Starts /bin/true with `arg` as its one argument: 0, or the error of the start.
int startTrueWith(const std::string& arg) {
    std::string prog = "/bin/true";
    std::string copy = arg;
    char* argv[] = {prog.data(), copy.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) return err;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

TEST(BrowserLimit, TheLongestAddressIsTheLongestArgumentTheSystemTakes) {
    const std::size_t n = platform::longestAddress();
    EXPECT_EQ(startTrueWith(std::string(n, 'a')), 0);
    EXPECT_EQ(startTrueWith(std::string(n + 1, 'a')), E2BIG);
}

TEST(BrowserLimit, LongerAddressesNeverReachTheBrowser) {
    std::vector<std::size_t> handed;
    platform::setBrowserHook([&](const std::string& a) { handed.push_back(a.size()); });
    const std::size_t n = platform::longestAddress();
    for (const std::size_t size : {std::size_t(40), n, n + 1, std::size_t(1) << 20}) platform::openInBrowser(std::string(size, 'a'));
    platform::setBrowserHook(nullptr);
    EXPECT_EQ(handed, (std::vector<std::size_t>{40, n}));
}

}  // namespace
