// The window built from a damaged form description: the build stops at the
// bad line with a message that names it, the last-resort box shows that
// message, and there is no window to run.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app.h"
#include "shell/form.h"
#include "shell/form_description.h"

namespace {

// The carried description with line `number` (1 = the first) put through `edit`.
std::string withLine(int number, const std::function<std::string(const std::string&)>& edit) {
    std::istringstream in(formDescription());
    std::string out, line;
    for (int n = 1; std::getline(in, line); ++n) out += (n == number ? edit(line) : line) + "\n";
    return out;
}

std::string lineOf(int number) {
    std::string found;
    withLine(number, [&](const std::string& l) { return found = l; });
    return found;
}

// A headless application of its own, so that no form is built yet.
struct Bare {
    platform::VirtualClock clock;
    platform::Application app;
    Bare() : app(options(clock)) { app.setTitle("Tobrik 2: Zandover"); }
    static platform::AppOptions options(platform::VirtualClock& c) {
        platform::AppOptions o;
        o.headless = true;
        o.clock = &c;
        o.errorBoxes = false;
        return o;
    }
};

struct Damage {
    const char* what;
    int line;
    std::function<std::string(const std::string&)> edit;
    std::string message;
};

TEST(FormBuild, ADamagedLineStopsTheBuildWithTheLastResortBoxNamingIt) {
    // The lines this relies on, as the description holds them.
    ASSERT_EQ(lineOf(52).rfind("Label1 TLabel hiskore ", 0), 0u);
    ASSERT_EQ(lineOf(139).rfind("sprite koule ", 0), 0u);
    ASSERT_EQ(lineOf(214), "assign 12 113 0 0");
    ASSERT_EQ(lineOf(30).rfind("Image8 TImage main ", 0), 0u);
    const std::vector<Damage> damages = {
        {"an unclosed quote", 52, [](const std::string& l) { return l.substr(0, l.find("Label1\"") + 6); },
         "Form description line 52: the quote at column 49 is not closed"},
        {"a line of blanks", 52, [](const std::string&) { return std::string("    "); },
         "Form description line 52: the line holds only blanks"},
        {"a short sprite line", 139, [](const std::string&) { return std::string("sprite koule koule.dib"); },
         "Form description line 139: a sprite line needs 6 words (sprite NAME FILE keyed|opaque W H), this one has 3"},
        {"a state past the table", 214, [](const std::string&) { return std::string("assign 99 113 0 0"); },
         "Form description line 214: input state 99 is out of range"},
        {"a picture that is its own parent", 30,
         [](const std::string& l) { return "Image8 TImage Image8" + l.substr(l.find(" 0 0 ")); },
         "Form description line 30: the parent Image8 comes later or nowhere"},
        // 8-bit text reaches the box as UTF-8.
        {"an unknown colour", 52, [](const std::string& l) { return l + " colour=mauv\xe9"; },
         "Form description line 52: unknown colour mauv\xc3\xa9"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Bare b;
        platform::Application& app = b.app;
        // As the program builds it, with the first screen's pictures decoded ahead.
        const std::string description = withLine(d.line, d.edit);
        FirstScreen ahead(description);
        EXPECT_EQ(createForm(app, description, &ahead), nullptr);
        ASSERT_EQ(app.errors().size(), 1u);
        EXPECT_EQ(app.errors()[0].caption, "Application Error");
        const std::string& text = app.errors()[0].text;
        const std::string first = std::string("Exception EParserError in module ") + program_invocation_short_name + " at ";
        EXPECT_EQ(text.rfind(first, 0), 0u) << text;
        EXPECT_EQ(text.substr(text.find('\n') + 1), d.message);
    }
}

TEST(FormBuild, TheCarriedDescriptionBuildsTheWindow) {
    Bare b;
    auto form = createForm(b.app, formDescription());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->Label1, nullptr);
    for (const platform::ErrorRecord& e : b.app.errors()) EXPECT_NE(e.caption, "Application Error") << e.text;
}

}  // namespace
