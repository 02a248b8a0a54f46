// The start-up lock that serialises program starts of one user ("SingleInstanceProgramHMutex").
#pragma once

#include <QString>

// Per-user runtime directory: $XDG_RUNTIME_DIR, else a private folder under /tmp.
QString RuntimeDir();

// An exclusive advisory lock on a per-user file; released by Release() or the destructor
// (and by the system when the process ends).
class TStartupLock {
public:
    TStartupLock() = default;
    ~TStartupLock();
    TStartupLock(const TStartupLock&) = delete;
    TStartupLock& operator=(const TStartupLock&) = delete;

    // Waits at most timeoutMs for the lock; false when the time ran out or the file cannot be used.
    bool Acquire(int timeoutMs);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
