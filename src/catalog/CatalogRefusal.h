#pragma once
// An operation of a catalog register that must not go on; nothing was
// written. message() is the Portuguese text the window shows as it is.
#include "shell/Refusal.h"

#include <QString>
#include <stdexcept>
#include <utility>

namespace catalog {

class Refused : public Refusal {
public:
    enum class Reason {
        NotFound,       // the code names no row
        Reserved,       // a row the system keeps (payment form 01, cash)
        HasHistory,     // rows of sales, payments, expenses or stock name it
        InUse,          // products or complements still belong to it
        NoFreeCode,     // every code of the range is taken
        Gone,           // deleted at another workstation since it was read
        Busy,           // another workstation holds a row it must change
    };
    // `field`: the window's control at fault, when one is (see Refusal).
    Refused(Reason reason, const QString &message, QString field = {})
        : Refusal(message, std::move(field)), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

} // namespace catalog
