/*
 * Checks how Fonts maps face names to font files and how it measures and renders text. Each test
 * builds its own Fonts; those that install a face first copy a system font into the temporary
 * directory, so they can replace or delete the file without touching the system's. "MS Sans Serif"
 * stands for the substitute that answers for unknown names, so a new face is recognised by a file
 * or a measured size that differs from the substitute's. Tests that need Comfortaa are skipped
 * when no copy can be had.
 */
#include "platform/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/child_bound.h"

using platform::Fonts;
using platform::rgb;

namespace fs = std::filesystem;

namespace {

// A private copy of a system font, so that the test owns the file it installs.
std::string copyOfSystemFont(Fonts& fonts, const std::string& family, const std::string& name) {
    // Without this check fileFor would answer with the substitute's file, and the test would
    // install the wrong font.
    if (!fonts.hasFace(family)) return {};
    const fs::path dst = fs::path(testing::TempDir()) / name;
    std::error_code ec;
    // The leftover may be a pipe, which copy_file refuses to overwrite, so it has to go first. The
    // error code keeps both calls from throwing; copy_file sets it anew, so only the copy decides
    // the result.
    fs::remove(dst, ec);   // whatever an earlier run left there
    fs::copy_file(fonts.fileFor(family), dst, fs::copy_options::overwrite_existing, ec);
    return ec ? std::string() : dst.string();
}

}  // namespace

TEST(Fonts, InstalledAppFontAnswersUnderItsFaceName) {
    Fonts fonts;
    const std::string substitute = fonts.fileFor("MS Sans Serif");
    EXPECT_FALSE(fonts.hasFace("astobrik-test"));
    EXPECT_EQ(fonts.fileFor("astobrik-test"), substitute);

    const std::string path = copyOfSystemFont(fonts, "Comfortaa", "app-font-test-" + std::to_string(::getpid()) + ".ttf");
    if (path.empty()) GTEST_SKIP() << "Comfortaa is not installed";
    ASSERT_TRUE(fonts.installAppFont(path, "astobrik-test"));
    EXPECT_TRUE(fonts.hasFace("astobrik-test"));
    // Face names are matched without regard to case.
    EXPECT_TRUE(fonts.hasFace("ASTOBRIK-test"));
    EXPECT_EQ(fonts.fileFor("astobrik-test"), path);

    // Text in the installed face differs from the substitute's.
    int wApp = 0, hApp = 0, wSub = 0, hSub = 0;
    fonts.measure("Zandover 1234", "astobrik-test", 27, wApp, hApp);
    fonts.measure("Zandover 1234", "MS Sans Serif", 27, wSub, hSub);
    EXPECT_NE(std::make_pair(wApp, hApp), std::make_pair(wSub, hSub));
    fs::remove(path);
}

// Text is drawn from the bytes read when the face was installed: whatever
// stands at the path later, a pipe with no writer say, is never opened.
bool drawsFromTheBytesReadAtInstall(const std::string& path) {
    Fonts fonts;
    if (!fonts.installAppFont(path, "astobrik-bytes")) return false;
    // mkfifo fails on a path that exists, so the font file must be removed first.
    fs::remove(path);
    mkfifo(path.c_str(), 0644);
    int w = 0, h = 0, wSub = 0, hSub = 0;
    fonts.measure("Zandover 1234", "astobrik-bytes", 27, w, h);
    fonts.measure("Zandover 1234", "MS Sans Serif", 27, wSub, hSub);
    fs::remove(path);
    // Falling back to the substitute would give two equal sizes, so a positive width alone proves
    // nothing.
    return w > 0 && std::make_pair(w, h) != std::make_pair(wSub, hSub);
}

TEST(Fonts, TheInstalledFaceDrawsFromTheBytesReadAtInstall) {
    Fonts fonts;
    const std::string path = copyOfSystemFont(fonts, "Comfortaa", "app-font-bytes.ttf");
    if (path.empty()) GTEST_SKIP() << "Comfortaa is not installed";
    // Opening a pipe without a writer blocks the reader, so a Fonts that went back to the path
    // would hang instead of failing; the bound turns that into a failure.
    EXPECT_ENDS_WITHIN(10, drawsFromTheBytesReadAtInstall(path));
}

