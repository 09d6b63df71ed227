// Every window of the program shown on the screens it runs on (1366 x 768 and
// 1024 x 768), offscreen, with a small restaurant in the database: no caption
// is wider (or, on several lines, higher) than its control, drawn in the
// colour of what it is drawn on, or covered by a control (one placed on the
// label included), no menu bar hides menus behind "»", and no control
// sticks out of its window or out of the parent that holds it. A window drawn
// larger than the screen must show its drawn layout in a scroll area the
// size of the screen, where every control can be scrolled into view. With
// GARFIO_SCREENS naming a folder, a picture of each window at 1366 x 768 is
// written there.
//
// The screen size is fixed when the program starts, so each size runs in a
// copy of this test program started on an offscreen screen of that size.
#include "catalog/UnitAltLan.h"
#include "catalog/UnitAltLan2.h"
#include "catalog/UnitBusca.h"
#include "catalog/UnitBuscaForne.h"
#include "catalog/UnitCentroCusto.h"
#include "catalog/UnitCliente.h"
#include "catalog/UnitComplemento.h"
#include "catalog/UnitCompras.h"
#include "catalog/UnitEmpresa.h"
#include "catalog/UnitFPaga.h"
#include "catalog/UnitForne.h"
#include "catalog/UnitKit.h"
#include "catalog/UnitKitItens.h"
#include "catalog/UnitLcProd.h"
#include "catalog/UnitMovEst.h"
#include "catalog/UnitNFEntrada.h"
#include "catalog/UnitProd.h"
#include "catalog/UnitTipos.h"
#include "catalog/UnitVendedor.h"
#include "closing/UnitAbrFec.h"
#include "closing/UnitCliMesa.h"
#include "closing/UnitConsumacao.h"
#include "closing/UnitExcCom.h"
#include "closing/UnitExcItemCom.h"
#include "closing/UnitFecCom.h"
#include "closing/UnitFecSimples.h"
#include "closing/UnitFechaSim.h"
#include "closing/UnitFidelidade.h"
#include "closing/UnitImgPix.h"
#include "closing/UnitMudMes.h"
#include "closing/UnitMudaMesa.h"
#include "closing/UnitPagaantes.h"
#include "closing/UnitRECUPOM.h"
#include "closing/UnitReabrirCom.h"
#include "closing/UnitRecDin.h"
#include "closing/UnitSangria.h"
#include "closing/UnitVisComFec.h"
#include "delivery/UnitCadPedDeli.h"
#include "delivery/UnitCardConfig.h"
#include "delivery/UnitCardGrupo.h"
#include "delivery/UnitCardQrCode.h"
#include "delivery/UnitCardapio.h"
#include "delivery/UnitDelivere.h"
#include "delivery/UnitEntregador.h"
#include "delivery/UnitInsItens2.h"
#include "delivery/UnitPCEDelivere.h"
#include "delivery/UnitPedDelivery.h"
#include "delivery/UnitTaxaEnt.h"
#include "delivery/UnitVenRapida.h"
#include "delivery/UnitVenRapidaPre.h"
#include "delivery/UnitVerCliente.h"
#include "delivery/UnitVerEndCliente.h"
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
#include "finance/CashBookReports.h"
#include "finance/UnitPrinCaixa.h"
#include "finance/UnitTPagar.h"
#include "finance/UnitVerCaixa.h"
#include "orders/Fracao.h"
#include "orders/SetupBalanca.h"
#include "orders/UnitBalcao.h"
#include "orders/UnitEscrever.h"
#include "orders/UnitReCozinha.h"
#include "orders/UnitReserva.h"
#include "orders/UnitSConfBal.h"
#include "reports/UnitApura.h"
#include "reports/UnitComGar.h"
#include "reports/UnitEntCom.h"
#include "reports/UnitFecDiaPag.h"
#include "reports/UnitFecMes.h"
#include "reports/UnitFecha.h"
#include "reports/UnitFicMov2.h"
#include "reports/UnitGraficos.h"
#include "reports/UnitImpRap.h"
#include "reports/UnitRelCan.h"
#include "reports/UnitRelAniCas.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelDesp.h"
#include "reports/UnitRelFor.h"
#include "reports/UnitEtiqueta.h"
#include "catalog/UnitImporta.h"
#include "reports/UnitMalaDir.h"
#include "reports/UnitExpExcel.h"
#include "reports/StockReports.h"
#include "reports/UnitRelSaiABC.h"
#include "reports/UnitRelVenGar.h"
#include "reports/UnitValeFic.h"
#include "reports/UnitVenDia.h"
#include "reports/UnitVenDiaDely.h"
#include "reports/UnitVendaCancelada.h"
#include "reports/UnitItensExcluidos.h"
#include "reports/UnitFecAnalitico.h"
#include "reports/UnitListAber.h"
#include "reports/UnitComissao.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/RowsModel.h"
#include "shell/UnSenha.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitAjuda.h"
#include "shell/UnitBuscaVendedor.h"
#include "shell/UnitConfCor.h"
#include "shell/UnitConfSis.h"
#include "shell/UnitErro.h"
#include "shell/UnitLimpa.h"
#include "shell/UnitManSen.h"
#include "shell/UnitMensagem.h"
#include "shell/UnitPrimeiroUsuario.h"
#include "shell/UnitPrincipal.h"
#include "shell/UnitSenGarcom.h"
#include "shell/UnitSetCom.h"
#include "shell/UnitSetupRede.h"
#include "shell/UnitVisao.h"
#include "shell/UpgradeNotice.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QGroupBox>
#include <QHash>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using support::OrderSeed;

