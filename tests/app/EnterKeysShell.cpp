// Enter in the shell windows (see EnterKeys.h): the login and the supervisor
// prompt, the users window, the first user, the waiter and seller choices,
// the data reset, the settings windows, the message box, the preview, the
// connection problem, the help window and the main window.
#include "EnterKeys.h"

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

#include <QRadioButton>

namespace enterkeys {

namespace {

template <class W>
std::function<QWidget *()> Make() {
    return [] { return new W; };
}

// A yes/no question, as AskUser shows one.
QWidget *Question() {
    auto *w = new TFormMensagem;
    w->Title = QStringLiteral("ATENÇÃO");
    w->Message = QStringLiteral("Excluir Usuario?");
    w->Kind = QStringLiteral("2");
    return w;
}

QWidget *Preview() {
    auto *w = new TFormVisao;
    w->ShowLines({QStringLiteral("VENDAS DO DIA"), QStringLiteral("TOTAL        150,00")});
    return w;
}

// A name and a password nobody has.
void WrongLogin(QWidget *w) {
    TypeInto(w, "EditNome", QStringLiteral("MARIA"));
    TypeInto(w, "EditSenha", QStringLiteral("999"));
}

} // namespace

Family ShellWindows() {
    return {
        // Name -> password -> "Entrar" (a name and password nobody has: refused).
        {QStringLiteral("TFormProtecao"), Make<TFormProtecao>(),
         {{QStringLiteral("EditNome"), QStringLiteral("EditSenha")},
          {QStringLiteral("EditSenha"), {}, {QStringLiteral("SpeedButton2")}, {QStringLiteral("TFormMensagem")}}},
         WrongLogin},
        // Name -> password -> "&Confirma".
        {QStringLiteral("TFormAcessos"), Make<TFormAcessos>(),
         {{QStringLiteral("EditNome"), QStringLiteral("EditSenha")},
          {QStringLiteral("EditSenha"), {}, {QStringLiteral("SpeedButton1")}, {QStringLiteral("TFormMensagem")}}},
         WrongLogin},
        // Name -> password -> its repetition -> "Confirmar", which stores the
        // first master user and closes.
        {QStringLiteral("TFormPrimeiroUsuario"), Make<TFormPrimeiroUsuario>(),
         {{QStringLiteral("EditNome"), QStringLiteral("EditSenha")},
          {QStringLiteral("EditSenha"), QStringLiteral("EditConfirma")},
          {QStringLiteral("EditConfirma"), {}, {QStringLiteral("BitBtn1")}, {}, true}},
         [](QWidget *w) {
             TypeInto(w, "EditNome", QStringLiteral("GERENTE"));
             TypeInto(w, "EditSenha", QStringLiteral("4321"));
             TypeInto(w, "EditConfirma", QStringLiteral("4321"));
         }},
        // The list -> password -> master; the name is enabled by "&Novo" only.
        {QStringLiteral("TFormManSen"), Make<TFormManSen>(),
         {{QStringLiteral("ComboBox1"), QStringLiteral("DBEdit2")},
          {QStringLiteral("DBEdit2"), QStringLiteral("DBEdit3")}}},
        // Code -> password -> "Confirma" (the focus only).
        {QStringLiteral("TFormSenGarcom"), Make<TFormSenGarcom>(),
         {{QStringLiteral("Edit42"), QStringLiteral("Edit43")}, {QStringLiteral("Edit43"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) {
             TypeInto(w, "Edit42", QStringLiteral("3"));
             TypeInto(w, "Edit43", QStringLiteral("123"));
         }},
        // Enter in the search or in the list takes the highlighted seller and closes.
        {QStringLiteral("TFormBuscaVendedor"), Make<TFormBuscaVendedor>(),
         {{QStringLiteral("Edit1"), {}, {}, {}, true}, {QStringLiteral("DBGrid1"), {}, {}, {}, true}},
         [](QWidget *w) { TypeInto(w, "Edit1", QStringLiteral("JO")); }},
        // Each row moves down to the next, the last one to "Confirmar".
        {QStringLiteral("TFormLimpa"), Make<TFormLimpa>(),
         {{QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("Edit5")},
          {QStringLiteral("Edit5"), QStringLiteral("Edit6")},
          {QStringLiteral("Edit6"), QStringLiteral("BitBtn3")}}},
        // Charges and the pre-bill switch, then the kitchen switches, the
        // payment receipt and the two fields beyond the right edge, to the feed
        // lines; the pitch list to the feed lines too.
        {QStringLiteral("TFormSetCom"), Make<TFormSetCom>(),
         {{QStringLiteral("Edit6"), QStringLiteral("Edit1")},
          {QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("ComboBox2")},
          {QStringLiteral("Edit13"), QStringLiteral("Edit14")},
          {QStringLiteral("Edit14"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("Edit5")},
          {QStringLiteral("Edit5"), QStringLiteral("Edit7")},
          {QStringLiteral("Edit7"), QStringLiteral("Edit9")},
          {QStringLiteral("ComboBox8"), QStringLiteral("Edit9")}}},
        // "SALVAR CONFIGURAÇÃO" is the window's default button: Enter anywhere
        // saves (a terminal whose address is not typed whole yet: refused,
        // told, the window open; a save would end the program). A server's
        // window opens on it, the address field disabled.
        OpensOn("btnSave", {QStringLiteral("TFormSetupRede"), Make<TFormSetupRede>(),
         {{QStringLiteral("rbTerminal"), {}, {QStringLiteral("btnSave")}, {QStringLiteral("QMessageBox")}},
          {QStringLiteral("rbServer"), {}, {QStringLiteral("btnSave")}, {QStringLiteral("QMessageBox")}},
          {QStringLiteral("edtServerIP"), {}, {QStringLiteral("btnSave")}, {QStringLiteral("QMessageBox")}}},
         [](QWidget *w) {
             w->findChild<QRadioButton *>(QStringLiteral("rbTerminal"))->click();
             TypeInto(w, "edtServerIP", QStringLiteral("192.168.0"));
         },
         {},
         ClosedByEscape("btnCancel")}),  // "VOLTAR" is the cancel button
        // No Enter of their own.
        {QStringLiteral("TFormConfSis"), Make<TFormConfSis>()},
        {QStringLiteral("TFormConfCor"), Make<TFormConfCor>()},
        // A question opens on its first answer.
        OpensOn("BitBtn1", {QStringLiteral("TFormMensagem"), Question}),
        {QStringLiteral("TFormVisao"), Preview},
        {QStringLiteral("TFormErro"), Make<TFormErro>()},
        {QStringLiteral("TFormAjuda"), Make<TFormAjuda>()},
        {QStringLiteral("TPrincipal"), Make<TPrincipal>()},
    };
}

} // namespace enterkeys
