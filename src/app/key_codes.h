#pragma once
// The key codes the window's key handlers know (the virtual key numbers the
// form runtime hands them).
#include <cstdint>

namespace keys {

constexpr int16_t Backspace = 8;
constexpr int16_t Enter = 13;
constexpr int16_t Escape = 27;
constexpr int16_t Space = 32;
constexpr int16_t PageUp = 33;
constexpr int16_t PageDown = 34;
constexpr int16_t Up = 38;
constexpr int16_t Down = 40;

}  // namespace keys
