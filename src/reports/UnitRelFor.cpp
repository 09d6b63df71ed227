/*
 * The supplier list: PartyListFrame with the supplier kind and its own captions, nothing more.
 */
#include "reports/UnitRelFor.h"

TFormRelFor::TFormRelFor(QWidget *parent)
    : PartyListFrame(parent, reports::PartyKind::Suppliers, "FormRelFor", QStringLiteral("Relacao de Fornecedor"),
                     QStringLiteral("Listagem de fornecedor"),
                     QStringLiteral("Todos os fornecedores em ordem de nome")) {}
