#pragma once
// Guards that undo a step when the scope that took it ends, however it ends. A failure between a
// lock and its release (a damaged page met half-way, a write error) then never leaves the lock
// behind for other programs to wait on until the handle closes.
#include <utility>

#include "dbf/PagedFile.h"

// Runs `f` at the end of the scope, unless Dismiss() was called first. REQUIRES: `f` does not
// throw (it runs while a failure may be unwinding the scope).
template <class F>
class TScopeGuard {
public:
    explicit TScopeGuard(F f) : f_(std::move(f)) {}
    ~TScopeGuard() {
        if (active_) f_();
    }
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;

    void Dismiss() { active_ = false; }

private:
    F f_;
    bool active_ = true;
};

// The lock of one page (or record) of a paged file, held by the caller when the guard is made,
// released by Unlock() or at the end of the scope.
class TPageLock {
public:
    TPageLock(TPagedFile& file, int page) : file_(&file), page_(page) {}
    ~TPageLock() { Unlock(); }
    TPageLock(const TPageLock&) = delete;
    TPageLock& operator=(const TPageLock&) = delete;

    void Unlock() {
        if (file_) file_->UnlockPage(page_);
        file_ = nullptr;
    }

private:
    TPagedFile* file_;  // nullptr once released
    int page_;
};
