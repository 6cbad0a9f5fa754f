/*
 * Replaces the global operator new and delete with malloc and free behind one countdown that all
 * threads share. Constructing a FailingNew sets the countdown, and each allocation lowers it until
 * the one that finds it at 1 fails. Destroying the object disarms it.
 */
#include "support/failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> countdown{0}; // 0: disarmed
std::atomic<bool> reached{false};

// True when this allocation is the one planned to fail.
bool failsNow() {
    long left = countdown.load();
    // With failAt 3 the allocations see 3, 2 and 1, and the third fails. A failed exchange reloads
    // left, so no two threads claim the same count.
    while (left > 0) {
        if (countdown.compare_exchange_weak(left, left - 1))
            break;
    }
    if (left != 1)
        return false;
    reached = true;
    return true;
}

void* allocate(std::size_t size) noexcept {
    if (failsNow())
        return nullptr;
    // malloc(0) may return null, which operator new would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

FailingNew::FailingNew(long failAt) {
    reached = false;
    countdown = failAt;
}

FailingNew::~FailingNew() {
    countdown = 0;
}

bool FailingNew::failed() const {
    return reached;
}

void* operator new(std::size_t size) {
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    if (void* block = allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
