/*
 * Builds the ribbon command tables of the main window and of the order screen and installs them,
 * together with the callbacks that the pre-bill, the pickers, the supplier invoice entry and the
 * report windows call to open forms. Each Command row gives tab, group, caption, icon, access
 * guard, the name of the window class it opens, the opener to run and, on the order screen, a
 * component name. InstallCommandTables hands the two table builders to TPrincipal::Install and
 * TFormBalcao::Install as functions rather than finished tables, so each table is built against
 * the window instance passed in. Openers capture that window by raw pointer, so a table's entries
 * must not run after its window is gone. Most forms are opened modally on the stack and destroyed
 * as soon as their exec() returns.
 */
#include "app/Commands.h"

#include "catalog/UnitAltLan.h"
#include "catalog/UnitBusca.h"
#include "catalog/UnitBuscaForne.h"
#include "catalog/UnitCentroCusto.h"
#include "catalog/UnitCliente.h"
#include "catalog/UnitComplemento.h"
#include "catalog/UnitEmpresa.h"
#include "catalog/UnitFPaga.h"
#include "catalog/UnitImporta.h"
#include "catalog/UnitForne.h"
#include "catalog/UnitKit.h"
#include "catalog/UnitLcPro.h"
#include "catalog/UnitCompras.h"
#include "catalog/UnitMovEst.h"
#include "catalog/UnitNFEntrada.h"
#include "catalog/UnitProd.h"
#include "catalog/UnitTipos.h"
#include "catalog/UnitVendedor.h"
#include "closing/TabClosingCommands.h"
#include "closing/UnitAbrFec.h"
#include "closing/UnitExcCom.h"
#include "closing/UnitExcItemCom.h"
#include "closing/UnitFecSimples.h"
#include "closing/UnitFidelidade.h"
#include "closing/UnitMudMes.h"
#include "closing/UnitMudaMesa.h"
#include "closing/UnitPagaantes.h"
#include "closing/UnitRECUPOM.h"
#include "closing/UnitSangria.h"
#include "closing/UnitVisComFec.h"
#include "delivery/OldDeliverySettlement.h"
#include "delivery/UnitCadPedDeli.h"
#include "delivery/UnitCardConfig.h"
#include "delivery/UnitCardGrupo.h"
#include "delivery/UnitCardQrCode.h"
#include "delivery/UnitCardapio.h"
#include "delivery/UnitDelivere.h"
#include "delivery/UnitPCEDelivere.h"
#include "delivery/UnitPedDelivery.h"
#include "finance/ClientAccountReport.h"
#include "finance/ClientIssues.h"
#include "finance/ClientMovement.h"
#include "finance/PayablesReports.h"
#include "finance/ReceivablesReports.h"
#include "finance/UnitCadDup.h"
#include "finance/UnitCancel.h"
#include "finance/UnitDebCreFunc.h"
#include "finance/UnitCadDupX.h"
#include "finance/UnitDesp.h"
#include "finance/UnitPrinCaixa.h"
#include "finance/UnitTPagar.h"
#include "orders/KitchenTickets.h"
#include "orders/OrderRibbonCommands.h"
#include "orders/TouchKeyboard.h"
#include "orders/UnitBalcao.h"
#include "finance/UnitVerCaixa.h"
#include "reportkit/ReportFrame.h"
#include "reports/UnitApura.h"
#include "reports/UnitComGar.h"
#include "reports/UnitComissao.h"
#include "reports/UnitEntCom.h"
#include "reports/UnitEtiqueta.h"
#include "reports/UnitExpExcel.h"
#include "reports/UnitFecAnalitico.h"
#include "reports/UnitFecDiaPag.h"
#include "reports/UnitFecMes.h"
#include "reports/UnitFecha.h"
#include "reports/UnitVenDia.h"
#include "reports/UnitFicMov2.h"
#include "reports/UnitGraficos.h"
#include "reports/UnitHistQui.h"
#include "reports/UnitImpRap.h"
#include "reports/UnitListAber.h"
#include "reports/UnitMalaDir.h"
#include "reports/UnitRelCan.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelDesp.h"
#include "reports/UnitRelFor.h"
#include "reports/StockReports.h"
#include "reports/UnitRelSaiABC.h"
#include "reports/UnitRelVenGar.h"
#include "reports/UnitValeFic.h"
#include "reports/UnitVenDiaDely.h"
#include "reports/UnitVendaCancelada.h"
#include "platform/Ribbon.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Pickers.h"
#include "shell/UnitConfCor.h"
#include "shell/UnitConfSis.h"
#include "shell/UnitLimpa.h"
#include "shell/UnitManSen.h"
#include "shell/UnitPrincipal.h"
#include "shell/UnitSetCom.h"
#include "shell/UnitSetupRede.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Creates the window over the parent, shows it modally and frees it when it closes.
template <class F> std::function<void()> Modal(QWidget *parent) {
    // Each call builds a new form on the stack with the captured parent, runs it modally and
    // destroys it as the lambda returns, so no form outlives its exec() and no form is shared
    // between calls.
    return [parent] {
        F form(parent);
        // exec() blocks until the form closes; its result is not looked at, so every opener built
        // here behaves the same whether the form was accepted or cancelled.
        form.exec();
    };
}

