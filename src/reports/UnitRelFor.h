#pragma once
// "Relacao de Fornecedor": the list of every supplier by name, previewed;
// the window closes once the report is out.
#include "reports/UnitRelCli.h"

class TFormRelFor : public reports::PartyListFrame {
    Q_OBJECT
public:
    explicit TFormRelFor(QWidget *parent = nullptr);
};
