// Sending the record: the send picture builds the code and opens the dialog,
// the dialog's check mark hands one address to the browser.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "records/submission.h"
#include "tests/harness/records_fixture.h"

namespace {

// Splits an address at its first '?': what stands before goes into `path`, the rest into a map of
// keys. Values stay percent-encoded, so tests compare them in encoded form. A key that comes twice
// keeps its last value and counts once.
std::map<std::string, std::string> queryOf(const std::string& address, std::string& path) {
    const std::size_t q = address.find('?');
    path = address.substr(0, q);
    std::map<std::string, std::string> keys;
    // Without a '?' the substr above has already put the whole address into `path`, and the map
    // stays empty.
    if (q == std::string::npos) return keys;
    std::size_t start = q + 1;
    // The last pair moves `start` to size + 1, which ends the loop. A trailing '&' leaves `start`
    // equal to size, so one more pass records an empty key instead of hiding it from a count of
    // the keys.
    while (start <= address.size()) {
        std::size_t amp = address.find('&', start);
        if (amp == std::string::npos) amp = address.size();
        const std::string pair = address.substr(start, amp - start);
        const std::size_t eq = pair.find('=');
        // Only the first '=' divides, so later ones stay in the value. A pair with no '=' becomes
        // a key with an empty value.
        keys[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        start = amp + 1;
    }
    return keys;
}

// Resident memory from Linux's /proc, in kB, or -1 where no VmRSS line is found. It is only
// printed, so no test passes or fails by it.
long residentKb() {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

class SubmissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.skipIntro();
        h.moveOnto("score1");
        if (!h.shown("score2")) h->score2->show();
        h.clickOn("score2");
        ASSERT_TRUE(h.shown("Image22"));   // the shipped record is above 100
        // Last, so that the clicks which opened the panel are not among the sounds a test
        // compares.
        h.clearSounds();
    }
    // Clicks into the e-mail field and types over whatever it holds.
    void typeMail(const std::string& text) {
        h.clickOn("mail");
        // Home, then End with the selecting flag, marks the whole text, so the first typed
        // character replaces it.
        h.tap(recordstest::Home);
        h.tap(recordstest::End, true);
        // Empty text types no character that could replace the selection, so it has to be deleted
        // outright.
        if (text.empty()) h.tap(platform::vk::Delete);
        else h.type(text);
        ASSERT_EQ(h.caption("mail"), text);
    }
    Harness h;
};

TEST_F(SubmissionTest, SendPictureBuildsTheCodeAndOpensTheDialog) {
    h.clickOn("Image22");
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_TRUE(h.shown("conf"));
    EXPECT_EQ(h.caption("mail"), "email");
    const std::string code = h->scoreHash;
    ASSERT_EQ(code.size(), 34u);
    EXPECT_EQ(h.caption("Label1"), code);
    // The code begins with the digit it was built with. Feeding that digit back in lets the whole
    // code be compared whichever digit it is.
    const int digit = code[0] - '0';
    EXPECT_EQ(code, records::buildScoreHash("150", "Tobrik", digit));
    EXPECT_TRUE(h.browserCalls().empty());
}

TEST_F(SubmissionTest, SecondClickRebuildsAndKeepsTheTypedText) {
    h.clickOn("Image22");
    typeMail("me@example.org");
    // The dialog is still open here. Opening it again after a cancel puts the placeholder back
    // instead.
    h.clickOn("Image22");
    EXPECT_EQ(h.caption("mail"), "me@example.org");
    EXPECT_EQ(h.caption("Label1"), h->scoreHash);
    EXPECT_TRUE(h.shown("conf"));
}

TEST_F(SubmissionTest, SendHandsExactlyOneAddressWithTwoKeys) {
    h.clickOn("Image22");
    // Each special character here would damage a query if sent raw; the '&' alone would make a
    // third key.
    typeMail("a+b&c d@x");
    h.clearSounds();
    h.clickOn("Image21");
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    ASSERT_EQ(h.browserCalls().size(), 1u);
    std::string path;
    const auto keys = queryOf(h.browserCalls()[0].what, path);
    // Only the scheme's start and the script's path are fixed; the host between them is left open.
    EXPECT_EQ(path.rfind("http", 0), 0u) << path;
    EXPECT_NE(path.find("://"), std::string::npos) << path;
    EXPECT_EQ(path.substr(path.size() - std::string("/tobrik2/score2.php").size()), "/tobrik2/score2.php");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys.at("hash"), h->scoreHash);
    EXPECT_EQ(keys.at("email"), "a%2Bb%26c%20d%40x");
    EXPECT_FALSE(h.visible("conf"));
    EXPECT_TRUE(h.shown("hiskore"));
}

TEST_F(SubmissionTest, PlaceholdersAndEmptyTextOpenNothing) {
    h.clickOn("Image22");
    // A refusal leaves the dialog open, so one opening serves all three texts.
    for (const std::string text : {"email", "mail", ""}) {
        SCOPED_TRACE(text);
        typeMail(text);
        h.app().ui().setFocus(nullptr);   // so that the refusal has to bring the focus back
        ASSERT_FALSE(h.focused("mail"));
        h.clearSounds();
        h.clickOn("Image21");
        EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
        EXPECT_TRUE(h.browserCalls().empty());
        EXPECT_TRUE(h.shown("conf"));
        EXPECT_TRUE(h.focused("mail"));
        // The refused text is wiped too, not just left for the player to replace.
        EXPECT_EQ(h.caption("mail"), "");
    }
}

