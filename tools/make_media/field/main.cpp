// make_field OUTDIR [--preview DIR]
// Draws the play-field pictures, the sprite list and the score/time
// displays and writes them under OUTDIR/assets/media. With --preview it also
// writes PNG copies and mock-ups of both modes composed as the game draws them.
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <cairo.h>

#include "tools/make_media/common/encode.h"
#include "tools/make_media/field/art.h"
#include "tools/make_media/field/kit.h"

namespace fs = std::filesystem;
using media::Image;

namespace {

// Decides both flattening and encoding. background16 is laid over black and stored with 16 bits,
// keyed24 has its transparent part turned into lime and is stored with 24, and opaque24 is laid
// over black and stored with 24.
enum class Kind { background16, keyed24, opaque24 };

// The name is a borrowed pointer, so it must refer to a literal or to a string that outlives the
// table.
struct SpriteEntry {
    const char* name;
    int w, h;
    Kind kind;
};

// The expected name, size and kind of each sprite: 27 written out, then 11 + 11 + 13 numbered
// ones, 62 in all. main checks the drawings against it.
std::vector<SpriteEntry> spriteTable() {
    std::vector<SpriteEntry> t = {
        {"hory", 585, 465, Kind::background16},  {"leftup", 101, 69, Kind::keyed24},
        {"rightup", 101, 69, Kind::keyed24},     {"leftdown", 101, 69, Kind::keyed24},
        {"rightdown", 101, 69, Kind::keyed24},   {"cara1", 2, 244, Kind::keyed24},
        {"cara2", 370, 2, Kind::keyed24},        {"koule", 20, 20, Kind::keyed24},
        {"koulicka", 10, 10, Kind::keyed24},     {"ploska1", 45, 85, Kind::keyed24},
        {"ploska2", 45, 85, Kind::keyed24},      {"mic", 16, 16, Kind::keyed24},
        {"prkno", 44, 11, Kind::keyed24},        {"delo", 35, 35, Kind::keyed24},
        {"delo2", 35, 35, Kind::keyed24},        {"delo3", 35, 35, Kind::keyed24},
        {"delo4", 35, 35, Kind::keyed24},        {"caraup", 369, 11, Kind::opaque24},
        {"hodiny1", 10, 10, Kind::keyed24},      {"hodiny0", 10, 10, Kind::keyed24},
        {"pauze", 68, 17, Kind::keyed24},        {"stul", 585, 465, Kind::background16},
        {"caraup2", 367, 16, Kind::keyed24},     {"cara12", 2, 244, Kind::keyed24},
        {"cara22", 370, 2, Kind::keyed24},       {"ploska21", 45, 85, Kind::keyed24},
        {"ploska22", 45, 85, Kind::keyed24},
    };
    // Static because the entries returned below keep c_str() pointers into these strings; a plain
    // local would leave them dangling after the return.
    static const std::vector<std::string> numbered = [] {
        std::vector<std::string> v;
        for (int n = 1; n <= 11; ++n) v.push_back("moucha" + std::to_string(n));
        for (int n = 1; n <= 11; ++n) v.push_back("mouchab" + std::to_string(n));
        for (int n = 0; n <= 12; ++n) v.push_back("placacka" + std::to_string(n));
        return v;
    }();
    // rfind with position 0 can match only at the start, so it is a prefix test. Names that pass
    // are 30 x 70, the others 20 x 20.
    for (const std::string& n : numbered)
        t.push_back({n.c_str(), n.rfind("placacka", 0) == 0 ? 30 : 20, n.rfind("placacka", 0) == 0 ? 70 : 20,
                     Kind::keyed24});
    return t;
}

void checkSize(const std::string& what, const Image& img, int w, int h) {
    if (img.w != w || img.h != h)
        throw std::runtime_error(what + " is " + std::to_string(img.w) + "x" + std::to_string(img.h) +
                                 ", expected " + std::to_string(w) + "x" + std::to_string(h));
}

// Rows run top-down, so h - 1 is the bottom one. The picture must not be empty; main runs
// checkSize on the icons before it gets here. A shape that reaches this corner makes the run fail.
void checkKeyCorner(const std::string& what, const Image& img, media::Rgb key) {
    const std::uint8_t* p = img.at(0, img.h - 1);
    if (p[0] != key.r || p[1] != key.g || p[2] != key.b)
        throw std::runtime_error(what + ": bottom-left pixel is not the key colour");
}

void savePng(const Image& img, const fs::path& path) {
    fs::create_directories(path.parent_path());
    cairo_surface_t* s = kit::toSurface(img);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// White numbers as the panels' labels show them: 27 px, centred in a
// label at (0, 40) of the panel's width and 33 px high.
void label(Image& dst, int px, int py, int w, const std::string& text) {
    field::Canvas cv(w, 33);
    cairo_t* cr = cv.cr();
    cairo_set_font_face(cr, field::displayFont());
    cairo_set_font_size(cr, 27);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    // Centring goes by the advance width, and using the ascent as baseline puts the top of the
    // font at the top of the label.
    cairo_move_to(cr, (w - te.x_advance) / 2, fe.ascent);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, text.c_str());
    const Image img = cv.image();
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const int dx = px + x, dy = py + 40 + y;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            const std::uint8_t* s = img.at(x, y);
            std::uint8_t* d = dst.at(dx, dy);
            // Ordinary alpha blending, with 127 added to round to nearest. White at alpha 128 over
            // 12 gives 34291 / 255 = 134, and at alpha 0 the old value comes back unchanged. The
            // destination's own alpha is not touched.
            for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
        }
}