// None() and Pattern() only shorten the table rows; Pattern with one argument passes bit 0, so
// Pattern(4) is GuardBy(4, 0).
CommandGuard None() { return NoGuard(); }
CommandGuard Pattern(int pattern, int bit = 0) { return GuardBy(pattern, bit); }

// The delivery desk over the parent, modal, with the windows it opens.
void RunDeliveryDesk(QWidget *parent) {
    // The desk lives on this stack frame, so it and every window parented to it go away when
    // exec() returns below.
    TFormPedDelivery desk(parent);
    TFormPedDelivery *d = &desk;
    // The commission and sales-list buttons are enabled here and wired to commands defined outside
    // the desk.
    desk.BtnComissao->setEnabled(true);
    desk.BtnRelacao->setEnabled(true);
    // d is the context object of each connection, so Qt drops the connections when the desk is
    // destroyed instead of calling into a dead window.
    QObject::connect(desk.BtnComissao, &QToolButton::clicked, d, [d] { CourierCommissionCommand(d); });
    QObject::connect(desk.BtnRelacao, &QToolButton::clicked, d, [d] { DeliverySalesCommand(d); });
    // Couriers coming back settle their deliveries here.
    RibbonButton *settle = desk.dxRibbon->AddGroup(0, QStringLiteral("Entregas"))
                               ->AddButton(QStringLiteral("Prestação de Contas"), QStringLiteral("wallet-open"));
    // Given an object name so the new button can be found with findChild like any named component.
    settle->setObjectName(QStringLiteral("BtnPrestacao"));
    QObject::connect(settle, &QToolButton::clicked, d, [d] {
        // The settlement window is parented to the desk and runs modally over it, then is
        // destroyed when the lambda returns.
        TFormPCEDelivere form(d);
        form.exec();
    });
    // Run only after all three buttons are wired, so every click during the desk's session reaches
    // its command.
    desk.exec();
}

// Nothing to open yet: the window comes with its subsystem.
const std::function<void()> kNotYet;

// The order screen's refusal texts.
const QString M1 = QStringLiteral("       Acesso não autorizado         ");
// M1 is the refusal text of most guarded order-screen rows; M3 goes only to the transfer and move
// rows. Both are passed as they stand, spaces and bars included.
const QString M3 = QStringLiteral("|    Acesso não autorizado...     |");

} // namespace

