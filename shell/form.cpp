// Builds the window from the form description: components, settings, media
// and event bindings, by name.
#include "shell/form.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "assets/embedded.h"
#include "shell/form_description.h"
#include "platform/error.h"

namespace {

using platform::Colour;
using platform::rgb;

// Turns a colour word of the form description into its value. The match is exact, so "Red" is not
// "red". An unknown word throws a plain runtime_error with no line number in it; the catch at the
// end of build's line loop adds the number.
Colour namedColour(const std::string& name) {
    // Static, so the table is filled on the first call and shared by the calls after it. A new
    // colour word for the description needs an entry here.
    static const std::map<std::string, Colour> colours = {
        {"black", rgb(0, 0, 0)},         {"white", rgb(255, 255, 255)}, {"silver", rgb(192, 192, 192)},
        {"navy", rgb(0, 0, 128)},        {"lime", rgb(0, 255, 0)},      {"orange", rgb(255, 128, 0)},
        {"buttonface", rgb(212, 208, 200)}, {"windowtext", rgb(0, 0, 0)}, {"red", rgb(255, 0, 0)}};
    auto it = colours.find(name);
    if (it == colours.end()) throw std::runtime_error("unknown colour " + name);
    return it->second;
}

// Takes what follows the last dot: "a.b.png" gives "png". Without a dot, rfind returns npos, npos
// + 1 wraps to 0, and the whole name comes back.
std::string extensionOf(const std::string& file) { return file.substr(file.rfind('.') + 1); }

// A flat stand-in of the right size for a picture the build does not carry.
std::shared_ptr<platform::Bitmap> placeholder(int w, int h) {
    // A line may give a width or height of 0, so both are raised to at least 1.
    auto b = std::make_shared<platform::Bitmap>(std::max(1, w), std::max(1, h));
    // A one-pixel dark frame round a light fill. In a 3 by 3 bitmap just the pixel at (1, 1) is
    // light; a bitmap one or two pixels wide or high is all frame.
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x)
            b->setPixel(x, y, (x == 0 || y == 0 || x == b->width() - 1 || y == b->height() - 1) ? rgb(90, 90, 110) : rgb(200, 200, 215));
    return b;
}

// Pictures are decoded when first painted or drawn: most of them are not
// seen for a while (or at all), and decoding is most of the start-up time.
// The program file's pages of a decoded picture are given back.
std::shared_ptr<platform::Bitmap> loadPicture(const std::string& folder, const std::string& file, int w, int h,
                                              FirstScreen* first = nullptr) {
    // The key has to match the one FirstScreen stores, "pictures/" plus the file name. take gives
    // a picture away once: a second component showing the same file gets null here and goes on to
    // the embedded lookup below.
    if (first)
        if (auto ahead = first->take(folder + "/" + file)) return ahead;
    if (const EmbeddedFile* f = findEmbedded(folder + "/" + file))
        return platform::Bitmap::decodeLater(f->data, f->size, extensionOf(file), true);
    // A missing picture is not an error. The caller gets a bitmap of the size its line asked for,
    // so the layout holds.
    return placeholder(w, h);
}

// A silent effect for a sound the build does not carry.
std::vector<std::uint8_t> silentWave() {
    // The lengths in the header are written by hand and must agree with the samples that follow,
    // so a change to the number of samples means changing them too.
    std::vector<std::uint8_t> w = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                   1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0,
                                   128, 128, 128, 128};
    return w;
}

}  // namespace

// The description is copied with its stored size, so the embedded text needs no terminating zero.
// A missing form.txt throws, because without it there is nothing to build a window from.
std::string formDescription() {
    const EmbeddedFile* desc = findEmbedded("form.txt");
    if (!desc) throw std::runtime_error("the form description is missing");
    return std::string(reinterpret_cast<const char*>(desc->data), desc->size);
}

