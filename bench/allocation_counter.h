// Counts every heap allocation of the program: include this in exactly one file of a benchmark
// or test program, and read allocationCount() before and after the work.
//
// The program defines malloc and the other C allocation functions over glibc's own (the
// __libc_ family). A program's definitions come before a shared library's, so every allocation
// is counted, whoever makes it: operator new (libstdc++'s calls malloc), Box2D's b2Alloc, SQLite,
// the C library itself. Freeing needs no counting and stays glibc's. Where the libraries bind
// their own calls to malloc inside themselves (a static, LTO or -Bsymbolic build), they escape
// the count: missedAllocator() tells.
//
// Under a sanitizer, whose runtime owns malloc and free, the count comes from the runtime's own
// hook on every allocation instead.
#pragma once

#include <box2d/b2_settings.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DUSTFRONT_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DUSTFRONT_SANITIZED_ALLOCATOR 1
#endif
#endif

#ifndef DUSTFRONT_SANITIZED_ALLOCATOR
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}
#else
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void* p,
                                                                          std::size_t size),
                                                         void (*onFree)(const volatile void* p));
#endif

namespace bench {

inline std::atomic<std::uint64_t>& allocationCounter() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

inline void countAllocation() {
    allocationCounter().fetch_add(1, std::memory_order_relaxed);
}

inline std::uint64_t allocationCount() {
#ifdef DUSTFRONT_SANITIZED_ALLOCATOR
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(
                                   [](const volatile void*, std::size_t) { countAllocation(); },
                                   [](const volatile void*) {}) != 0;
    (void)hooked;
#endif
    return allocationCounter().load(std::memory_order_relaxed);
}

// The way of allocating that the count misses, of those the game has: operator new, and Box2D's
// own allocator in its library; empty when it sees both.
inline std::string_view missedAllocator() {
    std::uint64_t before = allocationCount();
    auto made = std::make_unique<int>(1);
    // Keeps the compiler from leaving the allocation out.
    asm volatile("" : : "g"(made.get()) : "memory");
    if (allocationCount() == before) return "operator new";
    before = allocationCount();
    void* block = b2Alloc(64);
    b2Free(block);
    if (allocationCount() == before) return "Box2D's b2Alloc";
    return {};
}

}  // namespace bench

#ifndef DUSTFRONT_SANITIZED_ALLOCATOR

extern "C" {

void* malloc(std::size_t size) noexcept {
    bench::countAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    bench::countAllocation();
    return __libc_calloc(count, size);
}

// Growing or shrinking in place may not allocate, but it may move: counted either way, as the
// caller asked for memory. realloc(p, 0) frees.
void* realloc(void* p, std::size_t size) noexcept {
    if (size != 0 || !p) bench::countAllocation();
    return __libc_realloc(p, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    bench::countAllocation();
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    bench::countAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // A power of two and a multiple of the pointer's size, as posix_memalign asks.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    bench::countAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    bench::countAllocation();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
    bench::countAllocation();
    return __libc_pvalloc(size);
}

}  // extern "C"
#endif
