#pragma once
// The operator log report ("RELATÓRIO DE LOGS"): who entered and left the
// program and what was authorised, newest first. Its command lets only a
// master user through the supervisor prompt.
//
//     TFormHistQui log(parent);     // asks "Imprimir Relatório de LOGs resumido "
//     log.Preview();                // the last 50 entries (Sim) or all (Não)
#include "reports/PartyLists.h"

#include <QObject>
#include <QPointer>

class QWidget;

class TFormHistQui : public QObject {
    Q_OBJECT
public:
    // Asks whether the summary (the last 50 entries) is wanted.
    explicit TFormHistQui(QWidget *parent);

    bool Summary() const { return summary_; }
    // Reads the entries and shows the report in the preview (modal).
    // Database errors reach the caller.
    void Preview();

private:
    QPointer<QWidget> parent_;
    bool summary_ = true;
};

namespace reports {

// The "Histórico de Login/Logoff" command after its guard: the question,
// then the preview.
void OperatorLogCommand(QWidget *parent);

} // namespace reports
