/*
 * Thin wrappers over the program's message window and Qt's message box. Warn and Ask pass the
 * title, text and a mode string to AskUser; Error reuses Warn under kErro; DatabaseError hands off
 * to ShowDatabaseError; and Box shows a QMessageBox modally.
 */
#include "shell/Messages.h"

#include "shell/EntrySelection.h"
#include "shell/UnitMensagem.h"

#include <QMessageBox>

namespace msg {

const QString kAtencao = QStringLiteral("ATENÇÃO");
const QString kErro = QStringLiteral("ERRO");
const QString kBancoDeDados = QStringLiteral("Banco de Dados");

void Warn(const QString &text, const QString &title) { AskUser(title, text, QStringLiteral("1")); }

bool Ask(const QString &text, const QString &title) {
    // True only when AskUser returns exactly "S".
    return AskUser(title, text, QStringLiteral("2")) == QLatin1String("S");
}

void Error(const QString &text) { Warn(text, kErro); }

void DatabaseError(const QString &text) { ShowDatabaseError(text); }

void Box(Icon icon, const QString &title, const QString &text, QWidget *parent) {
    // Any icon other than Information or Warning maps to Critical.
    const QMessageBox::Icon shown = icon == Icon::Information ? QMessageBox::Information
                                    : icon == Icon::Warning   ? QMessageBox::Warning
                                                              : QMessageBox::Critical;
    QMessageBox box(shown, title, text, QMessageBox::Ok, parent);
    // Called before exec, which blocks until the box closes. The box lives on the stack and goes
    // with the call.
    MessageComesUp();
    box.exec();
}

} // namespace msg
