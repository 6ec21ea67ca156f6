#pragma once

// Checks for programmer errors: a call that breaks a promise of the code (a handle dereferenced
// while empty, a handler that is not a member of its subscriber, ...). Bad content, stored data,
// network answers and user text are not programmer errors: they get an error line and the code goes
// on. A check says how to fix the call:
//
//   ENGINE_ASSERT(target != nullptr, "test the handle (if (ref)) before using its target");
//
// On in debug builds, and so in the tests: a failed check writes one error line with the place, the
// condition and the fix, then stops the program. Release builds compile checks out without
// evaluating them.
#ifdef NDEBUG
#define ENGINE_ASSERT(condition, howToFix) static_cast<void>(sizeof(!(condition)))
#else
#define ENGINE_ASSERT(condition, howToFix) \
  ((condition) ? static_cast<void>(0)      \
               : ::engine::detail::FailAssertion(#condition, howToFix, __FILE__, __LINE__))
#endif

namespace engine {
// Whether ENGINE_ASSERT checks anything in this build: a test that needs a check to fire (a death
// test) is skipped where it would not.
#ifdef NDEBUG
inline constexpr bool kAssertionsOn = false;
#else
inline constexpr bool kAssertionsOn = true;
#endif
}  // namespace engine

namespace engine::detail {
[[noreturn]] void FailAssertion(const char* condition, const char* howToFix, const char* file, int line);
}  // namespace engine::detail
