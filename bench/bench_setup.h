// Set-up shared by the benchmarks that start the whole game: a working folder
// with the shipped data files, headless application options, movers placed.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/app.h"
#include "round/state.h"

namespace bench {

// A game folder with the shipped data files; the process works in it.
class GameFolder {
public:
    // `prefix` names the temporary folder, e.g. "tobrik2-startup-bench".
    explicit GameFolder(const std::string& prefix) {
        namespace fs = std::filesystem;
        std::string templ = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = templ;
        // The build passes files by their absolute paths; the repository is two up.
        const fs::path repo = fs::path(__FILE__).parent_path().parent_path();
        fs::create_directories(fs::path(dir_) / "data");
        for (const char* f : {"cursor.cur", "astobrik.ttf", "music.ogg", "sound.oga"})
            if (fs::exists(repo / "data" / f)) fs::copy_file(repo / "data" / f, fs::path(dir_) / "data" / f);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    ~GameFolder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    std::filesystem::path dir_, old_;
};

// No window on screen and no error boxes: the benchmark reads the errors itself.
inline platform::AppOptions headless() {
    platform::AppOptions o;
    o.headless = true;
    o.errorBoxes = false;
    return o;
}

// Puts a mover on the field at a place, heading one way.
inline void place(TMover& m, int x, int y, Flag left, Flag up) {
    m.active = 1;
    m.x = x;
    m.y = y;
    m.left = left;
    m.up = up;
}

}  // namespace bench