// Works in three passes: the loop over the lines creates the components, then the members of the
// form are pointed at them by name, then the events are bound. Events wait for the last pass
// because a binding needs its component and, for timers, the filled member. An error in any pass
// leaves by exception. first may be null and is used just during this call.
void TForm1::build(const std::string& description, FirstScreen* first) {
    FormLines lines(description);
    std::string text;
    std::map<std::string, platform::Control*> byName;
    std::map<std::string, std::string> events;      // "component.event" -> handler
    // One entry for each input state, 0 to 35, with three values apiece. A state the description
    // does not mention keeps three zeros, and a second line for the same state overwrites the
    // first.
    std::vector<std::array<int, 3>> assigns(36, std::array<int, 3>{0, 0, 0});
    platform::Ui* ui = nullptr;
    std::vector<platform::Rect> region;
    FormLine formLine;

    // Declared outside the loop's try block so that the catch clauses can still name the line that
    // failed.
    int number = 0;
    while (lines.next(text, number)) {
        try {
            FormLine l = parseFormLine(text, number);
            const std::string& kind = l.words[0];
            if (kind == "region") {
                for (std::size_t k = 2; k < l.words.size(); ++k) {
                    const std::string& r = l.words[k];
                    int a, b, c, d;
                    // The description gives two corners, while Rect takes a corner and a size:
                    // "10,20,110,70" becomes {10, 20, 100, 50}. A word that does not hold four
                    // numbers is passed over.
                    if (std::sscanf(r.c_str(), "%d,%d,%d,%d", &a, &b, &c, &d) == 4) region.push_back({a, b, c - a, d - b});
                }
                continue;
            }
            if (kind == "sprite") {
                // sprite NAME FILE keyed|opaque W H
                const std::string& name = l.words[1];
                // No FirstScreen is passed, since it decodes files from the pictures folder and
                // sprites come from another.
                auto pic = loadPicture("sprites", l.words[2], l.integer(4), l.integer(5));
                // Keyed sprites share one fixed key colour, pure green, so their artwork must use
                // exactly that value where it is to be see-through.
                if (l.words[3] == "keyed") pic->setKey(rgb(0, 255, 0));
                DXImageList1.add(name, pic);
                continue;
            }
            if (kind == "wave") {
                // The wave is registered under its name even when its sound is absent, so code
                // that plays it by name finds an entry.
                if (const EmbeddedFile* f = findEmbedded("sounds/" + l.words[2])) app.mixer().addWave(l.words[1], f->data, f->size);
                else {
                    auto w = silentWave();
                    app.mixer().addWave(l.words[1], w.data(), w.size());
                }
                continue;
            }
            if (kind == "assign") {
                const int state = l.integer(1);
                // Checked before the value is used as an index: with 36 entries, 35 is the last
                // state accepted, and 36 or -1 stops the build with the line number.
                if (state < 0 || std::size_t(state) >= assigns.size())
                    throwFormError(number, "input state " + l.words[1] + " is out of range");
                // The three values follow the state, in words 2 to 4: "assign 5 1 2 3" stores {1,
                // 2, 3} in assigns[5].
                for (int k = 0; k < 3; ++k) assigns[std::size_t(state)][std::size_t(k)] = l.integer(std::size_t(2 + k));
                continue;
            }
            const std::string& name = l.words[0];
            const std::string& cls = l.words[1];
            const std::string& parentName = l.words[2];
            // Collected before the line is sorted by class, so the form, the timers and the
            // visible controls all get their events recorded in one place. A line for mod1 with
            // OnClick set to mod1Click gives events["mod1.OnClick"] = "mod1Click". Keys that do
            // not begin with "On" are settings and stay with the line.
            for (const auto& [k, v] : l.keys)
                if (k.rfind("On", 0) == 0) events[name + "." + k] = v;

            if (cls == "TForm1") {
                // Kept for later: the window is not created until the first component with a
                // parent turns up, which leaves room for region lines after this one.
                formLine = l;
                continue;
            }
            if (parentName == "-") {
                // Components without a place on the screen.
                if (cls == "TTimer") {
                    // Without its own settings a timer ticks every 1000 and starts enabled, so a
                    // timer meant to wait for a round has to say enabled=0 in the description's
                    // own notation.
                    auto t = std::make_unique<Timer>(app.scheduler(), name, l.num("interval", 1000), l.num("enabled", 1) != 0);
                    std::unique_ptr<Timer>* slot = nullptr;
                    // Ties a timer's name to the member that owns it. A new timer needs an entry
                    // here and another in the timers map further down, which serves the OnTimer
                    // bindings.
                    std::map<std::string, std::unique_ptr<Timer>*> slots = {
                        {"Timer1", &Timer1}, {"dela", &dela},   {"tkolize", &tkolize}, {"itimer", &itimer}, {"hodinky", &hodinky},
                        {"Timer2", &Timer2}, {"Timer3", &Timer3}, {"logo", &logo},     {"Timer4", &Timer4}, {"placka", &placka}};
                    const auto found = slots.find(name);
                    if (found == slots.end()) throwFormError(number, "no timer of the window is named " + name);
                    slot = found->second;
                    *slot = std::move(t);
                } else if (cls == "TDXTimer") {
                    DXTimer1 = std::make_unique<platform::FrameTimer>(app.scheduler(), name);
                } else if (cls == "TVorbisIn") {
                    musicFile = l.get("file");
                } else if (cls == "TAudioOut") {
                    // musicFile is filled in by the TVorbisIn line, so that line has to stand
                    // above the TAudioOut line for the name to be there when the output is
                    // constructed.
                    AudioOut1 = std::make_unique<platform::MusicOutput>(app.mixer(), musicFile);
                }
                // A line with no parent ends here, so it gets no entry in byName. It can be
                // neither a parent nor a target of find.
                continue;
            }

            if (!ui) {
                // The window comes first: its size, colour and shape.
                if (formLine.words.empty()) throwFormError(number, "the window's own line (TForm1) must come before its components");
                // The region is handed over as collected so far, so region lines belong above the
                // first visible component. Words 5 and 6 hold the width and height, as they do for
                // components.
                ui = &app.createWindow(formLine.integer(5), formLine.integer(6), namedColour(formLine.get("colour")), region);
                // Makes the window itself available as a parent, under the fixed name "Form1" that
                // top-level components give.
                byName["Form1"] = &ui->form();
                if (const EmbeddedFile* icon = findEmbedded("icon/" + formLine.get("icon"))) app.setIcon(icon->data, icon->size);
            }
            // The lookup sees just the components created so far, so a parent's line must come
            // before those of its children.
            const auto parentAt = byName.find(parentName);
            if (parentAt == byName.end()) throwFormError(number, "the parent " + parentName + " comes later or nowhere");
            platform::Control* parent = parentAt->second;
            const platform::Rect b{l.integer(3), l.integer(4), l.integer(5), l.integer(6)};
            // Any other word in this place makes the component start hidden.
            const bool shown = l.words[7] == "shown";
            platform::Control* c = nullptr;
            // The window's skin and ordinary pictures share one class and differ in the kind
            // passed to it, so both take the same settings.
            if (cls == "TImage" || cls == "TCoolForm") {
                auto& p = ui->add<Picture>(cls == "TCoolForm" ? platform::ControlKind::Skin : platform::ControlKind::Picture, name, parent, b, shown);
                p.autoSize = l.has("autosize");
                p.centred = l.has("centred");
                if (l.keys.count("picture")) {
                    auto pic = loadPicture("pictures", l.get("picture"), b.w, b.h, first);
                    if (l.has("keyed")) pic->keyOnBottomLeft();
                    p.setPicture(pic);
                }
                c = &p;
            } else if (cls == "TPanel") {
                auto& p = ui->add<Panel>(name, parent, b, shown, namedColour(l.get("colour", "buttonface")));
                p.bevelOuterRaised = l.num("bevelouter", 0);
                p.bevelInnerLowered = l.num("bevelinner", 0);
                c = &p;
            } else if (cls == "TLabel") {
                auto& lab = ui->add<Label>(name, parent, b, shown);
                lab.autoSize = l.has("autosize");
                lab.centred = l.has("centred");
                // Labels are see-through unless the line says opaque. The background colour is a
                // separate key, and leaving it out keeps the label's built-in one.
                lab.transparent = !l.has("opaque");
                if (l.keys.count("background")) lab.background = namedColour(l.get("background"));
                lab.setFace(l.get("font", "MS Sans Serif"));
                lab.setHeightPx(l.num("size", 11));
                lab.setColour(namedColour(l.get("colour", "windowtext")));
                lab.setCaption(l.get("caption"));
                c = &lab;
            } else if (cls == "TEdit") {
                auto& e = ui->add<Edit>(name, parent, b, shown);
                e.maxLength = l.num("maxlength", 0);
                e.face = l.get("font", "MS Sans Serif");
                e.heightPx = l.num("size", 11);
                e.colour = namedColour(l.get("colour", "windowtext"));
                c = &e;
            } else if (cls == "TListBox") {
                c = &ui->add<ListBox>(name, parent, b, shown);
            } else if (cls == "TButton") {
                c = &ui->add<Button>(name, parent, b, shown, l.get("caption"));
            } else if (cls == "TDXDraw") {
                c = &ui->add<SurfaceControl>(name, parent, b, shown);
            } else {
                // Thrown as a plain error on purpose of the catch below, which turns it into a
                // form error with the line number.
                throw std::runtime_error("unknown component class " + cls);
            }
            c->hint = l.get("hint");
            // Registered last, once the settings have been read. If a name occurs twice, the later
            // component takes it over for children, members and events that follow.
            byName[name] = c;
        } catch (const FormDescriptionError&) {
            // Already a form error, so it goes on unchanged. Wrapping it in the clause below would
            // put a second line number round its message.
            throw;
        } catch (const std::exception& e) {
            // Whatever else a line gets wrong, the message names the line too.
            throwFormError(number, e.what());
        }
    }

    // Handed over in one go after the loop, so the assign lines may stand anywhere in the
    // description.
    DXInput1.setAssigns(assigns);

    // For names the program itself relies on. The error carries no line number, because a missing
    // component has no line to point to.
    auto find = [&](const std::string& n) -> platform::Control* {
        auto it = byName.find(n);
        if (it == byName.end()) throw std::runtime_error("component missing from the form description: " + n);
        return it->second;
    };
    // These helpers check the name through find but not the class: a name declared with a
    // different class yields a null pointer. The class in the description must therefore match the
    // member's type.
    auto pic = [&](const std::string& n) { return dynamic_cast<Picture*>(find(n)); };
    auto pan = [&](const std::string& n) { return dynamic_cast<Panel*>(find(n)); };
    auto lab = [&](const std::string& n) { return dynamic_cast<Label*>(find(n)); };
    auto btn = [&](const std::string& n) { return dynamic_cast<Button*>(find(n)); };
    auto edit = [&](const std::string& n) { return dynamic_cast<Edit*>(find(n)); };

    // Each name looked up from here to mail is required, and a description that lacks one of them
    // stops the build. To add a component the code uses, add its line to the description, its
    // member to the form and its lookup here.
    CoolForm1 = pic("CoolForm1");
    Image1 = pic("Image1"), Image6 = pic("Image6"), Image7 = pic("Image7"), Image23 = pic("Image23");
    DXDraw1 = dynamic_cast<SurfaceControl*>(find("DXDraw1"));
    Panel1 = pan("Panel1"), Panel2 = pan("Panel2"), Panel3 = pan("Panel3"), Panel4 = pan("Panel4");
    main = pan("main"), intro = pan("intro"), gameover = pan("gameover"), gameover2 = pan("gameover2"), vybersi = pan("vybersi"), conf = pan("conf");
    credity = pan("credity"), pomoc = pan("pomoc"), hiskore = pan("hiskore");
    sbutton = btn("sbutton");
    Image8 = pic("Image8"), start1 = pic("start1"), help1 = pic("help1"), score1 = pic("score1"), credits1 = pic("credits1"), exit1 = pic("exit1");
    start2 = pic("start2"), help2 = pic("help2"), score2 = pic("score2"), credits2 = pic("credits2"), exit2 = pic("exit2");
    Image13 = pic("Image13"), Image14 = pic("Image14"), Image15 = pic("Image15"), Image16 = pic("Image16"), Image17 = pic("Image17"), Image18 = pic("Image18"), Image22 = pic("Image22");
    Label1 = lab("Label1"), hinu = lab("hinu"), hina = lab("hina");
    Button1 = btn("Button1");
    logo1 = pic("logo1"), logo2 = pic("logo2");
    Image10 = pic("Image10"), Image11 = pic("Image11"), Image12 = pic("Image12");
    body = lab("body");
    Edit1 = edit("Edit1");
    scorebox = dynamic_cast<ListBox*>(find("scorebox"));
    Image2 = pic("Image2"), Image3 = pic("Image3"), Image4 = pic("Image4"), Image5 = pic("Image5"), Image9 = pic("Image9");
    Image24 = pic("Image24"), Image25 = pic("Image25"), Image26 = pic("Image26"), Image27 = pic("Image27"), Image38 = pic("Image38");
    skore = lab("skore"), cas = lab("cas"), Label2 = lab("Label2"), Label3 = lab("Label3");
    mod1a = pic("mod1a"), mod1b = pic("mod1b"), mod2a = pic("mod2a"), mod2b = pic("mod2b");
    Image28 = pic("Image28"), Image29 = pic("Image29"), Image30 = pic("Image30"), Image31 = pic("Image31"), Image32 = pic("Image32"), Image33 = pic("Image33"), Image34 = pic("Image34"), Image35 = pic("Image35");
    Label4 = lab("Label4"), Label5 = lab("Label5");
    mod1 = btn("mod1"), mod2 = btn("mod2"), lbutton = btn("lbutton");
    Image36 = pic("Image36"), Image37 = pic("Image37");
    Label6 = lab("Label6");
    Image19 = pic("Image19"), Image20 = pic("Image20"), Image21 = pic("Image21"), Image39 = pic("Image39");
    mail = edit("mail");

    // Event bindings, by handler name.
    using Handler = void (TForm1::*)();
    // Maps the handler names in the description to methods, so a new handler can be bound once it
    // has an entry here. The table holds member pointers and no form, which lets it be static.
    // FormKeyDown and Edit1KeyPress are not in it because they take arguments and so do not fit
    // Handler; they are bound directly below.
    static const std::map<std::string, Handler> handlers = {
        {"FormCreate", &TForm1::FormCreate}, {"FormActivate", &TForm1::FormActivate}, {"FormClose", &TForm1::FormClose},
        {"logoTimer", &TForm1::logoTimer}, {"start1MouseMove", &TForm1::start1MouseMove}, {"help1MouseMove", &TForm1::help1MouseMove},
        {"score1MouseMove", &TForm1::score1MouseMove}, {"credits1MouseMove", &TForm1::credits1MouseMove}, {"exit1MouseMove", &TForm1::exit1MouseMove},
        {"Image8MouseMove", &TForm1::Image8MouseMove}, {"start2Click", &TForm1::start2Click}, {"help2Click", &TForm1::help2Click},
        {"credits2Click", &TForm1::credits2Click}, {"exit2Click", &TForm1::exit2Click}, {"Image7Click", &TForm1::Image7Click},
        {"Image16Click", &TForm1::Image16Click}, {"Image18Click", &TForm1::Image18Click}, {"Image14Click", &TForm1::Image14Click},
        {"vybersiMouseMove", &TForm1::vybersiMouseMove}, {"mod1aMouseMove", &TForm1::mod1aMouseMove}, {"mod2aMouseMove", &TForm1::mod2aMouseMove},
        {"Image30MouseMove", &TForm1::Image30MouseMove}, {"Image31Click", &TForm1::Image31Click}, {"Image32Click", &TForm1::Image32Click},
        {"Image33Click", &TForm1::Image33Click}, {"Image9Click", &TForm1::Image9Click}, {"mod1Click", &TForm1::mod1Click},
        {"mod2Click", &TForm1::mod2Click}, {"Timer1Timer", &TForm1::Timer1Timer}, {"delaTimer", &TForm1::delaTimer},
        {"hodinkyTimer", &TForm1::hodinkyTimer}, {"Timer2Timer", &TForm1::Timer2Timer}, {"DXTimer1Timer", &TForm1::DXTimer1Timer},
        {"tkolizeTimer", &TForm1::tkolizeTimer}, {"itimerTimer", &TForm1::itimerTimer}, {"plackaTimer", &TForm1::plackaTimer},
        {"Timer3Timer", &TForm1::Timer3Timer}, {"muchyTimer", &TForm1::muchyTimer}, {"lbuttonClick", &TForm1::lbuttonClick},
        {"sbuttonClick", &TForm1::sbuttonClick}, {"score2Click", &TForm1::score2Click}, {"Image11Click", &TForm1::Image11Click},
        {"Edit1Change", &TForm1::Edit1Change}, {"Timer4Timer", &TForm1::Timer4Timer}, {"Image37Click", &TForm1::Image37Click},
        {"Button1Click", &TForm1::Button1Click}, {"Image20Click", &TForm1::Image20Click}, {"Image21Click", &TForm1::Image21Click}};
    // Resolves the name while the form is being built, so a misspelt handler stops the build
    // instead of surfacing at the first click. The result holds this, so the form must stay at its
    // address for as long as the callbacks can run.
    auto handler = [&](const std::string& h) -> std::function<void()> {
        auto it = handlers.find(h);
        if (it == handlers.end()) throw std::runtime_error("no handler named " + h);
        Handler m = it->second;
        return [this, m] { (this->*m)(); };
    };
    // Filled after the line loop, when the members hold their timers; earlier the pointers would
    // be null. These are borrowed pointers, and the members keep ownership.
    std::map<std::string, Timer*> timers = {{"Timer1", Timer1.get()}, {"dela", dela.get()}, {"tkolize", tkolize.get()},
                                            {"itimer", itimer.get()}, {"hodinky", hodinky.get()}, {"Timer2", Timer2.get()},
                                            {"Timer3", Timer3.get()}, {"logo", logo.get()}, {"Timer4", Timer4.get()},
                                            {"placka", placka.get()}};
    for (const auto& [key, h] : events) {
        // The key is split at its first dot: "mod1.OnClick" gives "mod1" and "OnClick". Component
        // names therefore cannot contain a dot.
        const std::string comp = key.substr(0, key.find('.'));
        const std::string ev = key.substr(key.find('.') + 1);
        if (comp == "Form1") {
            if (ev == "OnKeyDown") {
                // ui is set by now: without a visible component, the lookups above would already
                // have thrown. The handler name from the description is not consulted for this
                // event; it goes to FormKeyDown whatever the line says.
                ui->onFormKeyDown = [this](int vk, bool shift, bool ctrl, bool alt) {
                    std::uint16_t k = std::uint16_t(vk);
                    // The arguments are captured by reference, which relies on dispatch running
                    // the function before it returns.
                    app.dispatch([&] { FormKeyDown(k, shift, ctrl, alt); });
                };
            } else if (ev == "OnActivate") {
                app.onActivate = handler(h);
            } else if (ev == "OnClose") {
                app.onClose = handler(h);
            }
            continue;   // OnCreate runs once the form is built
        }
        if (ev == "OnTimer") {
            // DXTimer1 is a FrameTimer and not a Timer, so it cannot sit in the timers map.
            if (comp == "DXTimer1") DXTimer1->onTimer = handler(h);
            else timers.at(comp)->onTimer = handler(h);
            continue;
        }
        platform::Control* c = find(comp);
        // OnChange and OnKeyPress may stand just on TEdit lines, because the control is cast to
        // Edit without a check. OnKeyPress goes to Edit1KeyPress whichever edit box and handler
        // name the line gives.
        if (ev == "OnClick") c->onClick = handler(h);
        else if (ev == "OnMouseMove") c->onMouseMove = handler(h);
        else if (ev == "OnChange") static_cast<Edit*>(c)->onChange = handler(h);
        else if (ev == "OnKeyPress") static_cast<Edit*>(c)->onKeyPress = [this](char& pressed) { Edit1KeyPress(pressed); };
        else throw std::runtime_error("unknown event " + key);
    }
}

