// The window's controls: panels, pictures, labels, edit fields, list boxes,
// buttons, the skin and the play surface's control, with parents, bounds,
// clipping, visibility, stacking, mouse routing, tooltips and keyboard focus.
// Within one parent, windowed controls (panels, surface, edits, list boxes,
// buttons) lie above graphic ones (pictures, labels, skin); within each group
// a later child lies above an earlier one.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/draw_surface.h"

namespace platform {

enum class ControlKind { Form, Skin, Panel, Picture, Label, Edit, ListBox, Button, Surface };

class Ui;
class Fonts;

class Control {
public:
    Control(Ui& ui, ControlKind kind, std::string name, Control* parent, Rect bounds, bool visible);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    bool windowed() const;
    Control* parent() const { return parent_; }
    const std::vector<Control*>& children() const { return children_; }  // creation order

    Rect bounds() const { return bounds_; }
    void setBounds(Rect r);
    Rect windowRect() const;           // bounds in window coordinates
    Rect visibleRect() const;          // windowRect clipped by every parent

    bool visible() const { return visible_; }
    bool showing() const;              // visible and every parent visible
    void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    std::string hint;                  // tooltip text, empty for none
    std::function<void()> onClick;
    std::function<void()> onMouseMove;

    Ui& ui() { return ui_; }
    void invalidate();

private:
    friend class Ui;
    Ui& ui_;
    ControlKind kind_;
    std::string name_;
    Control* parent_;
    Rect bounds_;
    bool visible_;
    std::vector<Control*> children_;
};

class Panel final : public Control {
public:
    Panel(Ui& ui, std::string name, Control* parent, Rect b, bool visible, Colour colour)
        : Control(ui, ControlKind::Panel, std::move(name), parent, b, visible), colour(colour) {}
    Colour colour;
    int bevelOuterRaised = 0;          // pixels of a raised outer bevel
    int bevelInnerLowered = 0;         // pixels of a lowered inner bevel
};

class Picture final : public Control {
public:
    Picture(Ui& ui, ControlKind kind, std::string name, Control* parent, Rect b, bool visible)
        : Control(ui, kind, std::move(name), parent, b, visible) {}
    void setPicture(std::shared_ptr<Bitmap> p);   // auto-size takes its size
    const std::shared_ptr<Bitmap>& picture() const { return picture_; }
    bool autoSize = false;
    bool centred = false;
private:
    std::shared_ptr<Bitmap> picture_;
};

class Label final : public Control {
public:
    Label(Ui& ui, std::string name, Control* parent, Rect b, bool visible)
        : Control(ui, ControlKind::Label, std::move(name), parent, b, visible) {}
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c);
    Colour colour() const { return colour_; }
    void setColour(Colour c);
    const std::string& face() const { return face_; }
    void setFace(const std::string& f);
    int heightPx() const { return heightPx_; }
    void setHeightPx(int h);
    bool transparent = true;
    Colour background = rgb(255, 255, 255);
    bool autoSize = false;
    bool centred = false;
    // The text as drawn (ampersands resolved), rendered lazily.
    const std::shared_ptr<Bitmap>& rendered(Fonts& fonts);
private:
    void changed();
    std::string caption_;
    Colour colour_ = 0;
    std::string face_ = "MS Sans Serif";
    int heightPx_ = 11;
    std::shared_ptr<Bitmap> cache_;
    bool cacheValid_ = false;
};

class Edit final : public Control {
public:
    Edit(Ui& ui, std::string name, Control* parent, Rect b, bool visible)
        : Control(ui, ControlKind::Edit, std::move(name), parent, b, visible) {}
    const std::string& text() const { return text_; }
    void setText(const std::string& t);   // runs onChange when the text changes; not limited
    int maxLength = 0;                    // typed and pasted text only; 0 = no limit
    std::string face = "MS Sans Serif";
    int heightPx = 11;
    Colour colour = 0;
    std::function<void()> onChange;
    std::function<void(char& key)> onKeyPress;   // a key of 0 afterwards is swallowed
    int caret() const { return caret_; }
    int selStart() const { return std::min(anchor_, caret_); }
    int selLength() const { return std::abs(anchor_ - caret_); }
    void selectAll();
    // Editing as the keyboard does it (called by Ui while the field has the focus).
    void typeChar(char c);                // runs onKeyPress first
    void insertText(const std::string& s);   // typed or pasted text, limited to maxLength
    void keyDown(int vkCode, bool shift, bool ctrl);
    // The caret to `pos`; with `extend` the selection's other end stays.
    void moveCaret(int pos, bool extend);
    // A click at window x: the caret to the nearest character boundary in view.
    void clickAt(int x);
    std::string clipboardRequest;         // set by Ctrl+C / Ctrl+X for Ui to copy
    // A text wider than the box scrolls sideways so that the caret stays in
    // view; the view starts at this character.
    int firstShown() const { return first_; }
    static constexpr int TextInset = 4;   // from the box's left edge to the text
private:
    friend class Ui;
    void replaceSelection(const std::string& s);
    // Laying out the text: widths as the font draws them, from the text in
    // view only, so that no step costs more for a longer text.
    int widthOf(int from, int to);
    int fitAfter(int from, int limit);    // characters from `from` within `limit` pixels
    int fitBefore(int to, int limit);     // characters before `to` within `limit` pixels
    int caretRoom() const;                // pixels from the text's start where the caret still shows
    int shownEnd();                       // end of what paint draws
    void showCaret();
    std::string text_;
    int caret_ = 0, anchor_ = 0;
    int first_ = 0;
};

