#include "platform/app.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <poll.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include "platform/display.h"
#include "platform/error.h"
#include "platform/regular_file.h"

namespace platform {

struct Application::Impl {
    SDL_Window* window = nullptr;
    SDL_Window* tipWindow = nullptr;
    SDL_Cursor* cursor = nullptr;
    std::vector<Rect> shape;
    std::shared_ptr<Bitmap> icon;
    bool videoUp = false;
    bool dragging = false;
    int dragOffX = 0, dragOffY = 0;
    int pressX = 0, pressY = 0;
    bool activatedOnce = false;
    bool shown = false;
    Micros lastRender = -1000000;
    bool directTarget = false;   // the window buffer is the window's own surface
    // Where small updates go straight to X (see sendToScreen).
    struct {
        bool tried = false;
        Display* display = nullptr;
        ::Window window = 0;
        GC gc = nullptr;
        int depth = 0;
    } x;
    bool putSmallUpdate(SDL_Surface* ws, const std::vector<Rect>& areas);
    bool waitForEvent(SDL_Event* ev, int timeoutMs);
    bool fontsReady = false;
    std::string tipShown;
};

namespace {

constexpr Micros RenderPeriod = 1000000 / 60;
// Frames wake the loop a little early or late; a render due that much later
// must not cost a wake-up of its own.
constexpr Micros RenderSlack = RenderPeriod / 4;

// The earlier of two due times, where -1 is never.
Micros earliest(Micros a, Micros b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

// SDL key codes to the Windows virtual-key codes the game's handlers read.
int vkFromSdl(SDL_Keycode k) {
    // Windows codes for letters are the capitals, so SDLK_c gives 'A' + 2 = 'C', with or without
    // Shift.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return vk::F1 + (k - SDLK_F1);
    // SDL numbers the keypad from 1 to 9 and puts 0 after 9, so 0 has a case of its own below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return vk::Numpad0 + 1 + (k - SDLK_KP_1);
    switch (k) {
        case SDLK_KP_0: return vk::Numpad0;
        case SDLK_LEFT: return vk::Left;
        case SDLK_RIGHT: return vk::Right;
        case SDLK_UP: return vk::Up;
        case SDLK_DOWN: return vk::Down;
        case SDLK_ESCAPE: return vk::Escape;
        case SDLK_BACKSPACE: return vk::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return vk::Return;
        case SDLK_DELETE: return vk::Delete;
        case SDLK_PAUSE: return vk::Pause;
        case SDLK_SPACE: return vk::Space;
        case SDLK_HOME: return 36;
        case SDLK_END: return 35;
        case SDLK_TAB: return 9;
        // Left and right share one code, so the handlers cannot tell them apart.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return vk::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return vk::Control;
        case SDLK_LALT:
        case SDLK_RALT: return vk::Menu;
        // Means "no such key"; the event loop drops it.
        default: return 0;
    }
}

// The X connection and window behind an SDL window; false elsewhere.
bool x11Of(SDL_Window* w, Display*& display, ::Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return true;
}

// 32-bit pixels with red, green and blue where our bitmaps keep them.
bool ourPixelLayout(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}

void applyShape(SDL_Window* w, const std::vector<Rect>& rects) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!x11Of(w, d, xw)) return;
    std::vector<XRectangle> xr;
    for (const Rect& r : rects) xr.push_back(XRectangle{short(r.x), short(r.y), (unsigned short)(r.w), (unsigned short)(r.h)});
    XShapeCombineRectangles(d, xw, ShapeBounding, 0, 0, xr.data(), int(xr.size()), ShapeSet, Unsorted);
    XFlush(d);
}

// Copies part of the window buffer to the window's own surface. Where the
// screen keeps 32-bit pixels with the same red, green and blue places (as
// under X at depth 24), rows are copied as they are; otherwise SDL converts.
void copyToScreen(const Bitmap& buffer, SDL_Surface* screen, const Rect& area) {
    SDL_Surface* src = static_cast<SDL_Surface*>(buffer.native());
    if (ourPixelLayout(screen->format)) {
        const Rect r = area.intersect(Rect{0, 0, std::min(src->w, screen->w), std::min(src->h, screen->h)});
        for (int row = 0; row < r.h; ++row)
            std::memcpy(static_cast<std::uint8_t*>(screen->pixels) + std::size_t(r.y + row) * std::size_t(screen->pitch) + std::size_t(r.x) * 4,
                        static_cast<const std::uint8_t*>(src->pixels) + std::size_t(r.y + row) * std::size_t(src->pitch) + std::size_t(r.x) * 4,
                        std::size_t(r.w) * 4);
        return;
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect s{area.x, area.y, area.w, area.h};
    SDL_Rect d = s;
    SDL_BlitSurface(src, &s, screen, &d);
}

// The running program file's name, so a renamed binary names itself.
std::string programFileName() {
    std::error_code ec;
    std::string name = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    const std::string gone = " (deleted)";   // the file was replaced while running
    if (name.size() > gone.size() && name.compare(name.size() - gone.size(), gone.size(), gone) == 0)
        name.resize(name.size() - gone.size());
    return ec || name.empty() ? std::string(program_invocation_short_name) : name;
}

// The pointer's place on the screen, asked of the X server itself (SDL's
// global mouse state can lag behind while a button is held).
bool pointerOnScreen(SDL_Window* w, int& x, int& y) {
    Display* d = nullptr;
    ::Window xw = 0;
    if (!x11Of(w, d, xw)) return false;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    return XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask) != 0;
}

}  // namespace