// x and y are the top-left corner of the 20 x 20 sprite; drawFlies adds 10 to get the centre that
// blitRotated wants.
struct Flyer {
    int x, y;
    bool left;
};

// Two passes over the same list: flies with left unset first, then those with it set, so the
// second group lies on top wherever they overlap. wing is the number at the end of the sprite name
// and must be 1 to 11, or at() throws.
void drawFlies(Image& s, const std::map<std::string, Image>& sp, const std::vector<Flyer>& fl, int wing) {
    for (int pass = 0; pass < 2; ++pass)
        for (const Flyer& f : fl)
            if (f.left == (pass == 1))
                field::blitRotated(s, sp.at((f.left ? "moucha" : "mouchab") + std::to_string(wing)), f.x + 10,
                                   f.y + 10, 0, field::lime);
}

// The corner pieces go down before the four smaller sprites that sit on them. Positions mirror
// each other on a surface 569 wide: 468 + 101 = 569, and 524 + 35 stops 10 px short of the right
// edge, just as the left ones start at 10.
void corners(Image& s, const std::map<std::string, Image>& sp) {
    const auto k = field::lime;
    field::blitKeyed(s, sp.at("leftup"), 0, 0, k);
    field::blitKeyed(s, sp.at("rightup"), 468, 0, k);
    field::blitKeyed(s, sp.at("rightdown"), 468, 310, k);
    field::blitKeyed(s, sp.at("leftdown"), 0, 310, k);
    field::blitKeyed(s, sp.at("delo"), 10, 10, k);
    field::blitKeyed(s, sp.at("delo2"), 524, 10, k);
    field::blitKeyed(s, sp.at("delo3"), 524, 334, k);
    field::blitKeyed(s, sp.at("delo4"), 10, 334, k);
}

// One panel of 99 x 73 (or narrower) at (px, py) of the mock-up, with its
// picture placed at (ix, iy) inside it and clipped.
void panel(Image& dst, int px, int py, int w, const Image& back, int ix, int iy, const Image& icon, int iconX,
           media::Rgb iconKey, const Image* menu, int menuX, int menuY, const std::string& number) {
    // Back, icon, menu, number: each layer covers the one before and is clipped to the panel.
    // Negative ix and iy slide a larger picture under it, so -8, -58 shows the part that begins at
    // (8, 58), matching the visible part given in drawPlaques.
    field::blitClipped(dst, back, px + ix, py + iy, px, py, w, 73, nullptr);
    field::blitClipped(dst, icon, px + iconX, py, px, py, w, 73, &iconKey);
    if (menu) field::blitClipped(dst, *menu, px + menuX, py + menuY, px, py, w, 73, &field::lime);
    label(dst, px, py, w, number);
}

}  // namespace