class ListBox final : public Control {
public:
    ListBox(Ui& ui, std::string name, Control* parent, Rect b, bool visible)
        : Control(ui, ControlKind::ListBox, std::move(name), parent, b, visible) {}
    std::vector<std::string> items;
};

class Button final : public Control {
public:
    Button(Ui& ui, std::string name, Control* parent, Rect b, bool visible, std::string caption)
        : Control(ui, ControlKind::Button, std::move(name), parent, b, visible), caption(std::move(caption)) {}
    std::string caption;
    void click() { if (onClick) onClick(); }  // a plain call, as code clicking a hidden button
};

// Shows the play surface's last presented frame. Draws are carried out at
// the presentation, so between two of them the surface shows the last frame.
class SurfaceControl final : public Control {
public:
    SurfaceControl(Ui& ui, std::string name, Control* parent, Rect b, bool visible);
    DrawSurface& surface() { return surface_; }
    // The finished frame becomes visible; only what changed is repainted.
    void present();
    const Bitmap& presented() const { return surface_.drawn(); }
    bool presentedAny() const { return surface_.allocated(); }   // else it shows black
    long long presentCount() const { return presents_; }
private:
    DrawSurface surface_;
    long long presents_ = 0;
};

struct Tooltip {
    bool visible = false;
    std::string text;
    int x = 0, y = 0;                      // window coordinates of its top-left corner
};

class Ui {
public:
    Ui(Clock& clock, Fonts& fonts, int width, int height, Colour formColour);
    ~Ui();
    Control& form() { return *form_; }
    Fonts& fonts() { return fonts_; }
    Clock& clock() { return clock_; }

    template <class T, class... A>
    T& add(A&&... args) {
        auto c = std::make_unique<T>(*this, std::forward<A>(args)...);
        T& ref = *c;
        adopt(std::move(c));
        return ref;
    }
    Control* find(const std::string& name) const;

    // Keyboard focus: nullptr is the window itself.
    Control* focus() const { return focus_; }
    void setFocus(Edit* e);                // as the program gives it: selects all
    // Input (window coordinates). Handlers run through `dispatch`.
    void mouseMove(int x, int y);
    void mouseLeave();                          // the pointer left the window
    void mouseDown(int button, int x, int y);   // 1 left, 2 middle, 3 right
    void mouseUp(int button, int x, int y);
    void keyDown(int vkCode, bool shift, bool ctrl, bool alt);
    void textInput(const std::string& utf8);
    Control* controlAt(int x, int y) const;     // topmost showing control

    std::function<void(const std::function<void()>&)> dispatch;
    std::function<void(int vk, bool shift, bool ctrl, bool alt)> onFormKeyDown;
    std::function<void()> onSkinDragStart;      // left press on the uncovered skin
    std::function<void()> onDragEnd;
    std::function<std::string()> getClipboard;
    std::function<void(const std::string&)> setClipboard;

    // Tooltips with the usual delays: shown after the pointer rests 500 ms,
    // hidden after 2.5 s or when the pointer moves to another control. Once
    // one has shown, the next control's shows after 50 ms, until a click or
    // a move onto a control without a hint or out of the window.
    const Tooltip& tooltip() const { return tooltip_; }
    Micros nextDue() const;                // tooltip timing, -1 for none
    void tick();                           // serves due tooltip changes

    // Painting: dirty after any visible change; render() repaints what
    // changed and returns those parts of the window (they may overlap).
    bool dirty() const { return dirty_; }
    void markDirty();                      // the whole window
    void markDirty(const Rect& r);         // one part of it
    const std::vector<Rect>& render(Bitmap& target);
    bool repaintWhole = false;             // every render and frame repaints all (for comparing)
    const Control* hovered() const { return hover_; }

    void controlHidden(Control* c);        // focus and hover leave hidden controls
private:
    void adopt(std::unique_ptr<Control> c);
    void paint(Control& c, Bitmap& target, const Rect& clip);
    bool occluded(const Control& c, const Rect& area) const;
    void run(const std::function<void()>& f);
    Control* deepest(Control& c, int x, int y) const;
    Clock& clock_;
    Fonts& fonts_;
    std::vector<std::unique_ptr<Control>> owned_;
    Control* form_ = nullptr;
    Control* focus_ = nullptr;
    Control* hover_ = nullptr;
    Control* pressed_ = nullptr;
    bool dragging_ = false;
    Tooltip tooltip_;
    Micros hoverSince_ = 0;
    Micros tooltipShownAt_ = 0;
    bool tooltipDone_ = false;
    bool hintMode_ = false;                // a hint has shown: the next one comes quickly
    bool dirty_ = true;
    std::vector<Rect> dirtyRects_;
    std::vector<Rect> painted_;
};

}  // namespace platform
