/*
 * Builds the main window's ribbon table and runs one of its rows. PrincipalCommands returns a
 * fresh vector on each call, with one row per button. A row's opener either creates a dialog
 * modally through Modal<F>, calls a method of the principal, or closes it; kNotYet rows leave the
 * opener empty. RunPrincipalCommand takes one row, copies its opener and skips it when the opener
 * is empty. It runs unguarded rows at once and sends guarded rows through Guard with their
 * pattern, bit and refusal text. Every opener captures the principal pointer, so the principal
 * must outlive any row taken from the table.
 */
#include "shell/PrincipalCommands.h"

#include "catalog/UnitProd.h"
#include "catalog/UnitCentroCusto.h"
#include "catalog/UnitCliente.h"
#include "catalog/UnitComplemento.h"
#include "catalog/UnitFPaga.h"
#include "catalog/UnitTipos.h"
#include "catalog/UnitEmpresa.h"
#include "catalog/UnitForne.h"
#include "catalog/UnitVendedor.h"
#include "closing/UnitAbrFec.h"
#include "shell/UnitConfCor.h"
#include "shell/UnitConfSis.h"
#include "shell/UnitLimpa.h"
#include "orders/UnitBalcao.h"
#include "shell/UnitManSen.h"
#include "shell/UnitPrincipal.h"
#include "shell/UnitSetupRede.h"

namespace {

// Creates the window, shows it modally and frees it when it closes.
template <class F> std::function<void()> Modal(TPrincipal *principal) {
    // Only the pointer is captured, so the std::function can be copied into several rows; "Vendas
    // Comandas" is built twice, on the Principal and Cadastros tabs, and each row holds its own
    // copy.
    return [principal] {
        // Each press builds a new F on the stack with the principal as its parent, so a window
        // never keeps state from a previous opening; F must be constructible from a TPrincipal
        // pointer.
        F form(principal);
        // exec blocks in the dialog's own event loop until the window closes; the form is
        // destroyed when the lambda returns.
        form.exec();
    };
}

// A default CommandGuard has guarded set to false, so RunPrincipalCommand never calls Guard for
// these rows; their pattern, bit and refusal are never read.
CommandGuard None() { return CommandGuard{}; }

// Guard pattern 1 to 7 with its rights bit (patterns 4 and 7 take none).
CommandGuard Pattern(int pattern, int bit = 0) {
    // Starts from the defaults, which keep the standard refusal text (kNotAuthorisedText); only
    // the flag, the pattern and the bit are overwritten.
    CommandGuard g;
    g.guarded = true;
    // The int is cast straight to GuardPattern with no range check, so the number passed must be
    // the enum's own value for that pattern.
    g.pattern = static_cast<GuardPattern>(pattern);
    // Pattern(4) and Pattern(7) leave the bit at 0; rows that share a bit pass the same check,
    // e.g. 16 gates "Abrir Mov Caixa", "Rel. Abertura de Caixa" and "Fechamento Analitico (Dia)".
    g.bit = bit;
    return g;
}

// Nothing to open yet: the window comes with its subsystem.
const std::function<void()> kNotYet;

} // namespace

