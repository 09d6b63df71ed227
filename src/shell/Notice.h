#pragma once
// A short notice that something was done ("Arquivo salvo.", "Enviado para a
// impressora.", "Venda 12 faturada."): shown for a few seconds at the foot of
// the active window (or of `near`'s window), it takes no focus and waits for
// no key. Its window is a QLabel named "NotaBreve".
//
//     msg::Note(QStringLiteral("Arquivo salvo."), this);
#include <QString>

class QWidget;

namespace msg {

void Note(const QString &text, QWidget *near = nullptr);

} // namespace msg
