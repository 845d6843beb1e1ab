// Data files that are no plain files: a named pipe with no writer, a link to
// an endless device, a folder, garbage, a cut-off file. None may hold up
// start-up or the music switch, none may eat memory, none shows a message.
// Each case runs in a child with a time bound: before, a pipe blocked for
// good and a device was read until memory ran out.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/child_bound.h"
#include "tests/harness/harness.h"

namespace fs = std::filesystem;

namespace {

enum class Kind { Pipe, Zeros, Noise, Folder, Garbage, CutOff };

struct Hostile {
    const char* name;
    Kind kind;
};

constexpr Hostile Kinds[] = {
    {"a named pipe", Kind::Pipe},    {"a link to /dev/zero", Kind::Zeros}, {"a link to /dev/urandom", Kind::Noise},
    {"a folder", Kind::Folder},      {"garbage", Kind::Garbage},           {"its first 40 bytes", Kind::CutOff},
};

void putInPlace(const std::string& dir, const std::string& file, Kind kind) {
    const fs::path p = fs::path(dir) / "data" / file;
    fs::remove_all(p);
    switch (kind) {
        case Kind::Pipe: mkfifo(p.c_str(), 0644); break;
        case Kind::Zeros: fs::create_symlink("/dev/zero", p); break;
        case Kind::Noise: fs::create_symlink("/dev/urandom", p); break;
        case Kind::Folder: fs::create_directories(p / "inside"); break;
        case Kind::Garbage: {
            std::mt19937 rng(7);
            std::ofstream out(p, std::ios::binary);
            for (int i = 0; i < 5000; ++i) out.put(char(rng()));
            break;
        }
        case Kind::CutOff: {
            std::ifstream in(fs::path(sourceDir()) / "data" / file, std::ios::binary);
            std::string head(40, '\0');
            in.read(head.data(), std::streamsize(head.size()));
            std::ofstream(p, std::ios::binary) << head;
            break;
        }
    }
}

HarnessOptions withBad(const std::string& file, Kind kind) {
    HarnessOptions o;
    o.prepare = [file, kind](const std::string& dir) { putInPlace(dir, file, kind); };
    return o;
}

bool say(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "%s\n", what);
    return ok;
}

// Start-up ran to its end: no box, the shipped records read and shown.
bool startsAsUsual(const std::string& file, Kind kind) {
    Harness h(withBad(file, kind));
    bool ok = say(h.errorTexts().empty(), "an error box at start-up");
    ok &= say(h->mode1Record.bestName == "Tobrik" && h->mode2Record.bestScore2 == 12, "the record file was not read");
    if (file == "astobrik.ttf") ok &= say(!h.app().fonts().hasFace("astobrik"), "a bad font file was installed");
    h.skipIntro();
    h.moveOnto("start1");
    h.clickOn("start2");
    ok &= say(h.shown("vybersi") && h.caption("Label5") == "12", "the mode choice does not show the records");
    ok &= say(h.errorTexts().empty(), "an error box at the start click");
    return ok;
}

TEST(HostileFiles, ABadCursorOrFontFileLeavesStartUpToGoOn) {
    for (const char* file : {"cursor.cur", "astobrik.ttf"})
        for (const Hostile& k : Kinds) {
            SCOPED_TRACE(std::string(file) + " is " + k.name);
            EXPECT_ENDS_WITHIN(20, startsAsUsual(file, k.kind));
        }
}

// Silence, the switch still set, and neither switching nor closing waits.
bool musicIsSilentAndNeverWaitedFor(Kind kind) {
    Harness h(withBad("music.ogg", kind));
    bool ok = say(!h->AudioOut1->waitUntilSettled(3000), "the music output claims to play");
    ok &= say(h->shellState.musicOn == 1, "the music switch went off");
    h.skipIntro();
    h.moveOnto("start1");
    h.clickOn("start2");
    h.clickOn("Image33");
    h.clickOn("Image32");
    ok &= say(!h->AudioOut1->waitUntilSettled(3000), "switched on again, it claims to play");
    ok &= say(h->AudioOut1->framesProduced() == 0, "music was decoded");
    h.app().close();
    ok &= say(h.app().closed() && !h->AudioOut1, "the window did not close");
    ok &= say(h.errorTexts().empty(), "an error box");
    return ok;
}

TEST(HostileFiles, MusicThatIsNoPlainFileIsSilentAndHoldsNothingUp) {
    for (Kind kind : {Kind::Pipe, Kind::Zeros, Kind::Noise, Kind::Folder}) {
        SCOPED_TRACE(int(kind));
        EXPECT_ENDS_WITHIN(20, musicIsSilentAndNeverWaitedFor(kind));
    }
}

}  // namespace
