// The application: title, the one window, the event loop that serves input,
// timers and frames on one timeline, and the error boxes. Runs headless too
// (no window, no audio device): the test harness drives it on a virtual clock.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/timer.h"

namespace platform {

struct AppOptions {
    bool headless = false;        // default false: open a real window
    Clock* clock = nullptr;       // default null: the real clock
    bool errorBoxes = true;       // default true: show error boxes (blocking); false records them only
    bool repaintWhole = false;    // default false: repaint only what changed; true repaints all every time (tests compare the two)
};

struct ErrorRecord {
    Micros at;
    std::string caption;
    std::string text;   // UTF-8, as the box shows it
};

class Application {
public:
    explicit Application(AppOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Why no display can show the real window; empty when one can, and
    // always when headless. The program should then say so and end.
    const std::string& displayError() const { return displayError_; }

    void setTitle(const std::string& t) { title_ = t; }
    const std::string& title() const { return title_; }

    Clock& clock() { return *clock_; }
    Scheduler& scheduler() { return *scheduler_; }
    Fonts& fonts() { return *fonts_; }
    Mixer& mixer() { return *mixer_; }
    KeyboardState& keyboard() { return keyboard_; }

    // The window: client size, colour, the shape as rectangles (right and
    // bottom exclusive), the icon. Builds the control tree's root.
    Ui& createWindow(int w, int h, Colour colour, const std::vector<Rect>& shape);
    Ui& ui() { return *ui_; }
    // The window icon from the bytes of a .ico file; false when they are no icon.
    bool setIcon(const std::uint8_t* data, std::size_t size);
    // Loads a .cur file for every control; false (and the standard arrow)
    // when the bytes are no cursor.
    bool setCursorFromFile(const std::string& path);

    std::function<void()> onActivate;    // each time the window becomes active
    std::function<void()> onClose;       // the window is asked to close

    // Runs a handler: an error it raises ends it and is shown; the game runs on.
    void dispatch(const std::function<void()>& handler);
    // The error box: caption = title, text with the "." rule.
    void showError(const std::string& message);
    // The last-resort box ("Application Error"), for errors before the window exists.
    void showFatal(const std::string& className, const std::string& message);
    const std::vector<ErrorRecord>& errors() const { return errors_; }

    // Asks the window to close: runs onClose, then the loop ends.
    void close();
    bool closed() const { return closed_; }

    // The real loop: shows the window, then serves events, timers and frames
    // until the window closes. Returns the exit code.
    int run();

    // Harness side (headless, virtual clock).
    void activate();                    // the window gets the focus
    void deactivate();
    bool active() const { return active_; }
    void advanceTo(Micros t);           // serve every due time up to t, in order
    void injectMouseMove(int x, int y);
    void injectMouseLeave();            // the pointer leaves the window
    void injectMouseDown(int button, int x, int y);
    void injectMouseUp(int button, int x, int y);
    void injectKeyDown(int vkCode, bool shift = false, bool ctrl = false, bool alt = false);
    void injectKeyUp(int vkCode);
    void injectText(const std::string& utf8);
    Bitmap& windowPixels();             // the window as last rendered (renders if dirty)
    std::function<std::string()> clipboardText;   // harness clipboard (headless)

    // Where the window stands on the screen (moved by a drag of the skin).
    int windowX() const { return winX_; }
    int windowY() const { return winY_; }

private:
    struct Impl;
    void renderIfDirty();
    Bitmap& renderTarget();
    void sendToScreen(const std::vector<Rect>& areas);
    std::unique_ptr<Impl> impl_;
    AppOptions options_;
    std::string title_;
    std::unique_ptr<RealClock> realClock_;
    Clock* clock_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Mixer> mixer_;
    KeyboardState keyboard_;
    std::unique_ptr<Ui> ui_;
    std::shared_ptr<Bitmap> windowBuffer_;   // the window surface itself where it can be
    std::vector<ErrorRecord> errors_;
    std::string displayError_;
    bool closed_ = false;
    bool closing_ = false;
    bool active_ = false;
    int winX_ = 0, winY_ = 0;
};

}  // namespace platform
