// A mode-1 round that ends with a new record, played end to end as a player
// would: the menu, the mode choice, a round with real key presses and real
// hits, the name typed at the end, the saved file and the score panel.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_file.h"
#include "tests/harness/harness.h"

namespace {

using platform::vk::Left;
using platform::vk::Right;
using platform::vk::Up;

constexpr platform::Colour White = platform::rgb(255, 255, 255);
constexpr platform::Colour Red = platform::rgb(255, 0, 0);

// Mode-1 record 25 ("bk"), mixed line ends, and three lines past the third
// (one of them empty) that every save must carry along.
const std::string RecordFile = "bk\nAda\r\n7\rkeep this line\r\n\r\nlast line";
const std::vector<std::string> FurtherLines = {"keep this line", "", "last line"};

std::string encoded(std::int32_t score) {
    std::string line;
    records::encodeScore(score, line);
    return line;
}

// Where a mover will be, frame by frame, as a player reads its flight: its
// place, its heading, its known speed, and the walls it turns at.
std::vector<std::pair<int, int>> flight(const TMover& m, const MoverConstants& k, int frames) {
    std::vector<std::pair<int, int>> out;
    int x = m.x, y = m.y;
    bool left = m.left, up = m.up;
    int ticks = 0;
    for (int f = 1; f <= frames; ++f) {
        const int due = f * 1000 / 600;   // movers ticks (10 ms) by frame f (60 Hz)
        for (; ticks < due; ++ticks) {
            x += left ? -k.stepX : k.stepX;
            y += up ? -k.stepY : k.stepY;
            if (x <= k.bounceXLow) left = false;
            if (x >= k.bounceXHigh) left = true;
            if (y <= k.bounceYLow) up = false;
            if (y >= k.bounceYHigh) up = true;
        }
        out.emplace_back(x + k.hitDx, y + k.hitDy);
    }
    return out;
}

// A simple aiming player: picks the target it can reach soonest, walks under
// the point where a ball thrown then would meet it, and throws there.
class Player {
public:
    explicit Player(Harness& h) : h_(h) {}
    ~Player() { release(); }

    void play() {
        Plan best;
        consider(h_->bigBall, BigBall, best);
        TMover* flies[] = {&h_->fly1, &h_->fly2, &h_->fly3, &h_->fly4};
        for (int i = 0; i < 4; ++i) consider(*flies[i], MoverIndex(Fly1 + i), best);
        const int x = h_->player.x;
        bool left = false, right = false, up = false;
        if (best.found) {
            if (best.px > x + 2) right = true;
            else if (best.px < x - 2) left = true;
            up = best.delay <= 0 && std::abs(best.px - x) <= 6;
        }
        hold(Left, left, heldLeft_);
        hold(Right, right, heldRight_);
        hold(Up, up, heldUp_);
    }

    void release() {
        hold(Left, false, heldLeft_);
        hold(Right, false, heldRight_);
        hold(Up, false, heldUp_);
    }

private:
    struct Plan {
        bool found = false;
        int delay = 0;   // frames until the throw
        int px = 0;      // the figure's place for it
    };

    void consider(const TMover& m, MoverIndex i, Plan& best) {
        if (!m.active) return;
        const MoverConstants& k = MoverTable[std::size_t(i)];
        // The last ball must be out of the field before the next throw.
        const int ready = h_->ball.y <= -40 ? 0 : (h_->ball.y + 40) / 4 + 1;
        const auto path = flight(m, k, 240);
        for (int f = 0; f < int(path.size()); ++f) {
            const auto [mx, my] = path[std::size_t(f)];
            const int rise = (418 - my) / 4;   // frames a thrown ball takes up to that height
            if (rise < 1) continue;
            const int delay = f + 1 - rise;
            if (delay < ready) continue;
            const int px = mx - 23;            // the ball's centre flies at player.x + 23
            if (px < 100 || px > 424) continue;
            if (std::abs(px - h_->player.x) > 4 * std::max(delay, 0) + 4) continue;
            if (!best.found || delay < best.delay) best = {true, delay, px};
            return;
        }
    }

