/*
 * Empties chosen groups of tables in one transaction and builds the texts shown for it. Group
 * numbers 1 to 5 index a static table of captions and statement lists, and any number outside that
 * range is filtered out before anything runs or is named. RunDataReset runs every statement of
 * every kept group on one shared transaction, sending the CabMesa delete through locks::OnHeader
 * and all others through att.execute. DoneMessage filters the list the same way, so the groups it
 * names are the ones that ran.
 */
#include "shell/DataReset.h"

#include "shell/HeaderLock.h"

namespace reset {

namespace {

const QString kDoneText = QStringLiteral("|       Processo Concluindo       |");

struct GroupDef {
    const char *caption;
    QStringList statements;
};

// The five groups, group 1 first. The statements keep their exact texts.
// Group 5 also empties what hangs on the open tabs it deletes: the items'
// complements, the kitchen monitor queue and the tabs' advance payments.
const QList<GroupDef> &Groups() {
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid; group n sits at index n - 1.
    static const QList<GroupDef> groups = {
        {"Arquivo de Produtos",
         {QStringLiteral("delete from produtos "), QStringLiteral("delete from estfic "),
          QStringLiteral("delete from TIPBAIXA "), QStringLiteral("delete from KitMaster "),
          QStringLiteral("delete from KITPROD ")}},
        {"Ficha de Movimento do estoque",
         {QStringLiteral("delete from estfic "), QStringLiteral("update produtos set estgeral = '0'"),
          QStringLiteral("delete from Servico ")}},
        {"Contas a Receber", {QStringLiteral("delete from RecFic"), QStringLiteral("delete from RecArq")}},
        {"Contas a Pagar", {QStringLiteral("delete from PagFic"), QStringLiteral("delete from PagArq")}},
        {"Controle de Caixa/Faturamento",
         {QStringLiteral("delete from DespLoja"), QStringLiteral("delete from Servico"),
          QStringLiteral("delete from Fatura"), QStringLiteral("delete from CabMesa"),
          QStringLiteral("delete from Mesa"), QStringLiteral("delete from AcompMesa"),
          QStringLiteral("delete from Cozinha2"), QStringLiteral("delete from Antecipado"),
          QStringLiteral("delete from Couver"), QStringLiteral("delete from Sangria"),
          QStringLiteral("update RecArq set caixa = '0',caixaBaixa = '0'"),
          QStringLiteral("update estfic set caixa = '0'"), QStringLiteral("delete from ContData"),
          QStringLiteral("delete from ContCaixa")}},
    };
    return groups;
}

// Every lookup checks this first, so Groups().at() is only reached with an index from 0 to 4.
bool ValidGroup(int group) { return group >= 1 && group <= kGroupCount; }

// Keeps the order and any duplicates: {3, 0, 3, 7} gives {3, 3}, so group 3 runs twice and is
// named twice.
QList<int> Valid(const QList<int> &groups) {
    QList<int> valid;
    for (int group : groups)
        if (ValidGroup(group))
            valid << group;
    return valid;
}

// For {1, 3} this gives "Arquivo de Produtos, Contas a Receber".
QString Captions(const QList<int> &groups) {
    QStringList names;
    for (int group : groups)
        names << GroupCaption(group);
    return names.join(QStringLiteral(", "));
}

} // namespace

QString GroupCaption(int group) {
    return ValidGroup(group) ? QString::fromLatin1(Groups().at(group - 1).caption) : QString();
}

QStringList GroupStatements(int group) {
    return ValidGroup(group) ? Groups().at(group - 1).statements : QStringList();
}

ResetFailed::ResetFailed(int failedGroup, const QString &message)
    : Refusal(message), failedGroup_(failedGroup) {}

void RunDataReset(fb::Attachment &att, const QList<int> &groups) {
    const QList<int> marked = Valid(groups);
    if (marked.isEmpty())
        return;
    // Set before the transaction opens, so a failure to open it is reported against the first
    // marked group.
    int running = marked.first();
    try {
        // Every statement of every group, including the header-locked delete, joins this one
        // transaction.
        fb::Transaction whole(att);
        for (int group : marked) {
            running = group;
            for (const QString &sql : GroupStatements(group)) {
                // The open tabs' headers are waited for as every header is.
                if (sql.startsWith(QLatin1String("delete from CabMesa"), Qt::CaseInsensitive))
                    locks::OnHeader(att, whole, sql, {});
                else
                    att.execute(sql, {}, &whole);
            }
        }
        whole.commit();
    } catch (const fb::Error &e) {
        // Callers must therefore catch fb::Error as well as ResetFailed.
        if (e.mayHaveWritten())
            throw;  // not a refusal: it may be done, and it says so
        // The transaction is gone with its guard: no table was touched.
        throw ResetFailed(running, QStringLiteral("Nenhum arquivo foi zerado.\n"
                                                  "Arquivos NÃO zerados (nada foi apagado neles): ") +
                                       Captions(marked) + QStringLiteral("\n\n") + GroupCaption(running) +
                                       QStringLiteral(": ") + e.userMessage());
    }
}

// {0, 9} has no valid group, so it gets the nothing-marked text instead of kDoneText.
QString DoneMessage(const QList<int> &groups) {
    const QList<int> marked = Valid(groups);
    if (marked.isEmpty())
        return QStringLiteral("Nenhum arquivo foi marcado com S:\nnada foi zerado.");
    return kDoneText + QStringLiteral("\nArquivos zerados: ") + Captions(marked);
}

} // namespace reset