// Builds the main window's table anew on each call; every opener captures p, the window passed in.
// Rows are grouped by tab, and each tab's last row closes the main window. A caption can appear on
// several tabs, such as Vendas Comandas under Principal and Cadastros, each as its own row. An
// empty window name appears on the rows that only close the window or call one of its methods, and
// the component name column is empty throughout this table.
std::vector<Command> PrincipalCommands(TPrincipal &principal) {
    // Raw pointer copied into each lambda below, so the returned table must not be used after
    // principal is destroyed.
    TPrincipal *p = &principal;
    // Shared by the exit row of every tab; it only closes the main window.
    const auto closeProgram = [p] { p->close(); };

    // The main window's cash report asks for the users window's " Estoque"
    // right, as that window's list of what each right opens says.
    constexpr int kStockRight = 2;

    // clang-format off
    return {
        // tab, group, caption, icon, guard, window opened, opener
        {"Principal", "Vendas", "Vendas Comandas", "accessories-calculator", None(), "TFormBalcao", Modal<TFormBalcao>(p), QString()},
        {"Principal", "Vendas", "Graficos de vendas", "kchart", None(), "TFormGraficos", Modal<TFormGraficos>(p), QString()},
        {"Principal", "Vendas", "Abrir Mov Caixa", "homebank", Pattern(2, 16), "TFormAbrFec", Modal<TFormAbrFec>(p), QString()},
        {"Principal", "Vendas", "Imprimir Mov Caixa", "printer", Pattern(2, kStockRight), "TFormFecha", Modal<TFormFecha>(p), QString()},
        {"Principal", "Vendas", "Cadastro Produtos", "package-x-generic", Pattern(1, 1), "TFormProd", Modal<TFormProd>(p), QString()},
        {"Principal", "Vendas", "Movimenta Estoque (Ent/Sai)", "yast-sw_single", Pattern(1, 2), "TFormMovEst", Modal<TFormMovEst>(p), QString()},
        {"Principal", "Vendas", "Cadastro Clientes", "kaddressbook", Pattern(1, 8), "TFormCliente", Modal<TFormCliente>(p), QString()},
        {"Principal", "Vendas", "Controle de Despesas", "skrooge", Pattern(1, 32), "TFormDesp", [p] { ExpensesCommand(p); }, QString()},
        {"Principal", "Vendas", "Alterar Lançamento", "accessories-text-editor", Pattern(4), "TFormAltLan", Modal<TFormAltLan>(p), QString()},
        {"Principal", "Vendas", "Cancelar Vendas", "edit-delete-shred", Pattern(2, 128), "TFormCancel", Modal<TFormCancel>(p), QString()},
        {"Principal", "Vendas", "Relatório Venda Canceladas", "user-trash-full", None(), "TFormVendaCancelada", Modal<TFormVendaCancelada>(p), QString()},
        {"Principal", "Vendas", "Controle Bancario", "kmymoney", Pattern(2, 16384), "TFormBan", [p] { CashBookCommand(p); }, QString()},
        {"Principal", "Sair", "Sair do Sistema", "application-exit", None(), "", closeProgram, QString()},

        {"Relatórios 1", "Relatorios", "Encerramento do dia", "text-calendar", Pattern(1, 64), "TFormFecha", Modal<TFormFecha>(p), QString()},
        {"Relatórios 1", "Relatorios", "Faturamento por Período", "x-office-spreadsheet", Pattern(2, 64), "TFormFecMes", Modal<TFormFecMes>(p), QString()},
        {"Relatórios 1", "Relatorios", "Saida por cliente", "x-office-contact", Pattern(2, 64), "TFormFicCli", Modal<TFormFicCli>(p), QString()},
        {"Relatórios 1", "Relatorios", "Rel Vendas p/Garcom", "kuser", Pattern(5, 65536), "TFormRelVenGar", Modal<TFormRelVenGar>(p), QString()},
        {"Relatórios 1", "Relatorios", "Comissão por vendas", "office-chart-pie", Pattern(5, 65536), "TFormComGar", [p] { CommissionCommand(p); }, QString()},
        {"Relatórios 1", "Relatorios", "Venda do Dia", "x-office-calendar", Pattern(2, 64), "TFormVenDia", Modal<TFormVenDia>(p), QString()},
        {"Relatórios 1", "Relatorios", "Rel. Taxa de Serviço", "kcalc", Pattern(5, 65536), "TFormComissao", Modal<TFormComissao>(p), QString()},
        {"Relatórios 1", "Relatorios", "Relatório Couver", "kteatime", Pattern(5, 65536), "TFormRelCou", Modal<TFormRelCou>(p), QString()},
        {"Relatórios 1", "Relatorios", "Rel. Abertura de Caixa", "folder-log", Pattern(6, 16), "TFormListAber", Modal<TFormListAber>(p), QString()},
        {"Relatórios 1", "Relatorios", "Relatório Sangria Reforço", "kwalletmanager", Pattern(6, 16), "TFormListSang", Modal<TFormListSang>(p), QString()},
        {"Relatórios 1", "Relatorios", "Relatório Despesas", "folder-chart", None(), "TFormRelDesp", Modal<TFormRelDesp>(p), QString()},
        {"Relatórios 1", "Relatorios", "Rel. Produtos Vencidos", "kalarm", None(), "TFormDatValid", Modal<TFormDatValid>(p), QString()},
        {"Relatórios 1", "Relatorios", "Cancelamento de Comandas", "folder-important", None(), "TFormRelCan", Modal<TFormRelCan>(p), QString()},
        {"Relatórios 1", "Relatorios", "Tabela de Vendas", "libreoffice-calc", Pattern(7), "TFormVenda", Modal<TFormVenda>(p), QString()},
        {"Relatórios 1", "Sair", "Sair do Sistema", "application-exit", None(), "", closeProgram, QString()},

        {"Relatórios 2", "Relatórios", "Rel. Produtos mais vendidos", "utilities-system-monitor", None(), "TFormRelSaiABC", Modal<TFormRelSaiABC>(p), QString()},
        {"Relatórios 2", "Relatórios", "Fechamento Analitico (Dia)", "x-office-document", Pattern(2, 16), "TFormFecAnalitico", Modal<TFormFecAnalitico>(p), QString()},
        {"Relatórios 2", "Relatórios", "Rel. saida p/Fornecedor", "x-office-address-book", None(), "TFormEstFor", Modal<TFormEstFor>(p), QString()},
        {"Relatórios 2", "Relatórios", "Rel. saida p/Clientes", "x-mail-distribution-list", None(), "TFormBalCli", Modal<TFormBalCli>(p), QString()},
        {"Relatórios 2", "Relatórios", "Kits mais Vendidos", "yast-sw_source", None(), "TFormKitVend", Modal<TFormKitVend>(p), QString()},
        {"Relatórios 2", "Relatórios", "Listagem Clientes", "office-address-book", Pattern(1, 8), "TFormRelCli", Modal<TFormRelCli>(p), QString()},
        {"Relatórios 2", "Relatórios", "Mala Direta / Etiquetas", "mail-message", Pattern(1, 8), "TFormMalaDir", Modal<TFormMalaDir>(p), QString()},
        {"Relatórios 2", "Relatórios", "Listagem Fornecedor", "folder-documents", None(), "TFormRelFor", Modal<TFormRelFor>(p), QString()},
        {"Relatórios 2", "Relatórios", "Prod Vendidos Garçom", "preferences-system-users", None(), "TFormVendGarcom", Modal<TFormVendGarcom>(p), QString()},
        {"Relatórios 2", "Relatórios", "Apura Resultado.", "labplot", Pattern(7), "TFormApura", Modal<TFormApura>(p), QString()},
        {"Relatórios 2", "", "Sair Sistema", "application-exit", None(), "", closeProgram, QString()},

        {"Funcionarios", "Controle Funcionarios", "Cadastro de Profissionais", "system-users", Pattern(6, 8), "TFormVendedor", Modal<TFormVendedor>(p), QString()},
        {"Funcionarios", "Controle Funcionarios", "Controle de vales", "financial-account", Pattern(2, 8), "TFormDebCreFunc", Modal<TFormDebCreFunc>(p), QString()},
        {"Funcionarios", "Controle Funcionarios", "Ficha de movimento", "financial-list", None(), "TFormValeFic", Modal<TFormValeFic>(p), QString()},
        {"Funcionarios", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram, QString()},

        {"Cadastros", "Cadastros", "Vendas Comandas", "accessories-calculator", None(), "TFormBalcao", Modal<TFormBalcao>(p), QString()},
        {"Cadastros", "Cadastros", "Cadastro produtos", "package-x-generic", Pattern(1, 1), "TFormProd", Modal<TFormProd>(p), QString()},
        {"Cadastros", "Cadastros", "Cadastro da empresa", "go-home", Pattern(7), "TFormEmpresa", Modal<TFormEmpresa>(p), QString()},
        {"Cadastros", "Cadastros", "Cadastro Clientes", "kaddressbook", Pattern(1, 8), "TFormCliente", Modal<TFormCliente>(p), QString()},
        {"Cadastros", "Cadastros", "Cadastro Fornecedor", "x-office-address-book", Pattern(1, 8), "TFormForne", Modal<TFormForne>(p), QString()},
        {"Cadastros", "Cadastros", "Manutenção de Senhas", "preferences-desktop-user-password", Pattern(4), "TFormManSen", Modal<TFormManSen>(p), QString()},
        {"Cadastros", "Cadastros", "Centro de Custos Despesas", "financial-budget", None(), "TFormCentroCusto", Modal<TFormCentroCusto>(p), QString()},
        {"Cadastros", "Cadastros", "Grupo  Categorias", "system-file-manager", Pattern(7), "TFormTipos", Modal<TFormTipos>(p), QString()},
        {"Cadastros", "Cadastros", "Complementos Pedidos", "knotes", Pattern(7), "TFormComplemento", Modal<TFormComplemento>(p), QString()},
        {"Cadastros", "Cadastros", "Forma de Pagamento", "financial-account", None(), "TFormFPaga", Modal<TFormFPaga>(p), QString()},
        {"Cadastros", "Cadastros", "Kits Composição", "yast-sw_source", None(), "TFormKit", Modal<TFormKit>(p), QString()},
        {"Cadastros", "Cadastros", "Exportar Excel/CSV", "text-csv", None(), "TFormExpExcel", Modal<TFormExpExcel>(p), QString()},
        {"Cadastros", "Cadastros", "Importa Dav", "document-import", Pattern(7), "TFormImporta", Modal<TFormImporta>(p), QString()},
        {"Cadastros", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram, QString()},

        {"Estoque", "Estoque", "Imprimir Estoque", "folder-print", Pattern(1, 2), "TFormImpRap", [p] { StockPrintCommand(p); }, QString()},
        {"Estoque", "Estoque", "Balancete Mensal", "calligrasheets", Pattern(1, 2), "TFormBalMen", Modal<TFormBalMen>(p), QString()},
        {"Estoque", "Estoque", "Mov Estoque (Ent/Sai)", "yast-sw_single", Pattern(1, 2), "TFormMovEst", Modal<TFormMovEst>(p), QString()},
        {"Estoque", "Estoque", "Ficha de Movimento", "financial-list", Pattern(1, 2), "TFormFicMov2", [p] { StockCardCommand(p); }, QString()},
        {"Estoque", "Estoque", "Rel Estoque Minimo", "dialog-warning", Pattern(6, 2), "TFormEstMin", Modal<TFormEstMin>(p), QString()},
        {"Estoque", "Estoque", "Listagem dos Produtos", "text-plain", None(), "TFormListGeral", Modal<TFormListGeral>(p), QString()},
        {"Estoque", "Estoque", "Etiquetas Codigo de Barra", "view-barcode", None(), "TFormEtiqueta", Modal<TFormEtiqueta>(p), QString()},
        {"Estoque", "Estoque", "Relatorio de Entrada", "system-software-install", Pattern(1, 2), "TFormEntrada", Modal<TFormEntrada>(p), QString()},
        {"Estoque", "Estoque", "Relatorio de Saida", "system-software-update", Pattern(1, 2), "TFormRelSai", Modal<TFormRelSai>(p), QString()},
        {"Estoque", "Estoque", "Controle de Compras", "plasmadiscover", Pattern(1, 2), "TFormCompras", Modal<TFormCompras>(p), QString()},
        {"Estoque", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram, QString()},

        {"C. Pagar", "Contas a Pagar", "Cadastro Titulos", "text-vcalendar", Pattern(2, 4), "TFormCadDupX", Modal<TFormCadDupX>(p), QString()},
        {"C. Pagar", "Contas a Pagar", "Titulos Baixados", "dialog-positive", None(), "TFormRelBaixaX", Modal<TFormRelBaixaX>(p), QString()},
        {"C. Pagar", "Contas a Pagar", "Titulos Emitidos", "text-calendar", None(), "TFormRelEmiX", Modal<TFormRelEmiX>(p), QString()},
        {"C. Pagar", "Contas a Pagar", "Titulos por Periodo", "office-calendar", None(), "TFormRelPeriodoX", Modal<TFormRelPeriodoX>(p), QString()},
        {"C. Pagar", "Contas a Pagar", "Titulos p/fornecedor", "x-office-address-book", None(), "TFormRelPorCliX", Modal<TFormRelPorCliX>(p), QString()},
        {"C. Pagar", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram, QString()},

        {"C. Receber", "Contas a Receber", "Controle C. Receber", "homebank", Pattern(2, 4), "TFormCadDup", Modal<TFormCadDup>(p), QString()},
        {"C. Receber", "Contas a Receber", "Listagem Debitos Clientes", "x-office-contact", Pattern(6, 4), "TFormRelBaixa", Modal<TFormRelBaixa>(p), QString()},
        {"C. Receber", "Contas a Receber", "Listagem C/C Clientes", "x-mail-distribution-list", Pattern(6, 4), "TFormRelEmi", Modal<TFormRelEmi>(p), QString()},
        {"C. Receber", "Contas a Receber", "List. vendas c/prod p/clientes", "x-office-spreadsheet", None(), "TFormDeb", Modal<TFormDeb>(p), QString()},
        {"C. Receber", "Sair", "Sair Sistema", "application-exit", None(), "", closeProgram, QString()},

        {"Configuração", "Configurações", "Aparência do Sistema", "preferences-desktop-theme-global", None(), "TFormConfCor", [p] { p->OpenAppearance(); }, QString()},
        {"Configuração", "Configurações", "Configura Rede (IP Servidor)", "network-server", Pattern(4), "TFormSetupRede", Modal<TFormSetupRede>(p), QString()},
        {"Configuração", "Configurações", "Configura terminal de Rede", "computer", Pattern(4), "", [p] { p->ConfigureTerminal(); }, QString()},
        {"Configuração", "Configurações", "Altera Imagem Central do Sistema", "preferences-desktop-wallpaper", None(), "", [p] { p->ChangeCentralPicture(); }, QString()},
        {"Configuração", "Configurações", "Inicializar Arquivos", "sweeper", Pattern(4), "TFormLimpa", Modal<TFormLimpa>(p), QString()},
        {"Configuração", "Configurações", "Histórico de Login/Logoff", "utilities-log-viewer", Pattern(4), "TFormHistQui", [p] { reports::OperatorLogCommand(p); }, QString()},
        {"Configuração", "Configurações", "Configuraçao do Sistema", "preferences-system", Pattern(4), "TFormConfSis", Modal<TFormConfSis>(p), QString()},
        {"Configuração", "Configurações", "Zerar Ponto Fidelidade", "favorites", Pattern(4), "", [p] { p->ResetLoyaltyPoints(); }, QString()},
        {"Configuração", "Configurações", " Backup Restore", "preferences-system-backup", None(), "", [p] { p->ShowBackupRestore(); }, QString()},
        {"Configuração", "Sair", "Sair do Sistema", "application-exit", None(), "", closeProgram, QString()},
    };
    // clang-format on
}

