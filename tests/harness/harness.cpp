/*
 * Runs the game in a temporary folder on a clock that moves only when a test advances it. The
 * constructor lays out the data files, changes into the folder and then creates the clock, the
 * application and the form, in that order; the destructor undoes this. Input goes in through the
 * application's inject calls, while sounds and browser calls come back through callbacks that
 * stamp them with the clock's time. The environment, the current directory and the browser hook
 * belong to the whole process, so only one harness should be alive at a time.
 */
#include "tests/harness/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/bitmap.h"
#include "platform/browser.h"

namespace fs = std::filesystem;

// A path compiled in wins over the environment variable; with neither, the result is ".", which
// depends on the current directory.
std::string sourceDir() {
#ifdef TOBRIK_SOURCE_DIR
    return TOBRIK_SOURCE_DIR;
#else
    const char* d = std::getenv("TOBRIK_SOURCE_DIR");
    return d ? d : ".";
#endif
}

namespace {
std::string makeTempDir() {
    // mkdtemp overwrites the six X characters in place, so the string must be writable, and
    // afterwards it holds the real name.
    std::string templ = (fs::temp_directory_path() / "tobrik2-harness-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}
void copyData(const std::string& from, const std::string& to, const std::string& name) {
    const fs::path src = fs::path(from) / "data" / name;
    // A source that does not exist is skipped without an error, so the game simply starts without
    // that file.
    if (fs::exists(src)) fs::copy_file(src, fs::path(to) / "data" / name, fs::copy_options::overwrite_existing);
}
}  // namespace

Harness::Harness(HarnessOptions options) {
    // Headless drivers: no window, no sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = makeTempDir();
    fs::create_directories(fs::path(dir_) / "data");
    // This may be the relative ".", so all copying has to be finished before the chdir below.
    const std::string repo = sourceDir();
    if (options.cursor) copyData(repo, dir_, "cursor.cur");
    if (options.font) copyData(repo, dir_, "astobrik.ttf");
    if (options.music) copyData(repo, dir_, "music.ogg");
    if (options.recordFile) {
        // Only this exact marker copies the repository's file; any other string, an empty one
        // included, becomes the file's whole content.
        if (*options.recordFile == "<shipped>") copyData(repo, dir_, "sound.oga");
        else writeFile("data/sound.oga", *options.recordFile);
    }
    if (options.prepare) options.prepare(dir_);
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
    if (chdir(dir_.c_str()) != 0) throw std::runtime_error("chdir failed");

    clock_ = std::make_unique<platform::VirtualClock>();
    platform::AppOptions ao;
    ao.headless = true;
    ao.clock = clock_.get();
    ao.errorBoxes = false;
    ao.repaintWhole = options.repaintWhole;
    app_ = std::make_unique<platform::Application>(ao);
    app_->setTitle("Tobrik 2: Zandover");
    // Reads the member at each call, so text set after construction is what the next paste gets.
    app_->clipboardText = [this] { return clipboard_; };
    app_->mixer().onPlay = [this](const std::string& name) { sounds_.push_back({clock_->now(), name}); };
    platform::setBrowserHook([this](const std::string& a) { browser_.push_back({clock_->now(), a}); });
    if (options.firstScreenAhead) {
        const std::string description = formDescription();
        FirstScreen first(description);
        form_ = std::make_unique<TForm1>(*app_, description, &first);
    } else {
        form_ = std::make_unique<TForm1>(*app_);
    }
    // Seeding after the form is built makes the sequence start from options.seed, whatever the
    // form's construction did with the generator.
    form_->random.seed(options.seed);
    if (options.activate) app_->activate();
}

Harness::~Harness() {
    // The hook captures this harness, so it goes first; the form refers to the application and
    // must be destroyed before it.
    platform::setBrowserHook(nullptr);
    form_.reset();
    app_.reset();
    // A destructor must not throw, and carrying on in a folder about to be deleted would upset
    // later tests, so a failed return ends the process.
    if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) std::abort();
    std::error_code ec;
    // A test may have taken rights away from the folder; without them its entries could not be
    // deleted. Errors land in ec and are ignored.
    fs::permissions(fs::path(dir_) / "data", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
}

platform::Micros Harness::now() const { return clock_->now(); }

void Harness::advanceMicros(platform::Micros us) { app_->advanceTo(clock_->now() + us); }
// Converts before multiplying, so the product is formed in Micros, not int: 6100 ms becomes
// 6,100,000.
void Harness::advance(int ms) { advanceMicros(platform::Micros(ms) * 1000); }

// The condition is tested before the first step, so one that already holds costs no virtual time.
bool Harness::advanceUntil(const std::function<bool()>& pred, int maxMs) {
    for (int t = 0; t <= maxMs; ++t) {
        if (pred()) return true;
        advance(1);
    }
    return pred();
}

void Harness::move(int x, int y) { app_->injectMouseMove(x, y); }

void Harness::click(int x, int y, int button) {
    app_->injectMouseMove(x, y);
    app_->injectMouseDown(button, x, y);
    app_->injectMouseUp(button, x, y);
}

void Harness::pointAt(const std::string& name, int& x, int& y) const {
    const platform::Rect r = control(name).visibleRect();
    if (r.empty()) throw std::runtime_error("control " + name + " has no visible part");
    // Halves round down, so the point stays inside even a one-pixel part: x 10 and width 5 give
    // 12.
    x = r.x + r.w / 2;
    y = r.y + r.h / 2;
}

void Harness::moveOnto(const std::string& name) {
    int x = 0, y = 0;
    pointAt(name, x, y);
    move(x, y);
}

void Harness::clickOn(const std::string& name) {
    int x = 0, y = 0;
    pointAt(name, x, y);
    click(x, y);
}

void Harness::keyDown(int vk, bool shift, bool ctrl, bool alt) { app_->injectKeyDown(vk, shift, ctrl, alt); }
void Harness::keyUp(int vk) { app_->injectKeyUp(vk); }
void Harness::tap(int vk, bool shift, bool ctrl) {
    keyDown(vk, shift, ctrl);
    keyUp(vk);
}
void Harness::type(const std::string& text) { app_->injectText(text); }

platform::Control& Harness::control(const std::string& name) const {
    platform::Control* c = app_->ui().find(name);
    // Throwing makes a misspelt name fail the test instead of passing for a hidden or unfocused
    // control.
    if (!c) throw std::runtime_error("no control named " + name);
    return *c;
}
bool Harness::shown(const std::string& name) const { return control(name).showing(); }
bool Harness::visible(const std::string& name) const { return control(name).visible(); }

std::string Harness::caption(const std::string& name) const {
    platform::Control& c = control(name);
    if (auto* l = dynamic_cast<platform::Label*>(&c)) return l->caption();
    if (auto* e = dynamic_cast<platform::Edit*>(&c)) return e->text();
    if (auto* b = dynamic_cast<platform::Button*>(&c)) return b->caption;
    throw std::runtime_error(name + " has no caption");
}

platform::Colour Harness::colour(const std::string& name) const {
    auto* l = dynamic_cast<platform::Label*>(&control(name));
    if (!l) throw std::runtime_error(name + " is no label");
    return l->colour();
}

bool Harness::focused(const std::string& name) const { return app_->ui().focus() == &control(name); }
bool Harness::windowHasFocus() const { return app_->ui().focus() == nullptr; }

std::vector<std::string> Harness::soundNames() const {
    std::vector<std::string> v;
    for (const auto& s : sounds_) v.push_back(s.what);
    return v;
}

int Harness::countSound(const std::string& name) const {
    int n = 0;
    // The comparison adds 0 or 1, so only exact names count: a, b, a gives 2 for a.
    for (const auto& s : sounds_) n += s.what == name;
    return n;
}

std::vector<std::string> Harness::errorTexts() const {
    std::vector<std::string> v;
    for (const auto& e : app_->errors()) v.push_back(e.text);
    return v;
}

platform::Colour Harness::surfacePixel(int x, int y) const { return form_->DXDraw1->presented().pixel(x, y); }

platform::Colour Harness::windowPixel(int x, int y) { return app_->windowPixels().pixel(x, y); }

void Harness::saveWindowPng(const std::string& path) { platform::savePng(app_->windowPixels(), path); }

std::string Harness::readFile(const std::string& rel) const {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream f(fs::path(dir_) / rel, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Harness::writeFile(const std::string& rel, const std::string& content) const {
    std::ofstream f(fs::path(dir_) / rel, std::ios::binary | std::ios::trunc);
    f << content;
}
