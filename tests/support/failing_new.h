// An operator new that a test can make fail: armed, it fails the n-th allocation from then on
// (a throwing new throws std::bad_alloc, a nothrow new returns null) and then works again, so
// that a test can walk every allocation of an operation in turn. Only the test programs that
// run out of memory on purpose link it; disarmed, it is malloc and free.
#pragma once

class FailingNew {
  public:
    // `failAt` 1 fails the next allocation.
    explicit FailingNew(long failAt);
    ~FailingNew();
    FailingNew(const FailingNew&) = delete;
    FailingNew& operator=(const FailingNew&) = delete;

    // Whether the planned allocation was reached (and failed).
    bool failed() const;
};