namespace {

// Its presence marks the process as the child that RunAtSize started, holding the size as
// "WIDTHxHEIGHT", for example "1366x768". The parent process only launches the child; the child
// checks the screen and then runs the window checks.
const char *const kSizeVariable = "GARFIO_SCREEN_SIZE";

// One window under check. CheckEveryWindow shows and measures the windows in the order Windows()
// lists them, and it reports faults in that same order.
struct WindowCase {
    // The picture is written only in the run that asks for pictures and only when GARFIO_SCREENS
    // names a folder.
    const char *picture;  // the file name of its picture, without ".png"
    // Called once per check run. The new window is handed to a unique_ptr in CheckEveryWindow,
    // which deletes it after it has been closed.
    std::function<QWidget *()> make;
    // When true, no MessageRecorder is set up for this case, so the window shows itself
    // unanswered, and a report that it closed on opening carries no recorded texts.
    bool isMessage = false;  // the message window itself: left open, not answered
    // What a person does once it shows, so that the texts it fills show too.
    std::function<void(QWidget *)> use = {};
};

// The order screen with a tab selected (000005: the hint under the quantity;
// the pre-billed 000012: its opening and pre-bill times) and the products of
// the first group on the buttons.
void UseOrderScreen(QWidget *window, int page, const QString &tab = QStringLiteral("5")) {
    // Windows() passes only windows it built as TFormBalcao to this function.
    auto *form = static_cast<TFormBalcao *>(window);
    // Choosing the page and then processing events lets that page's widgets be shown and laid out
    // before any typing reaches them.
    form->PageControl1->setCurrentIndex(page);
    QApplication::processEvents();
    // Only the first page gets a tab typed and confirmed; the other pages go straight to clicking
    // the group buttons.
    if (page == 0) {
        form->Edit1->setFocus();
        // Clearing first means the typed number stands alone, "5" by default or "12" for the
        // pre-billed case, and is not appended to what the field held.
        form->Edit1->clear();
        // keyClicks sends the tab number one key at a time, and the Return that follows confirms
        // it as a person would.
        QTest::keyClicks(form->Edit1, tab);
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        // Lets the Return's effects reach the screen before the hint text is set over them.
        QApplication::processEvents();
        // The hint the screen shows under the quantity once an item is confirmed.
        form->Label9->setText(QStringLiteral("Digite 0 [zero] para pesquisar produto"));
    }
    // Every tool button named "Grupo1" is found, but only the visible ones are clicked. If none
    // are visible, nothing is clicked and the product buttons stay as they were.
    for (QToolButton *group : form->findChildren<QToolButton *>(QStringLiteral("Grupo1")))
        if (group->isVisible())
            group->click();
    // Lets the clicks' results be drawn before the checks grab and measure the window.
    QApplication::processEvents();
}

// Title, message and kind are set before the window is shown. The caller owns the result.
QWidget *MessageWindow() {
    auto *w = new TFormMensagem;
    w->Title = QStringLiteral("ATENÇÃO");
    w->Message = QStringLiteral("Deseja realmente excluir o item REFRIGERANTE LATA da mesa 000005?");
    w->Kind = QStringLiteral("2");
    return w;
}

// The report preview, maximised, on a short listing.
QWidget *ReportPreview() {
    using namespace report;
    // Two columns: HISTORICO as plain text and VALOR as money with the "#,##0.00" mask.
    Definition d;
    d.title = QStringLiteral("Controle de Despesas");
    d.columns = {{QStringLiteral("HISTORICO")}, {QStringLiteral("VALOR"), ColumnType::Money, QStringLiteral("#,##0.00")}};
    // Of the five company lines only the first is filled, so the header is drawn with the rest
    // left empty.
    d.pageHeader = CompanyHeader(d.title, {QStringLiteral("RESTAURANTE"), {}, {}, {}, {}}, QStringLiteral("Caixas de N. 1 a 3"));
    // The band and field geometry numbers are passed to the report engine exactly as written here.
    d.detail = {5, {Field({0, 0.5, 100, 4}, QStringLiteral("HISTORICO")),
                    Field({150, 0.5, 40, 4}, QStringLiteral("VALOR"), Align::Right)}};
    Rows rows;
    // 80 rows whose values grow by 125 cents each, so DESPESA 1 holds 1.25 and DESPESA 80 holds
    // 100.00 (80 × 125 = 10000 cents). That is enough rows to fill more than a short page.
    for (int i = 1; i <= 80; ++i)
        rows << Row{QStringLiteral("DESPESA %1").arg(i), MoneyCell(Money::fromCents(i * 125))};
    // The preview receives the definition and the rows. The caller owns the window.
    return new TFormPreview(d, rows);
}

// Built afresh on each call, so each factory makes a new window every run. The three balcao
// entries share one factory and differ only in what their use step does.
std::vector<WindowCase> Windows() {
    return {
        {"principal", [] { return new TPrincipal; }},
        {"balcao", [] { return new TFormBalcao; }, false, [](QWidget *w) { UseOrderScreen(w, 0); }},
        {"balcao-preconta", [] { return new TFormBalcao; }, false,
         [](QWidget *w) { UseOrderScreen(w, 0, QStringLiteral("12")); }},
        {"balcao-venda", [] { return new TFormBalcao; }, false, [](QWidget *w) { UseOrderScreen(w, 1); }},
        {"mensagem", MessageWindow, true},
        {"setcom", [] { return new TFormSetCom; }},
        {"feccom", [] { return new TFormFecCom; }},
        {"prod", [] { return new TFormProd; }},
        {"cliente", [] { return new TFormCliente; }},
        {"vendedor", [] { return new TFormVendedor; }},
        {"complemento", [] { return new TFormComplemento; }},
        {"lcpro", [] { return new TFormLcPro; }},
        {"buscaforne", [] { return new TFormBuscaForne; }},
        {"tipos", [] { return new TFormTipos; }},
        {"busca", [] { return new TFormBusca; }},
        {"forne", [] { return new TFormForne; }},
        {"centrocusto", [] { return new TFormCentroCusto; }},
        {"kit", [] { return new TFormKit; }},
        {"kititens", [] { return new TFormKitItens; }},
        {"verkits", [] { return new TFormVerKits; }},
        {"ajucom", [] { return new TFormAjuCom; }},
        {"empresa", [] { return new TFormEmpresa; }},
        {"fpaga", [] { return new TFormFPaga; }},
        {"movest", [] { return new TFormMovEst; }},
        {"nfentrada", [] { return new TFormNFEntrada; }},
        {"compras", [] { return new TFormCompras; }},
        {"insitens", [] { return new TFormInsItens(1, nullptr); }},
        {"verpedcomp", [] { return new TFormVerPedComp; }},
        {"altlan", [] { return new TFormAltLan; }},
        {"altlan2", [] { return new TFormAltLan2(QStringLiteral("000001"), QDate(2024, 1, 1), QDate(2024, 12, 31)); }},
        {"recozinha", [] { return new TFormReCozinha; }},
        {"escrever", [] { return new TFormEscrever; }},
        {"sconfbal", [] { return new TFormSConfBal; }},
        {"reserva", [] { return new TFormReserva; }},
        {"setupbal", [] { return new TFormSetupBal; }},
        {"fracao", [] { return new TFormFracao; }},
        {"confcor", [] { return new TFormConfCor; }},
        {"mansen", [] { return new TFormManSen; }},
        {"ajuda", [] { return new TFormAjuda; }},
        {"setuprede", [] { return new TFormSetupRede; }},
        {"confsis", [] { return new TFormConfSis; }},
        {"primeirousuario", [] { return new TFormPrimeiroUsuario; }},
        {"buscavendedor", [] { return new TFormBuscaVendedor; }},
        {"erro", [] { return new TFormErro; }},
        {"protecao", [] { return new TFormProtecao; }},
        {"atualizacao", [] { return new UpgradeNotice; }},
        {"acessos", [] { return new TFormAcessos; }},
        {"limpa", [] { return new TFormLimpa; }},
        {"sengarcom", [] { return new TFormSenGarcom; }},
        {"visao", [] { return new TFormVisao; }},
        {"fidelidade", [] { return new TFormFidelidade; }},
        {"imgpix", [] { return new TFormImgPix; }},
        {"abrfec", [] { return new TFormAbrFec; }},
        {"recdin", [] { return new TFormRecDin; }},
        {"reabrircom", [] { return new TFormReabrirCom(nullptr, QStringLiteral("000005")); }},
        {"fecsimples", [] { return new TFormFecSimples; }},
        {"sangria", [] { return new TFormSangria(nullptr, OrderSeed::kCashNumber); }},
        {"consumacao", [] { return new TFormConsumacao; }},
        {"fechasim", [] { return new TFormFechasim; }},
        {"climesa", [] { return new TFormCliMesa; }},
        {"pagaantes", [] { return new TFormPagaantes; }},
        {"insitens2", [] { return new TFormInsItens2(QStringLiteral("1")); }},
        {"cadpeddeli", [] { return new TFormCadPedDeli; }},
        {"peddelilista", [] { return new TFormPedDeliLista; }},
        {"cardgrupo", [] { return new TFormCardGrupo; }},
        {"cardapio", [] { return new TFormCardapio; }},
        {"cardconfig", [] { return new TFormCardConfig; }},
        {"cardqrcode", [] { return new TFormCardQrCode; }},
        {"venrapida", [] { return new TFormVenRapida; }},
        {"venrapidapre", [] { return new TFormVenRapidaPre; }},
        {"mudmes", [] { return new TFormMudMes(nullptr, QStringLiteral("000005")); }},
        {"mudamesa", [] { return new TFormMudaMesa(nullptr, QStringLiteral("000005")); }},
        {"viscomfec", [] { return new TFormVisComFec; }},
        {"recupom", [] { return new TFormReCupom; }},
        {"vercaixa", [] { return new TFormVerCaixa; }},
        {"cancel", [] { return new TFormCancel; }},
        {"vendacancelada", [] { return new TFormVendaCancelada; }},
        {"itensexcluidos", [] { return new TFormItemExcluidos; }},
        {"fecanalitico", [] { return new TFormFecAnalitico; }},
        {"listaber", [] { return new TFormListAber; }},
        {"listsang", [] { return new TFormListSang; }},
        {"comissao", [] { return new TFormComissao; }},
        {"relcou", [] { return new TFormRelCou; }},
        {"desp", [] { return new TFormDesp; }},
        {"ban", [] { return new TFormBan; }},
        {"entradax", [] { return new TFormEntradax(1); }},
        {"alterarx", [] { return new TFormAlterarx({1, QDate(2024, 3, 5), QStringLiteral("ALUGUEL"), Money::fromCents(150075), {}, 3, 1}); }},
        {"excluirx", [] { return new TFormExcluirx({1, QDate(2024, 3, 5), QStringLiteral("ALUGUEL"), Money::fromCents(150075), {}, 3, 1}); }},
        {"despesas", [] { return new TFormDespesas; }},
        {"cadban", [] { return new TFormCadBan; }},
        {"imp", [] { return new TFormImp; }},
        {"media", [] { return new TFormMedia(QStringLiteral("CONTA : 00001 - CAIXA")); }},
        {"caddupx", [] { return new TFormCadDupX; }},
        {"busdupx", [] { return new TFormBusDupX; }},
        {"tpagar", [] { return new TFormTPagar(finance::InvoiceForTitles{}); }},
        {"comgar", [] { return new TFormComGar; }},
        {"reldesp", [] { return new TFormRelDesp; }},
        {"expexcel", [] { return new TFormExpExcel; }},
        {"etiqueta", [] { return new TFormEtiqueta; }},
        {"importa", [] { return new TFormImporta; }},
        {"ajueti1", [] { return new TFormAjuEti1; }},
        {"relcan", [] { return new TFormRelCan; }},
        {"relcli", [] { return new TFormRelCli; }},
        {"relfor", [] { return new TFormRelFor; }},
        {"relanicas", [] { return new TFormRelAniCas; }},
        {"graficos", [] { return new TFormGraficos; }},
        {"debcrefunc", [] { return new TFormDebCreFunc; }},
        {"caddup", [] { return new TFormCadDup; }},
        {"exclan", [] { return new TFormExcLan; }},
        {"relbaixa", [] { return new TFormRelBaixa; }},
        {"relemi", [] { return new TFormRelEmi; }},
        {"relbaixax", [] { return new TFormRelBaixaX; }},
        {"relperiodox", [] { return new TFormRelPeriodoX; }},
        {"relporclix", [] { return new TFormRelPorCliX; }},
        {"relemix", [] { return new TFormRelEmiX; }},
        {"maladir", [] { return new TFormMalaDir; }},
        {"deb", [] { return new TFormDeb; }},
        {"ficcli", [] { return new TFormFicCli; }},
        {"balcli", [] { return new TFormBalCli; }},
        {"valefic", [] { return new TFormValeFic; }},
        {"relvengar", [] { return new TFormRelVenGar; }},
        {"vendgarcom", [] { return new TFormVendGarcom; }},
        {"relsaiabc", [] { return new TFormRelSaiABC; }},
        {"kitvend", [] { return new TFormKitVend; }},
        {"apura", [] { return new TFormApura; }},
        {"delivere", [] { return new TFormDelivere; }},
        {"pcedelivere", [] { return new TFormPCEDelivere; }},
        {"entcom", [] { return new TFormEntCom; }},
        {"vendiadely", [] { return new TFormVenDiaDely; }},
        {"fecha", [] { return new TFormFecha; }},
        {"fecdiapag", [] { return new TFormFecDiaPag; }},
        {"fecmes", [] { return new TFormFecMes; }},
        {"vendia", [] { return new TFormVenDia; }},
        {"peddelivery", [] { return new TFormPedDelivery; }},
        {"entregador", [] { return new TFormEntregador; }},
        {"taxaent", [] { return new TFormTaxaEnt; }},
        {"vercliente", [] { return new TFormVerCliente; }},
        {"verendcliente", [] { return new TFormVerEndCliente; }},
        {"ficmov2", [] { return new TFormFicMov2; }},
        {"imprap", [] { return new TFormImpRap; }},
        {"balmen", [] { return new TFormBalMen; }},
        {"estmin", [] { return new TFormEstMin; }},
        {"entrada", [] { return new TFormEntrada; }},
        {"relsai", [] { return new TFormRelSai; }},
        {"venda", [] { return new TFormVenda; }},
        {"listgeral", [] { return new TFormListGeral; }},
        {"datvalid", [] { return new TFormDatValid; }},
        {"estfor", [] { return new TFormEstFor; }},
        {"balcen", [] { return new TFormBalCen; }},
        {"preview", [] { return ReportPreview(); }, false,
         [](QWidget *w) {
             static_cast<report::TFormPreview *>(w)->layout();
             QApplication::processEvents();
         }},
        {"exccom", [] { return new TFormExcCom; }},
        {"excitemcom", [] {
             // Label5 is set before the window is shown, so the caption checks measure the
             // six-digit tab number "000005".
             auto *f = new TFormExcItemCom;
             f->Label5->setText(QStringLiteral("000005"));
             return f;
         }},
    };
}

// The parts of composite controls (list headers, combo and spin boxes, tab
// bars, calendars) are drawn by Qt itself.
bool InsideQtControl(const QWidget *w, const QWidget *window) {
    // The walk starts at the parent and stops at the window. A widget placed directly on the
    // window is therefore never counted as inside, and nothing above the window is looked at.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        // For example, the line edit inside a QComboBox or QAbstractSpinBox, or a section of a
        // QHeaderView, returns true here.
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QTabBar *>(p) || qobject_cast<const QHeaderView *>(p) ||
            qobject_cast<const QCalendarWidget *>(p) || qobject_cast<const QScrollBar *>(p))
            return true;
    }
    // No composite ancestor below the window, so the widget is one the window placed itself.
    return false;
}

