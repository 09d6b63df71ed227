/*
 * Shows the user why a guarded operation stopped: the stored exception is rethrown so the catch
 * clauses sort it by type, refusals and money overflows getting warnings, database failures the
 * database message, and anything else an error naming the operation.
 */
#include "shell/Guarded.h"

#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Actions.h"
#include "shell/Messages.h"
#include "shell/Refusal.h"

#include <QWidget>

namespace msg {

namespace {

// Builds the error text: names the operation by `what`, else by the title of the parent's window,
// else by a general sentence with the trimmed reason after a blank line.
QString FailureText(QWidget *parent, QString what, const QString &reason) {
    if (what.trimmed().isEmpty() && parent)
        what = parent->window()->windowTitle();
    if (what.trimmed().isEmpty()) {
        QString text = QStringLiteral("Não foi possível concluir a operação.");
        if (!reason.trimmed().isEmpty())
            text += QStringLiteral("\n\n") + reason.trimmed();
        return text;
    }
    return ActionFailureText(what, reason);
}

} // namespace

void ShowFailure(QWidget *parent, const QString &what, const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Refusal &r) {
        Warn(r.message());
        if (parent && !r.field().isEmpty()) {
            // The refusal may name the parent itself or a control inside it; a missing or disabled
            // control leaves the focus where it was.
            QWidget *field = parent->objectName() == r.field() ? parent
                                                                : parent->findChild<QWidget *>(r.field());
            if (field && field->isEnabled())
                field->setFocus();
        }
    } catch (const MoneyOverflow &e) {
        Warn(e.userMessage());
    } catch (const fb::Error &e) {
        DatabaseError(e.userMessage());
    } catch (const std::exception &e) {
        Error(FailureText(parent, what, QString::fromUtf8(e.what())));
    } catch (...) {
        Error(FailureText(parent, what, QStringLiteral("Erro desconhecido.")));
    }
}

void ShowWriteFailure(QWidget *parent, const QString &failed, const std::exception_ptr &failure,
                      const QString &separator) {
    try {
        std::rethrow_exception(failure);
    } catch (const fb::Error &e) {
        // A commit whose outcome is unknown may have written: the window's
        // "was not written" would mislead a user into doing it twice.
        DatabaseError(e.mayHaveWritten() ? e.userMessage() : failed + separator + e.userMessage());
    } catch (const Refusal &) {
        // Refusals and overflows are shown as ShowFailure shows them, so a write stopped by one
        // reads the same as any other operation.
        ShowFailure(parent, failed, std::current_exception());
    } catch (const MoneyOverflow &) {
        ShowFailure(parent, failed, std::current_exception());
    } catch (const std::exception &e) {
        // Other errors are told under `failed` itself, never under a window title.
        Error(failed + QStringLiteral("\n\n") + QString::fromUtf8(e.what()).trimmed());
    } catch (...) {
        Error(failed + QStringLiteral("\n\nErro desconhecido."));
    }
}

} // namespace msg
