#pragma once
// The data reset ("Inicializa Arquivos"): empties chosen groups of tables.
// The groups are numbered 1 to 5 as the window's rows, from the top; each
// runs a fixed list of statements.
//
// The groups marked are emptied in ONE transaction: every statement of every
// marked group runs and is committed together, or, when any of them fails (a
// row locked on another workstation, a lost connection, a refused delete),
// the whole run is rolled back and no table is touched.
#include "platform/FbClient.h"
#include "shell/Refusal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace reset {

constexpr int kGroupCount = 5;
// The group's caption ("Arquivo de Produtos" ... "Controle de Caixa/Faturamento").
QString GroupCaption(int group);
// The group's statements, in the order they run.
QStringList GroupStatements(int group);

// A reset that did not happen; nothing was emptied.
// Its message is the whole text for the user: nothing emptied, the groups
// marked, and why.
class ResetFailed : public Refusal {
public:
    ResetFailed(int failedGroup, const QString &message);
    // The group whose statement failed.
    int failedGroup() const { return failedGroup_; }

private:
    int failedGroup_;
};

// Empties the groups given (run in that order; numbers out of 1..5 are
// skipped). Throws ResetFailed, with the transaction rolled back. With no
// group given nothing runs.
void RunDataReset(fb::Attachment &att, const QList<int> &groups);

// The text shown after a reset that went through: "|       Processo
// Concluindo       |" and the groups emptied, or that nothing was done when
// nothing was marked.
QString DoneMessage(const QList<int> &groups);

} // namespace reset
