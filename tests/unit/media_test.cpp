// Every embedded picture, sprite and sound: its format, size and sample format
// as the form description and the game's drawing rely on, and the pictures
// that must be stored twice identical.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "assets/embedded.h"

namespace {

// Put together low byte first, so the result does not depend on the machine's byte order and p
// need not be aligned: 0x2C 0x01 gives 0x012C = 300.
int u16(const unsigned char* p) { return p[0] | (p[1] << 8); }
long u32(const unsigned char* p) { return long(p[0]) | (long(p[1]) << 8) | (long(p[2]) << 16) | (long(p[3]) << 24); }

// Turns a missing file into an exception that names it, which fails the running test, so callers
// use the reference without a null check.
const EmbeddedFile& need(const std::string& name) {
    const EmbeddedFile* f = findEmbedded(name);
    if (!f) throw std::runtime_error("not embedded: " + name);
    return *f;
}

// Width and height of a baseline JPEG (SOF0), or -1 when it is something else.
std::pair<int, int> jpegSize(const EmbeddedFile& f, int& components, bool& jfif) {
    const unsigned char* p = f.data;
    // The size test comes first because the chain reads up to p[10]. The five bytes compared are
    // JFIF and its closing NUL; the segment length at 4 and 5 is passed over.
    jfif = f.size > 11 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF && p[3] == 0xE0 && std::memcmp(p + 6, "JFIF", 5) == 0;
    std::size_t i = 2;
    // p[i + 9] is the furthest byte a round reads, so this condition keeps the walk inside the
    // file.
    while (i + 9 < f.size) {
        if (p[i] != 0xFF) return {-1, -1};
        const int marker = p[i + 1];
        const int len = (p[i + 2] << 8) | p[i + 3];
        if (marker == 0xC0) {
            // SOF0 stores the height before the width, high byte first, the reverse of u16(). The
            // component count is written only here, so a caller has to set it beforehand.
            components = p[i + 9];
            return {(p[i + 7] << 8) | p[i + 8], (p[i + 5] << 8) | p[i + 6]};
        }
        // 0xC4, 0xC8 and 0xCC lie in this range but start no frame, so the walk steps over them.
        // The others are frames of another coding, such as progressive 0xC2, and end the search.
        if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return {-1, -1};
        // The length counts its own two bytes but not the two of the marker: a first segment of
        // length 16 moves i from 2 to 20.
        i += 2 + std::size_t(len);
    }
    return {-1, -1};
}

// One control that shows a picture; w and h are the control's bounds, which need not be the size
// of the picture.
struct PictureRow {
    std::string component, file;
    int w, h;
    bool autosize;
};

// Keeps the lines of form.txt that begin with name, class, parent and four numbers, have one of
// the two classes and name a picture. Other lines are skipped without an error, so the caller has
// to check the number of rows to notice a lost one.
std::vector<PictureRow> pictureRows() {
    const EmbeddedFile& form = need("form.txt");
    std::istringstream in(std::string(reinterpret_cast<const char*>(form.data), form.size));
    std::vector<PictureRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ws(line);
        std::string name, cls, parent;
        int x, y, w, h;
        if (!(ws >> name >> cls >> parent >> x >> y >> w >> h)) continue;
        if (cls != "TImage" && cls != "TCoolForm") continue;
        const auto at = line.find("picture=");
        if (at == std::string::npos) continue;
        // The name starts 8 past at, the length of "picture=". In "picture=a.jpg x" the blank is
        // at 13, giving 13 - 0 - 8 = 5 characters. With no blank after it, npos makes the count so
        // large that substr() runs to the end of the line.
        std::string file = line.substr(at + 8, line.find(' ', at) - at - 8);
        rows.push_back({name, file, w, h, line.find(" autosize") != std::string::npos});
    }
    return rows;
}

