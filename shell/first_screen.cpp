#include "shell/first_screen.h"

#include <utility>
#include <vector>

#include "assets/embedded.h"
#include "shell/form_description.h"

namespace {

struct Shown {
    std::string parent;
    bool shown = false;
    std::string picture;
};

// The embedded pictures of components shown at start whose parents are all
// shown too. A line the reader refuses is left to the form's build, which
// says what is wrong with it.
std::vector<std::string> picturesShownAtStart(const std::string& description) {
    std::map<std::string, Shown> components;
    std::vector<std::string> order;
    FormLines lines(description);
    std::string text;
    int number = 0;
    while (lines.next(text, number)) {
        try {
            const FormLine l = parseFormLine(text, number);
            if (l.words.size() < 8 || l.words[2] == "-") continue;
            components[l.words[0]] = Shown{l.words[2], l.words[7] == "shown", l.get("picture")};
            order.push_back(l.words[0]);
        } catch (const FormDescriptionError&) {
        }
    }
    std::vector<std::string> out;
    for (const std::string& name : order) {
        const Shown& c = components[name];
        if (c.picture.empty()) continue;
        // No more steps up than there are components: a description whose
        // parents run in a ring is the build's to report, not ours to follow.
        bool seen = true;
        std::size_t steps = 0;
        for (auto it = components.find(name); seen && it != components.end(); it = components.find(it->second.parent))
            seen = it->second.shown && ++steps <= components.size();
        if (seen) out.push_back("pictures/" + c.picture);
    }
    return out;
}

}  // namespace

FirstScreen::FirstScreen(const std::string& description) {
    worker_ = std::thread([this, files = picturesShownAtStart(description)] {
        for (const std::string& file : files) {
            const EmbeddedFile* f = findEmbedded(file);
            if (!f || decoded_.count(file)) continue;
            try {
                decoded_[file] = platform::Bitmap::decode(f->data, f->size, file.substr(file.rfind('.') + 1));
                platform::dropPages(f->data, f->size);
            } catch (const platform::Error&) {
                // decoded again by the build, which then reports it
            }
        }
    });
}

FirstScreen::~FirstScreen() {
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<platform::Bitmap> FirstScreen::take(const std::string& file) {
    if (worker_.joinable()) worker_.join();
    const auto it = decoded_.find(file);
    if (it == decoded_.end()) return nullptr;
    return std::exchange(it->second, nullptr);
}
