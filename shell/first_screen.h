// The pictures the window shows first, decoded on a thread of their own
// while the display starts: starting the display is mostly waiting for the
// X server, and decoding them is most of the rest of the start. Pictures
// seen later are decoded when they are first painted.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/bitmap.h"

class FirstScreen {
public:
    explicit FirstScreen(const std::string& description);
    ~FirstScreen();
    FirstScreen(const FirstScreen&) = delete;
    FirstScreen& operator=(const FirstScreen&) = delete;

    // The picture of that embedded file ("pictures/..."), if it was decoded
    // here; null otherwise. Waits for the thread the first time.
    std::shared_ptr<platform::Bitmap> take(const std::string& file);

private:
    std::map<std::string, std::shared_ptr<platform::Bitmap>> decoded_;
    std::thread worker_;
};
