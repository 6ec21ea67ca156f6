/*
 * Holds one fixed table of key names and one of mouse button names, and answers from them which
 * names exist and whether a given name is among them. The listing methods hand out views straight
 * onto the tables and the checks search those same tables, so a listed name also passes its check.
 * The tables are compile-time constants, so no set-up call is needed and a view stays valid for
 * the whole run.
 */
#include "engine/input/KeyNames.hpp"

#include <algorithm>
#include <array>

namespace engine {
namespace {

using namespace std::string_view_literals;

// Names match whole and by case: "A" is found, "a" is not, and "1" is a different entry from
// "Keypad 1".
constexpr std::array kKeys{
    "A"sv,          "B"sv,        "C"sv,         "D"sv,          "E"sv,           "F"sv,
    "G"sv,          "H"sv,        "I"sv,         "J"sv,          "K"sv,           "L"sv,
    "M"sv,          "N"sv,        "O"sv,         "P"sv,          "Q"sv,           "R"sv,
    "S"sv,          "T"sv,        "U"sv,         "V"sv,          "W"sv,           "X"sv,
    "Y"sv,          "Z"sv,        "0"sv,         "1"sv,          "2"sv,           "3"sv,
    "4"sv,          "5"sv,        "6"sv,         "7"sv,          "8"sv,           "9"sv,
    "Return"sv,     "Escape"sv,   "Backspace"sv, "Tab"sv,        "Space"sv,       "-"sv,
    "="sv,          "["sv,        "]"sv,         "\\"sv,         ";"sv,           "'"sv,
    "`"sv,          ","sv,        "."sv,         "/"sv,          "CapsLock"sv,    "F1"sv,
    "F2"sv,         "F3"sv,       "F4"sv,        "F5"sv,         "F6"sv,          "F7"sv,
    "F8"sv,         "F9"sv,       "F10"sv,       "F11"sv,        "F12"sv,         "PrintScreen"sv,
    "ScrollLock"sv, "Pause"sv,    "Insert"sv,    "Home"sv,       "PageUp"sv,      "Delete"sv,
    "End"sv,        "PageDown"sv, "Right"sv,     "Left"sv,       "Down"sv,        "Up"sv,
    "Numlock"sv,    "Keypad /"sv, "Keypad *"sv,  "Keypad -"sv,   "Keypad +"sv,    "Keypad Enter"sv,
    "Keypad 1"sv,   "Keypad 2"sv, "Keypad 3"sv,  "Keypad 4"sv,   "Keypad 5"sv,    "Keypad 6"sv,
    "Keypad 7"sv,   "Keypad 8"sv, "Keypad 9"sv,  "Keypad 0"sv,   "Keypad ."sv,    "Left Ctrl"sv,
    "Left Shift"sv, "Left Alt"sv, "Left GUI"sv,  "Right Ctrl"sv, "Right Shift"sv, "Right Alt"sv,
    "Right GUI"sv,  "Menu"sv};

// "Left" and "Right" are in the key table too, so both checks accept them and the caller must know
// from elsewhere which device is meant.
constexpr std::array kMouseButtons{"Left"sv, "Right"sv, "Middle"sv};

}  // namespace

std::span<const std::string_view> KeyNames::Keys() {
  return kKeys;
}

std::span<const std::string_view> KeyNames::MouseButtons() {
  return kMouseButtons;
}

bool KeyNames::IsKey(std::string_view name) {
  return std::find(kKeys.begin(), kKeys.end(), name) != kKeys.end();
}

bool KeyNames::IsMouseButton(std::string_view name) {
  return std::find(kMouseButtons.begin(), kMouseButtons.end(), name) != kMouseButtons.end();
}

}  // namespace engine