TEST_F(SubmissionTest, NearPlaceholdersAreSent) {
    // One differs from a placeholder by a capital, the other by a trailing space, so the refusal
    // must compare exactly.
    for (const std::string text : {"Email", "mail "}) {
        SCOPED_TRACE(text);
        // Each send closes the dialog, so every pass opens it anew.
        h.clickOn("Image22");
        typeMail(text);
        h.clickOn("Image21");
        EXPECT_FALSE(h.visible("conf"));
    }
    ASSERT_EQ(h.browserCalls().size(), 2u);
    EXPECT_NE(h.browserCalls()[1].what.find("&email=mail%20"), std::string::npos);
}

TEST_F(SubmissionTest, CancelClosesAndTheNextOpeningBringsThePlaceholderBack) {
    h.clickOn("Image22");
    typeMail("typed@x");
    const std::string code = h->scoreHash;
    h.clearSounds();
    h.clickOn("Image20");
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_FALSE(h.visible("conf"));
    EXPECT_EQ(h.caption("mail"), "typed@x");
    EXPECT_EQ(h->scoreHash, code);
    EXPECT_TRUE(h.browserCalls().empty());
    h.clickOn("Image22");
    EXPECT_EQ(h.caption("mail"), "email");
}

struct LongMailCase {
    std::size_t pasted;   // characters, none of which the address encodes
    bool handed;          // whether the address fits one argument of the browser
};

// A player pastes a whole file into the e-mail field, clicks into it, types
// on and sends. However long the text, each step lays out no more than a few
// boxes' worth of it; an address too long for the browser is dropped and the
// dialog closes as after any send.
TEST_F(SubmissionTest, AHugeAddressStaysQuickAndIsSentOrQuietlyDropped) {
    // Linux with 4 KiB pages allows 131072 bytes for one argument. 100000 characters plus the 1000
    // typed stay below that; 1048576 are far above.
    const LongMailCase cases[] = {{100000, true}, {std::size_t(1) << 20, false}};
    // 65536 is less than even the shorter text, so laying out the whole text once in a step
    // already fails.
    constexpr std::uint64_t StepBound = 64 * 1024;   // bytes laid out by one step
    const platform::Fonts& fonts = h.app().fonts();
    for (const LongMailCase& c : cases) {
        SCOPED_TRACE(c.pasted);
        h.clickOn("Image22");
        h.clickOn("mail");
        h.tap(recordstest::Home);
        h.tap(recordstest::End, true);
        std::string pasted;
        while (pasted.size() < c.pasted) pasted += "long.mail-";
        // The ten-character filler can overshoot: 1048576 is reached as 1048580 and cut back.
        pasted.resize(c.pasted);
        const long rss0 = residentKb();
        const auto t0 = std::chrono::steady_clock::now();

        // The count runs on over the fonts' life, so each step is measured as a difference from a
        // fresh reading.
        std::uint64_t before = fonts.laidOutBytes();
        h.setClipboard(pasted);
        h.tap('V', false, true);
        (void)h.windowPixel(0, 0);
        ASSERT_EQ(h.caption("mail").size(), c.pasted);
        ASSERT_LT(fonts.laidOutBytes() - before, StepBound) << "the paste";

        before = fonts.laidOutBytes();
        h.clickOn("mail");
        (void)h.windowPixel(0, 0);
        ASSERT_LT(fonts.laidOutBytes() - before, StepBound) << "the click";
        // The click must put the caret before the text's end, so that the keys below insert into
        // the middle and not just append.
        const int at = h->mail->caret();
        ASSERT_GE(at, h->mail->firstShown());
        ASSERT_LT(std::size_t(at), c.pasted);

        std::string typed;
        for (int i = 0; i < 1000; ++i) {
            typed += char('a' + i % 26);
            before = fonts.laidOutBytes();
            // Sends only the newest character; `typed` gathers the run for the comparison below.
            h.type(typed.substr(typed.size() - 1));
            (void)h.windowPixel(0, 0);
            ASSERT_LT(fonts.laidOutBytes() - before, StepBound) << "key " << i;
        }
        // With the caret at 99990 of 100000, this is 99990 pasted characters, the 1000 typed and
        // the last 10 pasted, 101000 in all.
        const std::string expected = pasted.substr(0, std::size_t(at)) + typed + pasted.substr(std::size_t(at));
        ASSERT_EQ(h.caption("mail"), expected);

        // Calls pile up over both cases: the first goes from 0 to 1, the second must stay at 1.
        const std::size_t calls = h.browserCalls().size();
        h.clearSounds();
        h.clickOn("Image21");
        std::printf("[ long mail ] %zu characters pasted, a click, 1000 keys and the send: %.0f ms, VmRSS %+ld kB\n",
                    c.pasted, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                    residentKb() - rss0);
        EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
        EXPECT_FALSE(h.visible("conf"));
        EXPECT_TRUE(h.errorTexts().empty());
        if (c.handed) {
            ASSERT_EQ(h.browserCalls().size(), calls + 1);
            std::string path;
            // Comparing with the raw text works because letters, '.' and '-' need no encoding.
            EXPECT_EQ(queryOf(h.browserCalls().back().what, path).at("email"), expected);
        } else {
            EXPECT_EQ(h.browserCalls().size(), calls);
        }
    }
}

}  // namespace
