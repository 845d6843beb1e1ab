/*
 * Keeps a tree of controls, turns mouse, keyboard and clock input into changes of their state, and
 * paints them in software into one bitmap. Setters and edit operations hand a control's visible
 * rectangle to the Ui, which gathers such areas until render walks the tree from the form down
 * once per area and then empties the list. The Ui owns the controls, while parents, children,
 * focus, hover and press are plain pointers into that set. Painting, hit testing and the covering
 * test share one stacking order and have to change together. Text is held as one byte per
 * character and becomes UTF-8 only for fonts and clipboard.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <SDL.h>

#include "platform/text.h"

namespace platform {
namespace {

// These are microseconds, the unit Clock::now returns, so 500000 is half a second.
constexpr Micros TooltipDelay = 500000;       // rest before the first hint shows
constexpr Micros TooltipShortDelay = 50000;   // the next one, once a hint has shown
constexpr Micros TooltipDuration = 2500000;   // how long a hint stays
constexpr Colour Highlight = rgb(0, 0, 128);

// The surface still belongs to the bitmap; callers only borrow it.
SDL_Surface* sdl(const Bitmap& b) { return static_cast<SDL_Surface*>(b.native()); }

SDL_Rect toSdl(const Rect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

void fillRect(Bitmap& target, const Rect& r, Colour c) {
    if (r.empty()) return;
    SDL_Rect s = toSdl(r);
    // A Colour has no alpha bits, so full alpha is put in: rgb(0, 0, 128) is written as
    // 0xFF000080.
    SDL_FillRect(sdl(target), &s, 0xFF000000u | c);
}

// Draws `src` with its top-left corner at (x, y), clipped to `clip`.
void blit(const Bitmap& src, Bitmap& target, int x, int y, const Rect& clip, bool keyed, bool blend) {
    SDL_Surface* s = sdl(src);
    if (!s || clip.empty()) return;
    SDL_Surface* t = sdl(target);
    // Without key or blending, equal four-byte formats need no conversion, so SDL's blitter can be
    // bypassed.
    if (!keyed && !blend && s->format->format == t->format->format && s->format->BytesPerPixel == 4) {
        // Opaque pictures and the play surface: plain row copies.
        const Rect area = clip.intersect(Rect{x, y, s->w, s->h}).intersect(Rect{0, 0, t->w, t->h});
        if (area.empty()) return;
        for (int row = 0; row < area.h; ++row) {
            // The area is in target coordinates, so the source offset is the area minus the
            // picture's position. A picture at x = 10 clipped to start at x = 30 is read from
            // column 20, byte 80 of its row, and written from column 30, byte 120.
            const auto* from = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(area.y - y + row) * std::size_t(s->pitch) + std::size_t(area.x - x) * 4;
            auto* to = static_cast<std::uint8_t*>(t->pixels) + std::size_t(area.y + row) * std::size_t(t->pitch) + std::size_t(area.x) * 4;
            std::memcpy(to, from, std::size_t(area.w) * 4);
        }
        return;
    }
    // Key and blend mode stay set on the source surface after the call. Both are therefore set
    // each time, or a bitmap once drawn with a key would keep its holes when next drawn without
    // one.
    if (keyed) SDL_SetColorKey(s, SDL_TRUE, 0xFF000000u | src.key());
    else SDL_SetColorKey(s, SDL_FALSE, 0);
    SDL_SetSurfaceBlendMode(s, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Rect c = toSdl(clip);
    SDL_SetClipRect(sdl(target), &c);
    SDL_Rect d{x, y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, sdl(target), &d);
    // The clip also stays on the target; left in place, it would cut off later fills and blits
    // outside this rectangle.
    SDL_SetClipRect(sdl(target), nullptr);
}

// UTF-8 to Latin-1; characters beyond it become '?'.
std::string toLatin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = 0;
        int len = 1;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
        else cp = c & 0x07, len = 4;
        // Each further byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233, which
        // fits in Latin-1. The size check stops the reading when a sequence is cut off at the end
        // of the string.
        for (int k = 1; k < len && i + std::size_t(k) < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        out += cp < 256 ? char(cp) : '?';
        i += std::size_t(len);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- Control

Control::Control(Ui& ui, ControlKind kind, std::string name, Control* parent, Rect bounds, bool visible)
    : ui_(ui), kind_(kind), name_(std::move(name)), parent_(parent), bounds_(bounds), visible_(visible) {
    // The parent gets a plain pointer and no ownership. The position in this list matters: among
    // siblings of one group, the later one is painted over the earlier and is hit first.
    if (parent_) parent_->children_.push_back(this);
}

// Splits siblings into two layers. Windowed kinds lie above graphic ones such as labels and
// pictures, whatever their order in the list; paint, deepest and occluded all ask here.
bool Control::windowed() const {
    switch (kind_) {
        case ControlKind::Panel:
        case ControlKind::Edit:
        case ControlKind::ListBox:
        case ControlKind::Button:
        case ControlKind::Surface:
        case ControlKind::Form: return true;
        default: return false;
    }
}

void Control::setBounds(Rect r) {
    // An auto-size label comes through here each time it is rendered again, and an unchanged size
    // should not cause a repaint.
    if (r.x == bounds_.x && r.y == bounds_.y && r.w == bounds_.w && r.h == bounds_.h) return;
    // Marked both before and after the change: the old place has to show what lay behind, the new
    // place the control.
    invalidate();
    bounds_ = r;
    invalidate();
}

Rect Control::windowRect() const {
    Rect r = bounds_;
    if (kind_ == ControlKind::Form) return Rect{0, 0, r.w, r.h};
    // Bounds are relative to the parent, so the ancestors' offsets are added up. The walk stops
    // short of the form, whose own position does not count: a control at (5, 5) in a panel at (10,
    // 20) yields (15, 25).
    for (const Control* p = parent_; p && p->kind_ != ControlKind::Form; p = p->parent_) r.x += p->bounds_.x, r.y += p->bounds_.y;
    return r;
}

// Clips to every ancestor but looks neither at visible flags nor at covering siblings. A hidden
// control thus still has an area, which setVisible needs to repaint the place just vacated.
Rect Control::visibleRect() const {
    Rect r = windowRect();
    for (const Control* p = parent_; p; p = p->parent_) r = r.intersect(p->windowRect());
    return r;
}

// A control counts as shown only when it and all its ancestors are visible; its own flag stays set
// when a parent is hidden.
bool Control::showing() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void Control::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // Lets the Ui drop a focus or a press that lies inside the hidden part, so keys and clicks no
    // longer reach it.
    if (!v) ui_.controlHidden(this);
    invalidate();
}

void Control::invalidate() { ui_.markDirty(visibleRect()); }

// ---------------------------------------------------------------- Picture

void Picture::setPicture(std::shared_ptr<Bitmap> p) {
    picture_ = std::move(p);
    // Only the size follows the picture; a null picture leaves the bounds as they were.
    if (autoSize && picture_) setBounds(Rect{bounds().x, bounds().y, picture_->width(), picture_->height()});
    // Needed besides setBounds, which does nothing when the new picture has the size of the old
    // one.
    invalidate();
}

// ---------------------------------------------------------------- Label

void Label::changed() {
    // The text is not rendered here, so several changes in a row cost one rendering. Until
    // rendered() runs next, an auto-size label keeps its old bounds; setBounds then marks the new
    // area.
    cacheValid_ = false;
    invalidate();
}
void Label::setCaption(const std::string& c) {
    if (c == caption_) return;
    caption_ = c;
    changed();
}
void Label::setColour(Colour c) {
    if (c == colour_) return;
    colour_ = c;
    changed();
}
void Label::setFace(const std::string& f) {
    if (f == face_) return;
    face_ = f;
    changed();
}
void Label::setHeightPx(int h) {
    if (h == heightPx_) return;
    heightPx_ = h;
    changed();
}

// Renders the caption at most once between changes and also brings an auto-size label to its new
// size, so a call can move bounds and mark areas dirty.
const std::shared_ptr<Bitmap>& Label::rendered(Fonts& fonts) {
    if (cacheValid_) return cache_;
    // The flag is separate from the pointer because a null picture is a valid result: that is what
    // an empty caption caches.
    cacheValid_ = true;
    // "&&" draws one ampersand; a single one underlines the next character.
    std::string shown;
    // Index into the stripped text, or -1 for no underline. "Save &As" becomes "Save As" with 5,
    // "A&&B" becomes "A&B" with -1. An ampersand at the very end is drawn as it is, and of several
    // marks the last one counts.
    int underline = -1;
    for (std::size_t i = 0; i < caption_.size(); ++i) {
        if (caption_[i] == '&' && i + 1 < caption_.size()) {
            ++i;
            if (caption_[i] != '&') underline = int(shown.size());
        }
        shown += caption_[i];
    }
    const std::string utf8 = toUtf8(shown);
    cache_ = utf8.empty() ? nullptr : fonts.render(utf8, face_, heightPx_, colour_);
    if (cache_ && underline >= 0) {
        int x0 = 0, x1 = 0, h = 0;
        // The line runs between the widths of the text up to the letter and up to and including
        // it, so it sits where the letter falls within the whole text rather than where its lone
        // width would put it.
        fonts.measure(toUtf8(shown.substr(0, std::size_t(underline))), face_, heightPx_, x0, h);
        fonts.measure(toUtf8(shown.substr(0, std::size_t(underline) + 1)), face_, heightPx_, x1, h);
        // A little below the text height: 16 gives 16 + 2 = 18, and 11 gives 11 + 1 = 12. The
        // picture's last row is the limit, as setPixel needs a point inside.
        const int y = std::min(cache_->height() - 1, heightPx_ + std::max(1, heightPx_ / 8));
        for (int x = x0; x < x1 && x < cache_->width(); ++x) cache_->setPixel(x, y, colour_);
    }
    if (autoSize) {
        // An empty caption keeps the height of a line and no width.
        int w = 0, h = 0;
        fonts.measure(utf8.empty() ? "X" : utf8, face_, heightPx_, w, h);
        setBounds(Rect{bounds().x, bounds().y, utf8.empty() ? 0 : w, h});
    }
    return cache_;
}

// ---------------------------------------------------------------- Edit

namespace {

// A text is laid out at most this many characters at a time; only a text of
// that many invisible characters in a row shows less than it could.
constexpr int MaxRun = 4096;

// The largest k in [0, hi] for which fits(k) holds, where fits(0) holds and
// fits turns false once: a few exact checks around a guess, then halving.
template <class Fits>
int largestFitting(int guess, int hi, Fits fits) {
    // From here on good fits and bad does not, with hi + 1 counting as not fitting. With hi 100,
    // guess 10 and the answer 17, the steps try 11, 13, 17 and 25; halving then rejects 21, 19 and
    // 18 and leaves 17.
    int good = 0, bad = hi + 1;
    guess = std::clamp(guess, 0, hi);
    if (fits(guess)) {
        good = guess;
        for (int step = 1; good < hi; step *= 2) {
            const int k = std::min(hi, good + step);
            if (!fits(k)) {
                bad = k;
                break;
            }
            good = k;
        }
    } else {
        bad = guess;
        // The same search downwards. It ends at 0 at the latest, which is taken without a check
        // because fits(0) is a precondition.
        for (int step = 1;; step *= 2) {
            const int k = std::max(0, bad - step);
            if (k == 0 || fits(k)) {
                good = k;
                break;
            }
            bad = k;
        }
    }
    // Narrows the gap until good and bad are neighbours; when everything up to hi fits, the gap is
    // already 1.
    while (bad - good > 1) {
        const int mid = good + (bad - good) / 2;
        (fits(mid) ? good : bad) = mid;
    }
    return good;
}

}  // namespace

// Measures the range as one run, so kerning inside it counts; the sum of single advances is only
// an estimate of this. An empty or reversed range is 0 wide.
int Edit::widthOf(int from, int to) {
    if (to <= from) return 0;
    int w = 0, h = 0;
    ui().fonts().measure(toUtf8(std::string_view(text_).substr(std::size_t(from), std::size_t(to - from))), face,
                         heightPx, w, h);
    return w;
}

// Returns how many characters starting at from fit into limit pixels, at most MaxRun. The limit
// must not be negative, since zero characters have to fit.
int Edit::fitAfter(int from, int limit) {
    const int hi = std::min(int(text_.size()) - from, MaxRun);
    const auto& adv = ui().fonts().advances(face, heightPx);
    int guess = 0;
    // Adding up single advances gives a cheap first guess: at 10 pixels each and a limit of 50,
    // the sixth character overshoots and the guess is 5. The exact measuring below then has little
    // left to correct.
    for (int sum = 0; guess < hi; ++guess) {
        // The cast keeps characters from 0x80 up from becoming negative indexes where char is
        // signed.
        sum += adv[static_cast<unsigned char>(text_[std::size_t(from + guess)])];
        if (sum > limit) break;
    }
    return largestFitting(guess, hi, [&](int k) { return widthOf(from, from + k) <= limit; });
}

// The mirror image of fitAfter: counts the characters that fit when going left from to.
int Edit::fitBefore(int to, int limit) {
    const int hi = std::min(to, MaxRun);
    const auto& adv = ui().fonts().advances(face, heightPx);
    int guess = 0;
    for (int sum = 0; guess < hi; ++guess) {
        sum += adv[static_cast<unsigned char>(text_[std::size_t(to - 1 - guess)])];
        if (sum > limit) break;
    }
    return largestFitting(guess, hi, [&](int k) { return widthOf(to - k, to) <= limit; });
}

// The caret is one pixel wide and stays inside the two-pixel border.
int Edit::caretRoom() const { return std::max(0, bounds().w - TextInset - 2 - 1); }

// One character past the box is partly visible; two more keep kerning and
// ligatures at the edge as the whole text would draw them.
int Edit::shownEnd() {
    // The left inset and the two-pixel right border are taken off. With first_ at 4 and ten
    // characters fitting, the result is 17, or the end of the text if that comes sooner.
    const int room = std::max(0, bounds().w - TextInset - 2);
    return std::min(int(text_.size()), first_ + fitAfter(first_, room) + 3);
}

// Moves first_, the first character shown, so that the caret lies in the box. It has to follow
// every change of text or caret, and it marks nothing dirty itself, so paint may call it too.
void Edit::showCaret() {
    const int n = int(text_.size()), room = caretRoom();
    // The text may have become shorter than the old scroll position.
    first_ = std::clamp(first_, 0, n);
    // A caret left of the view becomes the first character shown. One beyond the right edge pulls
    // the view along until as much text as fits stands before it. The length is compared before
    // measuring so that a far-off caret does not have the whole gap laid out.
    if (caret_ < first_) first_ = caret_;
    else if (caret_ - first_ > MaxRun || widthOf(first_, caret_) > room) first_ = caret_ - fitBefore(caret_, room);
    // No empty room at the right while text is hidden at the left.
    if (first_ > 0 && first_ + fitAfter(first_, room) == n) first_ = std::min(first_, n - fitBefore(n, room));
}

void Edit::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    caret_ = anchor_ = int(text_.size());
    showCaret();
    invalidate();
    // Called last, when text, caret and view agree. A handler that sets the same text again is
    // stopped by the comparison at the top.
    if (onChange) onChange();
}

void Edit::selectAll() {
    anchor_ = 0;
    caret_ = int(text_.size());
    showCaret();
    invalidate();
}

void Edit::moveCaret(int pos, bool extend) {
    // The clamp lets callers step past either end, as the arrow keys do with caret_ - 1 at
    // position 0.
    caret_ = std::clamp(pos, 0, int(text_.size()));
    // The selection lies between anchor and caret. Leaving the anchor behind extends it; bringing
    // it along drops it.
    if (!extend) anchor_ = caret_;
    showCaret();
    invalidate();
}

void Edit::clickAt(int x) {
    // Between two boundaries the nearer one wins, the left one on a tie.
    const int dx = x - (windowRect().x + TextInset);
    const int end = shownEnd();
    int k = first_;
    if (dx > 0) {
        k += fitAfter(first_, dx);
        // With characters 10 pixels wide, a click at 17 has one whole character to its left; the
        // next boundary is 3 away and this one 7, so the caret goes after the second. At 15 both
        // are 5 away and it stays after the first.
        if (k < end && widthOf(first_, k + 1) - dx < dx - widthOf(first_, k)) ++k;
    }
    moveCaret(std::min(k, end), false);
}

// Typing, pasting and deleting all end here; an empty string deletes the selection, and with no
// selection the text goes in at the caret.
void Edit::replaceSelection(const std::string& s) {
    // Read before anything changes, because both depend on the anchor and caret set below.
    const int a = selStart(), n = selLength();
    // Replacing text with itself still drops the selection and moves the caret, but reports no
    // change. The same holds for deleting nothing, such as Backspace at the start.
    const bool same = std::size_t(n) == s.size() && text_.compare(std::size_t(a), std::size_t(n), s) == 0;
    if (!same) text_.replace(std::size_t(a), std::size_t(n), s);
    caret_ = anchor_ = a + int(s.size());
    showCaret();
    invalidate();
    if (!same && onChange) onChange();
}

void Edit::insertText(const std::string& s) {
    if (s.empty()) return;   // an empty clipboard pastes nothing
    // A one-line field takes pasted text up to its first line break only, so
    // an empty first line still replaces the selection; other control
    // characters go in as they are.
    std::string add = s.substr(0, s.find('\n'));
    // A line ending in CR LF was cut before the LF, so its CR goes too: "ab\r\ncd" gives "ab".
    // Without a line break nothing was cut off and a final CR stays.
    if (add.size() < s.size() && !add.empty() && add.back() == '\r') add.pop_back();
    // Zero means no limit.
    if (maxLength > 0) {
        // The selected text will be replaced, so its length counts as free: with a limit of 10,
        // ten characters and three of them selected, three may go in. Longer input is cut to fit.
        const int room = maxLength - (int(text_.size()) - selLength());
        if (room <= 0) return;
        if (int(add.size()) > room) add.resize(std::size_t(room));
    }
    if (add.empty() && selLength() == 0) return;
    replaceSelection(add);
}

void Edit::typeChar(char c) {
    char key = c;
    // The handler runs before the key has any effect on the text, for Backspace, Enter and Esc as
    // well; a key of 0 then ends here.
    if (onKeyPress) onKeyPress(key);
    if (key == 0) return;
    if (key == 8) {
        // With nothing selected, Backspace first selects the character before the caret, so both
        // cases become one deletion of the selection.
        if (selLength() == 0 && caret_ > 0) anchor_ = caret_ - 1;
        replaceSelection("");
        return;
    }
    // Compared as unsigned because accented Latin-1 letters are negative where char is signed and
    // would be dropped here.
    if (static_cast<unsigned char>(key) < 32) return;   // Enter, Esc: nothing to insert
    insertText(std::string(1, key));
}

void Edit::keyDown(int vkCode, bool shift, bool ctrl) {
    const int len = int(text_.size());
    switch (vkCode) {
        case 37: moveCaret(caret_ - 1, shift); break;   // left
        case 39: moveCaret(caret_ + 1, shift); break;   // right
        case 36: moveCaret(0, shift); break;            // home
        case 35: moveCaret(len, shift); break;          // end
        case 46:                                        // delete
            // As with Backspace, but the character after the caret is selected; at the end of the
            // text there is none and nothing changes.
            if (selLength() == 0 && caret_ < len) anchor_ = caret_ + 1;
            replaceSelection("");
            break;
        default:
            if (ctrl && (vkCode == 'C' || vkCode == 'X') && selLength() > 0) {
                // The edit only leaves the text here; Ui::keyDown passes it to the clipboard
                // afterwards. For a cut it must be taken before the selection is removed. Without
                // a selection the clipboard stays as it is.
                clipboardRequest = text_.substr(std::size_t(selStart()), std::size_t(selLength()));
                if (vkCode == 'X') replaceSelection("");
            }
            break;
    }
}

// ---------------------------------------------------------------- Surface

SurfaceControl::SurfaceControl(Ui& ui, std::string name, Control* parent, Rect b, bool visible)
    : Control(ui, ControlKind::Surface, std::move(name), parent, b, visible), surface_(b.w, b.h) {}

void SurfaceControl::present() {
    // Only a few per cent of the field change from one frame to the next.
    const std::vector<Rect> changes = surface_.takeChanges();
    if (ui().repaintWhole) surface_.bitmap();   // taken for writing: the next frame is drawn whole
    if (showing()) {
        const Rect at = windowRect(), visible = visibleRect();
        // The changes are relative to the surface, so they are moved to form coordinates and cut
        // to the part that ancestors let through.
        for (const Rect& r : changes) ui().markDirty(Rect{at.x + r.x, at.y + r.y, r.w, r.h}.intersect(visible));
    }
    ++presents_;
}

// ---------------------------------------------------------------- Ui

Ui::Ui(Clock& clock, Fonts& fonts, int width, int height, Colour formColour) : clock_(clock), fonts_(fonts) {
    auto f = std::make_unique<Panel>(*this, "Form1", nullptr, Rect{0, 0, width, height}, true, formColour);
    // The form is a Panel with another kind, which is why paint may cast a Form to Panel to get
    // its colour.
    f->kind_ = ControlKind::Form;
    form_ = f.get();
    owned_.push_back(std::move(f));
    markDirty();
}

Ui::~Ui() = default;

// Takes over ownership. The pointers held in the tree stay valid when the vector grows, since only
// the unique_ptrs move.
void Ui::adopt(std::unique_ptr<Control> c) {
    owned_.push_back(std::move(c));
    markDirty();
}

// Returns the first match in the order of adoption, or null.
Control* Ui::find(const std::string& name) const {
    for (const auto& c : owned_)
        if (c->name() == name) return c.get();
    return nullptr;
}

// Handlers and edit input go through dispatch when it is set. keyDown looks for a clipboard
// request as soon as this returns, so f must have run by then for a copy to reach the clipboard
// with the same key press.
void Ui::run(const std::function<void()>& f) {
    if (!f) return;
    if (dispatch) dispatch(f);
    else f();
}

void Ui::setFocus(Edit* e) {
    // The edit losing focus has to be repainted without its caret or highlight.
    if (focus_) markDirty(focus_->visibleRect());
    focus_ = e;
    // Focus given by code selects the whole text, so typing replaces it; a click places the caret
    // instead. Null just clears the focus.
    if (e) e->selectAll(), markDirty(e->visibleRect());
}

void Ui::controlHidden(Control* c) {
    // Walks up from x, so hiding a panel also counts for the edits and buttons within it.
    auto inside = [c](const Control* x) {
        for (; x; x = x->parent()) if (x == c) return true;
        return false;
    };
    if (focus_ && inside(focus_)) focus_ = nullptr;
    if (pressed_ && inside(pressed_)) pressed_ = nullptr;
}

// Descends into the first child hit and does not come back to try others, so a child without
// handlers still hides what lies below it. With no child at the point, the control itself is the
// answer.
Control* Ui::deepest(Control& c, int x, int y) const {
    const auto& kids = c.children();
    // Topmost first: windowed children over graphic ones, later over earlier.
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Control* k = *it;
            if (k->windowed() != (pass == 0) || !k->visible()) continue;
            if (k->windowRect().contains(x, y)) return deepest(*k, x, y);
        }
    return &c;
}

Control* Ui::controlAt(int x, int y) const {
    if (!form_->windowRect().contains(x, y)) return nullptr;
    return deepest(*form_, x, y);
}

void Ui::mouseMove(int x, int y) {
    // While the button is held, moves go to the pressed control even outside its area, whereas
    // hover follows what is really under the pointer.
    Control* target = pressed_ ? pressed_ : controlAt(x, y);
    Control* under = controlAt(x, y);
    if (under != hover_) {
        hover_ = under;
        hoverSince_ = clock_.now();
        tooltipDone_ = false;
        // Moving straight from one control with a hint to another keeps the short delay; passing
        // over one without a hint brings back the long one.
        if (!under || under->hint.empty()) hintMode_ = false;
        if (tooltip_.visible) tooltip_.visible = false, dirty_ = true;
    }
    // The position follows the pointer until the hint appears; after that only x does.
    tooltip_.x = x;
    if (!tooltip_.visible) tooltip_.y = y + 21;   // below the pointer
    if (target && target->onMouseMove) run(target->onMouseMove);
}

void Ui::mouseLeave() {
    hover_ = nullptr;
    hintMode_ = false;
    if (tooltip_.visible) tooltip_.visible = false, dirty_ = true;
}

void Ui::mouseDown(int button, int x, int y) {
    if (tooltip_.visible) tooltip_.visible = false, dirty_ = true;
    // No hint comes up again until the pointer enters another control.
    tooltipDone_ = true;
    hintMode_ = false;
    if (button != 1) return;
    Control* c = controlAt(x, y);
    pressed_ = c;
    if (!c) return;
    if (c->kind() == ControlKind::Skin || c->kind() == ControlKind::Form) {
        // Pressing the background starts a window drag, so no press is remembered and the release
        // causes no click.
        pressed_ = nullptr;
        if (onSkinDragStart) onSkinDragStart();
        return;
    }
    if (c->kind() == ControlKind::Edit) {
        auto* e = static_cast<Edit*>(c);
        if (focus_) markDirty(focus_->visibleRect());
        // Set directly because setFocus would select the whole text.
        focus_ = e;
        // A click puts the caret at the nearest character boundary and drops
        // any selection, so typing after it no longer replaces a selected text.
        e->clickAt(x);
        markDirty(e->visibleRect());
    }
}

void Ui::mouseUp(int button, int x, int y) {
    if (button != 1) return;
    Control* c = pressed_;
    // Cleared before any handler runs, so none of them finds a press still pending.
    pressed_ = nullptr;
    // Called on every left release, whether or not a drag was started.
    if (onDragEnd) onDragEnd();
    // A click needs the release over the control that was pressed. It is asked again whether it
    // shows, as onDragEnd may just have hidden it.
    if (c && c->showing() && c->windowRect().contains(x, y) && c->onClick) run(c->onClick);
}

void Ui::keyDown(int vkCode, bool shift, bool ctrl, bool alt) {
    // A shown edit with the focus takes every key, and the form's handler sees none of them.
    if (focus_ && focus_->showing() && focus_->kind() == ControlKind::Edit) {
        auto* e = static_cast<Edit*>(focus_);
        // SDL's text input does not deliver these keys, so they are passed on as characters. Enter
        // and Esc insert nothing but still reach onKeyPress.
        if (vkCode == 8 || vkCode == 13 || vkCode == 27) {
            run([e, vkCode] { e->typeChar(char(vkCode)); });
        } else if (ctrl && vkCode == 'V') {
            const std::string clip = getClipboard ? toLatin1(getClipboard()) : std::string();
            run([e, clip] { e->insertText(clip); });
        } else {
            run([e, vkCode, shift, ctrl] { e->keyDown(vkCode, shift, ctrl); });
            if (!e->clipboardRequest.empty()) {
                if (setClipboard) setClipboard(toUtf8(e->clipboardRequest));
                // Otherwise the next key would copy the same text again.
                e->clipboardRequest.clear();
            }
        }
        return;
    }
    // A focus that cannot take keys is given up, and this key already goes to the form.
    if (focus_) markDirty(focus_->visibleRect()), focus_ = nullptr;
    if (onFormKeyDown) onFormKeyDown(vkCode, shift, ctrl, alt);
}

void Ui::textInput(const std::string& utf8) {
    if (!focus_ || !focus_->showing() || focus_->kind() != ControlKind::Edit) return;
    auto* e = static_cast<Edit*>(focus_);
    const std::string text = toLatin1(utf8);
    // Characters go in one at a time so that each passes onKeyPress and the length limit.
    for (char c : text) run([e, c] { e->typeChar(c); });
}

// Tells when tick next has something to do, or -1 for nothing. A hover begun at 1000000 is due at
// 1500000, or at 1050000 in hint mode; a hint shown at 1500000 is due to go at 4000000.
Micros Ui::nextDue() const {
    if (tooltip_.visible) return tooltipShownAt_ + TooltipDuration;
    if (!tooltipDone_ && hover_ && !hover_->hint.empty() && hover_->showing())
        return hoverSince_ + (hintMode_ ? TooltipShortDelay : TooltipDelay);
    return -1;
}

void Ui::tick() {
    const Micros now = clock_.now();
    if (tooltip_.visible) {
        if (now >= tooltipShownAt_ + TooltipDuration || !hover_ || !hover_->showing()) {
            tooltip_.visible = false;
            // Keeps the hint from returning while the pointer stays on the same control.
            tooltipDone_ = true;
            dirty_ = true;
        }
        return;
    }
    const Micros due = nextDue();
    // With no hint visible, a due time implies that hover_ is set and showing, so it can be used
    // without a check.
    if (due >= 0 && now >= due) {
        tooltip_.visible = true;
        tooltip_.text = hover_->hint;
        tooltipShownAt_ = now;
        hintMode_ = true;
        dirty_ = true;
    }
}

// ---------------------------------------------------------------- painting

void Ui::markDirty() {
    dirty_ = true;
    // The whole form replaces all single areas. A large rectangle stands in while there is no form
    // yet.
    dirtyRects_.assign(1, form_ ? form_->windowRect() : Rect{0, 0, 1 << 15, 1 << 15});
}

void Ui::markDirty(const Rect& area) {
    dirty_ = true;   // also wakes the loop for the tooltip window
    const Rect r = form_ ? area.intersect(form_->windowRect()) : area;
    if (r.empty()) return;
    auto inside = [](const Rect& in, const Rect& out) {
        return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
    };
    // No rectangle in the list lies inside another: a new one within an old one is dropped, and
    // old ones within the new one are removed. Partial overlaps stay and are painted twice.
    for (const Rect& d : dirtyRects_)
        if (inside(r, d)) return;
    dirtyRects_.erase(std::remove_if(dirtyRects_.begin(), dirtyRects_.end(), [&](const Rect& d) { return inside(d, r); }),
                      dirtyRects_.end());
    dirtyRects_.push_back(r);
    // Past a few dozen pieces one rectangle round them all is cheaper to paint.
    constexpr std::size_t MostRects = 64;
    if (dirtyRects_.size() > MostRects) {
        // Grows to the bounding box: (0, 0, 10, 10) and (50, 20, 10, 10) become (0, 0, 60, 30).
        Rect all = dirtyRects_.front();
        for (const Rect& d : dirtyRects_) {
            const int x0 = std::min(all.x, d.x), y0 = std::min(all.y, d.y);
            const int x1 = std::max(all.x + all.w, d.x + d.w), y1 = std::max(all.y + all.h, d.y + d.h);
            all = Rect{x0, y0, x1 - x0, y1 - y0};
        }
        dirtyRects_.assign(1, all);
    }
}

// Returns the areas painted, already cut to the target; the list is reused by the next call.
const std::vector<Rect>& Ui::render(Bitmap& target) {
    if (repaintWhole) markDirty();
    // Auto-size labels take their new size first, so the area they need is known.
    for (const auto& c : owned_)
        if (c->kind() == ControlKind::Label && c->showing() && static_cast<Label&>(*c).autoSize) static_cast<Label&>(*c).rendered(fonts_);
    painted_.clear();
    // Nothing painted in this loop may mark an area dirty, as that would change the list being
    // walked. Auto-size labels, which can do so when rendered, were therefore brought up to date
    // above and now return their cached picture.
    for (const Rect& d : dirtyRects_) {
        const Rect area = d.intersect(Rect{0, 0, target.width(), target.height()});
        if (area.empty()) continue;
        paint(*form_, target, area);
        painted_.push_back(area);
    }
    dirty_ = false;
    dirtyRects_.clear();
    return painted_;
}

namespace {

// Paints every pixel of its rectangle.
bool opaque(const Control& s) {
    switch (s.kind()) {
        case ControlKind::Panel:
        case ControlKind::Surface:
        case ControlKind::Edit:
        case ControlKind::ListBox:
        case ControlKind::Button: return true;
        case ControlKind::Skin:
        case ControlKind::Picture: {
            const auto& p = static_cast<const Picture&>(s);
            const auto& b = p.picture();
            // A colour key leaves holes, and a centred or smaller picture may leave margins; in
            // those cases what lies behind must still be painted.
            return b && !b->keyed() && !p.centred && b->width() >= s.bounds().w && b->height() >= s.bounds().h;
        }
        default: return false;
    }
}

bool covers(const Rect& r, const Rect& area) {
    return r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w && r.y + r.h >= area.y + area.h;
}

// A background that a shown, opaque child paints over wholly need not be filled.
bool coveredByChild(const Control& c, const Rect& area) {
    // One child has to cover the area alone; two halves side by side do not count, and the
    // background is then filled.
    for (const Control* k : c.children())
        if (k->visible() && opaque(*k) && covers(k->visibleRect(), area)) return true;
    return false;
}

}  // namespace

// A control is not painted where a later, opaque control covers it wholly.
bool Ui::occluded(const Control& c, const Rect& area) const {
    // The ancestors are tested too, since a panel covered by a later sibling hides all that is in
    // it. The form has no siblings and ends the walk.
    for (const Control* x = &c; x->parent(); x = x->parent()) {
        const auto& sibs = x->parent()->children();
        const auto self = std::find(sibs.begin(), sibs.end(), x);
        for (const Control* s : sibs) {
            if (s == x || !s->visible() || !opaque(*s)) continue;
            // Painted after x: windowed over graphic, later over earlier within a group.
            const bool later = s->windowed() != x->windowed() ? s->windowed()
                                                              : std::find(sibs.begin(), sibs.end(), s) > self;
            if (!later) continue;
            if (covers(s->visibleRect(), area)) return true;
        }
    }
    return false;
}

void Ui::paint(Control& c, Bitmap& target, const Rect& parentClip) {
    if (!c.visible()) return;
    const Rect r = c.windowRect();
    const Rect clip = r.intersect(parentClip);
    // Returning here also skips the children, which are clipped to this area and so would be
    // covered as well.
    if (clip.empty() || occluded(c, clip)) return;
    switch (c.kind()) {
        case ControlKind::Form:
            if (!coveredByChild(c, clip)) fillRect(target, clip, static_cast<Panel&>(c).colour);
            break;
        case ControlKind::Panel: {
            auto& p = static_cast<Panel&>(c);
            if (!coveredByChild(c, clip)) fillRect(target, clip, p.colour);
            // Draws one ring a pixel wide. Bottom and right come last and so own the two corners
            // they share with top and left. The inset grows with each ring: two raised and one
            // lowered use 0, 1 and 2.
            auto frame = [&](int inset, Colour topLeft, Colour bottomRight) {
                const Rect o{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
                fillRect(target, Rect{o.x, o.y, o.w, 1}.intersect(clip), topLeft);
                fillRect(target, Rect{o.x, o.y, 1, o.h}.intersect(clip), topLeft);
                fillRect(target, Rect{o.x, o.y + o.h - 1, o.w, 1}.intersect(clip), bottomRight);
                fillRect(target, Rect{o.x + o.w - 1, o.y, 1, o.h}.intersect(clip), bottomRight);
            };
            int inset = 0;
            for (int i = 0; i < p.bevelOuterRaised; ++i) frame(inset++, rgb(255, 255, 255), i == 0 ? rgb(64, 64, 64) : rgb(128, 128, 128));
            for (int i = 0; i < p.bevelInnerLowered; ++i) frame(inset++, i == 0 ? rgb(128, 128, 128) : rgb(64, 64, 64), rgb(255, 255, 255));
            break;
        }
        case ControlKind::Skin:
        case ControlKind::Picture: {
            auto& pic = static_cast<Picture&>(c);
            if (const auto& b = pic.picture()) {
                int x = r.x, y = r.y;
                // The offset is negative for a picture larger than its control: 100 pixels in 60
                // start at -20, and the clip cuts both sides evenly.
                if (pic.centred) x += (r.w - b->width()) / 2, y += (r.h - b->height()) / 2;
                blit(*b, target, x, y, clip, b->keyed(), false);
            }
            break;
        }
        case ControlKind::Label: {
            auto& l = static_cast<Label&>(c);
            const auto& text = l.rendered(fonts_);
            const Rect lr = c.windowRect();   // auto-size may have changed it
            // Computed anew from the parent's clip, because clip comes from the bounds before
            // rendering.
            const Rect lclip = lr.intersect(parentClip);
            if (!l.transparent) fillRect(target, lclip, l.background);
            if (text) {
                const int x = l.centred ? lr.x + (lr.w - text->width()) / 2 : lr.x;
                blit(*text, target, x, lr.y, lclip, false, true);
            }
            break;
        }
        case ControlKind::Edit: {
            auto& e = static_cast<Edit&>(c);
            fillRect(target, clip, rgb(255, 255, 255));
            fillRect(target, Rect{r.x, r.y, r.w, 1}.intersect(clip), rgb(128, 128, 128));
            fillRect(target, Rect{r.x, r.y, 1, r.h}.intersect(clip), rgb(128, 128, 128));
            fillRect(target, Rect{r.x + 1, r.y + 1, r.w - 2, 1}.intersect(clip), rgb(64, 64, 64));
            fillRect(target, Rect{r.x + 1, r.y + 1, 1, r.h - 2}.intersect(clip), rgb(64, 64, 64));
            fillRect(target, Rect{r.x, r.y + r.h - 1, r.w, 1}.intersect(clip), rgb(255, 255, 255));
            fillRect(target, Rect{r.x + r.w - 1, r.y, 1, r.h}.intersect(clip), rgb(255, 255, 255));
            // Text, highlight and caret are cut to this, so a partly shown character does not run
            // over the border.
            const Rect inner = Rect{r.x + 2, r.y + 2, r.w - 4, r.h - 4}.intersect(clip);
            const bool focused = focus_ == &e;
            e.showCaret();   // the box or the font may have changed since the last edit
            int tw = 0, th = 0;
            // A fixed sample gives the line height, so the text does not shift up or down with
            // what is typed. A 13-pixel line in a 21-pixel box starts 4 pixels down.
            fonts_.measure("Xg", e.face, e.heightPx, tw, th);
            const int tx = r.x + Edit::TextInset, ty = r.y + (r.h - th) / 2;
            // Only the text in view is laid out and drawn.
            const int first = e.firstShown(), end = e.shownEnd();
            // Positions are measured from the first shown character, which is drawn at tx; pos
            // must not lie before it.
            auto xAt = [&](int pos) { return tx + e.widthOf(first, pos); };
            auto draw = [&](int from, int to, Colour colour) {
                if (from >= to) return;
                const std::string piece = toUtf8(std::string_view(e.text()).substr(std::size_t(from), std::size_t(to - from)));
                if (auto b = fonts_.render(piece, e.face, e.heightPx, colour)) blit(*b, target, xAt(from), ty, inner, false, true);
            };
            if (focused && e.selLength() > 0) {
                // Selected text in white over the highlight, the rest in the field's colour.
                const int s0 = std::clamp(e.selStart(), first, end), s1 = std::clamp(e.selStart() + e.selLength(), first, end);
                const int x0 = xAt(s0), x1 = xAt(s1);
                fillRect(target, Rect{x0, ty, x1 - x0, th}.intersect(inner), Highlight);
                draw(first, s0, e.colour);
                draw(s0, s1, rgb(255, 255, 255));
                draw(s1, end, e.colour);
            } else {
                draw(first, end, e.colour);
            }
            // The caret appears only when nothing is selected; showCaret above has made sure it is
            // not left of the first shown character.
            if (focused && e.selLength() == 0) fillRect(target, Rect{xAt(e.caret()), ty, 1, th}.intersect(inner), rgb(0, 0, 0));
            break;
        }
        case ControlKind::ListBox: fillRect(target, clip, rgb(255, 255, 255)); break;
        case ControlKind::Button: {
            auto& b = static_cast<Button&>(c);
            fillRect(target, clip, rgb(212, 208, 200));
            if (auto t = fonts_.render(b.caption, "MS Sans Serif", 11, 0)) blit(*t, target, r.x + (r.w - t->width()) / 2, r.y + (r.h - t->height()) / 2, clip, false, true);
            break;
        }
        case ControlKind::Surface: {
            auto& s = static_cast<SurfaceControl&>(c);
            // Copied without key or blending, so equal formats take the plain row copies in blit.
            // Until there is a presented picture the area is black.
            if (s.presentedAny()) blit(s.presented(), target, r.x, r.y, clip, false, false);
            else fillRect(target, clip, 0);
            break;
        }
    }
    // Graphic children come first and windowed ones over them, each group in list order. deepest
    // searches in exactly the reverse order, and occluded assumes this one.
    for (int pass = 0; pass < 2; ++pass)
        for (Control* k : c.children())
            if (k->windowed() == (pass == 1)) paint(*k, target, clip);
}

}  // namespace platform