// The opens column is not unique: "TFormFecha" is named both by "Imprimir Mov Caixa" with
// Pattern(2, 64) and by "Encerramento do dia" with Pattern(1, 64). The guard therefore belongs to
// the button, not to the window, and changing one row leaves the others alone.
std::vector<PrincipalCommand> PrincipalCommands(TPrincipal *p) {
    // This one lambda closes the principal, and it is copied into the exit row of every tab, seven
    // in all.
    const auto closeProgram = [p] { p->close(); };

    // Cash reports are for users who hold the right to print the cash
    // ("Imprimir caixa", 64); holding stock rights is not enough.
    constexpr int kPrintCash = 64;

    // clang-format off
    return {
        // tab, group, caption, icon, guard, window opened, opener
        {"Principal", "Vendas", "Vendas Comandas", "accessories-calculator", None(), "TFormBalcao", Modal<TFormBalcao>(p)},
        {"Principal", "Vendas", "Graficos de vendas", "kchart", None(), "TFormGraficos", kNotYet},
        {"Principal", "Vendas", "Abrir Mov Caixa", "homebank", Pattern(2, 16), "TFormAbrFec", Modal<TFormAbrFec>(p)},
        {"Principal", "Vendas", "Imprimir Mov Caixa", "printer", Pattern(2, kPrintCash), "TFormFecha", kNotYet},
        {"Principal", "Vendas", "Cadastro Produtos", "package-x-generic", Pattern(1, 1), "TFormProd", Modal<TFormProd>(p)},
        {"Principal", "Vendas", "Movimenta Estoque (Ent/Sai)", "yast-sw_single", Pattern(1, 2), "TFormMovEst", kNotYet},
        {"Principal", "Vendas", "Cadastro Clientes", "kaddressbook", Pattern(1, 8), "TFormCliente", Modal<TFormCliente>(p)},
        {"Principal", "Vendas", "Controle de Despesas", "skrooge", Pattern(1, 32), "TFormDesp", kNotYet},
        {"Principal", "Vendas", "Alterar Lançamento", "accessories-text-editor", Pattern(4), "TFormAltLan", kNotYet},
        {"Principal", "Vendas", "Cancelar Vendas", "edit-delete-shred", Pattern(2, 128), "TFormCancel", kNotYet},
        {"Principal", "Vendas", "Relatório Venda Canceladas", "user-trash-full", None(), "TFormVendaCancelada", kNotYet},
        {"Principal", "Vendas", "Controle Bancario", "kmymoney", Pattern(2, 16384), "TFormBan", kNotYet},
        {"Principal", "Sair", "Sair do Sistema", "application-exit", None(), "", closeProgram},

        {"Relatórios 1", "Relatorios", "Encerramento do dia", "text-calendar", Pattern(1, 64), "TFormFecha", kNotYet},
        {"Relatórios 1", "Relatorios", "Faturamento por Período", "x-office-spreadsheet", Pattern(2, 64), "TFormFecMes", kNotYet},
        {"Relatórios 1", "Relatorios", "Saida por cliente", "x-office-contact", Pattern(2, 64), "TFormFicCli", kNotYet},
        {"Relatórios 1", "Relatorios", "Rel Vendas p/Garcom", "kuser", Pattern(5, 65536), "TFormRelVenGar", kNotYet},
        {"Relatórios 1", "Relatorios", "Comissão por vendas", "office-chart-pie", Pattern(5, 65536), "TFormComGar", kNotYet},
        {"Relatórios 1", "Relatorios", "Venda do Dia", "x-office-calendar", Pattern(2, 64), "TFormVenDia", kNotYet},
        {"Relatórios 1", "Relatorios", "Rel. Taxa de Serviço", "kcalc", Pattern(5, 65536), "TFormComissao", kNotYet},
        {"Relatórios 1", "Relatorios", "Relatório Couver", "kteatime", Pattern(5, 65536), "TFormRelCou", kNotYet},
        {"Relatórios 1", "Relatorios", "Rel. Abertura de Caixa", "folder-log", Pattern(6, 16), "TFormListAber", kNotYet},
        {"Relatórios 1", "Relatorios", "Relatório Sangria Reforço", "kwalletmanager", Pattern(6, 16), "TFormListSang", kNotYet},
        {"Relatórios 1", "Relatorios", "Relatório Despesas", "folder-chart", None(), "TFormRelDesp", kNotYet},
        {"Relatórios 1", "Relatorios", "Rel. Produtos Vencidos", "kalarm", None(), "TFormDatValid", kNotYet},
        {"Relatórios 1", "Relatorios", "Cancelamento de Comandas", "folder-important", None(), "TFormRelCan", kNotYet},
        {"Relatórios 1", "Relatorios", "Tabela de Vendas", "libreoffice-calc", Pattern(7), "TFormVenda", kNotYet},
        {"Relatórios 1", "Sair", "Sair do Sistema", "application-exit", None(), "", closeProgram},

        {"Relatórios 2", "Relatórios", "Rel. Produtos mais vendidos", "utilities-system-monitor", None(), "TFormRelSaiABC", kNotYet},
        {"Relatórios 2", "Relatórios", "Fechamento Analitico (Dia)", "x-office-document", Pattern(2, 16), "TFormFecAnalitico", kNotYet},
        {"Relatórios 2", "Relatórios", "Rel. saida p/Fornecedor", "x-office-address-book", None(), "TFormEstFor", kNotYet},
        {"Relatórios 2", "Relatórios", "Rel. saida p/Clientes", "x-mail-distribution-list", None(), "TFormBalCli", kNotYet},
        {"Relatórios 2", "Relatórios", "Kits mais Vendidos", "yast-sw_source", None(), "TFormKitVend", kNotYet},
        {"Relatórios 2", "Relatórios", "Listagem Clientes", "office-address-book", None(), "TFormRelCli", kNotYet},
        {"Relatórios 2", "Relatórios", "Listagem Fornecedor", "folder-documents", None(), "TFormRelFor", kNotYet},
        {"Relatórios 2", "Relatórios", "Prod Vendidos Garçom", "preferences-system-users", None(), "TFormVendGarcom", kNotYet},
        {"Relatórios 2", "Relatórios", "Apura Resultado.", "labplot", Pattern(7), "TFormApura", kNotYet},
        {"Relatórios 2", "", "Sair Sistema", "application-exit", None(), "", closeProgram},

        {"Funcionarios", "Controle Funcionarios", "Cadastro de Profissionais", "system-users", Pattern(6, 8), "TFormVendedor", Modal<TFormVendedor>(p)},
        {"Funcionarios", "Controle Funcionarios", "Controle de vales", "financial-account", Pattern(2, 8), "TFormDebCreFunc", kNotYet},
        {"Funcionarios", "Controle Funcionarios", "Ficha de movimento", "financial-list", None(), "TFormValeFic", kNotYet},
        {"Funcionarios", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram},

        {"Cadastros", "Cadastros", "Vendas Comandas", "accessories-calculator", None(), "TFormBalcao", Modal<TFormBalcao>(p)},
        {"Cadastros", "Cadastros", "Cadastro produtos", "package-x-generic", Pattern(1, 1), "TFormProd", Modal<TFormProd>(p)},
        {"Cadastros", "Cadastros", "Cadastro da empresa", "go-home", Pattern(7), "TFormEmpresa", Modal<TFormEmpresa>(p)},
        {"Cadastros", "Cadastros", "Cadastro Clientes", "kaddressbook", Pattern(1, 8), "TFormCliente", Modal<TFormCliente>(p)},
        {"Cadastros", "Cadastros", "Cadastro Fornecedor", "x-office-address-book", Pattern(1, 8), "TFormForne", Modal<TFormForne>(p)},
        {"Cadastros", "Cadastros", "Manutenção de Senhas", "preferences-desktop-user-password", Pattern(4), "TFormManSen", Modal<TFormManSen>(p)},
        {"Cadastros", "Cadastros", "Centro de Custos Despesas", "financial-budget", None(), "TFormCentroCusto", Modal<TFormCentroCusto>(p)},
        {"Cadastros", "Cadastros", "Grupo  Categorias", "system-file-manager", Pattern(7), "TFormTipos", Modal<TFormTipos>(p)},
        {"Cadastros", "Cadastros", "Complementos Pedidos", "knotes", Pattern(7), "TFormComplemento", Modal<TFormComplemento>(p)},
        {"Cadastros", "Cadastros", "Forma de Pagamento", "financial-account", None(), "TFormFPaga", Modal<TFormFPaga>(p)},
        {"Cadastros", "Cadastros", "Kits Composição", "yast-sw_source", None(), "TFormKit", kNotYet},
        {"Cadastros", "Cadastros", "Exportar Excel/CSV", "text-csv", None(), "TFormExpExcel", kNotYet},
        {"Cadastros", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram},

        {"Estoque", "Estoque", "Imprimir Estoque", "folder-print", Pattern(1, 2), "TFormImpRap", kNotYet},
        {"Estoque", "Estoque", "Balancete Mensal", "calligrasheets", Pattern(1, 2), "TFormBalMen", kNotYet},
        {"Estoque", "Estoque", "Mov Estoque (Ent/Sai)", "yast-sw_single", Pattern(1, 2), "TFormMovEst", kNotYet},
        {"Estoque", "Estoque", "Ficha de Movimento", "financial-list", Pattern(1, 2), "TFormFicMov2", kNotYet},
        {"Estoque", "Estoque", "Rel Estoque Minimo", "dialog-warning", Pattern(6, 2), "TFormEstMin", kNotYet},
        {"Estoque", "Estoque", "Listagem dos Produtos", "text-plain", None(), "TFormListGeral", kNotYet},
        {"Estoque", "Estoque", "Relatorio de Entrada", "system-software-install", Pattern(1, 2), "TFormEntrada", kNotYet},
        {"Estoque", "Estoque", "Relatorio de Saida", "system-software-update", Pattern(1, 2), "TFormRelSai", kNotYet},
        {"Estoque", "Estoque", "Controle de Compras", "plasmadiscover", Pattern(1, 2), "TFormCompras", kNotYet},
        {"Estoque", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram},

        {"C. Pagar", "Contas a Pagar", "Cadastro Titulos", "text-vcalendar", Pattern(2, 4), "TFormCadDupX", kNotYet},
        {"C. Pagar", "Contas a Pagar", "Titulos Baixados", "dialog-positive", None(), "TFormRelBaixaX", kNotYet},
        {"C. Pagar", "Contas a Pagar", "Titulos Emitidos", "text-calendar", None(), "TFormRelEmiX", kNotYet},
        {"C. Pagar", "Contas a Pagar", "Titulos por Periodo", "office-calendar", None(), "TFormRelPeriodoX", kNotYet},
        {"C. Pagar", "Contas a Pagar", "Titulos p/fornecedor", "x-office-address-book", None(), "TFormRelPorCliX", kNotYet},
        {"C. Pagar", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram},

        {"C. Receber", "Contas a Receber", "Controle C. Receber", "homebank", Pattern(2, 4), "TFormCadDup", kNotYet},
        {"C. Receber", "Contas a Receber", "Listagem Debitos Clientes", "x-office-contact", Pattern(6, 4), "TFormRelBaixa", kNotYet},
        {"C. Receber", "Contas a Receber", "Listagem C/C Clientes", "x-mail-distribution-list", Pattern(6, 4), "TFormRelEmi", kNotYet},
        {"C. Receber", "Contas a Receber", "List. vendas c/prod p/clientes", "x-office-spreadsheet", None(), "TFormDeb", kNotYet},
        {"C. Receber", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram},

        {"Configuração", "Configurações", "Aparência do Sistema", "preferences-desktop-theme-global", None(), "TFormConfCor", [p] { p->OpenAppearance(); }},
        {"Configuração", "Configurações", "Configura Rede (IP Servidor)", "network-server", Pattern(4), "TFormSetupRede", Modal<TFormSetupRede>(p)},
        {"Configuração", "Configurações", "Configura terminal de Rede", "computer", Pattern(4), "", [p] { p->ConfigureTerminal(); }},
        {"Configuração", "Configurações", "Altera Imagem Central do Sistema", "preferences-desktop-wallpaper", None(), "", [p] { p->ChangeCentralPicture(); }},
        {"Configuração", "Configurações", "Inicializar Arquivos", "sweeper", Pattern(4), "TFormLimpa", Modal<TFormLimpa>(p)},
        {"Configuração", "Configurações", "Histórico de Login/Logoff", "utilities-log-viewer", Pattern(4), "TFormHistQui", kNotYet},
        {"Configuração", "Configurações", "Configuraçao do Sistema", "preferences-system", Pattern(4), "TFormConfSis", Modal<TFormConfSis>(p)},
        {"Configuração", "Configurações", "Zerar Ponto Fidelidade", "favorites", Pattern(4), "", [p] { p->ResetLoyaltyPoints(); }},
        {"Configuração", "Configurações", " Backup Restore", "preferences-system-backup", None(), "", [p] { p->ShowBackupRestore(); }},
        {"Configuração", "Sair", "Sair do Sistema", "application-exit", None(), "", closeProgram},
    };
    // clang-format on
}

// Returns false in two cases: when the row has no opener, and when Guard refuses. A caller cannot
// tell these two apart from the result alone.
bool RunPrincipalCommand(const PrincipalCommand &command) {
    // A copy: the opener may replace the table it lives in.
    const std::function<void()> opener = command.opener;
    // kNotYet rows end here before Guard is called, so pressing an unavailable button never asks
    // anyone for rights.
    if (!opener)
        return false;
    // Unguarded rows skip Guard entirely; their refusal text goes unused.
    if (!command.guard.guarded) {
        opener();
        return true;
    }
    // Guard's answer lives in allowed for the whole if statement, so it is destroyed only after
    // the opener returns. A false answer skips the opener and falls through to the final false.
    if (auto allowed = Guard(command.guard.pattern, command.guard.bit, command.guard.refusal)) {
        opener();
        return true;
    }
    return false;
}