// Content that scrolls: it may lie beyond the visible part on purpose.
bool InsideScrolledContent(const QWidget *w, const QWidget *window) {
    // QAbstractScrollArea covers scroll areas, item views such as tables, and text edits. Anything
    // inside one of them may lie outside the visible part by scrolling.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    // No scrolling ancestor below the window.
    return false;
}

// Gives "Class / name (Class)", for example "QDialog / Edit1 (QLineEdit)". The fault lists use
// this as a prefix, and the overlap test matches on it. "<sem nome>" stands in for an empty object
// name.
QString Describe(const QWidget *window, const QWidget *w) {
    return QStringLiteral("%1 / %2 (%3)")
        .arg(QString::fromLatin1(window->metaObject()->className()),
             w->objectName().isEmpty() ? QStringLiteral("<sem nome>") : w->objectName(),
             QString::fromLatin1(w->metaObject()->className()));
}

// Drops mnemonic ampersands: an '&' that has a character after it is skipped and that next
// character is kept. So "&A- Cadastros" gives "A- Cadastros", "&&" gives one "&", and an '&' at
// the very end is kept.
QString DrawnButtonText(const QString &text) {
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        drawn += text.at(i);
    }
    return drawn;
}

// What is wrong with the caption of the control, or nothing.
QString CaptionFault(const QWidget *w) {
    // The text, whether it wraps, and its alignment come from a label, or from a button. A button
    // is measured with left alignment and without wrapping.
    QString text;
    bool wrap = false;
    Qt::Alignment align = Qt::AlignLeft;
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        text = label->text();
        // Rich text is skipped, because the width of the markup is not the width that is drawn.
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return QString();
        wrap = label->wordWrap();
        align = label->alignment();
    } else if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        // Icon-only tool buttons draw no caption, so there is nothing to fit.
        if (auto *tool = qobject_cast<const QToolButton *>(w); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return QString();
        // The button's caption comes from DrawnCaption, and its mnemonic ampersands are then
        // removed before measuring.
        text = DrawnButtonText(DrawnCaption(button));
    } else {
        // Controls that are neither labels nor buttons have no caption checked here.
        return QString();
    }
    // A blank caption always fits.
    if (text.trimmed().isEmpty())
        return QString();
    // Width and height are both judged against CaptionArea, not against the control's full
    // rectangle.
    const QRect area = CaptionArea(w);
    // Uses the control's current font, which may already be smaller than the one it was given when
    // the caption had to shrink.
    const QFontMetrics metrics(w->font());
    QStringList lines;
    if (wrap) {
        // The lines the label breaks the text into.
        const QRect needed = metrics.boundingRect(QRect(0, 0, qMax(area.width(), 1), 100000),
                                                  Qt::TextWordWrap | align, text);
        // The number of lines is the wrapped height divided by the line spacing, rounded, and at
        // least 1. For example, a needed height of 45 px with a 15 px spacing gives 3 lines.
        const int count = qMax(1, int(std::lround(double(needed.height()) / metrics.lineSpacing())));
        // Wrapping breaks only between words, so a single word wider than the area leaves the
        // bounding rectangle wider than the area.
        if (needed.width() > area.width())
            return QStringLiteral("\"%1\" precisa %2 px de largura, cabem %3")
                .arg(text).arg(needed.width()).arg(area.width());
        // The height needed is the full spacing of every line but the last, plus the last line's
        // ascent; its descent may be cut. For example, 3 lines with a 15 px spacing and a 12 px
        // ascent need 42 px.
        if (count > 1 && (count - 1) * metrics.lineSpacing() + metrics.ascent() > area.height())
            return QStringLiteral("\"%1\" em %2 linhas não cabe em %3 px de altura")
                .arg(text).arg(count).arg(area.height());
        return QString();
    }
    // Without wrapping, only explicit newlines start new lines.
    lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Each line is measured on its own, and the first one too wide is reported.
        const int width = metrics.horizontalAdvance(line);
        // The report names the font's family and pixel size. The size is the one set on the font,
        // or the resolved size when the font was set in points.
        if (width > area.width())
            return QStringLiteral("\"%1\" precisa %2 px de largura, cabem %3 (fonte %4 %5 px)")
                .arg(line)
                .arg(width)
                .arg(area.width())
                .arg(QFontInfo(w->font()).family())
                .arg(w->font().pixelSize() > 0 ? w->font().pixelSize() : QFontInfo(w->font()).pixelSize());
    }
    // The same height rule as for wrapped text, applied to the explicit lines. The report joins
    // the lines with '|'.
    const int count = int(lines.size());
    if (count > 1 && (count - 1) * metrics.lineSpacing() + metrics.ascent() > area.height())
        return QStringLiteral("\"%1\" em %2 linhas não cabe em %3 px de altura")
            .arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char('|')))
            .arg(count)
            .arg(area.height());
    return QString();
}

