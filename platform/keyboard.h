// Keyboard: Windows virtual-key codes, the polled key state and the game's
// key assignments (each input state is on while any of its keys is held).
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace platform {

namespace vk {
constexpr int Back = 8, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19, Escape = 27,
              Space = 32, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46, F1 = 112, F2 = 113;
constexpr int Numpad0 = 96;  // 96..105 are the number pad's digits
}  // namespace vk

enum class InputState { Up = 0, Down = 1, Left = 2, Right = 3, Button1 = 4 };  // buttons 1..32 follow

class KeyboardState {
public:
    // 36 states, three key codes each (0 = none).
    void setAssigns(const std::vector<std::array<int, 3>>& assigns) { assigns_ = assigns; }
    // Fed by the event loop (real or injected key events).
    void keyDown(int vkCode) { held_.insert(vkCode); }
    void keyUp(int vkCode) { held_.erase(vkCode); }
    void releaseAll() { held_.clear(); snapshot_.clear(); }
    // Reads the keys held at this moment into the states.
    void update() { snapshot_ = held_; }
    bool state(InputState s) const { return state(int(s)); }
    bool state(int index) const {
        if (index < 0 || index >= int(assigns_.size())) return false;
        for (int code : assigns_[std::size_t(index)])
            if (code != 0 && snapshot_.count(code)) return true;
        return false;
    }
    bool held(int vkCode) const { return held_.count(vkCode) != 0; }
private:
    std::vector<std::array<int, 3>> assigns_;
    std::set<int> held_, snapshot_;
};

}  // namespace platform
