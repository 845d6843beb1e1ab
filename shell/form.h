// The game's one window. Its components are built from the form description
// by name; its handlers, named after component and event, are defined in the
// folder of the subsystem they belong to (shell/, round/, records/).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/draw_surface.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "round/state.h"
#include "shell/first_screen.h"

using platform::Button;
using platform::Edit;
using platform::Label;
using platform::ListBox;
using platform::Panel;
using platform::Picture;
using platform::SurfaceControl;
using platform::Timer;

class TForm1 : public GameState {
public:
    // Builds every component from the form description, then runs FormCreate.
    // `dataDir` is where "data/..." paths resolve (the current directory).
    explicit TForm1(platform::Application& app);
    // The same from another description (tests); a malformed line raises
    // FormDescriptionError, which names it.
    TForm1(platform::Application& app, const std::string& description);
    // The same, taking the pictures `first` decoded ahead (null for none).
    TForm1(platform::Application& app, const std::string& description, FirstScreen* first);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    platform::Application& app;

    // --- components (names as in the form description) ---
    Picture* CoolForm1 = nullptr;
    Picture *Image1 = nullptr, *Image6 = nullptr, *Image7 = nullptr, *Image23 = nullptr;
    SurfaceControl* DXDraw1 = nullptr;
    Panel *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr;
    Panel *main = nullptr, *intro = nullptr, *gameover = nullptr, *gameover2 = nullptr, *vybersi = nullptr, *conf = nullptr;
    Panel *credity = nullptr, *pomoc = nullptr, *hiskore = nullptr;
    Button* sbutton = nullptr;
    Picture *Image8 = nullptr, *start1 = nullptr, *help1 = nullptr, *score1 = nullptr, *credits1 = nullptr, *exit1 = nullptr;
    Picture *start2 = nullptr, *help2 = nullptr, *score2 = nullptr, *credits2 = nullptr, *exit2 = nullptr;
    Picture *Image13 = nullptr, *Image14 = nullptr, *Image15 = nullptr, *Image16 = nullptr, *Image17 = nullptr, *Image18 = nullptr, *Image22 = nullptr;
    Label *Label1 = nullptr, *hinu = nullptr, *hina = nullptr;
    Button* Button1 = nullptr;
    Picture *logo1 = nullptr, *logo2 = nullptr;
    Picture *Image10 = nullptr, *Image11 = nullptr, *Image12 = nullptr;
    Label* body = nullptr;
    Edit* Edit1 = nullptr;
    ListBox* scorebox = nullptr;
    Picture *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr, *Image5 = nullptr, *Image9 = nullptr;
    Picture *Image24 = nullptr, *Image25 = nullptr, *Image26 = nullptr, *Image27 = nullptr, *Image38 = nullptr;
    Label *skore = nullptr, *cas = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    Picture *mod1a = nullptr, *mod1b = nullptr, *mod2a = nullptr, *mod2b = nullptr;
    Picture *Image28 = nullptr, *Image29 = nullptr, *Image30 = nullptr, *Image31 = nullptr, *Image32 = nullptr, *Image33 = nullptr, *Image34 = nullptr, *Image35 = nullptr;
    Label *Label4 = nullptr, *Label5 = nullptr;
    Button *mod1 = nullptr, *mod2 = nullptr, *lbutton = nullptr;
    Picture *Image36 = nullptr, *Image37 = nullptr;
    Label* Label6 = nullptr;
    Picture *Image19 = nullptr, *Image20 = nullptr, *Image21 = nullptr, *Image39 = nullptr;
    Edit* mail = nullptr;

    platform::SpriteList DXImageList1;
    std::unique_ptr<platform::FrameTimer> DXTimer1;
    std::unique_ptr<Timer> Timer1, dela, tkolize, itimer, hodinky, Timer2, Timer3, logo, Timer4, placka;
    platform::KeyboardState& DXInput1;
    std::unique_ptr<platform::MusicOutput> AudioOut1;   // null once destroyed
    std::string musicFile;                              // VorbisIn1's file

    // --- shared steps ---
    void PlayWave(const std::string& name);
    void MusicOnIfOff();
    void HideHud();
    void ResetHighlights();
    void StopPlayTimers();
    void InstallFont(const std::string& path);

    // --- shell: start-up, window and shutdown ---
    void FormCreate();
    void FormActivate();
    void FormClose();
    // --- shell: intro and main menu ---
    void logoTimer();
    void start1MouseMove();
    void help1MouseMove();
    void score1MouseMove();
    void credits1MouseMove();
    void exit1MouseMove();
    void Image8MouseMove();
    void start2Click();
    void help2Click();
    void credits2Click();
    void exit2Click();
    void Image7Click();
    void Image16Click();
    void Image18Click();
    void Image14Click();
    // --- shell: mode choice ---
    void vybersiMouseMove();
    void mod1aMouseMove();
    void mod2aMouseMove();
    void Image30MouseMove();
    void Image31Click();
    void Image32Click();
    void Image33Click();
    // --- shell: in-round keys ---
    void FormKeyDown(std::uint16_t& key, bool shift, bool ctrl, bool alt);
    void Image9Click();

    // --- round ---
    void mod1Click();
    void mod2Click();
    void Timer1Timer();
    void delaTimer();
    void hodinkyTimer();
    void Timer2Timer();
    void DXTimer1Timer();
    void FrameDisplays();      // frame step 1
    void FrameLogic();         // frame step 2
    void FrameDraw();          // frame step 3
    void tkolizeTimer();
    void itimerTimer();
    void plackaTimer();
    void Timer3Timer();
    void muchyTimer() {}       // bound to nothing; never runs

    // --- records ---
    void lbuttonClick();
    void sbuttonClick();
    void score2Click();
    void Image11Click();
    void Edit1KeyPress(char& key);
    void Edit1Change();
    void Timer4Timer();
    void Image37Click();
    void Button1Click();
    void Image20Click();
    void Image21Click();

    // Random(n), from the one generator.
    std::int32_t Random(std::int32_t n) { return random.next(n); }

private:
    void build(const std::string& description, FirstScreen* first);
    void bindHandlers();
    void Mode1Confirm();       // the common steps of the OK picture and Enter
};

// The form description the program carries.
std::string formDescription();
// The window built from `description`. When it cannot be built, shows the
// last-resort box and returns null: the program cannot go on.
std::unique_ptr<TForm1> createForm(platform::Application& app, const std::string& description,
                                   FirstScreen* first = nullptr);

// The record file's path, relative to the current directory.
inline constexpr const char* RecordFilePath = "data/sound.oga";