TEST(Media, EveryPictureHasItsFormatAndSize) {
    // Pictures whose size differs from their control's bounds.
    const std::map<std::string, std::pair<int, int>> own = {
        {"CoolForm1", {619, 512}}, {"logo1", {300, 100}}, {"logo2", {300, 100}}, {"Image19", {227, 198}},
        {"Image8", {586, 465}},    {"Image24", {168, 139}}, {"Image27", {168, 139}}};
    int jpegs = 0, gifs = 0, bmps = 0;
    const auto rows = pictureRows();
    // Keeps the loop from passing on too few rows; the counts at the end split the same 56 into 48
    // + 1 + 7.
    ASSERT_EQ(rows.size(), 56u);
    for (const PictureRow& r : rows) {
        SCOPED_TRACE(r.component);
        const EmbeddedFile& f = need("pictures/" + r.file);
        // A component missing from own has to have a picture exactly as large as its control.
        auto want = own.count(r.component) ? own.at(r.component) : std::make_pair(r.w, r.h);
        const std::string ext = r.file.substr(r.file.rfind('.') + 1);
        if (ext == "jpg") {
            int comps = 0;
            bool jfif = false;
            EXPECT_EQ(jpegSize(f, comps, jfif), want);
            EXPECT_EQ(comps, 3);
            EXPECT_TRUE(jfif);
            ++jpegs;
        } else if (ext == "gif") {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data), 6), "GIF89a");
            EXPECT_EQ(std::make_pair(u16(f.data + 6), u16(f.data + 8)), want);
            EXPECT_TRUE(f.data[10] & 0x80) << "global colour table";
            // Header and screen descriptor take 13 bytes, and the low three bits n of byte 10 mean
            // 2^(n + 1) colours of 3 bytes: n = 7 gives 256 colours and a table that ends at 13 +
            // 768 = 781.
            const std::size_t tableEnd = 13 + 3 * (std::size_t(1) << ((f.data[10] & 7) + 1));
            EXPECT_EQ(f.data[tableEnd], 0x2C) << "the image follows the table, no extension blocks";
            ++gifs;
        } else {
            ASSERT_EQ(ext, "bmp");
            EXPECT_EQ(f.data[0], 'B');
            EXPECT_EQ(f.data[1], 'M');
            // The info header follows the 14-byte file header and begins with its own size, 40.
            const unsigned char* dib = f.data + 14;
            EXPECT_EQ(u32(dib), 40);
            EXPECT_EQ(std::make_pair(int(u32(dib + 4)), int(u32(dib + 8))), want);
            const int bits = u16(dib + 14);
            if (r.component == "CoolForm1") {
                EXPECT_EQ(bits, 16);
                // Compression 3 means bit fields: the red, green and blue masks follow the 40-byte
                // header, here five bits each, which leaves the top bit of a pixel unused.
                EXPECT_EQ(u32(dib + 16), 3);
                EXPECT_EQ(u32(dib + 40), 0x7C00);
                EXPECT_EQ(u32(dib + 44), 0x03E0);
                EXPECT_EQ(u32(dib + 48), 0x001F);
            } else {
                EXPECT_EQ(bits, 24);
            }
            ++bmps;
        }
    }
    EXPECT_EQ(jpegs, 48);
    EXPECT_EQ(gifs, 1);
    EXPECT_EQ(bmps, 7);
}

TEST(Media, TheSmallBitmapsKeyOnTheirBottomLeftPixel) {
    const std::map<std::string, std::array<int, 3>> keys = {
        {"Image3", {59, 59, 59}}, {"Image5", {59, 59, 59}}, {"Image25", {59, 59, 59}},
        {"Image9", {0, 255, 0}},  {"Image26", {0, 255, 0}}, {"Image38", {0, 255, 0}}};
    for (const auto& [name, rgb] : keys) {
        const EmbeddedFile& f = need("pictures/" + name + ".bmp");
        // The field at offset 10 of the file header says where the pixels begin, so no header size
        // is assumed.
        const unsigned char* px = f.data + u32(f.data + 10);   // first stored row is the bottom one
        // A 24-bit pixel is stored blue, green, red, hence the indexes running backwards. The
        // extra parentheses keep the commas from splitting the macro's argument.
        EXPECT_EQ((std::array<int, 3>{px[2], px[1], px[0]}), rgb) << name;
    }
}

TEST(Media, PicturesStoredTwiceAreIdentical) {
    const std::vector<std::vector<std::string>> groups = {
        {"Image9.bmp", "Image26.bmp"}, {"Image3.bmp", "Image25.bmp"}, {"Image14.jpg", "Image16.jpg", "Image18.jpg"},
        {"Image11.jpg", "Image37.jpg"}, {"Image34.jpg", "Image35.jpg"}};
    for (const auto& g : groups)
        for (std::size_t i = 1; i < g.size(); ++i) {
            const EmbeddedFile& a = need("pictures/" + g[0]);
            const EmbeddedFile& b = need("pictures/" + g[i]);
            // Sizes are compared first, so memcmp() cannot read past the shorter file. Comparing
            // each member with the first is enough, as equality carries over to the rest.
            EXPECT_TRUE(a.size == b.size && std::memcmp(a.data, b.data, a.size) == 0) << g[0] << " vs " << g[i];
        }
}

TEST(Media, TheIconIsOne32By32ImageOf24Bits) {
    const EmbeddedFile& f = need("icon/Form1.ico");
    // Offset 2 holds the type, 1 for an icon, and offset 4 the number of images. The one directory
    // entry starts at 6, with the place of its image data at 18.
    EXPECT_EQ(u16(f.data + 2), 1);
    EXPECT_EQ(u16(f.data + 4), 1);
    EXPECT_EQ(f.data[6], 32);
    EXPECT_EQ(f.data[7], 32);
    const unsigned char* dib = f.data + u32(f.data + 18);
    EXPECT_EQ(u16(dib + 14), 24);
}