Application::Application(AppOptions options) : impl_(std::make_unique<Impl>()), options_(options) {
    if (options_.clock) {
        clock_ = options_.clock;
    } else {
        realClock_ = std::make_unique<RealClock>();
        clock_ = realClock_.get();
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (!options_.headless) displayError_ = openDisplay();
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    impl_->videoUp = !options_.headless && displayError_.empty();
    scheduler_ = std::make_unique<Scheduler>(*clock_);
    scheduler_->dispatch = [this](const std::function<void()>& f) { dispatch(f); };
    fonts_ = std::make_unique<Fonts>();
    // Headless runs mix only on demand, so tests see a deterministic stream;
    // without a display the program ends at once, and an audio library's
    // complaints would come on top of its one line.
    mixer_ = std::make_unique<Mixer>(!options_.headless && displayError_.empty());
    active_ = false;
    scheduler_->setActive(false);
}

Application::~Application() {
    ui_.reset();
    if (impl_->cursor) SDL_FreeCursor(impl_->cursor);
    if (impl_->tipWindow) SDL_DestroyWindow(impl_->tipWindow);
    if (impl_->x.gc) XFreeGC(impl_->x.display, impl_->x.gc);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    mixer_.reset();
}

Ui& Application::createWindow(int w, int h, Colour colour, const std::vector<Rect>& shape) {
    ui_ = std::make_unique<Ui>(*clock_, *fonts_, w, h, colour);
    ui_->repaintWhole = options_.repaintWhole;
    ui_->dispatch = [this](const std::function<void()>& f) { dispatch(f); };
    ui_->onSkinDragStart = [this] {
        if (!impl_->window) return;
        // Moved by hand from the motion events, so it works without a window manager.
        SDL_GetWindowPosition(impl_->window, &winX_, &winY_);
        impl_->dragOffX = impl_->pressX;
        impl_->dragOffY = impl_->pressY;
        impl_->dragging = true;
        SDL_CaptureMouse(SDL_TRUE);
    };
    ui_->getClipboard = [this]() -> std::string {
        if (clipboardText) return clipboardText();
        if (!impl_->videoUp) return {};
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    };
    ui_->setClipboard = [this](const std::string& s) {
        if (impl_->videoUp) SDL_SetClipboardText(s.c_str());
    };
    impl_->shape = shape;
    if (impl_->videoUp) {
        impl_->window = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                         SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (impl_->window) {
            SDL_DisplayMode mode;
            if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(impl_->window), &mode) == 0)
                scheduler_->setFrameRate(mode.refresh_rate);
            SDL_GetWindowPosition(impl_->window, &winX_, &winY_);
        }
    }
    return *ui_;
}

bool Application::setIcon(const std::uint8_t* data, std::size_t size) {
    // The bytes are only borrowed for this call; the 1 makes SDL_image close the reader, on
    // failure too.
    SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(data, int(size)), 1, "ICO");
    if (!s) return false;
    // The converted surface passes to the bitmap, so only the decoded one is freed here. The icon
    // is kept because run sets it again after showing the window, which also lets setIcon come
    // before createWindow.
    impl_->icon = Bitmap::adopt(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(s);
    if (impl_->window && impl_->icon) SDL_SetWindowIcon(impl_->window, static_cast<SDL_Surface*>(impl_->icon->native()));
    return impl_->icon != nullptr;
}

