// Counts every heap allocation of the program: include this in exactly one file of a benchmark
// program, and read allocationCount() before and after the work.
//
// The program defines malloc and the other C allocation functions over glibc's own (the
// __libc_ family). A program's definitions come before a shared library's, so every allocation
// is counted, whoever makes it: operator new (libstdc++'s calls malloc), Box2D's b2Alloc, SQLite,
// the C library itself. Freeing needs no counting and stays glibc's. Where the libraries bind
// their own calls to malloc inside themselves (a static, LTO or -Bsymbolic build), they escape
// the count; the level benchmark checks at its start that it sees operator new and b2Alloc.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace bench {

inline std::atomic<std::uint64_t>& allocationCounter() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

inline std::uint64_t allocationCount() {
    return allocationCounter().load(std::memory_order_relaxed);
}

inline void countAllocation() {
    allocationCounter().fetch_add(1, std::memory_order_relaxed);
}

}  // namespace bench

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
