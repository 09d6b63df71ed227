#pragma once
// What the report tests share: a fresh database with the company globals of
// the text headers set (and put back afterwards), settings files written as
// the program stores them, sale and expense rows, and the texts a preview
// window was given.
#include "closing/SlipFixture.h"
#include "reportkit/engine/Report.h"
#include "shell/Globals.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace reporttest {

using slips::Crlf;

// The text items of each detail band on the layout's first page, joined by
// "|"; the text items of its summary band go to *summary.
inline QStringList FirstPageDetails(const report::Layout &layout, QStringList *summary) {
    QStringList details;
    for (const report::PlacedBand &band : layout.pages[0].bands) {
        QStringList texts;
        for (const report::Placed &p : band.items)
            if (p.kind == report::Item::Kind::Text)
                texts << p.text;
        if (band.kind == report::BandKind::Detail)
            details << texts.join(u'|');
        if (band.kind == report::BandKind::Summary)
            *summary = texts;
    }
    return details;
}

class ReportTest : public ::testing::Test {
protected:
    ReportTest() : company_{CompanyName, CompanyAddress, CompanyCity, CompanyState} {
        CompanyName = QStringLiteral("CANTINA BOA MESA");
        CompanyAddress = QStringLiteral("RUA DAS FLORES 120");
        CompanyCity = QStringLiteral("CAMPINAS");
        CompanyState = QStringLiteral("SP");
    }
    ~ReportTest() override {
        CompanyName = company_[0];
        CompanyAddress = company_[1];
        CompanyCity = company_[2];
        CompanyState = company_[3];
    }

    // The header block every text report starts with after its title and rule.
    static QStringList CompanyLines() {
        return {QStringLiteral("CANTINA BOA MESA"), QStringLiteral("RUA DAS FLORES 120"),
                QStringLiteral("CAMPINAS Estado.:SP")};
    }

    // setup.INI with the given lines (index -> text), the others empty.
    void Setup(const std::map<int, QString> &lines) {
        QStringList setup(20);
        for (const auto &[k, v] : lines)
            setup[k] = v;
        db.root().writeBytes("rizav/setup.INI", Crlf(setup));
    }
    // portas.INI whose line 1 is the port file.
    QString PortFile() {
        const QString port = out.filePath("relatorio.prn");
        db.root().writeBytes("rizav/portas.INI", Crlf({out.filePath("lpt0"), port}));
        return port;
    }

    // A sale row of the stock ledger.
    void Sale(int caixa, const QDate &data, const QString &codigo, double saida, double valor, int vendedor,
              int nfiscal = 100) {
        db.exec("insert into estfic (codigo, data, saida, valor, vendedor, nfiscal, caixa) values (?, ?, ?, ?, ?, ?, ?)",
                {codigo, data, saida, valor, vendedor, nfiscal, caixa});
    }
    void Expense(int caixa, const QDate &data, const QString &historico, double valor, const QVariant &ccusto) {
        db.exec("insert into desploja (data, caixa, historico, valor, ccusto, terminal) values (?, ?, ?, ?, ?, 1)",
                {data, caixa, historico, valor, ccusto});
    }
    void CostCentre(int codigo, const QString &nome) {
        db.exec("insert into centrocusto (id, codigo, nome) values (gen_id(centrocusto, 1), ?, ?)", {codigo, nome});
    }

    // Arranges that the next text preview is read and closed; its lines go to *lines.
    static std::shared_ptr<support::Expectation> ReadPreview(QStringList *lines) {
        return support::WhenShown<TFormVisao>([lines](TFormVisao *v) {
            *lines = v->Lines();
            v->close();
        });
    }

    TestDatabase db;
    support::SavedGlobals globals;
    QTemporaryDir out;

private:
    QStringList company_;
};

} // namespace reporttest