bool Application::setCursorFromFile(const std::string& path) {
    // Far above any real cursor file; a larger one is taken for no cursor.
    constexpr std::size_t MaxCursorBytes = 4u << 20;
    const auto read = readRegularFile(path, MaxCursorBytes);
    if (!read) return false;
    const std::vector<std::uint8_t>& bytes = *read;
    // A cursor file: reserved 0, type 2, at least one image.
    if (bytes.size() < 22 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 2 || bytes[3] != 0 || (bytes[4] | bytes[5]) == 0) return false;
    const int hotX = bytes[10] | (bytes[11] << 8), hotY = bytes[12] | (bytes[13] << 8);
    SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, "CUR");
    if (!s) return false;
    bool ok = true;
    if (impl_->videoUp) {
        SDL_Cursor* c = SDL_CreateColorCursor(s, hotX, hotY);
        if (c) {
            if (impl_->cursor) SDL_FreeCursor(impl_->cursor);
            impl_->cursor = c;
            SDL_SetCursor(c);
        } else {
            ok = false;
        }
    }
    SDL_FreeSurface(s);
    return ok;
}

// The border between handlers and the loop: a throwing handler loses the rest of its work, its
// message is shown, and the caller goes on. Only Error and std::exception are caught; anything
// else passes through.
void Application::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error& e) {
        showError(e.what());
    } catch (const std::exception& e) {
        showError(e.what());
    }
}

void Application::showError(const std::string& message) {
    // Messages carry the game's 8-bit text (a record-file line, say); SDL takes UTF-8.
    const std::string text = toUtf8(errorBoxText(message));
    errors_.push_back(ErrorRecord{clock_->now(), title_, text});
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
    if (options_.errorBoxes && !options_.headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title_.c_str(), text.c_str(), impl_->shown ? impl_->window : nullptr);
}

void Application::showFatal(const std::string& className, const std::string& message) {
    char line[256];
    std::snprintf(line, sizeof line, "Exception %s in module %s at %p.", className.c_str(), programFileName().c_str(),
                  reinterpret_cast<void*>(&errorBoxText));
    const std::string text = std::string(line) + "\n" + toUtf8(message);
    errors_.push_back(ErrorRecord{clock_->now(), "Application Error", text});
    std::fprintf(stderr, "Application Error: %s\n", text.c_str());
    if (options_.errorBoxes && !options_.headless) {
        if (!impl_->videoUp) impl_->videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Application Error", text.c_str(), nullptr);
    }
}

void Application::close() {
    if (closing_ || closed_) return;   // a second request while closing changes nothing
    // Set before onClose, so a handler that calls close again returns at once. closed_ follows
    // only after the handler, and because dispatch catches its exceptions the loops still get
    // their signal to stop.
    closing_ = true;
    if (onClose) dispatch(onClose);
    closed_ = true;
}

void Application::activate() {
    if (active_) return;
    active_ = true;
    scheduler_->setActive(true);
    // onActivate runs on the first activation only; coming back to the window later just restarts
    // the scheduler.
    if (!impl_->activatedOnce) {
        impl_->activatedOnce = true;
        if (onActivate) dispatch(onActivate);
    }
}

void Application::deactivate() {
    if (!active_) return;
    active_ = false;
    scheduler_->setActive(false);
    // The releases of held keys will go to another window, so without this they would stay down.
    keyboard_.releaseAll();
}

void Application::advanceTo(Micros t) {
    auto* vc = dynamic_cast<VirtualClock*>(clock_);
    for (;;) {
        // Each tick runs at its own due time, so only a stall leaves one behind.
        const Micros heldSince = clock_->now();
        const Micros next = earliest(scheduler_->nextDue(), ui_ ? ui_->nextDue() : -1);
        if (next < 0 || next > t || closed_) break;
        if (vc) vc->set(next);
        scheduler_->runDue(next, heldSince);
        if (ui_) ui_->tick();
    }
    if (vc) vc->set(t);
}