// Where the label's text is drawn, in the window's coordinates (empty for
// a label without plain text).
QRect LabelTextRect(const QLabel *label, const QWidget *window) {
    // Blank, wrapped and rich-text labels give an empty rectangle, and the overlap checks then
    // ignore them.
    const QString text = label->text();
    if (text.trimmed().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return QRect();
    const QFontMetrics metrics(label->font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line.trimmed().isEmpty() ? QString() : line));
    const QRect area = CaptionArea(label);
    // alignedRect places a block, as wide as the widest line and one line height per line, inside
    // the caption area by the label's alignment and direction. With right alignment the block sits
    // against the area's right edge. Intersecting with the area clips a text wider than its room.
    const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                            QSize(width, int(lines.size()) * metrics.height()), area) & area;
    // Only the position is mapped into window coordinates; the size stays as measured.
    return QRect(label->mapTo(window, drawn.topLeft()), drawn.size());
}

// A control a person reads or uses (not a panel holding others).
bool IsControl(const QWidget *w) {
    // Buttons, labels, item and text views, combo boxes, spin boxes, menu bars, and any class
    // inheriting QLineEdit count as controls. Plain frames and group boxes do not, so panels never
    // take part in the overlap or placement checks.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QMenuBar *>(w) ||
           w->inherits("QLineEdit");
}

// A caption drawn in the colour of what it is drawn on, as the window shows
// it: in the picture of the caption's place, no pixel stands out from the
// colour most of them have. Nothing for a control without a caption.
QString ColourFault(const QWidget *w, const QWidget *root, const QImage &shot) {
    // A label is checked only when it shows no pixmap, and group boxes by their title. Push
    // buttons and tool buttons are not colour-checked.
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->pixmap().isNull() ? label->text() : QString();
    else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        text = static_cast<const QAbstractButton *>(w)->text();
    else if (auto *box = qobject_cast<const QGroupBox *>(w))
        text = box->title();
    if (text.trimmed().isEmpty())
        return QString();
    // Converts logical coordinates into image pixels. With a ratio of 1, as in the offscreen
    // screen RunAtSize sets up, they are the same; with a ratio of 2, a 10 × 10 place covers 20 ×
    // 20 pixels.
    const qreal ratio = shot.devicePixelRatio();
    // Clipped to the root, so a control partly outside it is judged only by its visible part.
    const QRect place = QRect(w->mapTo(root, QPoint(0, 0)), w->size()) & root->rect();
    // The right and bottom edges are inclusive, so scaling is done on edge+1 and 1 is then taken
    // off again. This way whole device pixels are covered.
    const QRect pixels(QPoint(int(place.left() * ratio), int(place.top() * ratio)),
                       QPoint(int((place.right() + 1) * ratio) - 1, int((place.bottom() + 1) * ratio) - 1));
    // A histogram of colours with alpha masked off. The loops are also bounded by the image size.
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom() && y < shot.height(); ++y)
        for (int x = pixels.left(); x <= pixels.right() && x < shot.width(); ++x)
            ++counts[shot.pixel(x, y) & 0xFFFFFF];
    // A place with no pixels, such as a control wholly outside the root, passes.
    if (counts.isEmpty())
        return QString();
    // The ground is the colour with the most pixels. On a tie, the first one met in hash order is
    // kept.
    QRgb ground = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    constexpr int kApart = 40;  // a channel this far from the ground is ink
    // A pixel counts as ink when any one of its channels is more than kApart from the ground. With
    // a black ground, (30, 30, 30) is not ink but (50, 0, 0) is.
    int ink = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (std::abs(qRed(it.key()) - qRed(ground)) > kApart || std::abs(qGreen(it.key()) - qGreen(ground)) > kApart ||
            std::abs(qBlue(it.key()) - qBlue(ground)) > kApart)
            ink += it.value();
    // Four or more ink pixels mean something stands out. Otherwise the caption is reported with
    // the ground's name, for example "#000000".
    if (ink >= 4)
        return QString();
    return QStringLiteral("\"%1\" na cor do fundo %2, não se lê").arg(text, QColor(ground).name());
}

