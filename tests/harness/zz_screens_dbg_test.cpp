/*
 * Prints, without asserting anything, which control lies at the centre of Image9 after the clicks
 * on start2 and mod1b, then rests the pointer there for twelve advance(50) steps to follow the
 * tooltip and the hovered control.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "tests/harness/harness.h"
TEST(Dbg, X) {
  Harness h; h.skipIntro();
  h.moveOnto("start1"); h.clickOn("start2"); h.clickOn("mod1b");
  auto r = h.control("Image9").windowRect();
  printf("Image9 %d %d %d %d shown %d\n", r.x, r.y, r.w, r.h, h.shown("Image9"));
  int x = r.x + r.w/2, y = r.y + r.h/2;
  auto* c = h.app().ui().controlAt(x, y);
  printf("at %d,%d: %s\n", x, y, c ? c->name().c_str() : "null");
  h.move(x, y);
  printf("hovered %s\n", h.app().ui().hovered() ? h.app().ui().hovered()->name().c_str() : "null");
  for (int i = 0; i < 12; ++i) { h.advance(50); printf("%d vis %d '%s' hovered %s\n", i, h.app().ui().tooltip().visible, h.app().ui().tooltip().text.c_str(), h.app().ui().hovered() ? h.app().ui().hovered()->name().c_str() : "null"); }
}