// Builds the order screen's table for the screen passed in. Its rows carry a component name in the
// last column. Guards use GuardBy directly because they add a refusal text and, for pattern 3, the
// option bit that waives the supervisor prompt. Not every tab ends with an exit row here: Cardapio
// has none.
std::vector<Command> OrderScreenCommands(TFormBalcao &screen) {
    // Raw pointer copied into each lambda, so these rows must not run after screen is destroyed.
    TFormBalcao *s = &screen;
    // Used by the exit rows of Comandas, Caixa and Configuração; it closes only the order screen.
    const auto closeScreen = [s] { s->close(); };

    // Option bits of OptionMaskB that waive a supervisor prompt (pattern 3).
    constexpr int kWaiveDelete = 2, kWaiveTransfer = 4, kWaiveMove = 8;

    // clang-format off
    return {
        // tab, group, caption, icon, guard, window opened, opener, component name
        {"Comandas", "Vendas", "Pedido Delivery", "go-home", None(), "TFormPedDelivery", [s] { RunDeliveryDesk(s); }, "dxBarLargeButton280"},
        {"Comandas", "Vendas", "Pedidos Delivery (Telefone)", "view-list-details", None(), "TFormPedDeliLista", [s] { delivery::RunOldDeliveryOrders(s); }, "OldDeliveryOrders"},
        {"Comandas", "Vendas", "Pesquisa Produtos", "edit-find", None(), "TFormLcPro",
         [s] { s->SearchProduct([s] {
                   // Returning false tells SearchProduct that nothing was opened because a
                   // TFormLcPro is already open, so this path never stacks a second finder.
                   if (IsFormOpen<TFormLcPro>())
                       return false;
                   // The finder runs modally over the order screen and is destroyed when this
                   // lambda returns.
                   TFormLcPro finder(s);
                   finder.exec();
                   // True reports that a finder was shown and has closed.
                   return true;
               }); }, "dxBarLargeButton59"},
        {"Comandas", "Vendas", "Atualiza Tablet", "view-refresh", None(), "", [s] { orders::RefreshTablet(*s); }, "dxBarLargeButton64"},
        {"Comandas", "Vendas", "Excluir Comanda", "edit-delete", GuardBy(3, 512, M1, kWaiveDelete), "TFormExcCom", [s] { closing::CancelTabCommand(*s); }, "dxBarLargeButton261"},
        {"Comandas", "Vendas", "Reimprimir Cozinha", "document-print", None(), "TFormReCozinha", [s] { s->ReprintKitchen(); }, "dxBarLargeButton282"},
        {"Comandas", "Vendas", "Transferência Produtos", "go-next", GuardBy(3, 4096, M3, kWaiveTransfer), "TFormMudMes", [s] { closing::MoveItemsCommand(*s); }, "dxBarLargeButton263"},
        {"Comandas", "Vendas", "Troca Cliente  de Mesa", "exchange-positions", GuardBy(3, 4096, M3, kWaiveMove), "TFormMudaMesa", [s] { closing::MoveTabsCommand(*s); }, "dxBarLargeButton262"},
        {"Comandas", "Vendas", "Reabrir Comanda", "document-revert", None(), "TFormReabrirCom", [s] { closing::ReopenTabCommand(*s); }, "dxBarLargeButton152"},
        {"Comandas", "Vendas", "Qtd Pessoas na mesa", "system-users", None(), "TFormCliMesa", [s] { closing::PeoplePerTableCommand(*s); }, "dxBarLargeButton163"},
        {"Comandas", "Vendas", "Pagto Antecipado", "wallet-open", None(), "TFormPagaantes", [s] { closing::AdvancePaymentCommand(*s); }, "dxBarLargeButton67"},
        {"Comandas", "Vendas", "F3 - Teclado Virtual", "input-keyboard", None(), "", [s] { orders::ToggleTouchKeyboard(s); }, "dxBarLargeButton268"},
        {"Comandas", "Controle", "Retornar", "go-previous", None(), "", closeScreen, "dxBarLargeButton269"},

        {"Caixa", "Relatorios", "Abrir/Fechar Mov. do Caixa", "view-calendar", None(), "TFormAbrFec",
         [s] { closing::CashPeriodCommand(s, [s] {
             // Runs after the cash period command: the screen first rereads its cash state, then
             // Edit7 is set to 1.
             s->RefreshCashState();
             s->Edit7->setText(QStringLiteral("1"));
         }); }, "dxBarLargeButton236"},
        {"Caixa", "Relatorios", "Imprimir Mov. Caixa", "document-print", GuardBy(2, 64, M1), "TFormFecha",
         [s] {
             // The print form is built over the screen and gets AuthoriserMaster in Edit6 before
             // exec(), so it opens with that value already filled in.
             TFormFecha form(s);
             form.Edit6->setText(AuthoriserMaster);
             form.exec();
         }, "dxBarLargeButton237"},
        {"Caixa", "Relatorios", "Fec.Tipo Pagamento", "view-statistics", GuardBy(2, 16, M1), "TFormFecDiaPag", Modal<TFormFecDiaPag>(s), "dxBarLargeButton284"},
        {"Caixa", "Relatorios", "Despesas do Caixa", "document-edit", GuardBy(1, 32, M1), "TFormDesp", [s] { OrderScreenExpensesCommand(s); }, "dxBarLargeButton238"},
        {"Caixa", "Relatorios", "Sangria Reforço de Caixa", "go-up", None(), "TFormSangria", [s] { closing::SangriaCommand(s); }, "dxBarLargeButton241"},
        {"Caixa", "Relatorios", "Reimprimir comanda finalizada", "document-print-direct", None(), "TFormReCupom", Modal<TFormReCupom>(s), "dxBarLargeButton242"},
        {"Caixa", "Relatorios", "Relatório Cancelamentos", "dialog-cancel", None(), "TFormRelCan", Modal<TFormRelCan>(s), "dxBarLargeButton243"},
        {"Caixa", "Relatorios", "Comissao por venda", "view-financial-list", None(), "TFormComGar", [s] { OrderScreenCommissionCommand(s); }, "dxBarLargeButton244"},
        {"Caixa", "Relatorios", "Cadastro de Clientes", "contact-new", GuardBy(1, 8, M1), "TFormCliente",
         [s] { s->LinkCustomerFromRegister(Modal<TFormCliente>(s)); }, "dxBarLargeButton270"},
        {"Caixa", "Relatorios", "Pesquisa Cliente", "edit-find-user", None(), "TFormBusca",
         [s] { s->LinkCustomerFromSearch(Modal<TFormBusca>(s)); }, "dxBarLargeButton271"},
        {"Caixa", "Relatorios", "Ponto Fidelidade", "favorite", None(), "TFormFidelidade", [s] { closing::LoyaltyCommand(s); }, "dxBarLargeButton283"},
        {"Caixa", "Relatorios", "Reserva de Mesa", "appointment-new", None(), "TFormReserva", [s] { s->AReservasdeMesas1Click(); }, "dxBarLargeButton273"},
        {"Caixa", "Sair", "Sair do Sistema", "application-exit", None(), "", closeScreen, "dxBarLargeButton221"},

        {"Cardapio", "", "Grupo  Cardapio", "folder", None(), "TFormCardGrupo", Modal<TFormCardGrupo>(s), "dxBarLargeButton256"},
        {"Cardapio", "", "Produtos Cardapio", "view-list-details", None(), "TFormCardapio", Modal<TFormCardapio>(s), "dxBarLargeButton257"},
        {"Cardapio", "", "Configuração", "configure", None(), "TFormCardConfig", Modal<TFormCardConfig>(s), "dxBarLargeButton260"},
        {"Cardapio", "", "Gerar QrCode", "view-barcode-qr", None(), "TFormCardQrCode", Modal<TFormCardQrCode>(s), "dxBarLargeButton259"},

        {"Configuração", "Relatórios", "Configura Impr. Comanda", "printer", None(), "TFormSetCom", Modal<TFormSetCom>(s), "dxBarLargeButton101"},
        {"Configuração", "Relatórios", "Visualiza Comandas", "document-preview", GuardBy(2, 16, M1), "TFormVisComFec", Modal<TFormVisComFec>(s), "dxBarLargeButton7"},
        {"Configuração", "Relatórios", "Mesas abertas e fechadas no caixa", "view-list-text", None(), "",
         [s] { orders::CashTabsReportCommand(s, s->Label14->text()); }, "dxBarLargeButton254"},
        {"Configuração", "Relatórios", "Rel. Mesas Abertas", "view-list-text", None(), "",
         [s] { orders::OpenTabsReportCommand(s, s->Label14->text()); }, "dxBarLargeButton42"},
        {"Configuração", "Relatórios", "Consumo Minimo (ativar/valor)", "view-financial-list", None(), "TFormConsumacao", [s] { closing::MinimumConsumptionCommand(*s); }, "dxBarLargeButton250"},
        {"Configuração", "Relatórios", "Numeração Pedido Cozinha", "format-list-ordered", None(), "", [s] { orders::dxBarLargeButton251Click(s); }, "dxBarLargeButton251"},
        {"Configuração", "Relatórios", "Excluir mesas c/erros", "edit-clear", GuardBy(2, 16, kSilentRefusal), "", [s] { orders::RemoveBrokenTabsCommand(*s); }, "dxBarLargeButton252"},
        {"Configuração", "Relatórios", "Configura Balança", "configure", None(), "TFormSetupBal", [s] { s->ConfigureScale(); }, "dxBarLargeButton253"},
        {"Configuração", "Relatórios", "Pre Conta de fechamento (S/N)", "document-properties", None(), "TFormFechasim", [s] { closing::PreBillSettingCommand(*s); }, "dxBarLargeButton51"},
        {"Configuração", "Sair", "Sair Sistema", "application-exit", None(), "", closeScreen, "dxBarLargeButton229"},
    };
    // clang-format on
}

