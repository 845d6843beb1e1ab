// A check that must end by itself. It runs in a child process that an alarm
// stops after `seconds`, so code that blocks or loops for good fails the
// test instead of stalling the run. The check's truth is the child's exit
// code; what it prints to stderr shows in the failure.
#pragma once
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#define EXPECT_ENDS_WITHIN(seconds, check)                      \
    do {                                                        \
        GTEST_FLAG_SET(death_test_style, "threadsafe");         \
        EXPECT_EXIT(                                            \
            {                                                   \
                alarm(seconds);                                 \
                std::exit((check) ? 0 : 1);                     \
            },                                                  \
            ::testing::ExitedWithCode(0), "");                  \
    } while (0)