// A menu bar too narrow for its menus shows "»" in place of the last ones.
QString MenuFault(const QWidget *w) {
    // Only menu bars are checked here.
    auto *bar = qobject_cast<const QMenuBar *>(w);
    if (!bar)
        return QString();
    QStringList hidden;
    // A visible action with an empty geometry was not laid out on the bar, so it is collected by
    // its text.
    for (QAction *action : bar->actions())
        if (action->isVisible() && bar->actionGeometry(action).isEmpty())
            hidden << action->text();
    // Qt's overflow button is found by its object name. Once it shows, that is a fault even when
    // no action was found hidden.
    const auto *more = bar->findChild<QWidget *>(QStringLiteral("qt_menubar_ext_button"));
    if (hidden.isEmpty() && !(more && more->isVisible()))
        return QString();
    // The list may be empty when only the overflow button gave the menus away.
    return QStringLiteral("menus escondidos atrás de \"»\" %1").arg(hidden.join(QStringLiteral(", ")));
}

// The least room between a button and the border of a themed window.
constexpr int kButtonGap = 2;

// A themed window: a panel filling it, painted, whose controls keep off its
// border.
bool IsThemed(const QWidget *window) {
    // Only direct children count: a QFrame exactly the size of the window that paints its
    // background. A panel one pixel smaller, or one that does not fill, leaves the window
    // unthemed.
    for (QObject *child : window->children()) {
        auto *frame = qobject_cast<QFrame *>(child);
        if (frame && frame->geometry() == window->rect() && frame->autoFillBackground())
            return true;
    }
    // No such panel, so no border rule applies.
    return false;
}

// What keeps a control of a window cut down to its screen out of reach: the
// scroll area does not fill the window, or scrolled as far as it goes
// towards the control, the control is not wholly in view.
QStringList ScrollFaults(QWidget *window, QScrollArea *area) {
    // Every fault found for this window is gathered here.
    QStringList faults;
    QWidget *page = area->widget();
    // Without a page there is nothing to scroll to, so that single fault is reported.
    if (!page) {
        faults << QStringLiteral("%1: área de rolagem sem conteúdo").arg(QLatin1String(window->metaObject()->className()));
        return faults;
    }
    // The area itself has to lie within the window's rectangle.
    if (!window->rect().contains(area->geometry()))
        faults << QStringLiteral("%1: área de rolagem sai da janela").arg(QLatin1String(window->metaObject()->className()));
    const auto widgets = page->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Hidden widgets, non-controls, parts of Qt's composite controls and content of inner
        // scroll areas are skipped. The last of these scroll on their own.
        if (!w->isVisible() || !IsControl(w) || InsideQtControl(w, page) || InsideScrolledContent(w, page))
            continue;
        // The control's rectangle in page coordinates.
        const QRect onPage(w->mapTo(page, QPoint(0, 0)), w->size());
        // A control wholly off the page is not required to be reachable.
        if (!onPage.intersects(page->rect()))
            continue;  // parked outside on purpose, as on a window that fits
        // The scroll bars moved as little as it takes to bring the control
        // wholly into view (a control larger than the view: as far as its
        // far edge goes).
        QScrollBar *across = area->horizontalScrollBar();
        QScrollBar *down = area->verticalScrollBar();
        const QSize view = area->viewport()->size();
        // Starts at the control's near edge, clamped to the bar's range. If the far edge would
        // still be past the view, it moves so the far edge meets the view's end, never beyond the
        // maximum. For example, a control at 200..1400 in a 1000 px view with a maximum of 700
        // gets the value 400. A control at 1500..1600 clamps to 700 and shows at 800..900.
        const auto scrollTo = [](QScrollBar *bar, int start, int end, int visible) {
            int value = std::clamp(start, bar->minimum(), bar->maximum());
            if (end > value + visible)
                value = std::min(bar->maximum(), end - visible);
            bar->setValue(value);
        };
        // Both bars are moved, and events are processed so the viewport has taken the scroll
        // before the control's place is read.
        scrollTo(across, onPage.left(), onPage.right() + 1, view.width());
        scrollTo(down, onPage.top(), onPage.bottom() + 1, view.height());
        QApplication::processEvents();
        // The control's rectangle, now in viewport coordinates, is compared with the viewport's
        // own rectangle.
        const QRect inView(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        const QRect seen = area->viewport()->rect();
        // Along each way: wholly in view, or, larger than the view, covering
        // it up to its far edge.
        const auto along = [](int start, int end, int seenStart, int seenEnd) {
            // A control larger than the view must start at or before the view's start and end
            // exactly at its end. Any other control must lie wholly inside. For example, with a
            // 0..1000 view, 600..900 passes and 800..1100 fails.
            return end - start > seenEnd - seenStart ? start <= seenStart && end == seenEnd
                                                     : start >= seenStart && end <= seenEnd;
        };
        // The control must be reachable in both directions.
        const bool reached = along(inView.left(), inView.right() + 1, seen.left(), seen.right() + 1) &&
                             along(inView.top(), inView.bottom() + 1, seen.top(), seen.bottom() + 1);
        // The report gives where the control ended up and how big the view is.
        if (!reached)
            faults << Describe(window, w) + QStringLiteral(": rolando até ele, fica em (%1, %2) %3 x %4, fora da vista %5 x %6")
                                               .arg(inView.x())
                                               .arg(inView.y())
                                               .arg(inView.width())
                                               .arg(inView.height())
                                               .arg(seen.width())
                                               .arg(seen.height());
    }
    // The bars go back to the top left, so the checks that follow grab the page as it first shows.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    return faults;
}

// Two things drawn over each other: the texts of two labels, or two
// controls a person reads or uses (a label's text under a control is told
// beside the caption checks below). Controls inside scrolling content or
// inside Qt's own composite controls are drawn by their owner.
QStringList OverlapFaults(QWidget *window, QWidget *root, const QList<QWidget *> &widgets) {
    // Every overlap found in this window is gathered here.
    QStringList faults;
    // A widget paired with the rectangle it draws on, in root coordinates.
    struct Drawn {
        QWidget *w;
        QRect rect;
    };
    QVector<Drawn> texts, controls;
    for (QWidget *w : widgets) {
        // Hidden widgets, separate windows, widgets of other windows, parts of Qt's controls and
        // scrolled content are skipped.
        if (!w->isVisible() || w->isWindow() || w->window() != window || InsideQtControl(w, root) ||
            InsideScrolledContent(w, root))
            continue;
        // A label takes part only through its plain text rectangle, and never as a control. A
        // label's text under a control is therefore caught in Faults, not here.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (const QRect text = LabelTextRect(label, root); !text.isEmpty())
                texts.append({w, text});
        } else if (IsControl(w)) {
            // Other controls take part with their full rectangle.
            controls.append({w, QRect(w->mapTo(root, QPoint(0, 0)), w->size())});
        }
    }
    // A widget and one inside it are never counted as overlapping.
    const auto related = [](const QWidget *a, const QWidget *b) { return a->isAncestorOf(b) || b->isAncestorOf(a); };
    // Each pair of texts is compared once, with i before j. It is reported under the one
    // findChildren returned first.
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            if (!related(texts[i].w, texts[j].w) && texts[i].rect.intersects(texts[j].rect))
                faults << Describe(window, texts[i].w) + QStringLiteral(": \"%1\" sobre \"%2\" (%3)")
                                                            .arg(static_cast<QLabel *>(texts[i].w)->text(),
                                                                 static_cast<QLabel *>(texts[j].w)->text(),
                                                                 texts[j].w->objectName());
    // The same pairwise check for controls. QRect::intersects needs a shared pixel, so neighbours
    // that only touch pass. A 120 px button at 190 ends at 309, so an edit at 310 does not overlap
    // it.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (!related(controls[i].w, controls[j].w) && controls[i].rect.intersects(controls[j].rect))
                faults << Describe(window, controls[i].w) +
                              QStringLiteral(": sobreposto a %1").arg(Describe(window, controls[j].w));
    // A list's column whose title does not fit its width.
    for (QWidget *w : widgets) {
        // Only visible tables of this window that have a model and a shown header are checked.
        auto *table = qobject_cast<QTableView *>(w);
        if (!table || !table->isVisible() || table->window() != window || !table->model() ||
            table->horizontalHeader()->isHidden())
            continue;
        QHeaderView *header = table->horizontalHeader();
        const QFontMetrics metrics(header->font());
        // Room allowed for the section's padding around its title.
        constexpr int kHeaderMargins = 4;
        // Hidden and zero-width sections are skipped.
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
            // For example, a title 110 px wide needs 114 px, so in a 40 px section it is reported
            // as needing 114 with 40 available.
            const int needed = metrics.horizontalAdvance(title) + kHeaderMargins;
            if (!title.trimmed().isEmpty() && needed > header->sectionSize(c))
                faults << Describe(window, table) + QStringLiteral(": coluna \"%1\" precisa %2 px, tem %3")
                                                       .arg(title)
                                                       .arg(needed)
                                                       .arg(header->sectionSize(c));
        }
    }
    // Text overlaps come first, then control overlaps, then column titles.
    return faults;
}