void Application::injectMouseMove(int x, int y) {
    if (ui_) ui_->mouseMove(x, y);
}
void Application::injectMouseLeave() {
    if (ui_) ui_->mouseLeave();
}
void Application::injectMouseDown(int button, int x, int y) {
    if (ui_) ui_->mouseDown(button, x, y);
}
void Application::injectMouseUp(int button, int x, int y) {
    if (ui_) ui_->mouseUp(button, x, y);
}
void Application::injectKeyDown(int vkCode, bool shift, bool ctrl, bool alt) {
    if (!active_) return;
    keyboard_.keyDown(vkCode);
    if (ui_) ui_->keyDown(vkCode, shift, ctrl, alt);
}
void Application::injectKeyUp(int vkCode) { keyboard_.keyUp(vkCode); }
void Application::injectText(const std::string& utf8) {
    if (active_ && ui_) ui_->textInput(utf8);
}

Bitmap& Application::windowPixels() {
    if (ui_ && ui_->dirty()) sendToScreen(ui_->render(renderTarget()));
    return renderTarget();
}

// The window's own surface where the screen keeps our pixel layout (under X
// at depth 24, a shared-memory image), so nothing is copied on the way; a
// buffer of our own elsewhere and headless.
Bitmap& Application::renderTarget() {
    SDL_Surface* ws = impl_->window ? SDL_GetWindowSurface(impl_->window) : nullptr;
    const bool direct = ws && ourPixelLayout(ws->format);
    if (direct) {
        const SDL_Surface* mine = windowBuffer_ ? static_cast<SDL_Surface*>(windowBuffer_->native()) : nullptr;
        if (!mine || mine->pixels != ws->pixels || mine->w != ws->w || mine->h != ws->h) {
            // A new surface (the first, or SDL made another): it holds nothing of ours yet.
            windowBuffer_ = Bitmap::adopt(SDL_CreateRGBSurfaceWithFormatFrom(ws->pixels, ws->w, ws->h, 32, ws->pitch, SDL_PIXELFORMAT_ARGB8888));
            impl_->directTarget = true;
            if (ui_) ui_->markDirty();
        }
    } else if (!windowBuffer_ || impl_->directTarget) {
        const int w = ui_ ? ui_->form().bounds().w : 1, h = ui_ ? ui_->form().bounds().h : 1;
        windowBuffer_ = std::make_shared<Bitmap>(w, h);
        impl_->directTarget = false;
        if (ui_) ui_->markDirty();
    }
    return *windowBuffer_;
}

namespace {

// Up to this many pixels an update travels inside the request itself: the
// server then needs nothing of our memory afterwards, so no round trip is
// waited for (SDL's shared-memory image waits for one after every update,
// which costs the server a reply and the loop a wake-up each frame). Larger
// updates, a screen change say, go through the shared memory.
constexpr std::size_t SmallUpdatePixels = 32 * 1024;

}  // namespace

bool Application::Impl::putSmallUpdate(SDL_Surface* ws, const std::vector<Rect>& areas) {
    if (!x.tried) {
        x.tried = true;
        Display* d = nullptr;
        ::Window xw = 0;
        XWindowAttributes attrs{};
        if (x11Of(window, d, xw) && XGetWindowAttributes(d, xw, &attrs) && attrs.depth == 24) {
            x.display = d;
            x.window = xw;
            x.depth = attrs.depth;
            x.gc = XCreateGC(x.display, x.window, 0, nullptr);
        }
    }
    if (!x.gc) return false;
    XImage image{};
    image.width = ws->w;
    image.height = ws->h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(ws->pixels);
    image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = x.depth;
    image.bytes_per_line = ws->pitch;
    image.bits_per_pixel = 32;
    image.red_mask = ws->format->Rmask;
    image.green_mask = ws->format->Gmask;
    image.blue_mask = ws->format->Bmask;
    if (!XInitImage(&image)) return false;
    for (const Rect& a : areas) XPutImage(x.display, x.window, x.gc, &image, a.x, a.y, a.x, a.y, unsigned(a.w), unsigned(a.h));
    XFlush(x.display);
    return true;
}

// The next event, waiting at most timeoutMs for one. SDL's own wait asks the
// X server, through a connection of its own, to wake it for every event it
// takes in while waiting: a request and an event more for each key press
// (a held key repeats 25 times a second). Waiting on the X connection here
// costs the server nothing.
bool Application::Impl::waitForEvent(SDL_Event* ev, int timeoutMs) {
    if (SDL_PollEvent(ev)) return true;
    Display* d = nullptr;
    ::Window xw = 0;
    if (!x11Of(window, d, xw)) return SDL_WaitEventTimeout(ev, timeoutMs) != 0;
    // Xlib may hold events read while it waited for an answer.
    if (XEventsQueued(d, QueuedAlready) == 0) {
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, timeoutMs);
    }
    return SDL_PollEvent(ev) != 0;
}

