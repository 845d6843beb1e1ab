// The whole game in-process and headless, on a virtual clock: a test moves
// the mouse, clicks, presses keys and types as a player would, advances time,
// and reads back components, pixels, sounds, error boxes and browser calls.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/keyboard.h"
#include "shell/form.h"

struct HarnessOptions {
    // Content of data/sound.oga; nullopt = no record file at all.
    // Default: the shipped record file of the repository's data/.
    std::optional<std::string> recordFile = std::string("<shipped>");
    bool cursor = true;   // copy data/cursor.cur
    bool font = true;     // copy data/astobrik.ttf
    bool music = true;    // copy data/music.ogg
    std::uint32_t seed = 12345;   // the random generator's seed after FormCreate
    bool activate = true; // the window gets the focus at once
    // Runs in the game's folder after the files are laid out, before the
    // window is created: for what plain content cannot say (FIFOs, links).
    std::function<void(const std::string& dir)> prepare;
    bool repaintWhole = false;   // repaint the whole window and field every time
    bool firstScreenAhead = false;   // the first screen's pictures decoded on a thread, as the program does
};

struct TimedEvent {
    platform::Micros at;  // virtual microseconds since the harness started
    std::string what;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    platform::Application& app() { return *app_; }
    TForm1& form() { return *form_; }
    TForm1* operator->() { return form_.get(); }

    // Time
    void advance(int ms);                       // serves timers and frames in order
    void advanceMicros(platform::Micros us);
    // Advances in small steps until pred() holds or maxMs pass; returns pred().
    bool advanceUntil(const std::function<bool()>& pred, int maxMs);
    platform::Micros now() const;
    void skipIntro() { advance(6100); }          // the intro ends 6 s after start

    // Mouse, in window coordinates
    void move(int x, int y);
    void click(int x, int y, int button = 1);   // down and up at one place
    // Moves onto the centre of a control's visible part and clicks there.
    void clickOn(const std::string& name);
    void moveOnto(const std::string& name);
    void pointAt(const std::string& name, int& x, int& y) const;

    // Keyboard: Windows virtual-key codes (platform::vk and 'A'..'Z', '0'..'9')
    void keyDown(int vk, bool shift = false, bool ctrl = false, bool alt = false);
    void keyUp(int vk);
    void tap(int vk, bool shift = false, bool ctrl = false);   // down, then up
    void type(const std::string& text);          // text typed into the focused field
    void setClipboard(const std::string& text) { clipboard_ = text; }

    // Components
    platform::Control& control(const std::string& name) const;
    bool shown(const std::string& name) const;   // visible and all parents visible
    bool visible(const std::string& name) const; // own flag
    std::string caption(const std::string& name) const;   // label caption or edit text
    platform::Colour colour(const std::string& name) const;   // a label's font colour
    bool focused(const std::string& name) const;
    bool windowHasFocus() const;                 // no control holds the focus

    // What happened
    const std::vector<TimedEvent>& sounds() const { return sounds_; }
    std::vector<std::string> soundNames() const;
    int countSound(const std::string& name) const;
    void clearSounds() { sounds_.clear(); }
    std::vector<std::string> errorTexts() const;
    const std::vector<TimedEvent>& browserCalls() const { return browser_; }

    // Pixels
    platform::Colour surfacePixel(int x, int y) const;   // the presented play surface
    platform::Colour windowPixel(int x, int y);          // the whole window as drawn
    void saveWindowPng(const std::string& path);         // for looking at it

    // The current directory of the game (a fresh temporary folder).
    const std::string& dir() const { return dir_; }
    std::string readFile(const std::string& rel) const;
    void writeFile(const std::string& rel, const std::string& content) const;

private:
    std::string dir_;
    std::string oldCwd_;
    std::unique_ptr<platform::VirtualClock> clock_;
    std::unique_ptr<platform::Application> app_;
    std::unique_ptr<TForm1> form_;
    std::vector<TimedEvent> sounds_;
    std::vector<TimedEvent> browser_;
    std::string clipboard_;
};

// The repository's folder, for fixtures.
std::string sourceDir();