// Each parts or pickers struct is filled here and then moved into its module's Install, so nothing
// built here is kept by this function.
void InstallCommandTables() {
    PrincipalParts principal;
    // Stored as a function taking the window, so the rows it later builds capture that window
    // instance.
    principal.commands = PrincipalCommands;
    // Opens the order screen modally over the given parent and destroys it when it closes.
    principal.orderScreen = [](QWidget *parent) {
        TFormBalcao screen(parent);
        screen.exec();
    };
    // The same desk routine that the order screen's Pedido Delivery row runs.
    principal.deliveryDesk = RunDeliveryDesk;
    // principal is moved in and not used after this.
    TPrincipal::Install(std::move(principal));

    // Filled the same way for the order screen: its table builder plus callbacks forwarded to the
    // closing module.
    OrderScreenParts screen;
    screen.commands = OrderScreenCommands;
    // Pre-bill, payment and item removal are forwarded to the closing module's commands unchanged.
    screen.preBill = [](orders::OrderScreen &s) { closing::PreBillCommand(s); };
    // A delivery tab's pre-bill asks for its delivery details first, and
    // writes them itself, in its one transaction, when they were confirmed
    // (a customer chosen there is the tab's as it is chosen).
    closing::SetDeliveryDetailsHook([](TFormFecSimples &preBill, Money itemsTotal) {
        // The tab's label comes from the pre-bill's Edit2, trimmed; an empty one becomes 0, so
        // AskTabDeliveryDetails always receives a non-empty label.
        QString label = preBill.Edit2->text().trimmed();
        if (label.isEmpty())
            label = QStringLiteral("0");
        // Asked with the label, Label24's text and the items total; whether the answer was
        // confirmed decides if anything is written later.
        const delivery::TabDeliveryDetails d =
            delivery::AskTabDeliveryDetails(&preBill, label, preBill.Label24->text(), itemsTotal);
        // The courier text, control number and observations are copied whether or not the details
        // were confirmed; record and keep start empty.
        closing::DeliveryDetails out{d.courierText, d.controlNumber, d.observations, {}, {}};
        // Only confirmed details get a writer and a settings keeper, so an unconfirmed answer
        // writes nothing.
        if (d.confirmed) {
            // The init-capture copies d.input, so the writer stays usable after this hook returns;
            // it writes through the attachment and transaction it is handed, which lets the
            // pre-bill record the delivery inside its own transaction.
            out.record = [in = d.input](fb::Attachment &att, fb::Transaction &tra) {
                delivery::RecordTabDelivery(att, tra, in);
            };
            // Fee text and control number are copied in; the lambda returns an empty string when
            // KeepDeliverySettings succeeds and that call's error text otherwise.
            out.keep = [fee = d.feeText, control = d.controlNumber] {
                QString error;
                return delivery::KeepDeliverySettings(fee, control, &error) ? QString() : error;
            };
        }
        return out;
    });
    // Paying a tab goes straight to the closing module's command for the screen.
    screen.payTab = [](orders::OrderScreen &s) { closing::PayTabCommand(s); };
    // Label, price and name are passed through exactly as the order screen gives them.
    screen.removeItems = [](orders::OrderScreen &s, const QString &label, const QString &price, const QString &name) {
        closing::RemoveItemsCommand(s, label, price, name);
    };
    TFormBalcao::Install(std::move(screen));

    pick::Pickers pickers;
    // Each picker builds its search window on the stack over the given parent, runs it modally and
    // destroys it when it closes.
    pickers.customer = [](QWidget *parent) {
        TFormBusca search(parent);
        search.exec();
    };
    pickers.product = [](QWidget *parent) {
        TFormLcPro finder(parent);
        finder.exec();
    };
    // Reports whether a TFormLcPro is open, the same check the order screen's Pesquisa Produtos
    // row makes before opening its finder.
    pickers.productOpen = [] { return IsFormOpen<TFormLcPro>(); };
    pickers.supplier = [](QWidget *parent) {
        TFormBuscaForne search(parent);
        search.exec();
    };
    // The pickers struct is moved in, so the three pickers and productOpen are handed over
    // together.
    pick::Install(std::move(pickers));

    // The supplier invoice entry shows its payable titles in the finance's window.
    TFormNFEntrada::SetTitlesOpener([](const finance::InvoiceForTitles &invoice, QWidget *parent) {
        // Destroyed when exec() returns, so each call shows a fresh titles window.
        TFormTPagar titles(invoice, parent);
        titles.exec();
    });

    // The report windows pick a cash period through the finance list.
    reports::SetCashPeriodPicker([](QWidget *parent) { return PickCashPeriod(parent); });
}