// Only the parts that changed go to the screen.
void Application::sendToScreen(const std::vector<Rect>& areas) {
    if (!impl_->window || areas.empty()) return;
    SDL_Surface* ws = SDL_GetWindowSurface(impl_->window);
    if (!ws) return;
    std::size_t pixels = 0;
    for (const Rect& a : areas) pixels += std::size_t(a.w) * std::size_t(a.h);
    if (impl_->directTarget && pixels <= SmallUpdatePixels && impl_->putSmallUpdate(ws, areas)) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(areas.size());
    for (const Rect& a : areas) {
        if (!impl_->directTarget) copyToScreen(*windowBuffer_, ws, a);
        rects.push_back(SDL_Rect{a.x, a.y, a.w, a.h});
    }
    SDL_UpdateWindowSurfaceRects(impl_->window, rects.data(), int(rects.size()));
}

void Application::renderIfDirty() {
    if (!ui_) return;
    const Micros now = clock_->now();
    if (ui_->dirty() && now - impl_->lastRender >= RenderPeriod - RenderSlack) {
        Bitmap& target = renderTarget();
        sendToScreen(ui_->render(target));
        impl_->lastRender = now;
    }
    // The tooltip: a window of its own, so it can stand over the bottom tab.
    const Tooltip& tip = ui_->tooltip();
    const std::string want = tip.visible ? tip.text : std::string();
    if (impl_->window && want != impl_->tipShown) {
        impl_->tipShown = want;
        if (impl_->tipWindow) SDL_DestroyWindow(impl_->tipWindow), impl_->tipWindow = nullptr;
        if (!want.empty()) {
            auto text = fonts_->render(want, "MS Sans Serif", 11, 0);
            const int tw = (text ? text->width() : 0) + 8, th = (text ? text->height() : 11) + 4;
            int wx = 0, wy = 0;
            SDL_GetWindowPosition(impl_->window, &wx, &wy);
            impl_->tipWindow = SDL_CreateWindow(want.c_str(), wx + tip.x, wy + tip.y, tw, th,
                                                SDL_WINDOW_TOOLTIP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SHOWN);
            if (impl_->tipWindow) {
                SDL_Surface* ts = SDL_GetWindowSurface(impl_->tipWindow);
                if (ts) {
                    SDL_FillRect(ts, nullptr, SDL_MapRGB(ts->format, 0, 0, 0));
                    SDL_Rect in{1, 1, tw - 2, th - 2};
                    SDL_FillRect(ts, &in, SDL_MapRGB(ts->format, 255, 255, 225));
                    if (text) {
                        SDL_Surface* s = static_cast<SDL_Surface*>(text->native());
                        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                        SDL_Rect d{4, 2, s->w, s->h};
                        SDL_BlitSurface(s, nullptr, ts, &d);
                    }
                    SDL_UpdateWindowSurface(impl_->tipWindow);
                }
            }
        }
    }
}

