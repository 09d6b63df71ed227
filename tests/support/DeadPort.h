#pragma once
// A printer port that takes nothing: a FIFO whose reader never reads and
// whose buffer is already full, so that a ticket written to it waits the
// whole of the program's own bound and is given up on; or, once the test
// has it take what it holds (Take, from anywhere: a hook the send calls as
// it waits), takes the ticket waiting to go in.
//
//     DeadPort port;
//     ASSERT_TRUE(port.ready());
//     rawport::WriteAll(port.path(), bytes, &why);   // fails after its bound
#include <QString>
#include <QTemporaryDir>

class DeadPort {
public:
    DeadPort();
    ~DeadPort();
    DeadPort(const DeadPort &) = delete;
    DeadPort &operator=(const DeadPort &) = delete;

    bool ready() const { return reader_ >= 0 && filler_ >= 0; }
    QString path() const { return path_; }
    // Everything the port holds now, taken out of it (what it was filled
    // with included): room for a ticket waiting to be written.
    QByteArray Take();

private:
    QTemporaryDir dir_;
    QString path_;
    int reader_ = -1;
    int filler_ = -1;
};
