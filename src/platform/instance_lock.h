// The start-up lock that serialises program starts of one user ("SingleInstanceProgramHMutex").
#pragma once

#include <QString>

// Per-user runtime directory: $XDG_RUNTIME_DIR when it is a folder of this user that nobody
// else may enter (mode 0700); else "<temp>/quillory-<uid>", made private; when that is someone
// else's, the user's own "<temp>/quillory-<uid>-XXXXXX" (made with mkdtemp on first need).
// `why`, when given, receives what was passed over and why (empty when nothing was); the result
// is empty only when no private folder could be had.
QString RuntimeDir(QString* why = nullptr);

// An exclusive advisory lock on a per-user file; released by Release() or the destructor
// (and by the system when the process ends).
class TStartupLock {
public:
    TStartupLock() = default;
    ~TStartupLock();
    TStartupLock(const TStartupLock&) = delete;
    TStartupLock& operator=(const TStartupLock&) = delete;

    enum TResult { Acquired, TimedOut, NoFolder };
    // Waits at most timeoutMs for the lock. NoFolder: no private runtime folder or lock file
    // could be had; `why`, when given, receives the reasons (also of folders passed over).
    TResult Acquire(int timeoutMs, QString* why = nullptr);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
