#pragma once
// The coroutine types under their C++20 names. Older libc++ (the one the web build's compiler ships) has
// them only in <experimental/coroutine>; its compiler looks them up there, so they are named into std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
