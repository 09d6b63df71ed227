#pragma once
// An operation of a catalog register that must not go on; nothing was
// written. message() is the Portuguese text the window shows as it is.
#include <QString>
#include <stdexcept>

namespace catalog {

class Refused : public std::runtime_error {
public:
    enum class Reason {
        NotFound,       // the code names no row
        Reserved,       // a row the system keeps (payment form 01, cash)
        HasHistory,     // rows of sales, payments, expenses or stock name it
        InUse,          // products or complements still belong to it
        NoFreeCode,     // every code of the range is taken
        Gone,           // deleted at another workstation since it was read
    };
    Refused(Reason reason, const QString &message)
        : std::runtime_error(message.toStdString()), reason_(reason), message_(message) {}
    Reason reason() const { return reason_; }
    const QString &message() const { return message_; }

private:
    Reason reason_;
    QString message_;
};

} // namespace catalog