TForm1::TForm1(platform::Application& application) : TForm1(application, formDescription()) {}

// A null FirstScreen means no picture was decoded ahead, so loadPicture goes straight to the
// embedded files.
TForm1::TForm1(platform::Application& application, const std::string& description)
    : TForm1(application, description, nullptr) {}

// The other two constructors end up here. app and DXInput1 are initialised before the body because
// build already uses both.
TForm1::TForm1(platform::Application& application, const std::string& description, FirstScreen* first)
    : app(application), DXInput1(application.keyboard()) {
    // Must come before FormCreate, which may then count on the components being there. It runs
    // outside dispatch, so an error in the description leaves the constructor and no half-built
    // form is handed out.
    build(description, first);
    // Errors in FormCreate end it at the failing step; the window opens anyway.
    app.dispatch([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// A null result means the build failed and the user has already been told, so the caller has no
// message left to show.
std::unique_ptr<TForm1> createForm(platform::Application& app, const std::string& description, FirstScreen* first) {
    try {
        return std::make_unique<TForm1>(app, description, first);
    } catch (const std::exception& e) {
        // The program's own errors carry a class name to show with the message; any other standard
        // exception is shown as "Exception".
        const auto* own = dynamic_cast<const platform::Error*>(&e);
        app.showFatal(own ? own->className() : std::string("Exception"), e.what());
        return nullptr;
    }
}
