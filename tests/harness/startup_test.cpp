// The window as it opens, and what start-up makes of the record file.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "records/record_file.h"
#include "tests/harness/harness.h"

namespace {

// The music's worker opens the file on its own thread, in real time.
bool waitPlaying(Harness& h) {
    // Polls at most 200 times with 10 ms sleeps, so music that never starts costs about two
    // seconds and gives false instead of hanging the test. AudioOut1 is dereferenced at once and
    // must exist before the call.
    for (int i = 0; i < 200 && !h->AudioOut1->playing(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return h->AudioOut1->playing();
}

// Builds the first line of a record file with the program's own encoder, so the cases below can
// state plain scores. Callers append the line break themselves.
std::string encoded(int score) {
    std::string line;
    records::encodeScore(score, line);
    return line;
}

TEST(StartUp, ShowsTheSkinTheMenuAndTheIntroAndNothingElse) {
    Harness h;
    for (const char* name : {"CoolForm1", "Image6", "Image7", "DXDraw1", "main", "intro", "Image8", "start1", "help1",
                             "score1", "credits1", "exit1"})
        EXPECT_TRUE(h.shown(name)) << name;
    for (const char* name : {"Image1", "Image23", "Panel1", "Panel2", "Panel3", "Panel4", "gameover", "gameover2", "vybersi",
                             "conf", "sbutton", "start2", "help2", "score2", "credits2", "exit2", "credity", "pomoc",
                             "hiskore", "logo1", "logo2", "Edit1", "Image12", "scorebox", "Image22", "Label1", "Button1"})
        EXPECT_FALSE(h.shown(name)) << name;
    // The mode choice keeps its first-visit highlight for when it opens.
    EXPECT_TRUE(h.visible("mod1b"));
    EXPECT_FALSE(h.visible("mod2b"));
    EXPECT_TRUE(h.windowHasFocus());
    // Only the intro's timer runs before the first round.
    TForm1& f = h.form();
    EXPECT_TRUE(f.logo->enabled());
    for (Timer* t : {f.Timer1.get(), f.dela.get(), f.tkolize.get(), f.itimer.get(), f.hodinky.get(), f.Timer2.get(),
                     f.Timer3.get(), f.Timer4.get(), f.placka.get()})
        EXPECT_FALSE(t->enabled()) << t->name();
    EXPECT_FALSE(f.DXTimer1->enabled());
    // The mode is already 2 before the player has chosen, although the highlight checked above is
    // the one on mod1b.
    EXPECT_EQ(f.roundState.gameMode, 2);
    EXPECT_EQ(f.shellState.musicOn, 1);
    EXPECT_EQ(f.shellState.inGame, 0);
    EXPECT_TRUE(h.errorTexts().empty());
}

TEST(StartUp, TheMenuShowsAboveAndBelowTheIntro) {
    Harness h;
    // The intro panel covers all of the menu but its top 9 and bottom 7 rows.
    EXPECT_EQ(h.app().ui().controlAt(300, 20)->name(), "Image8");
    EXPECT_EQ(h.app().ui().controlAt(300, 476)->name(), "Image8");
    // Same column as the two points above, so only the height decides between menu and intro. The
    // last point lies outside both and falls through to the form.
    EXPECT_EQ(h.app().ui().controlAt(300, 200)->name(), "intro");
    EXPECT_EQ(h.app().ui().controlAt(190, 505)->name(), "CoolForm1");
}

// The pictures of the first screen come decoded from a thread that ran while
// the display started; the window shows exactly what it shows without it,
// on the first screen and on the menu after the intro.
TEST(StartUp, TheFirstScreenDecodedAheadShowsTheSamePixels) {
    HarnessOptions ahead;
    ahead.firstScreenAhead = true;
    Harness plain, early(ahead);
    const auto decoded = [](Harness& h, const char* name) {
        return static_cast<platform::Picture&>(h.control(name)).picture()->decoded();
    };
    // Ahead: the skin and the menu's background before anything is painted;
    // a picture hidden at start still waits for its first paint.
    EXPECT_TRUE(decoded(early, "CoolForm1"));
    EXPECT_TRUE(decoded(early, "Image8"));
    EXPECT_FALSE(decoded(early, "mod1a"));
    EXPECT_FALSE(decoded(plain, "CoolForm1"));
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "first screen" : "menu");
        if (step == 1) plain.skipIntro(), early.skipIntro();
        const platform::Bitmap& a = plain.app().windowPixels();
        const platform::Bitmap& b = early.app().windowPixels();
        int differ = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// Ten labels are looked up by name, and Edit1, which keeps its face in a plain member, makes the
// eleventh. The static_cast has no run-time check, so only names of Label controls may join the
// list.
TEST(StartUp, TheDisplayFontGoesOnTheElevenControls) {
    Harness h;
    for (const char* name : {"skore", "cas", "Label2", "Label3", "Label4", "Label5", "Label6", "hina", "body", "hinu"})
        EXPECT_EQ(static_cast<platform::Label&>(h.control(name)).face(), "astobrik") << name;
    EXPECT_EQ(h->Edit1->face, "astobrik");
    EXPECT_TRUE(h.app().fonts().hasFace("astobrik"));
}

TEST(StartUp, WithoutTheFontFileTheTextsTakeASubstituteSilently) {
    HarnessOptions o;
    o.font = false;
    Harness h(o);
    // Proves that the font really is absent; otherwise the empty error list below would say
    // nothing about the substitute.
    EXPECT_FALSE(h.app().fonts().hasFace("astobrik"));
    EXPECT_TRUE(h.errorTexts().empty());
}

TEST(StartUp, WithoutTheCursorFileNothingIsShown) {
    HarnessOptions o;
    o.cursor = false;
    Harness h(o);
    EXPECT_TRUE(h.errorTexts().empty());
}

struct RecordCase {
    // Becomes the suffix of the test's name through the lambda below, so it must be unique and
    // hold only letters, digits and underscores.
    const char* name;
    std::string file;                 // content of data/sound.oga, or "<none>"
    std::vector<std::string> errors;  // exact texts of the error boxes
    int bestScore;
    std::string bestName;
    int bestScore2;
    // Items in scorebox after start-up. Lines count even if a later step fails on them: 3 for the
    // file whose third line is not a number.
    std::size_t lines;
};

class StartUpRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(StartUpRecords, ReadsBothRecordsOrStopsAtTheFailingStep) {
    const RecordCase& c = GetParam();
    HarnessOptions o;
    // Absence needs its own marker because an empty string is a case too: an empty file fails on
    // list index 0, a missing one on opening.
    if (c.file == "<none>") o.recordFile.reset();
    else o.recordFile = c.file;
    Harness h(o);
    EXPECT_EQ(h.errorTexts(), c.errors);
    EXPECT_EQ(h->mode1Record.bestScore, c.bestScore);
    EXPECT_EQ(h->mode1Record.bestName, c.bestName);
    EXPECT_EQ(h->mode2Record.bestScore2, c.bestScore2);
    EXPECT_EQ(h->scorebox->items.size(), c.lines);
    // The window opens as usual after the box.
    EXPECT_TRUE(h.shown("main"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartUpRecords,
    ::testing::Values(
        RecordCase{"three_lines", encoded(1234) + "\r\nAnna\r\n17\r\n", {}, 1234, "Anna", 17, 3},
        RecordCase{"two_lines", encoded(560) + "\r\nBob\r\n", {"List index out of bounds (2)"}, 560, "Bob", 0, 2},
        RecordCase{"line_two_not_a_number", encoded(42) + "\nCyd\nabc\n", {"'abc' is not a valid integer value."}, 42, "Cyd", 0, 3},
        // The file is 8-bit text; the box takes it in UTF-8.
        RecordCase{"line_two_latin1", encoded(42) + "\nZo\xeb\n\xe9t\xe9\n", {"'\xc3\xa9t\xc3\xa9' is not a valid integer value."}, 42, "Zo\xeb", 0, 3},
        RecordCase{"empty_file", "", {"List index out of bounds (0)"}, 0, "", 0, 0},
        RecordCase{"no_file", "<none>", {"Cannot open file data/sound.oga."}, 0, "", 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(StartUp, TheShippedRecordFileReadsWithoutAnError) {
    Harness h;
    EXPECT_TRUE(h.errorTexts().empty());
    // Checks only a lower bound here and a non-empty name below, so the shipped scores can change
    // without touching this test.
    EXPECT_GE(h->scorebox->items.size(), 3u);
    EXPECT_FALSE(h->mode1Record.bestName.empty());
}

TEST(StartUp, MusicStartsAtTheFirstFocusOnly) {
    HarnessOptions o;
    // Holds back the first focus so that the silent state before it can be observed. The music
    // object exists by then but does not play yet.
    o.activate = false;
    Harness h(o);
    ASSERT_TRUE(h->AudioOut1);
    EXPECT_FALSE(h->AudioOut1->playing());
    h.app().activate();
    EXPECT_TRUE(waitPlaying(h));
    // Away and back: no second start.
    h.app().deactivate();
    h.app().activate();
    EXPECT_TRUE(waitPlaying(h));
}

TEST(StartUp, CloseDestroysTheMusicOnceAndEndsTheLoop) {
    Harness h;
    h.advance(50);
    h.app().close();
    EXPECT_TRUE(h.app().closed());
    // close() empties this pointer while the form stays readable through the harness.
    EXPECT_FALSE(h->AudioOut1);
    h.app().close();   // a second request while closing finds nothing to destroy
    EXPECT_TRUE(h.errorTexts().empty());
}

TEST(StartUp, AnErrorInAHandlerIsShownAndTheGameRunsOn) {
    Harness h;
    // Going through dispatch() turns the error raised by PlayWave into a box text instead of
    // letting it leave the test. Skipping the intro afterwards shows that input still works.
    h.app().dispatch([&] { h->PlayWave("nothere"); });
    EXPECT_EQ(h.errorTexts(), std::vector<std::string>{"Wave 'nothere' not found."});
    h.skipIntro();
    EXPECT_FALSE(h.shown("intro"));
}

// The program file is named by the running binary itself, so a copy under
// another name (here the test program) shows its own name.
TEST(StartUp, TheLastResortBoxNamesTheProgramFile) {
    Harness h;
    h.app().showFatal("EAudioLibraryError", "vorbisenc.dll library could not be loaded.");
    const platform::ErrorRecord& box = h.app().errors().back();
    EXPECT_EQ(box.caption, "Application Error");
    const std::string first = std::string("Exception EAudioLibraryError in module ") + program_invocation_short_name + " at ";
    EXPECT_EQ(box.text.substr(0, first.size()), first);
    EXPECT_EQ(box.text.substr(box.text.find('\n') + 1), "vorbisenc.dll library could not be loaded.");
}

}  // namespace