    void hold(int vk, bool want, bool& held) {
        if (want == held) return;
        if (want) h_.keyDown(vk);
        else h_.keyUp(vk);
        held = want;
    }

    Harness& h_;
    bool heldLeft_ = false, heldRight_ = false, heldUp_ = false;
};

struct RoadCase {
    const char* name;
    bool musicOffFirst;   // the music-off picture before the mode picture
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class RoadTest : public ::testing::TestWithParam<RoadCase> {
protected:
    static HarnessOptions options() {
        HarnessOptions o;
        o.recordFile = RecordFile;
        return o;
    }
    Harness h{options()};
};

TEST_P(RoadTest, ANewRecordFromTheStartClickToTheSavedFile) {
    h.skipIntro();
    ASSERT_TRUE(h.shown("main"));

    // The start item: its highlight comes on hover and takes the click.
    EXPECT_FALSE(h.shown("start2"));
    h.moveOnto("start1");
    ASSERT_TRUE(h.shown("start2"));
    h.clickOn("start2");
    ASSERT_TRUE(h.shown("vybersi"));
    EXPECT_EQ(h.caption("Label4"), "25");
    EXPECT_EQ(h.caption("Label5"), "7");
    EXPECT_EQ(h->mode1Record.bestScore, 25);
    EXPECT_EQ(h->mode1Record.bestName, "Ada");

    if (GetParam().musicOffFirst) {
        h.clickOn("Image33");
        ASSERT_EQ(h->shellState.musicOn, 0);
    }

    // The mode-1 picture is lit on the first visit.
    ASSERT_TRUE(h.shown("mod1b"));
    h.clickOn("mod1b");
    ASSERT_EQ(h->roundState.gameMode, 1);
    EXPECT_FALSE(h.shown("main"));
    EXPECT_FALSE(h.shown("vybersi"));
    EXPECT_EQ(h->roundState.timeLeft, 120);
    EXPECT_EQ(h->roundState.score, 0);

    // The cannons' first tick fires the big ball from one of the four corners.
    ASSERT_TRUE(h.advanceUntil([&] { return h.countSound("strili") == 1; }, 20));
    const bool atCorner = std::any_of(CornerTable.begin(), CornerTable.end(), [&](const Corner& c) {
        return h->bigBall.x == c.x && h->bigBall.y == c.y && h->bigBall.left == c.left && h->bigBall.up == c.up;
    });
    EXPECT_TRUE(atCorner) << h->bigBall.x << "," << h->bigBall.y;
    EXPECT_EQ(h->bigBall.active, 1);
    EXPECT_EQ(h->roundState.fliesLeft, 4);

    // Play: a split of the big ball and at least one fly, so scoring and the
    // split both really happen.
    Player player(h);
    int lastBallY = h->ball.y;
    int throws = 0;
    int ms = 0;
    const int playFor = 100000;   // well before the round clock runs out
    for (; ms < playFor && h->roundState.score < 75; ++ms) {
        player.play();
        h.advance(1);
        if (h->ball.y == 410 && lastBallY != 410) ++throws;
        lastBallY = h->ball.y;
    }
    player.release();
    ASSERT_GE(h->roundState.score, 75) << "after " << ms << " ms and " << throws << " throws";
    EXPECT_GT(throws, 1);
    EXPECT_GE(h.countSound("radost"), 2);
    EXPECT_EQ(h.countSound("hod"), throws);
    EXPECT_EQ(h->shellState.musicOn, GetParam().musicOffFirst ? 0 : 1);
    EXPECT_TRUE(h.shown("Panel3"));   // the mode-1 time display
    ASSERT_GT(h->roundState.timeLeft, 12);

    // The rest of the round is the last 12 ticks, still played.
    h->roundState.timeLeft = 12;
    h.clearSounds();
    int ticks = 0;
    int before = h->roundState.timeLeft;
    for (int guard = 0; guard < 30000 && !h.shown("gameover"); ++guard) {
        const std::size_t heard = h.sounds().size();
        player.play();
        h.advance(1);
        const int now = h->roundState.timeLeft;
        if (now == before - 1) {   // a round-clock tick (a clock-bonus hit moves it by 10)
            ++ticks;
            SCOPED_TRACE("tick leaving " + std::to_string(now));
            std::vector<std::string> got;
            for (std::size_t i = heard; i < h.sounds().size(); ++i)
                if (h.sounds()[i].what == "tep" || h.sounds()[i].what == "smich") got.push_back(h.sounds()[i].what);
            if (now > 10) EXPECT_TRUE(got.empty());
            else if (now > 0) EXPECT_EQ(got, std::vector<std::string>{"tep"});
            else EXPECT_EQ(got, (std::vector<std::string>{"tep", "smich"}));
            EXPECT_EQ(h.colour("cas"), now <= 10 ? Red : White);
        }
        before = now;
    }
    player.release();
    ASSERT_TRUE(h.shown("gameover"));
    EXPECT_EQ(ticks, 12);
    EXPECT_EQ(h.countSound("tep"), 11);
    EXPECT_EQ(h.countSound("smich"), 1);
    EXPECT_EQ(h->roundState.timeLeft, 0);
    EXPECT_FALSE(h->Timer3->enabled());

    // The game-over panel: the final score, and the name field open for a record.
    const std::int32_t final = h->roundState.score;
    EXPECT_EQ(h->roundState.lastScore, final);
    EXPECT_EQ(h.caption("body"), std::to_string(final));
    ASSERT_TRUE(h.shown("Edit1"));
    EXPECT_TRUE(h.shown("Image12"));
    EXPECT_EQ(h.caption("Edit1"), "nick");
    EXPECT_TRUE(h.focused("Edit1"));

    // The first key replaces the selected "nick".
    h.clearSounds();
    h.type("Zoe");
    EXPECT_EQ(h.caption("Edit1"), "Zoe");
    h.tap(platform::vk::Return);
    EXPECT_EQ(h.soundNames(), std::vector<std::string>{"click"});
    EXPECT_TRUE(h.errorTexts().empty());

    // Back on the main menu with the music on.
    EXPECT_TRUE(h.shown("main"));
    EXPECT_FALSE(h.visible("gameover"));
    EXPECT_FALSE(h.visible("Edit1"));
    EXPECT_EQ(h->shellState.inGame, 0);
    EXPECT_EQ(h->shellState.musicOn, 1);
    EXPECT_TRUE(h->AudioOut1->waitUntilSettled(3000));
    EXPECT_EQ(h->mode1Record.bestScore, final);

    // The saved file: new lines 0 and 1, the rest as it was, CR LF after each.
    std::string expected = encoded(final) + "\r\nZoe\r\n7\r\n";
    for (const std::string& line : FurtherLines) expected += line + "\r\n";
    EXPECT_EQ(h.readFile("data/sound.oga"), expected);

    // The score panel reads the file again and shows the new record.
    h.moveOnto("score1");
    ASSERT_TRUE(h.shown("score2"));
    h.clickOn("score2");
    ASSERT_TRUE(h.shown("hiskore"));
    EXPECT_EQ(h.caption("hinu"), std::to_string(final));
    EXPECT_EQ(h.caption("hina"), "Zoe");
    EXPECT_EQ(h.visible("Image22"), final > 100);
    EXPECT_TRUE(h.errorTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Road, RoadTest,
                         ::testing::Values(RoadCase{"MusicOn", false}, RoadCase{"MusicSwitchedOff", true}),
                         [](const ::testing::TestParamInfo<RoadCase>& p) { return std::string(p.param.name); });

}  // namespace