// The overlap checks run only when overlaps is true. Every other check always runs.
QStringList Faults(QWidget *window, bool overlaps) {
    QStringList faults;
    // availableGeometry is the screen minus its reserved areas. A window wider or higher than that
    // is a fault.
    const QRect screen = window->screen()->availableGeometry();
    if (window->width() > screen.width() || window->height() > screen.height())
        faults << QStringLiteral("%1: janela de %2 x %3 maior que a tela %4 x %5")
                      .arg(QString::fromLatin1(window->metaObject()->className()))
                      .arg(window->width())
                      .arg(window->height())
                      .arg(screen.width())
                      .arg(screen.height());
    // A window cut down to the screen: every control can be scrolled to, and
    // its drawn layout is checked on its page as a window that fits would be.
    QScrollArea *scroll = ScreenScrollArea(window);
    // ScreenScrollArea gives the area when the window was cut down to the screen; only then is
    // scrolling checked.
    if (scroll)
        faults << ScrollFaults(window, scroll);
    // From here on, every rectangle is taken in the root's coordinates: the scrolling page when
    // there is one, otherwise the window.
    QWidget *root = scroll && scroll->widget() ? scroll->widget() : window;
    // On a themed root, controls must stay kThemeBorder inside each edge.
    const QRect inside = IsThemed(root) ? root->rect().adjusted(kThemeBorder, kThemeBorder, -kThemeBorder,
                                                                -kThemeBorder)
                                        : root->rect();
    // Every descendant of the root. Widgets belonging to other windows are filtered out in the
    // loops.
    const auto widgets = root->findChildren<QWidget *>();
    // The window as it shows, for the colours of its captions.
    const QImage shot = root->grab().toImage();
    // Overlaps are checked only when the caller asks.
    if (overlaps)
        faults << OverlapFaults(window, root, widgets);
    for (QWidget *w : widgets) {
        // Hidden widgets, separate windows, widgets of other windows and parts of Qt's controls
        // are skipped by every check below.
        if (!w->isVisible() || w->isWindow() || w->window() != window || InsideQtControl(w, root))
            continue;
        if (const QString fault = CaptionFault(w); !fault.isEmpty())
            faults << Describe(window, w) + QStringLiteral(": ") + fault;
        if (const QString fault = ColourFault(w, root, shot); !fault.isEmpty())
            faults << Describe(window, w) + QStringLiteral(": ") + fault;
        if (const QString fault = MenuFault(w); !fault.isEmpty())
            faults << Describe(window, w) + QStringLiteral(": ") + fault;
        // Only labels with a plain text rectangle take part here.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // A control over the text hides it, one placed on the label itself too.
            const QRect text = LabelTextRect(label, root);
            for (QWidget *other : widgets) {
                // A label without a text rectangle skips every other widget. Other labels,
                // non-controls, Qt's parts and the label's own ancestors are skipped too. A
                // control placed on the label is not its ancestor, so it is still checked.
                if (text.isEmpty() || other == w || !other->isVisible() || other->window() != window ||
                    qobject_cast<QLabel *>(other) || !IsControl(other) || InsideQtControl(other, root) ||
                    other->isAncestorOf(w))
                    continue;
                // Any shared pixel between the control and the text covers the text.
                const QRect placed(other->mapTo(root, QPoint(0, 0)), other->size());
                if (placed.intersects(text))
                    faults << Describe(window, w) + QStringLiteral(": \"%1\" coberto por %2")
                                                       .arg(label->text(), other->objectName());
            }
        }
        // Content of scroll areas and non-controls are not held to the window's area.
        if (InsideScrolledContent(w, root) || !IsControl(w))
            continue;
        // The control's rectangle in the root's coordinates.
        const QRect placed(w->mapTo(root, QPoint(0, 0)), w->size());
        // Parked wholly outside the window on purpose (keys without a button).
        if (!placed.intersects(root->rect()))
            continue;
        // Falling outside the area, which is shrunk by kThemeBorder on themed roots, is reported
        // with both rectangles.
        if (!inside.contains(placed))
            faults << Describe(window, w) +
                          QStringLiteral(": em (%1, %2) %3 x %4 sai da área da janela (%5, %6) %7 x %8")
                              .arg(placed.x())
                              .arg(placed.y())
                              .arg(placed.width())
                              .arg(placed.height())
                              .arg(inside.x())
                              .arg(inside.y())
                              .arg(inside.width())
                              .arg(inside.height());
        else if (IsThemed(root) && qobject_cast<QAbstractButton *>(w) && !qobject_cast<QLabel *>(w->parentWidget()) &&
                 !inside.adjusted(kButtonGap, kButtonGap, -kButtonGap, -kButtonGap).contains(placed))
            faults << Describe(window, w) + QStringLiteral(": em (%1, %2) %3 x %4 encosta na borda da janela")
                                               .arg(placed.x())
                                               .arg(placed.y())
                                               .arg(placed.width())
                                               .arg(placed.height());
        else if (QWidget *parent = w->parentWidget(); parent != root && !parent->rect().contains(w->geometry()))
            faults << Describe(window, w) + QStringLiteral(": cortado por %1").arg(parent->objectName());
    }
    // Faults are listed in the order of the checks above.
    return faults;
}

