// Screenshots of every screen, played to as a player would, saved for
// looking at (build folder, screenshots/). Each shot also checks that the
// screen really is up, so a broken flow fails here rather than in a picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/harness/harness.h"

namespace {

std::string shotPath(const std::string& name) {
#ifdef TOBRIK_BINARY_DIR
    const std::filesystem::path dir = std::filesystem::path(TOBRIK_BINARY_DIR) / "screenshots";
#else
    const std::filesystem::path dir = "screenshots";
#endif
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

void shot(Harness& h, const std::string& name) { h.saveWindowPng(shotPath(name)); }

TEST(Screenshots, EveryScreenOfTheMenus) {
    Harness h;
    h.advance(2100);
    ASSERT_TRUE(h.shown("logo1"));
    shot(h, "01-intro-logo1");
    h.advance(2000);
    ASSERT_TRUE(h.shown("logo2"));
    shot(h, "02-intro-logo2");
    h.advance(2000);
    ASSERT_FALSE(h.shown("intro"));
    h.moveOnto("start1");
    h.advance(20);
    ASSERT_TRUE(h.shown("start2"));
    shot(h, "03-main-menu");
    h.moveOnto("Image8");
    h.moveOnto("help1");
    h.clickOn("help2");
    h.advance(20);
    ASSERT_TRUE(h.shown("pomoc"));
    shot(h, "04-help");
    h.clickOn("Image16");
    h.moveOnto("Image8");
    h.moveOnto("credits1");
    h.clickOn("credits2");
    h.advance(20);
    ASSERT_TRUE(h.shown("credity"));
    shot(h, "05-credits");
    h.clickOn("Image18");
    h.moveOnto("Image8");
    h.moveOnto("score1");
    h.clickOn("score2");
    h.advance(20);
    ASSERT_TRUE(h.shown("hiskore"));
    shot(h, "06-score-panel");
    ASSERT_TRUE(h.shown("Image22"));
    h.clickOn("Image22");
    h.advance(20);
    ASSERT_TRUE(h.shown("conf"));
    shot(h, "07-send-dialog");
    h.clickOn("Image20");
    h.clickOn("Image14");
    h.moveOnto("Image8");
    h.moveOnto("start1");
    h.clickOn("start2");
    h.advance(20);
    ASSERT_TRUE(h.shown("vybersi"));
    shot(h, "08-mode-choice");
}

TEST(Screenshots, AFrameOfEachModeAndTheirEnds) {
    Harness h;
    h.skipIntro();
    h.moveOnto("start1");
    h.clickOn("start2");
    h.moveOnto("mod1a");
    h.clickOn("mod1b");
    // Let the big ball fly, move and throw a few times.
    h.keyDown(platform::vk::Right);
    h.advance(700);
    h.keyUp(platform::vk::Right);
    h.keyDown(platform::vk::Up);
    h.advance(300);
    h.keyUp(platform::vk::Up);
    h.advance(2000);
    ASSERT_TRUE(h.shown("Panel1"));
    shot(h, "09-mode1-frame");
    h.tap('P');
    h.advance(50);
    shot(h, "10-mode1-paused");
    h.tap('P');
    h->roundState.timeLeft = 1;
    h.advance(1200);
    ASSERT_TRUE(h.shown("gameover"));
    shot(h, "11-mode1-game-over");
    h.tap(platform::vk::Escape);   // leaves without saving, unless the name field has the focus
    if (h.shown("gameover")) h.clickOn("Image9");
    h.advance(20);
    h.moveOnto("start1");
    h.clickOn("start2");
    h.moveOnto("mod2a");
    h.clickOn("mod2b");
    h.keyDown(platform::vk::Up);
    h.advance(1500);
    h.keyUp(platform::vk::Up);
    h.advance(500);
    ASSERT_TRUE(h.shown("Panel4"));
    shot(h, "12-mode2-frame");
    h->roundState.timeLeft = 1;
    h.advance(1200);
    ASSERT_TRUE(h.shown("gameover2"));
    shot(h, "13-mode2-game-over");
}

}  // namespace
