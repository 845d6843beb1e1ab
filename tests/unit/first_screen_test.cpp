#include "shell/first_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/form.h"
#include "tests/child_bound.h"

// The pictures the window shows first are decoded ahead, once each; those of
// hidden components, or inside hidden panels, wait for their first paint.
TEST(FirstScreen, DecodesThePicturesShownAtStartOnce) {
    FirstScreen first(formDescription());
    const auto skin = first.take("pictures/CoolForm1.bmp");
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->decoded());
    EXPECT_EQ(skin->width(), 619);
    EXPECT_EQ(first.take("pictures/CoolForm1.bmp"), nullptr) << "handed out twice";
    EXPECT_NE(first.take("pictures/Image8.jpg"), nullptr);     // the menu, under the intro
    EXPECT_EQ(first.take("pictures/Image1.jpg"), nullptr);     // hidden
    EXPECT_EQ(first.take("pictures/mod1a.jpg"), nullptr);      // inside the hidden mode choice
}

// Parents that run in a ring are the build's to report; the walk up them ends.
bool ringEnds() {
    FirstScreen first("a TImage b 0 0 13 13 shown picture=Image7.jpg\nb TImage a 0 0 13 13 shown\n");
    return first.take("pictures/Image7.jpg") == nullptr;
}

TEST(FirstScreen, ParentsInARingEnd) { EXPECT_ENDS_WITHIN(10, ringEnds()); }
