#pragma once

/// Lets one RAW decode run at a time: every RAW decode goes through one
/// intermediate file. A thread holds it from just before a RAW decode (or a
/// thumbnail creation) until just after, never twice, and never while waiting
/// for the main thread.
void lockRawMutex();
void unlockRawMutex();
/// Forgets the mutex at termination; the next lock makes a new one. Only
/// while nobody holds it.
void destroyRawMutex();

/// Holds the RAW mutex for its scope.
class RawMutexLock {
public:
    RawMutexLock() { lockRawMutex(); }
    ~RawMutexLock() { unlockRawMutex(); }
    RawMutexLock(const RawMutexLock&) = delete;
    RawMutexLock& operator=(const RawMutexLock&) = delete;
};