// The program started again on an offscreen screen of the size, running only
// the test that asked.
void RunAtSize(const QSize &size, const QString &test) {
    // Offscreen, the primary screen is the one the config file describes.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // In the child, the only check is that the requested size took effect; it then returns so the
    // test body runs the window checks. The parent goes on to start that child.
    if (qEnvironmentVariableIsSet(kSizeVariable)) {
        ASSERT_EQ(screen->size(), size) << "the offscreen screen did not take its size";
        return;
    }
    // The temporary folder and its config last until this function returns, which is after the
    // child has finished.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file describes one screen at the origin of the given size, at 96 dpi with a pixel ratio
    // of 1.
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"tela\", \"x\": 0, \"y\": 0, \"width\": %1, "
                              "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform reads its screens from the file.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    // Marks the child and states the size, for example "1024x768".
    env.insert(QString::fromLatin1(kSizeVariable), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    child.setProcessEnvironment(env);
    // Merging the channels puts the child's error output into the failure message too.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The same executable is run again, filtered down to the one test that asked.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    // Starting is bounded by kHangBoundMs, while finishing is waited for without a limit.
    ASSERT_TRUE(child.waitForStarted(support::kHangBoundMs));
    child.waitForFinished(-1);
    const QString output = QString::fromUtf8(child.readAll());
    // Passing needs a normal exit, code 0, and gtest's summary of exactly one passed test. A
    // filter that matched no test does not print that summary.
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << output.toStdString();
}

// Members are made in declaration order, globals before db, for each test and destroyed in
// reverse.
class ScreensTest : public ::testing::Test {
protected:
    // Shows every window as the program opens it and lists what does not fit.
    // At the size the program is drawn for, nothing may overlap either.
    void CheckEveryWindow(bool pictures, bool overlaps) {
        // The seeded restaurant gives the windows data to show.
        OrderSeed::RestaurantWithTabs(db);
        // The folder is created only when pictures are wanted and the variable names one.
        const QString folder = qEnvironmentVariable("GARFIO_SCREENS");
        if (pictures && !folder.isEmpty())
            QDir().mkpath(folder);
        QStringList faults;
        for (const WindowCase &c : Windows()) {
            SCOPED_TRACE(c.picture);
            // Every window except the message window gets a recorder whose texts go into the
            // report when that window closes on opening. The recorder is destroyed at the end of
            // each iteration.
            std::unique_ptr<support::MessageRecorder> messages;
            if (!c.isMessage)
                messages = std::make_unique<support::MessageRecorder>([](const QString &) { return false; });
            // WA_DeleteOnClose is turned off so that close() does not delete the window; the
            // unique_ptr stays its only deleter.
            std::unique_ptr<QWidget> window(c.make());
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
            // On the screen, or closed as it opened (a refusal).
            const bool exposed =
                support::WaitUntil([&] {
                    return !window->isVisible() || (window->windowHandle() && window->windowHandle()->isExposed());
                }) &&
                window->isVisible();
            QApplication::processEvents();
            // A maximised window or a main window is given the screen's available geometry, so it
            // is checked at the size it would open at.
            if (window->isVisible() && (window->windowState() & Qt::WindowMaximized || qobject_cast<QMainWindow *>(window.get())))
                window->setGeometry(window->screen()->availableGeometry());
            QApplication::processEvents();
            // The use step runs only on a window that stayed open.
            if (c.use && window->isVisible())
                c.use(window.get());
            // A window that closed as it opened is reported with any recorded messages, and its
            // checks are skipped.
            if (!exposed || !window->isVisible()) {
                faults << QStringLiteral("%1: fechou ao abrir (%2)")
                              .arg(QLatin1String(c.picture),
                                   messages ? messages->texts().join(QStringLiteral("; ")) : QString());
                continue;
            }
            // A picture paints every control, so that each caption has its size.
            const QPixmap picture = window->grab();
            if (pictures && !folder.isEmpty())
                picture.save(QDir(folder).filePath(QLatin1String(c.picture) + QStringLiteral(".png")));
            // Faults from all windows are gathered into one list.
            faults << Faults(window.get(), overlaps);

            // The window is closed here; the unique_ptr deletes it at the end of the iteration.
            window->close();
        }
        // One expectation at the end lists every fault across all windows.
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    // The fixture's globals, made before the database.
    support::SavedGlobals globals;
    // The database the seed fills and the windows read.
    TestDatabase db;
};

} // namespace

TEST(Screens, WindowFacesResolveToTheMetricCompatibleFamiliesWhenInstalled) {
    // The window fonts are prepared before any family is resolved.
    PrepareWindowFonts();
    const QStringList installed = QFontDatabase::families();
    struct Case {
        Face face;
        const char *wanted;  // the family drawn when its package is installed
        bool keep;           // the family is the one the face always uses
    };
    // Arial and Tahoma are checked only when their wanted family is installed. Mono is always
    // checked.
    const Case cases[] = {{Face::Arial, "Liberation Sans", false},
                          {Face::Tahoma, "Tahoma", false},
                          {Face::Mono, "DejaVu Sans Mono", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted);
        // A wanted family that is not installed is skipped unless the face always uses it.
        if (!c.keep && !installed.contains(QLatin1String(c.wanted)))
            continue;
        // The wanted family must resolve with the second argument false and with it true.
        EXPECT_EQ(QFontInfo(PixelFont(16, false, c.face)).family(), QLatin1String(c.wanted));
        EXPECT_EQ(QFontInfo(PixelFont(16, true, c.face)).family(), QLatin1String(c.wanted));
    }
    // Asked for by name, Arial and Courier New also come out metric-compatible.
    if (installed.contains(QStringLiteral("Liberation Mono"))) {
        // Courier New is checked only when Liberation Mono is installed.
        EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Courier New"))).family(), QStringLiteral("Liberation Mono"));
    }
    if (installed.contains(QStringLiteral("Liberation Sans"))) {
        // Arial is checked only when Liberation Sans is installed.
        EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    }
}

// Two captions over each other, a field under a button and a column title
// wider than its column are faults; neighbours that only touch are not.
TEST(Screens, OverlapsAreFaults) {
    QDialog window;
    window.resize(600, 300);
    // The two labels' areas share 60..127, so their left-aligned texts overlap.
    auto *first = MakeLabel(&window, "LabelCod", QStringLiteral("Cod Pagamento"), QRect(8, 10, 120, 20));
    auto *second = MakeLabel(&window, "LabelForma", QStringLiteral("Forma de Pagamento"), QRect(60, 10, 160, 20));
    // The edit spans 8..207 by 60..85, and the button 190..309 by 50..89, so they overlap.
    auto *edit = Child<QLineEdit>(&window, "Edit1", QRect(8, 60, 200, 26));
    auto *button = MakeButton<QPushButton>(&window, "BitBtn1", QStringLiteral("Fechar"), QRect(190, 50, 120, 40));
    // Edit2 starts at 310, the pixel right after the button's last one at 309.
    auto *apart = Child<QLineEdit>(&window, "Edit2", QRect(310, 50, 100, 26));  // touches the button only
    RowsModel model({{QStringLiteral("A"), QStringLiteral("Forma de Pagamento"), 0, {}}});
    auto *grid = ReadOnlyList(&window, "DBGrid1", QRect(8, 120, 300, 120), &model);
    // Column 0 is set to 40 px, too narrow for its title.
    grid->setColumnWidth(0, 40);
    window.show();
    ASSERT_TRUE(support::WaitExposed(&window));
    // The faults are read once, as joined text.
    const QString faults = Faults(&window, true).join(QLatin1Char('\n'));
    EXPECT_TRUE(faults.contains(QStringLiteral("\"Cod Pagamento\" sobre \"Forma de Pagamento\""))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QStringLiteral("Edit1 (QLineEdit): sobreposto a QDialog / BitBtn1"))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QStringLiteral("coluna \"Forma de Pagamento\""))) << faults.toStdString();
    EXPECT_FALSE(faults.contains(QStringLiteral("Edit2"))) << faults.toStdString();

    // The second label now starts at 130, after the first label's area ends at 127.
    second->move(130, 10);
    // The edit now ends at 187, before the button begins at 190.
    edit->resize(180, 26);
    grid->setColumnWidth(0, 200);
    QApplication::processEvents();
    // With the caption moved, the edit shortened and the column widened, no fault is left.
    EXPECT_TRUE(Faults(&window, true).isEmpty()) << Faults(&window, true).join('\n').toStdString();
    (void)first;
    (void)button;
    (void)apart;
}

