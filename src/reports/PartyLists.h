#pragma once
// The party lists of the back office, each one page report over one table:
//
// - the customer and supplier lists ("Listagem Clientes", "Listagem
//   Fornecedor"): every party by name, three lines each (code, name,
//   address; city, state, postal code, tax numbers; phone and fax);
// - the birthday and wedding list: the customers whose birthday (NASC) or
//   wedding anniversary (CASAMENTO) falls in a period, in the order the
//   days come in the period;
// - the operator log: the last 50 entries of HISTORICO, or all of them,
//   newest first.
//
// Every read runs in a read-only transaction; the reports are A4 portrait
// with 10 mm margins.
#include "platform/FbClient.h"
#include "reportkit/engine/Columns.h"
#include "reportkit/engine/Report.h"

#include <QDate>
#include <QString>
#include <vector>

namespace reports {

// ---- customers and suppliers -------------------------------------------------

enum class PartyKind { Customers, Suppliers };

struct PartyLine {
    QString codigo;   // six digits; empty when the row has no code
    QString nome, endereco, cidade, estado, cep, cnpj, estadual, fone, fax;
};

// Every customer (CLIENTES) or supplier (FORNECEDOR), by name.
std::vector<PartyLine> PartyLines(fb::Attachment &att, PartyKind kind);

// "Listegem de Clientes" / "Listegem de Fornecedores": the title, "EMPRESA"
// with the company's name and "DATA" with the printing date and time; a
// three-line column header and three lines per party.
report::Form<PartyLine> PartyListPages(const report::Company &company, PartyKind kind);

// ---- birthdays and weddings ----------------------------------------------------

enum class Celebration { Birthday, Wedding };

struct CelebrationLine {
    QString codigo;      // six digits
    QString nome;        // the first 25 characters of the name
    QString fone;        // the first 15 characters of the phone
    QString diaMes;      // "Dia:15 Mes: 03"
    QDate quando;        // the day the anniversary falls on in the period
};

// The day in from..to on which the anniversary of `date` falls; invalid
// when it falls on none, or when `date` or the period is no date. A period
// whose last day comes before its first one (20/12 to 10/01 typed with one
// year) runs over New Year to that day of the following year. In a year
// without 29 February an anniversary on that day falls on the 28th.
QDate AnniversaryInPeriod(const QDate &date, const QDate &from, const QDate &to);

// "Dia:" + the day "00" + " Mes: " + the month "00".
QString DayMonthText(const QDate &date);

// The customers whose birthday (NASC) or wedding (CASAMENTO) falls in the
// period, in the order the days come in it, then by name. A customer
// without the date is never listed.
std::vector<CelebrationLine> CelebrationLines(fb::Attachment &att, Celebration which, const QDate &from,
                                              const QDate &to);

// "Periodo de dd/mm/yy a dd/mm/yy".
QString CelebrationPeriodText(const QDate &from, const QDate &to);

// "Listagem Aniversariantes no Periodo" / "Listagem Casamentos no Periodo":
// the company block, "DATA" and the period line; the columns "CODIGO",
// "NOME DO CLIENTE", "TELEFONE" and "ANIVERSARIO" / "CASAMENTO".
report::Form<CelebrationLine> CelebrationPages(const report::Company &company, Celebration which, const QDate &from,
                                               const QDate &to);

// ---- operator log ----------------------------------------------------------------

struct LogEntry {
    int id = 0;
    QString hora;       // the date and time as written ("dd/mm/yy hh:mm:ss")
    QString operador;
    QString acao;
};

// How many entries the summary holds.
constexpr int kLogSummaryEntries = 50;

// The newest entries first: the last kLogSummaryEntries when `summary`, else all.
std::vector<LogEntry> LogEntries(fb::Attachment &att, bool summary);

// "RELATÓRIO DE LOGS": the company block, "DATA", the columns "DATA",
// "HORA", "OPERADOR", "ACÃO"; the entry's time text is split at its first
// blank, the date under "DATA" and the time under "HORA" (a text without a
// blank stands whole under "DATA").
report::Form<LogEntry> LogPages(const report::Company &company);

} // namespace reports
