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
    // True when the lock was not taken because another copy holds it; false
    // when it was taken or when the lock file could not be written at all.
    bool HeldByAnotherCopy() const { return heldElsewhere_; }
    // When the lock file could not be written (a read-only data folder, a full
    // disk): what is wrong, in Portuguese; empty otherwise.
    const QString &WriteProblem() const { return writeProblem_; }
    // The lock file used for the name.
    static QString LockPath(const QString &name);
    // What an errno of a failed write means to the user ("o disco está cheio").
    static QString WriteErrorText(int error);

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
    bool heldElsewhere_ = false;
    QString writeProblem_;
};
