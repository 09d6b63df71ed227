#pragma once
// The message of the refusal an operation throws, for tables of refusals:
//
//     EXPECT_EQ(support::Refused([&] { SaveCode(db.conn(), "1a"); }), "Código inválido.");
//
// Empty when the operation ends normally; any other exception goes on.
#include "shell/Refusal.h"

#include <QString>

namespace support {

template <class F> QString Refused(F &&operation) {
    try {
        operation();
    } catch (const Refusal &r) {
        return r.message();
    }
    return {};
}

} // namespace support
