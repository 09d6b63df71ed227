#pragma once
// The program's one way of telling the user something or asking a yes/no
// question. Every window goes through these calls (they show TFormMensagem,
// which tests answer through tests/support's dialog driver); none builds a
// message box of its own or spells the standard titles again.
#include <QString>

class QWidget;

namespace msg {

// The standard titles.
extern const QString kAtencao;       // "ATENÇÃO"
extern const QString kErro;          // "ERRO"
extern const QString kBancoDeDados;  // "Banco de Dados"

// The text under the title with one "Ok" button.
void Warn(const QString &text, const QString &title = kAtencao);
// The text under the title with "Sim" and "Não"; true only for "Sim"
// (closing the window without a button answers "Não").
bool Ask(const QString &text, const QString &title = kAtencao);
// An error that stopped an operation, under "ERRO".
void Error(const QString &text);
// A database failure, under "Banco de Dados".
void DatabaseError(const QString &text);

// The desktop's own message box with its icon and one "OK" button, for the
// few windows whose notices are the system's rather than the program's
// (network set-up, scale set-up, the data module's last resort).
enum class Icon { Information, Warning, Critical };
void Box(Icon icon, const QString &title, const QString &text, QWidget *parent = nullptr);

} // namespace msg