TEST(Media, EverySpriteIsADeviceIndependentBitmapOfItsSize) {
    const EmbeddedFile& form = need("form.txt");
    std::istringstream in(std::string(reinterpret_cast<const char*>(form.data), form.size));
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream ws(line);
        std::string word, name, file, key;
        int w = 0, h = 0;
        if (!(ws >> word) || word != "sprite") continue;
        ws >> name >> file >> key >> w >> h;
        SCOPED_TRACE(name);
        ++count;
        const EmbeddedFile& f = need("sprites/" + file);
        ASSERT_GE(f.size, 40u);
        // A .dib starts at the info header itself, without the file header of the .bmp pictures,
        // so these offsets count from the start of the file.
        EXPECT_EQ(u32(f.data), 40);
        EXPECT_EQ(u32(f.data + 4), w);
        EXPECT_EQ(u32(f.data + 8), h) << "rows bottom-up: positive height";
        const int bits = u16(f.data + 14);
        const bool big = name == "hory" || name == "stul";
        EXPECT_EQ(bits, big ? 16 : 24);
        // Three masks of 4 bytes stand between the header and the pixels of a 16-bit sprite; a
        // 24-bit one has none.
        const std::size_t masks = big ? 12 : 0;
        if (big) {
            EXPECT_EQ(u32(f.data + 16), 3);
            EXPECT_EQ(u32(f.data + 40), 0x7C00);
        }
        // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
        // = 4 units, so 16 bytes hold 15 bytes of colour.
        const std::size_t stride = ((std::size_t(w) * std::size_t(bits) + 31) / 32) * 4;
        EXPECT_EQ(f.size, 40 + masks + stride * std::size_t(h));
    }
    EXPECT_EQ(count, 62);
}

TEST(Media, SpritesThatMustBeIdenticalAre) {
    std::vector<std::vector<std::string>> groups = {{"ploska1", "ploska21"},
                                                    {"placacka5", "placacka6", "placacka7", "placacka8"},
                                                    {"placacka9", "placacka10", "placacka11", "placacka12"}};
    // Within a family, frames whose numbers add up to 13 are equal, from 2 with 11 to 6 with 7,
    // which adds ten pairs to the three groups above.
    for (const char* fam : {"moucha", "mouchab"})
        for (auto [a, b] : std::vector<std::pair<int, int>>{{2, 11}, {3, 10}, {4, 9}, {5, 8}, {6, 7}})
            groups.push_back({fam + std::to_string(a), fam + std::to_string(b)});
    for (const auto& g : groups)
        for (std::size_t i = 1; i < g.size(); ++i) {
            const EmbeddedFile& a = need("sprites/" + g[0] + ".dib");
            const EmbeddedFile& b = need("sprites/" + g[i] + ".dib");
            EXPECT_TRUE(a.size == b.size && std::memcmp(a.data, b.data, a.size) == 0) << g[0] << " vs " << g[i];
        }
}

TEST(Media, EverySoundHasItsSampleFormatAndLength) {
    struct Row {
        const char* name;
        int channels, rate, bits;
        long bytes;
    };
    const Row rows[] = {{"strili", 1, 22050, 16, 19584}, {"hod", 1, 11025, 8, 2625},   {"tep", 2, 44100, 16, 206552},
                        {"bonus", 1, 22050, 16, 9630},   {"click", 1, 11025, 8, 1008}, {"radost", 2, 16000, 16, 98924},
                        {"smich", 1, 22050, 16, 73224},  {"u", 1, 11000, 8, 6520},     {"prask", 1, 22050, 16, 22052}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const EmbeddedFile& f = need(std::string("sounds/") + r.name + ".wav");
        const unsigned char* p = f.data;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4), "RIFF");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 8), 8), "WAVEfmt ");
        // With a format chunk of this size the later fields have fixed places: format tag at 20, 1
        // for PCM, channels at 22, rate at 24, bits at 34, and samples from 44 on.
        EXPECT_EQ(u32(p + 16), 16) << "a 16-byte PCM format chunk";
        EXPECT_EQ(u16(p + 20), 1);
        EXPECT_EQ(u16(p + 22), r.channels);
        EXPECT_EQ(u32(p + 24), r.rate);
        EXPECT_EQ(u16(p + 34), r.bits);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 36), 4), "data") << "the data chunk follows at once";
        EXPECT_EQ(u32(p + 40), r.bytes);
        // An odd data chunk may or may not carry RIFF's pad byte.
        EXPECT_TRUE(f.size == std::size_t(44 + r.bytes) || f.size == std::size_t(44 + r.bytes + (r.bytes & 1)));
    }
}

}  // namespace
