#pragma once
// C++20 coroutines, also with a standard library that still ships them as experimental (the
// browser build's libc++): the names the game uses are then brought into std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
