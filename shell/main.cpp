// The program's entry point: load the music libraries, set the title, build
// the window and run the loop.
#include <cerrno>
#include <cstdio>

#include "platform/app.h"
#include "platform/sound.h"
#include "shell/form.h"

int main() {
    const std::string description = formDescription();
    FirstScreen first(description);   // decodes while the display starts
    platform::Application app;
    if (!app.displayError().empty()) {
        // Nothing could show the window: say so at once rather than run on unseen.
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, app.displayError().c_str());
        return 1;
    }
    app.setTitle("Tobrik 2: Zandover");
    const std::string missing = platform::loadOggLibraries(platform::oggLibraryNames());
    if (!missing.empty()) {
        app.showFatal("EAudioLibraryError", missing + " library could not be loaded.");
        return 1;
    }
    const auto form = createForm(app, description, &first);
    if (!form) return 1;
    return app.run();
}
