// The standard coroutine names, also where the library still has them only as experimental.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 (the web toolchain's) has the same machinery under std::experimental, and clang looks
// for it in std first: bringing the names into std gives one spelling for both libraries.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