// Installing a file again takes its new bytes; what was opened from the old
// ones is not read again (the sanitizer build sees a read of freed bytes).
TEST(Fonts, InstallingAFileAgainDrawsFromItsNewBytes) {
    Fonts fonts;
    const std::string path = copyOfSystemFont(fonts, "Comfortaa", "app-font-again-" + std::to_string(::getpid()) + ".ttf");
    if (path.empty()) GTEST_SKIP() << "Comfortaa is not installed";
    ASSERT_TRUE(fonts.installAppFont(path, "astobrik-again"));
    int w1 = 0, h1 = 0, wSans = 0, hSans = 0, w2 = 0, h2 = 0;
    fonts.measure("Zandover 1234", "astobrik-again", 27, w1, h1);
    fonts.measure("Zandover 1234", "DejaVu Sans", 27, wSans, hSans);
    fs::copy_file(fonts.fileFor("DejaVu Sans"), path, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(fonts.installAppFont(path, "astobrik-again"));
    fonts.measure("Zandover 1234", "astobrik-again", 27, w2, h2);
    fs::remove(path);
    // The two fonts must differ in width here, or the equality below would hold even if the old
    // bytes were still in use.
    EXPECT_NE(w1, wSans);
    EXPECT_EQ(std::make_pair(w2, h2), std::make_pair(wSans, hSans));
}

TEST(Fonts, WhatIsNotAFontInstallsNothing) {
    Fonts fonts;
    const fs::path dir = fs::path(testing::TempDir()) / ("fonts_test_dir-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path text = dir / "notes.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loop reads it.
    std::ofstream(text) << "not a font\n";
    for (const fs::path& p : {dir / "missing.ttf", dir, text}) {
        SCOPED_TRACE(p.string());
        EXPECT_FALSE(fonts.installAppFont(p.string(), "astobrik-missing"));
        EXPECT_FALSE(fonts.hasFace("astobrik-missing"));
        EXPECT_EQ(fonts.fileFor("astobrik-missing"), fonts.fileFor("MS Sans Serif"));
    }
    fs::remove_all(dir);
}

TEST(Fonts, SystemFamiliesAndTheSubstitute) {
    Fonts fonts;
    // hasFace denies a name that only the substitute serves, although fileFor still returns a file
    // for it.
    EXPECT_FALSE(fonts.hasFace("MS Sans Serif"));
    ASSERT_TRUE(fonts.hasFace("DejaVu Sans"));
    EXPECT_TRUE(fonts.hasFace("dejavu sans"));
    EXPECT_EQ(fonts.fileFor("MS Sans Serif"), fonts.fileFor("DejaVu Sans"));
    EXPECT_NE(fonts.fileFor("DejaVu Serif"), fonts.fileFor("DejaVu Sans"));
    EXPECT_TRUE(fs::is_regular_file(fonts.fileFor("MS Sans Serif")));
}

TEST(Fonts, RendersBlendedTextOfTheAskedHeight) {
    Fonts fonts;
    const platform::Colour orange = rgb(255, 128, 0);
    auto b = fonts.render("Tobrik 42", "DejaVu Sans", 27, orange);
    ASSERT_TRUE(b);
    int w = 0, h = 0;
    fonts.measure("Tobrik 42", "DejaVu Sans", 27, w, h);
    EXPECT_GT(w, 27 * 3);
    EXPECT_EQ(b->width(), w);
    EXPECT_EQ(b->height(), h);

    int clear = 0, solid = 0, partial = 0, offColour = 0;
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x) {
            const unsigned a = b->alpha(x, y);
            // Colour is compared on fully opaque pixels only; partly covered ones are just
            // counted.
            if (a == 0) ++clear;
            else if (a == 255) ++solid, offColour += b->pixel(x, y) != orange;
            else ++partial;
        }
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, 0);
    EXPECT_GT(partial, 0);  // anti-aliased edges
    EXPECT_EQ(offColour, 0);

    // The height is the em: a line of DejaVu Sans is about 1.16 em tall.
    int w100 = 0, h100 = 0;
    // At 100 the line should be about 116 high. Were 100 the whole line height instead, the em
    // would shrink to about 100 / 1.16 = 86; a height of 100 would still pass, but the M would be
    // narrower in proportion, which the width bounds are there to catch.
    fonts.measure("M", "DejaVu Sans", 100, w100, h100);
    EXPECT_GE(h100, 100);
    EXPECT_LE(h100, 125);
    EXPECT_GE(w100, 75);
    EXPECT_LE(w100, 95);
}

TEST(Fonts, EmptyTextIsAnEmptyStrip) {
    Fonts fonts;
    auto b = fonts.render("", "MS Sans Serif", 17, 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 0);
    // Starting at -1 shows that measure writes both values even for empty text: the width becomes
    // 0 while the height stays positive.
    int w = -1, h = -1;
    fonts.measure("", "MS Sans Serif", 17, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_GT(h, 0);
}