// A caption in the colour it is drawn on, a menu bar laid over a title's
// caption and a menu bar too narrow for its menus are faults; the same
// window with readable colours and the menus beside the caption is not.
TEST(Screens, UnreadableCaptionsAndHiddenMenusAreFaults) {
    QDialog window;
    window.resize(600, 300);
    auto *frame = FilledPanel(&window, "Panel1", window.rect());
    // The panel is coloured 0, and the label on it is expected to be reported against a #000000
    // ground.
    SetControlColor(frame, 0);
    auto *label = MakeLabel(frame, "Label1", QStringLiteral("Código"), QRect(20, 80, 120, 20));
    auto *title = TitleBar(frame, "Panel2", QStringLiteral("Controle Bancario"), QRect(8, 8, 584, 40));
    auto *menu = new QMenuBar(title);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    menu->addMenu(QStringLiteral("&A- Cadastros"));
    menu->addMenu(QStringLiteral("&B-Relatórios"));
    // The bar spans 200..319 across the title's caption, and at 120 px it is too narrow for both
    // menus.
    menu->setGeometry(200, 4, 120, 32);
    window.show();
    ASSERT_TRUE(support::WaitExposed(&window));
    const QString faults = Faults(&window, true).join(QLatin1Char('\n'));
    EXPECT_TRUE(faults.contains(QStringLiteral("Label1 (QLabel): \"Código\" na cor do fundo #000000"))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QStringLiteral("\"Controle Bancario\" coberto por MainMenu1"))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QStringLiteral("MainMenu1 (QMenuBar): menus escondidos"))) << faults.toStdString();

    // The panel is turned white and the title given the default theme colour.
    SetControlColor(frame, 0xFFFFFF);
    SetControlColor(title, kDefaultThemeColor);
    title->setIndent(0);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    menu->setFont(PixelFont(14));
    // The bar is moved to 300..579, beside the left-aligned caption, and made wide enough for both
    // menus.
    menu->setGeometry(300, 4, 280, 32);
    QApplication::processEvents();
    // Once moved and recoloured, nothing is reported.
    EXPECT_TRUE(Faults(&window, true).isEmpty()) << Faults(&window, true).join('\n').toStdString();
    (void)label;
}

TEST(Screens, ACaptionTooWideDrawsSmallerAndComesBackWhenItFits) {
    PrepareWindowFonts();
    QWidget window;
    window.resize(300, 200);
    // "Mesa:" at 19 px fits its 120 px area.
    auto *label = MakeLabel(&window, "Label1", QStringLiteral("Mesa:"), QRect(10, 10, 120, 24));
    label->setFont(PixelFont(19, true));
    auto *button = MakeButton<QToolButton>(&window, "Botao", QStringLiteral("REFRIGERANTE\nLATA"),
                                           QRect(10, 40, 74, 74), "document-save");
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setFont(PixelFont(14));
    window.show();
    ASSERT_TRUE(support::WaitExposed(&window));
    (void)window.grab();
    // The grab paints the label, and a caption that fits keeps its size.
    EXPECT_EQ(label->font().pixelSize(), 19);

    // A longer text must draw smaller until it fits.
    label->setText(QStringLiteral("Abertura: 12:10:00"));
    (void)window.grab();
    EXPECT_LT(label->font().pixelSize(), 19);
    EXPECT_TRUE(CaptionFits(label, label->font()));
    // The two-line button caption under a 32 px icon in a 74 px button also shrinks to fit.
    EXPECT_TRUE(CaptionFits(button, button->font())) << button->font().pixelSize();
    EXPECT_LT(button->font().pixelSize(), 14);

    label->setText(QStringLiteral("Mesa:"));
    (void)window.grab();
    // Once the short text is back, the size returns to 19.
    EXPECT_EQ(label->font().pixelSize(), 19);
    // A font the window sets later is the one it fits from.
    label->setFont(PixelFont(12));
    (void)window.grab();
    // A font set later is kept as the new size to fit from.
    EXPECT_EQ(label->font().pixelSize(), 12);
}

// A window drawn larger than its screen comes out the size of the screen's
// available area, its drawn layout on a scrolling page: the control in the
// far corner is brought into view when it takes the focus, showing it again
// neither wraps the page twice nor loses it, and a window that fits is left
// as it is.
TEST(Screens, AWindowLargerThanTheScreenScrollsItsDrawnLayout) {
    PrepareWindowFonts();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The drawn layout is 300 px wider and 200 px higher than the available area.
    const QSize drawn = available.size() + QSize(300, 200);
    QDialog big;
    big.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    big.setFixedSize(drawn);
    auto *frame = Child<QFrame>(&big, "Panel1", QRect(QPoint(0, 0), drawn));
    auto *first = MakeButton<QPushButton>(frame, "Primeiro", QStringLiteral("Primeiro"), QRect(10, 10, 100, 30));
    auto *last = MakeButton<QPushButton>(frame, "Ultimo", QStringLiteral("Último"),
                                         QRect(drawn.width() - 110, drawn.height() - 40, 100, 30));
    // A hidden label must stay hidden after the layout is moved onto the page.
    auto *parked = MakeLabel(frame, "Oculto", QStringLiteral("oculto"), QRect(20, 50, 80, 20));
    parked->hide();
    big.show();
    ASSERT_TRUE(support::WaitExposed(&big));
    CenterOnScreen(&big);
    QApplication::processEvents();

    // Checks follow CenterOnScreen, once the window has been cut down.
    QScrollArea *area = ScreenScrollArea(&big);
    ASSERT_NE(area, nullptr);
    // The window takes the available size and lies within the available area.
    EXPECT_EQ(big.size(), available.size());
    EXPECT_TRUE(available.contains(big.geometry()));
    EXPECT_EQ(area->geometry(), big.rect());
    // The drawn size stays known, and the panel keeps it on the page.
    EXPECT_EQ(DesignedSize(&big), drawn);
    ASSERT_EQ(frame->parentWidget(), area->widget());
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), drawn));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(parked->isHidden());

    // Taking the focus must scroll the far corner button wholly into view.
    last->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const QRect inView(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(area->viewport()->rect().contains(inView)) << inView.x() << "," << inView.y();

    // Showing the window again must leave one scroll area and a page of the drawn size.
    big.hide();
    big.show();
    CenterOnScreen(&big);
    EXPECT_EQ(big.findChildren<QScrollArea *>().size(), 1);
    EXPECT_EQ(ScreenScrollArea(&big)->widget()->size(), drawn);
    EXPECT_EQ(big.size(), available.size());

    // A window 100 px smaller each way than the available area fits.
    QDialog small;
    small.setFixedSize(available.size() - QSize(100, 100));
    auto *panel = Child<QFrame>(&small, "Panel1", small.rect());
    small.show();
    ASSERT_TRUE(support::WaitExposed(&small));
    CenterOnScreen(&small);
    // No scroll area is made, and the panel stays on the window at its size.
    EXPECT_EQ(ScreenScrollArea(&small), nullptr);
    EXPECT_EQ(panel->parentWidget(), &small);
    EXPECT_EQ(small.size(), available.size() - QSize(100, 100));
}

TEST_F(ScreensTest, EveryWindowFitsAt1366x768) {
    // In the parent, RunAtSize starts the child and returns. The variable is unset there, so the
    // checks below do not run.
    RunAtSize(QSize(1366, 768), QStringLiteral("ScreensTest.EveryWindowFitsAt1366x768"));
    // In the child, a failed size assertion stops the checks.
    if (qEnvironmentVariableIsSet(kSizeVariable) && !HasFatalFailure()) {
        // At this size, pictures are taken and overlaps are checked.
        CheckEveryWindow(true, true);
    }
}

TEST_F(ScreensTest, EveryWindowFitsAt1024x768) {
    // The same run for the second size.
    RunAtSize(QSize(1024, 768), QStringLiteral("ScreensTest.EveryWindowFitsAt1024x768"));
    if (qEnvironmentVariableIsSet(kSizeVariable) && !HasFatalFailure()) {
        // At 1024 × 768, neither pictures nor overlap checks are done.
        CheckEveryWindow(false, false);
    }
}
