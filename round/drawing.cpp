// The displays and the drawing of the field.
#include <string>

#include "shell/form.h"

// Runs before FrameLogic in each frame, so a score or time changed by the logic shows one frame
// later. Timer3Timer stops the frames at the end of a round and writes the last 0 itself. Until a
// first round sets gameMode, it is 0 and no label is touched.
void TForm1::FrameDisplays() {
    if (roundState.gameMode == 1) {
        skore->setCaption(std::to_string(roundState.score));
        cas->setCaption(std::to_string(roundState.timeLeft));
    } else if (roundState.gameMode == 2) {
        Label2->setCaption(std::to_string(roundState.swatCount));
        Label3->setCaption(std::to_string(roundState.timeLeft));
    }
}

namespace {

// The corner pieces and the cannons, common to both scenes.
void drawCorners(platform::DrawSurface& s, const platform::SpriteList& sprites) {
    s.draw(sprites.find("leftup"), 0, 0);
    s.draw(sprites.find("rightup"), 468, 0);
    s.draw(sprites.find("rightdown"), 468, 310);
    s.draw(sprites.find("leftdown"), 0, 310);
    s.draw(sprites.find("delo"), 10, 10);
    s.draw(sprites.find("delo2"), 524, 10);
    s.draw(sprites.find("delo3"), 524, 334);
    s.draw(sprites.find("delo4"), 10, 334);
}

// Flies moving right first, so every fly moving left lies over them.
void drawFlies(platform::DrawSurface& s, const platform::SpriteList& sprites, const GameState& g) {
    const TMover* flies[4] = {&g.fly1, &g.fly2, &g.fly3, &g.fly4};
    const std::string wing = std::to_string(g.roundState.wingFrame);
    // Pass 0 takes the flies whose left flag is 0 and pass 1 those with 1, so the flag must hold
    // exactly 0 or 1 for a fly to be drawn. With wingFrame 3, a fly moving right uses mouchab3 and
    // one moving left moucha3.
    for (int pass = 0; pass < 2; ++pass) {
        const Flag movingLeft = Flag(pass);
        for (const TMover* f : flies) {
            if (f->active != 1 || f->left != movingLeft) continue;
            const platform::Bitmap& b = sprites.find((movingLeft ? "moucha" : "mouchab") + wing);
            // x and y are the top left corner of a 20 by 20 sprite, while the drawing goes by its
            // centre, hence the + 10.
            s.drawRotated(b, f->x + 10, f->y + 10, 20, 20, 0);
        }
    }
}

}  // namespace

// The scene is painted whole and back to front in each frame, also while paused, so the order of
// the draw calls decides what covers what. The panels are switched here too; mod1Click and
// mod2Click leave them alone.
void TForm1::FrameDraw() {
    platform::DrawSurface& s = DXDraw1->surface();
    const platform::SpriteList& sp = DXImageList1;
    s.fill(0);

    if (roundState.gameMode == 1) {
        Panel1->show();
        Panel3->show();
        Panel2->hide();
        Panel4->hide();
        Image1->show();
        Image23->hide();

        s.draw(sp.find("hory"), -8, -8);
        s.draw(sp.find("cara1"), 4, 69);
        s.draw(sp.find("cara1"), 563, 69);
        s.draw(sp.find("cara2"), 99, 373);
        s.draw(sp.find("prkno"), player.x, 448);
        if (bigBall.active == 1) s.drawRotated(sp.find("koule"), bigBall.x + 10, bigBall.y + 10, 20, 20, bigBall.angle);
        s.draw(sp.find("ploska" + std::to_string(player.throwerFrame)), player.x, 373);
        if (clock.active == 1)
            s.drawRotated(sp.find("hodiny" + std::to_string(roundState.clockKind)), clock.x + 5, clock.y + 5, 10, 10,
                          clock.angle);
        // Drawn wherever it is; far above the field clipping leaves nothing.
        s.drawRotated(sp.find("mic"), ball.x + 8, ball.y + 8, 16, 16, ball.angle);
        s.draw(sp.find("caraup"), 100, -5);
        drawCorners(s, sp);
        drawFlies(s, sp, *this);
        if (roundState.paused == 1) s.draw(sp.find("pauze"), 250, 200);
    } else if (roundState.gameMode == 2) {
        // Armed in every frame, paused or not: the cannons bring swatted flies back.
        dela->setEnabled(true);

        Image23->show();
        Image1->hide();
        Panel1->hide();
        Panel3->hide();
        Panel2->show();
        Panel4->show();

        s.draw(sp.find("stul"), -8, -8);
        s.draw(sp.find("cara12"), 4, 69);
        s.draw(sp.find("cara12"), 563, 69);
        s.draw(sp.find("cara22"), 99, 373);
        s.draw(sp.find("caraup2"), 99, -10);
        s.draw(sp.find("prkno"), player.x, 448);
        s.draw(sp.find("ploska22"), player.x, 373);
        // swatterFrame is 0 at rest. plackaTimer shows 1 to 8 on a miss, while a swat jumps to 9
        // and runs on to 12, so the sprites placacka0 to placacka12 are needed.
        s.draw(sp.find("placacka" + std::to_string(player.swatterFrame)), player.x + 23, 353);
        drawCorners(s, sp);
        drawFlies(s, sp, *this);
        if (roundState.paused == 1) s.draw(sp.find("pauze"), 250, 200);
    }

    DXDraw1->present();
}
