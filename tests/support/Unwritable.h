#pragma once
// Files and folders the program may not write, whoever runs the tests. The
// permission bits are taken away (a file 0444, a folder 0555) and, while the
// object lives, the thread that made it is held to them: a test run by root
// (as the continuous integration runs) would otherwise write through any
// bits. Root's power to pass over the bits (CAP_DAC_OVERRIDE) is set aside
// for this thread only, so the database engine's own threads keep theirs;
// for any other user that power was never there. The thread's asking whether
// it may write (access(), as QFileInfo::isWritable and QSaveFile ask) is held
// to the same: root's access() otherwise answers with every power it may
// take back. Everything is given back when the object goes.
//
//     support::Unwritable readOnly({root.path() + "/rizav/Senha.INI"});
#include <QFile>
#include <QString>
#include <QStringList>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace support {

class Unwritable {
public:
    // Each path loses its write bits: a file becomes 0444, a folder 0555.
    explicit Unwritable(const QStringList &paths) {
        for (const QString &path : paths) {
            const QFile::Permissions before = QFile::permissions(path);
            kept_.emplace_back(path, before);
            QFile::setPermissions(path, before & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup |
                                                   QFile::WriteOther));
        }
        hadCaps_ = syscall(SYS_capget, &header_, saved_) == 0;
        if (hadCaps_) {
            __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
            held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            syscall(SYS_capset, &header_, held);
        }
        // access() answers for the thread's powers as they are now. Setting
        // this bit needs a power root has; any other user has nothing here
        // to set aside.
        securebits_ = prctl(PR_GET_SECUREBITS);
        fixupOff_ = securebits_ >= 0 && !(securebits_ & SECBIT_NO_SETUID_FIXUP) &&
                    prctl(PR_SET_SECUREBITS, securebits_ | SECBIT_NO_SETUID_FIXUP) == 0;
    }
    ~Unwritable() {
        if (fixupOff_)
            prctl(PR_SET_SECUREBITS, securebits_);
        if (hadCaps_)
            syscall(SYS_capset, &header_, saved_);
        for (const auto &[path, permissions] : kept_)
            QFile::setPermissions(path, permissions);
    }
    Unwritable(const Unwritable &) = delete;
    Unwritable &operator=(const Unwritable &) = delete;

private:
    std::vector<std::pair<QString, QFile::Permissions>> kept_;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool hadCaps_ = false;
    int securebits_ = -1;
    bool fixupOff_ = false;
};

} // namespace support