int Application::run() {
    if (impl_->window) {
        SDL_ShowWindow(impl_->window);
        impl_->shown = true;
        applyShape(impl_->window, impl_->shape);
        if (impl_->icon) SDL_SetWindowIcon(impl_->window, static_cast<SDL_Surface*>(impl_->icon->native()));
        SDL_RaiseWindow(impl_->window);
        SDL_StartTextInput();
        // The window is mapped once SDL returns from showing it: the first
        // frame need not wait for the exposure that follows.
        renderIfDirty();
    } else {
        activate();   // headless: the one window counts as active
    }
    while (!closed_) {
        const Micros heldSince = clock_->now();
        Micros next;
        if (scheduler_->framesRunning()) {
            // Timer ticks, tooltips and the render wait for the next frame:
            // one wake-up a frame, and the same ticks land between two frames.
            next = scheduler_->nextFrameDue();
        } else {
            next = earliest(scheduler_->nextDue(), ui_ ? ui_->nextDue() : -1);
            if (ui_ && ui_->dirty()) next = earliest(next, impl_->lastRender + RenderPeriod - RenderSlack);
        }
        int waitMs = next < 0 ? 500 : int(std::clamp<Micros>((next - heldSince + 999) / 1000, 0, 500));
        SDL_Event ev;
        bool got = impl_->videoUp ? impl_->waitForEvent(&ev, waitMs) : (SDL_Delay(Uint32(waitMs)), false);
        const Micros woke = clock_->now();
        while (got) {
            switch (ev.type) {
                case SDL_QUIT: close(); break;
                case SDL_WINDOWEVENT:
                    if (ev.window.windowID == SDL_GetWindowID(impl_->window)) {
                        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) activate();
                        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) deactivate();
                        else if (ev.window.event == SDL_WINDOWEVENT_CLOSE) close();
                        else if (ev.window.event == SDL_WINDOWEVENT_LEAVE && !impl_->dragging) ui_->mouseLeave();
                        else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                            // The window's contents were lost: show all of it again.
                            Bitmap& target = renderTarget();
                            if (ui_->dirty()) ui_->render(target);
                            sendToScreen({Rect{0, 0, target.width(), target.height()}});
                        }
                        else if (ev.window.event == SDL_WINDOWEVENT_SHOWN) SDL_SetWindowInputFocus(impl_->window);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (impl_->dragging) {
                        int gx = 0, gy = 0;
                        if (pointerOnScreen(impl_->window, gx, gy)) {
                            winX_ = gx - impl_->dragOffX, winY_ = gy - impl_->dragOffY;
                        } else {
                            // Relative to where the window stood when the event came.
                            winX_ += ev.motion.x - impl_->dragOffX;
                            winY_ += ev.motion.y - impl_->dragOffY;
                        }
                        SDL_SetWindowPosition(impl_->window, winX_, winY_);
                    } else if (ev.motion.windowID == SDL_GetWindowID(impl_->window)) {
                        ui_->mouseMove(ev.motion.x, ev.motion.y);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.windowID == SDL_GetWindowID(impl_->window)) {
                        impl_->pressX = ev.button.x, impl_->pressY = ev.button.y;
                        if (!active_) activate();
                        ui_->mouseDown(ev.button.button == SDL_BUTTON_LEFT ? 1 : ev.button.button == SDL_BUTTON_RIGHT ? 3 : 2, ev.button.x, ev.button.y);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (impl_->dragging && ev.button.button == SDL_BUTTON_LEFT) {
                        impl_->dragging = false;
                        SDL_CaptureMouse(SDL_FALSE);
                    } else if (ev.button.windowID == SDL_GetWindowID(impl_->window)) {
                        ui_->mouseUp(ev.button.button == SDL_BUTTON_LEFT ? 1 : ev.button.button == SDL_BUTTON_RIGHT ? 3 : 2, ev.button.x, ev.button.y);
                    }
                    break;
                case SDL_KEYDOWN: {
                    const int code = vkFromSdl(ev.key.keysym.sym);
                    if (code != 0 && active_) {
                        keyboard_.keyDown(code);
                        const Uint16 mod = ev.key.keysym.mod;
                        ui_->keyDown(code, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0);
                    }
                    break;
                }
                case SDL_KEYUP: {
                    const int code = vkFromSdl(ev.key.keysym.sym);
                    if (code != 0) keyboard_.keyUp(code);
                    break;
                }
                case SDL_TEXTINPUT:
                    if (active_) ui_->textInput(ev.text.text);
                    break;
                default: break;
            }
            if (closed_) break;
            got = SDL_PollEvent(&ev) != 0;
        }
        if (closed_) break;
        // Ticks that came due while the loop slept, up to when it meant to
        // wake, were held back on purpose and all run; any other overdue tick
        // fell behind (a handler or a box held the loop) and runs once.
        scheduler_->runDue(next < 0 ? woke : std::min(next, woke), heldSince);
        if (ui_) ui_->tick();
        renderIfDirty();
        mixer_->restIfQuiet();
        // Once the window shows its first frame; nothing on it needed them.
        if (impl_->shown && impl_->lastRender >= 0 && !impl_->fontsReady) fonts_->prepare(), impl_->fontsReady = true;
    }
    if (impl_->tipWindow) SDL_DestroyWindow(impl_->tipWindow), impl_->tipWindow = nullptr;
    if (impl_->window) SDL_HideWindow(impl_->window);
    return 0;
}

}  // namespace platform
