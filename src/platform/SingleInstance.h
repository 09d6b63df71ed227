#pragma once
// One running copy of the program per workstation: a named lock held for the
// whole run. The lock is a file in the data root, so copies that share the
// data root exclude each other; a lock left by a copy that died is taken over.
#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    // Tries to take the lock of that name at once, without waiting.
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this object holds the lock (no other copy was running).
    bool Acquired() const { return acquired_; }
    // The lock file used for the name.
    static QString LockPath(const QString &name);

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};