// Works in stages: draw, check and encode all sprites, write them, then make the panel pictures
// and, if asked, the previews. Returns 2 for wrong arguments and 1 for an exception. A failure in
// a later stage leaves the sprite files already written.
int main(int argc, char** argv) {
    try {
        if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
            std::fprintf(stderr, "usage: make_field OUTDIR [--preview DIR]\n");
            return 2;
        }
        const fs::path out = argv[1];
        const fs::path spriteDir = out / "assets/media/sprites";
        const fs::path pictureDir = out / "assets/media/pictures";

        const Image mountains = field::drawMountains();
        const Image table = field::drawTable();
        std::map<std::string, Image> drawn;
        // The backgrounds enter the map before the loop, so a sprite that reuses one of their
        // names is also caught as drawn twice.
        drawn["hory"] = mountains;
        drawn["stul"] = table;
        for (field::Named& n : field::drawSprites()) {
            if (drawn.count(n.name)) throw std::runtime_error("sprite drawn twice: " + n.name);
            drawn[n.name] = std::move(n.img);
        }

        // Flatten, check and encode every sprite of the list.
        const std::vector<SpriteEntry> table62 = spriteTable();
        // The counts work together with the lookup below: the table's names are distinct, so if
        // both sides hold 62 and each entry is found, no drawing is left over unlisted.
        if (table62.size() != 62 || drawn.size() != 62) throw std::runtime_error("the sprite list must hold 62 items");
        std::map<std::string, Image> final;
        std::map<std::string, media::Bytes> bytes;
        for (const SpriteEntry& s : table62) {
            auto it = drawn.find(s.name);
            if (it == drawn.end()) throw std::runtime_error(std::string("sprite not drawn: ") + s.name);
            checkSize(s.name, it->second, s.w, s.h);
            Image img = s.kind == Kind::keyed24 ? media::flattenKeyed(it->second, field::lime)
                                                : media::flattenOver(it->second, {0, 0, 0});
            // Encoding has to come before the move below, which empties img.
            bytes[s.name] = s.kind == Kind::background16 ? media::encodeDib16(img) : media::encodeDib24(img);
            final[s.name] = std::move(img);
        }
        // Frames that must be one picture.
        auto same = [&](const std::string& a, const std::string& b) {
            // Compares the encoded bytes, so the frames must match after flattening too, down to
            // the last pixel.
            if (bytes.at(a) != bytes.at(b)) throw std::runtime_error(a + " and " + b + " differ");
        };
        same("ploska1", "ploska21");
        // Pairs each frame with its mirror in the cycle: 2 with 11, 3 with 10, and so on to 6 with
        // 7. Frame 1 has no partner.
        for (int n = 2; n <= 6; ++n)
            for (const char* fam : {"moucha", "mouchab"}) same(fam + std::to_string(n), fam + std::to_string(13 - n));
        // Frames 5 to 8 must be one picture, and 9 to 12 another.
        for (int f = 6; f <= 8; ++f) same("placacka5", "placacka" + std::to_string(f));
        for (int f = 10; f <= 12; ++f) same("placacka9", "placacka" + std::to_string(f));
        // Nothing is written until every sprite has passed its checks.
        for (const auto& [name, b] : bytes) media::writeFile((spriteDir / (name + ".dib")).string(), b);

        // Pictures of the panels and the frame.
        const field::Plaques pl = field::drawPlaques(mountains, table);
        const field::Icons ic = field::drawIcons();
        checkSize("Image2", pl.score1, 99, 73);
        checkSize("Image4", pl.time1, 96, 73);
        checkSize("Image24", pl.time2, 168, 139);
        checkSize("Image27", pl.count2, 168, 139);
        checkSize("star icon", ic.star, 36, 35);
        checkSize("clock icon", ic.clock, 36, 35);
        checkSize("fly icon", ic.fly, 36, 35);
        checkSize("menu icon", ic.menu, 13, 15);
        std::map<std::string, Image> pics;
        pics["Image1"] = mountains;
        pics["Image23"] = table;
        pics["Image2"] = media::flattenOver(pl.score1, {0, 0, 0});
        pics["Image4"] = media::flattenOver(pl.time1, {0, 0, 0});
        pics["Image24"] = media::flattenOver(pl.time2, {0, 0, 0});
        pics["Image27"] = media::flattenOver(pl.count2, {0, 0, 0});
        for (const char* n : {"Image1", "Image23", "Image2", "Image4", "Image24", "Image27"})
            media::writeFile((pictureDir / (std::string(n) + ".jpg")).string(), media::encodeJpeg(pics[n], 92));
        // The key differs by icon: grey for star and clock, lime for fly and menu. The corner
        // checks and the panel() calls in the preview have to name the same key, or the background
        // would show as a solid box.
        const Image star = media::flattenKeyed(ic.star, field::hudGrey);
        const Image clock = media::flattenKeyed(ic.clock, field::hudGrey);
        const Image fly = media::flattenKeyed(ic.fly, field::lime);
        const Image menu = media::flattenKeyed(ic.menu, field::lime);
        checkKeyCorner("Image5", star, field::hudGrey);
        checkKeyCorner("Image3", clock, field::hudGrey);
        checkKeyCorner("Image38", fly, field::lime);
        checkKeyCorner("Image9", menu, field::lime);
        media::writeFile((pictureDir / "Image5.bmp").string(), media::encodeBmp24(star));
        media::writeFile((pictureDir / "Image3.bmp").string(), media::encodeBmp24(clock));
        // The same clock again under a second name, as Image26 repeats the menu icon, so the
        // corner check made once covers both copies.
        media::writeFile((pictureDir / "Image25.bmp").string(), media::encodeBmp24(clock));
        media::writeFile((pictureDir / "Image38.bmp").string(), media::encodeBmp24(fly));
        media::writeFile((pictureDir / "Image9.bmp").string(), media::encodeBmp24(menu));
        media::writeFile((pictureDir / "Image26.bmp").string(), media::encodeBmp24(menu));

        if (argc == 4) {
            const fs::path pv = argv[3];
            for (const auto& [name, img] : final) savePng(img, pv / "sprites" / (name + ".png"));
            for (const auto& [name, img] : pics) savePng(img, pv / "pictures" / (name + ".png"));
            savePng(star, pv / "pictures/Image5.png");
            savePng(clock, pv / "pictures/Image3.png");
            savePng(fly, pv / "pictures/Image38.png");
            savePng(menu, pv / "pictures/Image9.png");
            const auto& sp = final;
            const auto k = field::lime;
            // Shared x of the sprites that belong together in both mock-ups; the others in the
            // group are offset from it.
            const int px = 232;
            {
                Image s(569, 458);
                // A new Image is fully transparent, so each fourth byte is set to make it opaque
                // black.
                for (std::size_t i = 3; i < s.px.size(); i += 4) s.px[i] = 255;
                // Shifting by -8 cuts off the frame band. The picture then ends at row 456 and row
                // 457 stays black, but that row falls outside the frame when s is placed at (8, 8)
                // later.
                field::blitOpaque(s, sp.at("hory"), -8, -8);
                field::blitKeyed(s, sp.at("cara1"), 4, 69, k);
                field::blitKeyed(s, sp.at("cara1"), 563, 69, k);
                field::blitKeyed(s, sp.at("cara2"), 99, 373, k);
                field::blitKeyed(s, sp.at("prkno"), px, 448, k);
                // blitRotated takes a centre, hence the top-left corner plus half the size. Angle
                // 40 is 40/256 of a turn, 56.25 degrees.
                field::blitRotated(s, sp.at("koule"), 300 + 10, 150 + 10, 40, k);
                field::blitKeyed(s, sp.at("ploska2"), px, 373, k);
                field::blitRotated(s, sp.at("hodiny0"), 120 + 5, 240 + 5, 20, k);
                field::blitRotated(s, sp.at("hodiny1"), 420 + 5, 90 + 5, 20, k);
                field::blitRotated(s, sp.at("mic"), px + 15 + 8, 300 + 8, 24, k);
                // Of its 11 rows the upper 5 fall off the top. It spans x 100 to 468, and the
                // corner pieces drawn next cover its end columns.
                field::blitOpaque(s, sp.at("caraup"), 100, -5);
                corners(s, sp);
                drawFlies(s, sp, {{200, 220, false}, {380, 260, true}, {460, 180, true}, {90, 300, false}}, 3);
                Image frame = pics.at("Image1");
                field::blitOpaque(frame, s, 8, 8);
                // Placed at the very spot its plaque was cut from, so the field around the rounded
                // corners continues without a seam.
                panel(frame, 8, 390, 99, pics.at("Image2"), 0, 0, star, 31, field::hudGrey, &menu, 0, 16, "125");
                panel(frame, 477, 390, 96, pics.at("Image4"), 0, 0, clock, 28, field::hudGrey, nullptr, 0, 0, "87");
                savePng(frame, pv / "mode1.png");
            }
            {
                Image s(569, 458);
                for (std::size_t i = 3; i < s.px.size(); i += 4) s.px[i] = 255;
                field::blitOpaque(s, sp.at("stul"), -8, -8);
                field::blitKeyed(s, sp.at("cara12"), 4, 69, k);
                field::blitKeyed(s, sp.at("cara12"), 563, 69, k);
                field::blitKeyed(s, sp.at("cara22"), 99, 373, k);
                field::blitKeyed(s, sp.at("caraup2"), 99, -10, k);
                field::blitKeyed(s, sp.at("prkno"), px, 448, k);
                field::blitKeyed(s, sp.at("ploska22"), px, 373, k);
                field::blitKeyed(s, sp.at("placacka0"), px + 23, 353, k);
                corners(s, sp);
                drawFlies(s, sp, {{150, 200, false}, {330, 330, true}, {420, 120, true}, {260, 90, false}}, 6);
                field::blitKeyed(s, sp.at("pauze"), 250, 200, k);
                Image frame = pics.at("Image23");
                field::blitOpaque(frame, s, 8, 8);
                panel(frame, 8, 390, 99, pics.at("Image24"), -8, -58, clock, 32, field::hudGrey, &menu, 8, 16, "64");
                // The fly is keyed on lime, unlike the grey-keyed icons of the other panels.
                panel(frame, 477, 390, 99, pics.at("Image27"), -57, -64, fly, 32, field::lime, nullptr, 0, 0, "12");
                savePng(frame, pv / "mode2.png");
            }
            {
                // The swing, frame by frame, on a strip of table.
                Image strip(13 * 60, 130);
                for (int f = 0; f <= 12; ++f) {
                    // Cut afresh for each frame because the blits below draw into it. Rows 335 to
                    // 464 are the last 130 of the picture. The three offsets keep the spacing of
                    // the mode 2 mock-up: ploska22 is 75 px above prkno in both, and the swing
                    // frame 95 px above and 23 px to the right.
                    Image cell = field::crop(sp.at("stul"), 200, 335, 60, 130);
                    field::blitKeyed(cell, sp.at("prkno"), 5, 103, k);
                    field::blitKeyed(cell, sp.at("ploska22"), 5, 28, k);
                    field::blitKeyed(cell, sp.at("placacka" + std::to_string(f)), 28, 8, k);
                    field::blitOpaque(strip, cell, f * 60, 0);
                }
                savePng(strip, pv / "swing.png");
            }
        }
        return 0;
    } catch (const std::exception& e) {
        // Failed checks arrive here as runtime_error and folder errors as filesystem_error; both
        // derive from std::exception.
        std::fprintf(stderr, "make_field: %s\n", e.what());
        return 1;
    }
}
