// The main window's ribbon against a real database: its tabs, groups and
// buttons as the users see them, the guard of every button with a user who
// holds its right and one who does not, the windows it opens today, the
// commands that open no window (terminal.ini, templogo.ini, loyalty points,
// the backup message), the accent and the exit buttons.
#include "delivery/UnitPedDelivery.h"
#include "orders/UnitBalcao.h"
#include "platform/Ribbon.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/Passwords.h"
#include "shell/Actions.h"
#include "shell/UnSenha.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitConfCor.h"
#include "shell/UnitMensagem.h"
#include "shell/UnitPrincipal.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/Settle.h"
#include "support/SystemKeys.h"
#include "support/TempRoot.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include "StartupSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace startup_test;

namespace {

constexpr int kAllRights = 262143;

// The ribbon as the users know it: every button, in order, with its guard
// (pattern 0: none) and the window it opens.
struct Expected {
    const char *tab;
    const char *group;
    const char *caption;
    int pattern;
    int bit;
    const char *opens;
};

// clang-format off
const Expected kRibbon[] = {
    {"Principal", "Vendas", "Vendas Comandas", 0, 0, "TFormBalcao"},
    {"Principal", "Vendas", "Graficos de vendas", 0, 0, "TFormGraficos"},
    {"Principal", "Vendas", "Abrir Mov Caixa", 2, 16, "TFormAbrFec"},
    {"Principal", "Vendas", "Imprimir Mov Caixa", 2, 2, "TFormFecha"},  // " Estoque", as the users window lists it
    {"Principal", "Vendas", "Cadastro Produtos", 1, 1, "TFormProd"},
    {"Principal", "Vendas", "Movimenta Estoque (Ent/Sai)", 1, 2, "TFormMovEst"},
    {"Principal", "Vendas", "Cadastro Clientes", 1, 8, "TFormCliente"},
    {"Principal", "Vendas", "Controle de Despesas", 1, 32, "TFormDesp"},
    {"Principal", "Vendas", "Alterar Lançamento", 4, 0, "TFormAltLan"},
    {"Principal", "Vendas", "Cancelar Vendas", 2, 128, "TFormCancel"},
    {"Principal", "Vendas", "Relatório Venda Canceladas", 0, 0, "TFormVendaCancelada"},
    {"Principal", "Vendas", "Controle Bancario", 2, 16384, "TFormBan"},
    {"Principal", "Sair", "Sair do Sistema", 0, 0, ""},

    {"Relatórios 1", "Relatorios", "Encerramento do dia", 1, 64, "TFormFecha"},
    {"Relatórios 1", "Relatorios", "Faturamento por Período", 2, 64, "TFormFecMes"},
    {"Relatórios 1", "Relatorios", "Saida por cliente", 2, 64, "TFormFicCli"},
    {"Relatórios 1", "Relatorios", "Rel Vendas p/Garcom", 5, 65536, "TFormRelVenGar"},
    {"Relatórios 1", "Relatorios", "Comissão por vendas", 5, 65536, "TFormComGar"},
    {"Relatórios 1", "Relatorios", "Venda do Dia", 2, 64, "TFormVenDia"},
    {"Relatórios 1", "Relatorios", "Rel. Taxa de Serviço", 5, 65536, "TFormComissao"},
    {"Relatórios 1", "Relatorios", "Relatório Couver", 5, 65536, "TFormRelCou"},
    {"Relatórios 1", "Relatorios", "Rel. Abertura de Caixa", 6, 16, "TFormListAber"},
    {"Relatórios 1", "Relatorios", "Relatório Sangria Reforço", 6, 16, "TFormListSang"},
    {"Relatórios 1", "Relatorios", "Relatório Despesas", 0, 0, "TFormRelDesp"},
    {"Relatórios 1", "Relatorios", "Rel. Produtos Vencidos", 0, 0, "TFormDatValid"},
    {"Relatórios 1", "Relatorios", "Cancelamento de Comandas", 0, 0, "TFormRelCan"},
    {"Relatórios 1", "Relatorios", "Tabela de Vendas", 7, 0, "TFormVenda"},
    {"Relatórios 1", "Sair", "Sair do Sistema", 0, 0, ""},

    {"Relatórios 2", "Relatórios", "Rel. Produtos mais vendidos", 0, 0, "TFormRelSaiABC"},
    {"Relatórios 2", "Relatórios", "Fechamento Analitico (Dia)", 2, 16, "TFormFecAnalitico"},
    {"Relatórios 2", "Relatórios", "Rel. saida p/Fornecedor", 0, 0, "TFormEstFor"},
    {"Relatórios 2", "Relatórios", "Rel. saida p/Clientes", 0, 0, "TFormBalCli"},
    {"Relatórios 2", "Relatórios", "Kits mais Vendidos", 0, 0, "TFormKitVend"},
    {"Relatórios 2", "Relatórios", "Listagem Clientes", 1, 8, "TFormRelCli"},
    {"Relatórios 2", "Relatórios", "Mala Direta / Etiquetas", 1, 8, "TFormMalaDir"},
    {"Relatórios 2", "Relatórios", "Listagem Fornecedor", 0, 0, "TFormRelFor"},
    {"Relatórios 2", "Relatórios", "Prod Vendidos Garçom", 0, 0, "TFormVendGarcom"},
    {"Relatórios 2", "Relatórios", "Apura Resultado.", 7, 0, "TFormApura"},
    {"Relatórios 2", "", "Sair Sistema", 0, 0, ""},

    {"Funcionarios", "Controle Funcionarios", "Cadastro de Profissionais", 6, 8, "TFormVendedor"},
    {"Funcionarios", "Controle Funcionarios", "Controle de vales", 2, 8, "TFormDebCreFunc"},
    {"Funcionarios", "Controle Funcionarios", "Ficha de movimento", 0, 0, "TFormValeFic"},
    {"Funcionarios", "Sair", "Sair Sistema", 0, 0, ""},

    {"Cadastros", "Cadastros", "Vendas Comandas", 0, 0, "TFormBalcao"},
    {"Cadastros", "Cadastros", "Cadastro produtos", 1, 1, "TFormProd"},
    {"Cadastros", "Cadastros", "Cadastro da empresa", 7, 0, "TFormEmpresa"},
    {"Cadastros", "Cadastros", "Cadastro Clientes", 1, 8, "TFormCliente"},
    {"Cadastros", "Cadastros", "Cadastro Fornecedor", 1, 8, "TFormForne"},
    {"Cadastros", "Cadastros", "Manutenção de Senhas", 4, 0, "TFormManSen"},
    {"Cadastros", "Cadastros", "Centro de Custos Despesas", 0, 0, "TFormCentroCusto"},
    {"Cadastros", "Cadastros", "Grupo  Categorias", 7, 0, "TFormTipos"},
    {"Cadastros", "Cadastros", "Complementos Pedidos", 7, 0, "TFormComplemento"},
    {"Cadastros", "Cadastros", "Forma de Pagamento", 0, 0, "TFormFPaga"},
    {"Cadastros", "Cadastros", "Kits Composição", 0, 0, "TFormKit"},
    {"Cadastros", "Cadastros", "Exportar Excel/CSV", 0, 0, "TFormExpExcel"},
    {"Cadastros", "Cadastros", "Importa Dav", 7, 0, "TFormImporta"},
    {"Cadastros", "Sair", "Sair Sistema", 0, 0, ""},

    {"Estoque", "Estoque", "Imprimir Estoque", 1, 2, "TFormImpRap"},
    {"Estoque", "Estoque", "Balancete Mensal", 1, 2, "TFormBalMen"},
    {"Estoque", "Estoque", "Mov Estoque (Ent/Sai)", 1, 2, "TFormMovEst"},
    {"Estoque", "Estoque", "Ficha de Movimento", 1, 2, "TFormFicMov2"},
    {"Estoque", "Estoque", "Rel Estoque Minimo", 6, 2, "TFormEstMin"},
    {"Estoque", "Estoque", "Listagem dos Produtos", 0, 0, "TFormListGeral"},
    {"Estoque", "Estoque", "Etiquetas Codigo de Barra", 0, 0, "TFormEtiqueta"},
    {"Estoque", "Estoque", "Relatorio de Entrada", 1, 2, "TFormEntrada"},
    {"Estoque", "Estoque", "Relatorio de Saida", 1, 2, "TFormRelSai"},
    {"Estoque", "Estoque", "Controle de Compras", 1, 2, "TFormCompras"},
    {"Estoque", "Sair", "Sair Sistema", 0, 0, ""},

    {"C. Pagar", "Contas a Pagar", "Cadastro Titulos", 2, 4, "TFormCadDupX"},
    {"C. Pagar", "Contas a Pagar", "Titulos Baixados", 0, 0, "TFormRelBaixaX"},
    {"C. Pagar", "Contas a Pagar", "Titulos Emitidos", 0, 0, "TFormRelEmiX"},
    {"C. Pagar", "Contas a Pagar", "Titulos por Periodo", 0, 0, "TFormRelPeriodoX"},
    {"C. Pagar", "Contas a Pagar", "Titulos p/fornecedor", 0, 0, "TFormRelPorCliX"},
    {"C. Pagar", "Sair", "Sair Sistema", 0, 0, ""},

    {"C. Receber", "Contas a Receber", "Controle C. Receber", 2, 4, "TFormCadDup"},
    {"C. Receber", "Contas a Receber", "Listagem Debitos Clientes", 6, 4, "TFormRelBaixa"},
    {"C. Receber", "Contas a Receber", "Listagem C/C Clientes", 6, 4, "TFormRelEmi"},
    {"C. Receber", "Contas a Receber", "List. vendas c/prod p/clientes", 0, 0, "TFormDeb"},
    {"C. Receber", "Sair", "Sair Sistema", 0, 0, ""},

    {"Configuração", "Configurações", "Aparência do Sistema", 0, 0, "TFormConfCor"},
    {"Configuração", "Configurações", "Configura Rede (IP Servidor)", 4, 0, "TFormSetupRede"},
    {"Configuração", "Configurações", "Configura terminal de Rede", 4, 0, ""},
    {"Configuração", "Configurações", "Altera Imagem Central do Sistema", 0, 0, ""},
    {"Configuração", "Configurações", "Inicializar Arquivos", 4, 0, "TFormLimpa"},
    {"Configuração", "Configurações", "Histórico de Login/Logoff", 4, 0, "TFormHistQui"},
    {"Configuração", "Configurações", "Configuraçao do Sistema", 4, 0, "TFormConfSis"},
    {"Configuração", "Configurações", "Zerar Ponto Fidelidade", 4, 0, ""},
    {"Configuração", "Configurações", " Backup Restore", 0, 0, ""},
    {"Configuração", "Sair", "Sair do Sistema", 0, 0, ""},
};
// clang-format on

const char *const kTabs[] = {"Principal",    "Relatórios 1", "Relatórios 2", "Funcionarios", "Cadastros",
                             "Estoque",      "C. Pagar",     "C. Receber",   "Configuração"};

// The commands that work today: the windows of this subsystem and the
// commands that open none. Later subsystems add theirs.
const char *const kAvailableNow[] = {
    "Manutenção de Senhas",       "Aparência do Sistema",  "Configura Rede (IP Servidor)",
    "Configura terminal de Rede", "Altera Imagem Central do Sistema", "Inicializar Arquivos",
    "Configuraçao do Sistema",    "Zerar Ponto Fidelidade", " Backup Restore",
    "Sair do Sistema",            "Sair Sistema",
};

const QString kPassword = QStringLiteral("9");

// A user who holds only the bit, and one who holds every right but that bit.
QString Holder(int bit) { return QStringLiteral("B%1").arg(bit); }
QString Lacker(int bit) { return QStringLiteral("S%1").arg(bit); }

// The logged-in user, as the login leaves it.
void LogIn(const QString &name, const QString &master, int rights) {
    OperatorName = LoginName = name;
    OperatorMaster = LoginMaster = master;
    LoginRights = rights;
    RestoreLoggedInRights();
}

// While it lives, answers every supervisor prompt: with the user's name and
// password when one is set, else with "Cancela".
class PromptAnswer {
public:
    explicit PromptAnswer(const QString &user = QString())
        : responder_([this, user](TFormAcessos *f) {
              ++shown;
              if (user.isEmpty()) {
                  f->SpeedButton2->click();
                  return;
              }
              f->EditNome->setText(user);
              f->EditSenha->setText(kPassword);
              f->SpeedButton1->click();
          }) {}
    int shown = 0;

private:
    Responder<TFormAcessos> responder_;
};

class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRun(); }
    void TearDown() override { ResetRun(); }

    void AddUser(const QString &name, const QString &master, int rights) {
        support::InsertUser(db, name, HashPassword(kPassword), master, rights);
    }

    TestDatabase db;
};

} // namespace

TEST_F(RibbonTest, NineTabsOfButtonsEachWithItsIconAndTheExitGroupLast) {
    TPrincipal w;
    Ribbon *ribbon = w.dxRibbon;
    ASSERT_EQ(ribbon->Count(), 9);
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(ribbon->TabCaption(t), QString::fromUtf8(kTabs[t]));
    EXPECT_EQ(w.rbCadastro, ribbon->TabPage(4));

    // The buttons as the ribbon shows them, tab by tab and group by group.
    std::size_t row = 0;
    for (int t = 0; t < ribbon->Count(); ++t) {
        const QList<RibbonGroup *> groups = ribbon->Groups(t);
        ASSERT_EQ(groups.size(), 2) << kTabs[t];
        // The last group holds the one exit button.
        RibbonGroup *exitGroup = groups.last();
        EXPECT_EQ(exitGroup->Caption(), t == 2 ? QString() : QStringLiteral("Sair"));
        ASSERT_EQ(exitGroup->Buttons().size(), 1);
        EXPECT_TRUE(exitGroup->Buttons()[0]->text().startsWith("Sair "));
        for (RibbonGroup *group : groups) {
            for (RibbonButton *button : group->Buttons()) {
                ASSERT_LT(row, std::size(kRibbon));
                const Expected &e = kRibbon[row++];
                SCOPED_TRACE(e.caption);
                EXPECT_EQ(ribbon->TabCaption(t), QString::fromUtf8(e.tab));
                EXPECT_EQ(group->Caption(), QString::fromUtf8(e.group));
                EXPECT_EQ(button->text(), QString::fromUtf8(e.caption));
                EXPECT_TRUE(button->isVisibleTo(ribbon->TabPage(t)));
                EXPECT_FALSE(button->icon().isNull());
                EXPECT_EQ(button, w.CommandButton(button->text(), ribbon->TabCaption(t)));
            }
        }
    }
    EXPECT_EQ(row, std::size(kRibbon));

    // Icons come from the installed theme; a button is enabled exactly when
    // its window is in the program, and those of today are.
    for (const PrincipalCommand &c : w.Commands()) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_TRUE(QIcon::hasThemeIcon(c.icon)) << c.icon.toStdString();
        EXPECT_EQ(w.CommandButton(c.caption, c.tab)->isEnabled(), bool(c.opener));
    }
    for (const char *caption : kAvailableNow) {
        SCOPED_TRACE(caption);
        EXPECT_TRUE(w.CommandButton(QString::fromUtf8(caption))->isEnabled());
    }
    // A button without its window shows disabled and does nothing.
    RibbonButton *later = w.CommandButton("Listagem Fornecedor");
    EXPECT_EQ(w.SetOpener("Listagem Fornecedor", {}), 1);
    EXPECT_FALSE(later->isEnabled());
    EXPECT_FALSE(w.RunCommand("Listagem Fornecedor"));
    // Giving it an opener is all it takes.
    bool opened = false;
    EXPECT_EQ(w.SetOpener("Listagem Fornecedor", [&] { opened = true; }), 1);
    EXPECT_TRUE(later->isEnabled());
    LogIn("GERENTE", "N", 1);
    EXPECT_TRUE(w.RunCommand("Listagem Fornecedor"));
    EXPECT_TRUE(opened);

    // A page wider than the window scrolls sideways with the arrows at its ends.
    w.resize(800, 600);
    w.show();
    ribbon->SetCurrentIndex(1);
    auto *left = ribbon->findChild<QToolButton *>("RibbonScrollLeft");
    auto *right = ribbon->findChild<QToolButton *>("RibbonScrollRight");
    ASSERT_TRUE(WaitFor([&] { return ribbon->PageScrolls(); }));
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    RibbonButton *last = ribbon->Groups(1).last()->Buttons().last();
    const int before = last->mapTo(ribbon, QPoint()).x();
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_LT(last->mapTo(ribbon, QPoint()).x(), before);
    EXPECT_TRUE(left->isVisible());
    w.resize(1400, 600);
    ASSERT_TRUE(WaitFor([&] { return !ribbon->PageScrolls(); }));
    EXPECT_FALSE(left->isVisible() || right->isVisible());
    w.hide();
}

TEST_F(RibbonTest, EveryButtonsGuardWithAUserWhoHasItsRightAndOneWhoLacksIt) {
    // The users who answer the prompts.
    for (int bit : {1, 2, 4, 8, 16, 32, 64, 128, 16384, 65536}) {
        AddUser(Holder(bit), "N", bit);
        AddUser(Lacker(bit), "N", kAllRights & ~bit);
    }
    AddUser("MESTRE", "S", 0);
    AddUser("TODOS", "N", kAllRights);

    TPrincipal w;
    const std::vector<PrincipalCommand> &commands = w.Commands();
    ASSERT_EQ(commands.size(), std::size(kRibbon));

    // Every button runs a recording stand-in for its window.
    int runs = 0;
    QString authoriserInside;
    for (const PrincipalCommand &c : std::vector<PrincipalCommand>(commands))
        w.SetOpener(c.caption,
                    [&] {
                        ++runs;
                        authoriserInside = AuthoriserName;
                    },
                    c.tab);

    struct Case {
        const char *label;
        QString master;
        int rights;
        QString authoriser;  // who answers the prompt; empty: no prompt is expected
        bool runs;
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const PrincipalCommand &c = commands[i];
        const Expected &e = kRibbon[i];
        SCOPED_TRACE(c.tab.toStdString() + " / " + c.caption.toStdString());

        // The table says what the ribbon is known to be.
        EXPECT_EQ(c.tab, QString::fromUtf8(e.tab));
        EXPECT_EQ(c.group, QString::fromUtf8(e.group));
        EXPECT_EQ(c.caption, QString::fromUtf8(e.caption));
        EXPECT_EQ(c.guard.guarded ? int(c.guard.pattern) : 0, e.pattern);
        EXPECT_EQ(c.guard.bit, e.bit);
        EXPECT_EQ(c.guard.refusal, kNotAuthorisedText);
        EXPECT_EQ(c.opens, QString::fromUtf8(e.opens));

        // The users built from the table's guard.
        const int bit = c.guard.bit;
        std::vector<Case> cases;
        switch (c.guard.guarded ? int(c.guard.pattern) : 0) {
        case 0:
            cases = {{"anybody", "N", 0, "", true}};
            break;
        case 1:
            cases = {{"user holds the bit", "N", bit, "", true},
                     {"neither user nor authoriser holds it", "N", kAllRights & ~bit, Lacker(bit), false}};
            break;
        case 2:
            cases = {{"authoriser holds the bit", "N", 0, Holder(bit), true},
                     {"authoriser lacks it, the master user is asked", "S", kAllRights, Lacker(bit), false}};
            break;
        case 4:
            cases = {{"master authoriser", "N", 0, "MESTRE", true},
                     {"authoriser with every right, not master", "S", kAllRights, "TODOS", false}};
            break;
        case 5:
            cases = {{"user holds the bit", "N", bit, "", true},
                     {"master user without rights", "S", 0, "", true},
                     {"user lacks the bit", "N", kAllRights & ~bit, "", false}};
            break;
        case 6:
            cases = {{"user holds the bit", "N", bit, "", true},
                     {"master user lacks the bit", "S", kAllRights & ~bit, "", false}};
            break;
        case 7:
            cases = {{"master user", "S", 0, "", true},
                     {"every right, not master", "N", kAllRights, "", false}};
            break;
        default:
            ADD_FAILURE() << "pattern " << int(c.guard.pattern);
        }

        for (const Case &k : cases) {
            SCOPED_TRACE(k.label);
            LogIn("OPERADOR", k.master, k.rights);
            runs = 0;
            authoriserInside.clear();
            MessageRecorder messages;
            PromptAnswer prompt(k.authoriser);
            EXPECT_EQ(w.RunCommand(c.caption, c.tab), k.runs);
            EXPECT_EQ(runs, k.runs ? 1 : 0);
            EXPECT_EQ(prompt.shown, k.authoriser.isEmpty() ? 0 : 1);
            EXPECT_EQ(messages.texts(), k.runs ? QStringList() : QStringList{kNotAuthorisedText});
            for (const QString &title : messages.titles())
                EXPECT_EQ(title, "ATENÇÃO");
            // The authorisation holds while the window is open, and ends with it.
            if (k.runs) {
                EXPECT_EQ(authoriserInside, k.authoriser.isEmpty() ? QStringLiteral("OPERADOR") : k.authoriser);
            }
            EXPECT_EQ(CurrentRights, k.rights);
            EXPECT_EQ(AuthoriserName, "OPERADOR");
        }
    }
}

TEST_F(RibbonTest, TheWindowsOfTodayOpenFromTheirButtons) {
    AddUser("MESTRE", "S", 0);
    TPrincipal w;
    LogIn("OPERADOR", "N", 0);
    struct Case {
        const char *caption;
        const char *window;
        bool guarded;
    };
    const Case cases[] = {
        {"Manutenção de Senhas", "TFormManSen", true},
        {"Configura Rede (IP Servidor)", "TFormSetupRede", true},
        {"Inicializar Arquivos", "TFormLimpa", true},
        {"Configuraçao do Sistema", "TFormConfSis", true},
        {"Aparência do Sistema", "TFormConfCor", false},
        {"Alterar Lançamento", "TFormAltLan", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        PromptAnswer prompt(c.guarded ? QStringLiteral("MESTRE") : QString());
        QStringList opened;
        Responder<QDialog> windows([&](QDialog *d) {
            if (qobject_cast<TFormAcessos *>(d) || qobject_cast<TFormMensagem *>(d))
                return;
            opened << QString::fromLatin1(d->metaObject()->className());
            d->reject();
        });
        EXPECT_TRUE(w.RunCommand(QString::fromUtf8(c.caption)));
        EXPECT_EQ(opened, QStringList{c.window});
        EXPECT_EQ(prompt.shown, c.guarded ? 1 : 0);
    }
}

TEST_F(RibbonTest, TheAccentFollowsMenuAccent) {
    TPrincipal w;
    QWidget *strip = w.dxRibbon->findChild<QWidget *>("RibbonStrip");
    ASSERT_NE(strip, nullptr);
    using A = Ribbon::Accent;
    struct Case {
        QString menu;
        A accent;
    };
    // In this order: a value outside "0".."4" leaves the accent as it was.
    const Case cases[] = {
        {"2", A::Orange}, {"7", A::Orange},  {"0", A::Blue},     {"1", A::Green},
        {"3", A::Purple}, {"4", A::Yellow}, {"rcsaBlue", A::Yellow}, {"", A::Yellow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu.toStdString());
        MenuAccent = c.menu;
        w.ApplyAccent();
        EXPECT_EQ(w.dxRibbon->CurrentAccent(), c.accent);
        EXPECT_EQ(w.RibbonAccent, Ribbon::AccentName(c.accent));
        EXPECT_EQ(strip->palette().color(QPalette::Window), Ribbon::AccentColor(c.accent));
    }

    // The appearance window stores a menu colour; the ribbon wears it at once.
    Responder<TFormConfCor> choose([](TFormConfCor *f) {
        f->SetRadioGroup1ItemIndex(2);  // "Laranja"
        f->BitBtn6->click();            // "APLICAR/GRAVAR"
    });
    EXPECT_TRUE(w.RunCommand("Aparência do Sistema"));
    EXPECT_EQ(MenuAccent, "2");
    EXPECT_EQ(w.RibbonAccent, "orange");
}

TEST_F(RibbonTest, TerminalNumberIsAskedAndWrittenWithTwoDigits) {
    AddUser("MESTRE", "S", 0);
    TPrincipal w;
    LogIn("OPERADOR", "N", 0);
    struct Case {
        const char *label;
        const char *file;    // terminal.ini before; nullptr: no file
        const char *answer;  // typed; nullptr: "Cancelar"
        const char *shown;   // the number the box offers
        const char *number;  // TerminalNumber and terminal.ini line 0 afterwards
    };
    const Case cases[] = {
        {"7 is stored as 07", "3\r\n", "7", "3", "07"},
        {"three digits stay", "03\r\n", "123", "03", "123"},
        {"no integer keeps the file's number", "05\r\n", "abc", "05", "05"},
        {"cancel keeps it, with two digits", "3\r\n", nullptr, "3", "03"},
        {"no integer anywhere gives 1", "A1\r\n", "x", "A1", "1"},
        {"an empty file and an empty answer give 1", "", "", "", "1"},
        {"no file: the number in force", nullptr, nullptr, "01", "01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(db.root().path() + "/programa/terminal.ini");
        if (c.file)
            db.root().writeBytes("programa/terminal.ini", c.file);
        TerminalNumber = "01";
        PromptAnswer prompt("MESTRE");
        QString shown;
        Responder<QInputDialog> box([&](QInputDialog *d) {
            EXPECT_EQ(d->windowTitle(), "Terminal");
            EXPECT_EQ(d->labelText(), "Entre com o numero desse terminal");
            shown = d->textValue();
            if (c.answer) {
                d->setTextValue(QString::fromLatin1(c.answer));
                d->accept();
            } else {
                d->reject();
            }
        });
        EXPECT_TRUE(w.RunCommand("Configura terminal de Rede"));
        EXPECT_EQ(prompt.shown, 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(TerminalNumber, c.number);
        EXPECT_EQ(db.root().readBytes("programa/terminal.ini"), QByteArray(c.number) + "\r\n");
    }
}

TEST_F(RibbonTest, CentralPictureIsShownAtOnceAndNamedInTemplogo) {
    TPrincipal w;
    LogIn("OPERADOR", "N", 0);
    QDir().mkpath(db.root().path() + "/fotos");
    const QString picture = db.root().path() + "/fotos/logo.png";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));
    db.root().writeBytes("fotos/nada.png", "isto nao e uma imagem");
    const auto choose = [](const QString &file) {
        // The file's name typed into the dialog, then "Abrir".
        return [file](QFileDialog *d) {
            auto *name = d->findChild<QLineEdit *>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(file);
            QMetaObject::invokeMethod(d, "accept");
        };
    };

    {
        MessageRecorder messages;
        Responder<QFileDialog> pick(choose(picture));
        EXPECT_TRUE(w.RunCommand("Altera Imagem Central do Sistema"));
        EXPECT_TRUE(messages.seen.empty());
    }
    EXPECT_EQ(w.Picture().size(), QSize(40, 30));
    EXPECT_EQ(db.root().readBytes("rizav/templogo.ini"), picture.toLocal8Bit() + "\r\n");
    EXPECT_EQ(CentralPicturePath(), picture);  // what the next start and the login show

    // A file that is no picture: said so, and picture and file stay.
    {
        MessageRecorder messages;
        Responder<QFileDialog> pick(choose(db.root().path() + "/fotos/nada.png"));
        EXPECT_TRUE(w.RunCommand("Altera Imagem Central do Sistema"));
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_TRUE(messages.seen[0].text.startsWith("Não foi possível abrir a imagem"));
    }
    EXPECT_EQ(w.Picture().size(), QSize(40, 30));
    EXPECT_EQ(CentralPicturePath(), picture);

    // Cancelled: nothing happens.
    {
        MessageRecorder messages;
        Responder<QFileDialog> cancel([](QFileDialog *d) { d->reject(); });
        EXPECT_TRUE(w.RunCommand("Altera Imagem Central do Sistema"));
        EXPECT_TRUE(messages.seen.empty());
    }
    EXPECT_EQ(CentralPicturePath(), picture);
}

TEST_F(RibbonTest, LoyaltyPointsAreZeroedAndTheBackupMessageShown) {
    AddUser("MESTRE", "S", 0);
    db.exec("insert into CLIENTES (CODIGO, NOME, FIDELIDADE) values (10, 'ANA', 35)");
    db.exec("insert into CLIENTES (CODIGO, NOME, FIDELIDADE) values (11, 'BRUNO', 2.5)");
    TPrincipal w;
    LogIn("OPERADOR", "N", 0);
    {
        PromptAnswer prompt("MESTRE");
        MessageRecorder messages;
        EXPECT_TRUE(w.RunCommand("Zerar Ponto Fidelidade"));
        EXPECT_EQ(messages.texts(), QStringList{"     Arquivo Inicializado com Exito!     "});
        EXPECT_EQ(messages.titles(), QStringList{"ATENÇÃO"});
    }
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES where FIDELIDADE <> 0").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES where CODIGO in (10, 11) and FIDELIDADE = 0").toInt(), 2);

    MessageRecorder messages;
    EXPECT_TRUE(w.RunCommand(" Backup Restore"));
    EXPECT_EQ(messages.texts(), QStringList{"Utilize o Aplicativo instalado\r\njunto com o programa\r\n"
                                            "para fazer o Backup e restauração\r\nda base de dados"});
    EXPECT_EQ(messages.titles(), QStringList{"ATENÇÃO"});
}

TEST_F(RibbonTest, EveryTabsExitButtonClosesTheMainWindow) {
    TPrincipal w;
    LogIn("GERENTE", "N", 0);
    for (int t = 0; t < w.dxRibbon->Count(); ++t) {
        SCOPED_TRACE(t);
        w.show();
        w.dxRibbon->SetCurrentIndex(t);
        RibbonButton *exit = w.dxRibbon->Groups(t).last()->Buttons().last();
        QTest::mouseClick(exit, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(db.scalar("select count(*) from HISTORICO where ACAO = 'Saiu Programa'").toInt(), 1);
}

// The keyboard alone opens every command of the main window: it opens on
// the tab strip; Right and Left change the tab, Down goes to the page's
// first button, Right and Left through the buttons, Up back to the strip;
// Tab goes through the strip and the page's buttons; Enter presses the
// button with the focus. In a window narrower than a page, the button the
// arrows or Tab reach is scrolled into view.
TEST_F(RibbonTest, TheKeyboardAloneReachesEveryButton) {
    AddUser("MESTRE", "S", 0);
    TPrincipal w;
    LogIn("MESTRE", "S", 0);
    Ribbon *ribbon = w.dxRibbon;
    auto *tabs = ribbon->findChild<QTabBar *>("RibbonTabs");
    ASSERT_TRUE(support::ShowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    ASSERT_EQ(ribbon->CurrentIndex(), 0);

    // The button with the focus is wholly in view on its page.
    const auto inView = [](QWidget *button) {
        QWidget *viewport = button->parentWidget();
        while (viewport && !qobject_cast<QScrollArea *>(viewport->parentWidget()))
            viewport = viewport->parentWidget();
        return viewport && viewport->rect().contains(QRect(button->mapTo(viewport, QPoint(0, 0)), button->size()));
    };
    // As the window opens, then as narrow as it goes, narrower than most
    // pages: a button reached by the arrows or by Tab is scrolled into view.
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "narrow" : "as it opens");
        int scrolling = 0;  // pages wider than the window
        if (narrow) {
            const int width = w.minimumSizeHint().width();
            w.resize(width, w.height());
            ASSERT_TRUE(support::WaitUntil([&] { return w.width() == width; }));
            ribbon->SetCurrentIndex(0);
            tabs->setFocus(Qt::TabFocusReason);
        }
        for (int t = 0; t < ribbon->Count(); ++t) {
            SCOPED_TRACE(kTabs[t]);
            if (t > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            ASSERT_EQ(ribbon->CurrentIndex(), t);
            scrolling += ribbon->PageScrolls() ? 1 : 0;
            QList<RibbonButton *> page;
            for (RibbonGroup *group : ribbon->Groups(t))
                for (RibbonButton *button : group->Buttons())
                    if (button->isEnabled())
                        page << button;
            // By the arrows: every button in turn, then back to the strip.
            QTest::keyClick(tabs, Qt::Key_Down);
            for (int i = 0; i < page.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                ASSERT_EQ(QApplication::focusWidget(), page[i]) << page[i]->text().toStdString();
                EXPECT_TRUE(inView(page[i])) << page[i]->text().toStdString();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // the last stays
            EXPECT_EQ(QApplication::focusWidget(), page.last());
            for (int i = int(page.size()) - 2; i >= 0; --i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
                ASSERT_EQ(QApplication::focusWidget(), page[i]) << page[i]->text().toStdString();
                EXPECT_TRUE(inView(page[i])) << page[i]->text().toStdString();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            ASSERT_EQ(QApplication::focusWidget(), tabs);
            // By Tab: the same buttons, then the strip again.
            for (RibbonButton *button : page) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), button) << button->text().toStdString();
                EXPECT_TRUE(inView(button)) << button->text().toStdString();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), tabs);
        }
        if (narrow) {
            EXPECT_GT(scrolling, ribbon->Count() / 2);
        }
    }

    // Enter on a button opens its window, once; the focus is back on the
    // button after it.
    ribbon->SetCurrentIndex(8);
    RibbonButton *looks = w.CommandButton(QStringLiteral("Aparência do Sistema"), ribbon->TabCaption(8));
    ASSERT_NE(looks, nullptr);
    QStringList opened;
    Responder<QDialog> windows([&](QDialog *d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    QTest::keyClick(tabs, Qt::Key_Down);
    while (QApplication::focusWidget() != looks && opened.isEmpty()) {
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Right);
        ASSERT_NE(QApplication::focusWidget(), before);
    }
    QTest::keyClick(looks, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"TFormConfCor"});
    // The window active again, as a window manager makes it.
    w.activateWindow();
    ASSERT_TRUE(support::WaitActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), looks);
}

namespace {
// A window of the program's own (the kit's key rules apply to those).
class TFormRibbonKeys : public QDialog {
    Q_OBJECT
};

// The Alt key pressed, as the X11 platform gives it (with the Alt modifier).
void AltPress(QWidget *w) { QTest::sendKeyEvent(QTest::Press, w, Qt::Key_Alt, QString(), Qt::AltModifier); }

// The Alt key pressed and released alone, as a person taps it or as a
// window manager hands it on after moving the window with Alt+drag (the
// drag itself never reaches the program).
void AltAlone(QWidget *w) {
    AltPress(w);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_Alt, QString(), Qt::NoModifier);
}

// A ribbon of one page, "Caixa", of two buttons, at the top of the window.
Ribbon *AddRibbon(QDialog *window, int *pressed) {
    auto *column = new QVBoxLayout(window);
    auto *ribbon = new Ribbon(window);
    column->addWidget(ribbon);
    const int tab = ribbon->AddTab(QStringLiteral("Caixa"));
    RibbonGroup *group = ribbon->AddGroup(tab, QStringLiteral("Relatorios"));
    group->AddButton(QStringLiteral("Abrir/Fechar Mov. do Caixa"), QString());
    RibbonButton *second = group->AddButton(QStringLiteral("Imprimir Mov. Caixa"), QString());
    QObject::connect(second, &QToolButton::clicked, [pressed] { ++*pressed; });
    return ribbon;
}
} // namespace

// In a window with fields (the order screen, the delivery desk) no key moves
// the focus to the ribbon, which is the mouse's: Tab never stops on it, and
// Alt pressed and released alone - or pressed for a window manager's
// Alt+drag, its release reaching the program or not - leaves the focus in
// the field and what it holds; Alt with a letter presses the button that
// underlines it. A window that holds only the ribbon (the main window) keeps
// Alt alone for reaching its strip and back.
TEST(RibbonKeys, InAWindowWithFieldsNoKeyGoesToTheRibbon) {
    TFormRibbonKeys window;
    int pressed = 0;
    AddRibbon(&window, &pressed);
    auto *mesa = new QLineEdit(&window);
    auto *codigo = new QLineEdit(&window);
    auto *retornar = new QPushButton(QStringLiteral("&Retornar"), &window);
    for (QWidget *w : std::initializer_list<QWidget *>{mesa, codigo, retornar})
        window.layout()->addWidget(w);
    int returned = 0;
    QObject::connect(retornar, &QPushButton::clicked, [&] { ++returned; });

    ASSERT_TRUE(support::ShowActive(&window));
    mesa->setFocus();
    // Tab never stops on the ribbon.
    for (QWidget *expected : std::initializer_list<QWidget *>{codigo, retornar, mesa}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected);
    }
    QTest::keyClicks(mesa, QStringLiteral("77"));
    AltAlone(mesa);
    EXPECT_EQ(QApplication::focusWidget(), mesa);
    AltAlone(mesa);
    EXPECT_EQ(QApplication::focusWidget(), mesa);
    // Alt pressed for a window manager's Alt+drag, its release kept by it:
    // the next keys go on into the field.
    AltPress(mesa);
    QTest::keyClicks(mesa, QStringLiteral("8"));
    EXPECT_EQ(QApplication::focusWidget(), mesa);
    EXPECT_EQ(mesa->text(), "778");
    EXPECT_EQ(pressed, 0);

    // Alt held for a shortcut (Alt pressed, R, Alt released): the button
    // pressed as a click presses it, the focus on it, not on the ribbon.
    QTest::keyClick(mesa, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(support::WaitUntil([&] { return returned == 1; }));  // a shortcut's click comes a moment later
    EXPECT_EQ(QApplication::focusWidget(), retornar);

    // A window that holds only the ribbon (and a text to read): Alt alone
    // goes to its strip, and again back.
    TFormRibbonKeys main;
    Ribbon *mainRibbon = AddRibbon(&main, &pressed);
    mainRibbon->SetInTabOrder(true);
    auto *memo = new QLineEdit(QStringLiteral("Data do sistema"), &main);
    memo->setReadOnly(true);
    main.layout()->addWidget(memo);
    auto *tabs = mainRibbon->findChild<QTabBar *>("RibbonTabs");
    ASSERT_TRUE(support::ShowActive(&main));
    memo->setFocus();
    AltAlone(memo);
    EXPECT_EQ(QApplication::focusWidget(), tabs);
    AltAlone(tabs);
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

// The order screen and the delivery desk: Alt pressed and released alone, or
// with a letter that no control underlines, Ctrl+Tab (which turns the page
// of Qt's tab widgets) and the other modifier keys alone change no field,
// move the focus nowhere and run no field's exit (the order screen's tab
// field would read "000077" and ask whether to open table 77).
TEST(RibbonKeys, AltOrAKeyNoCommandNamesLeavesTheFieldAsItIs) {
    // The order screen as the cashier finds it: a restaurant's catalogue, a
    // cash period open, no tab open.
    support::SavedGlobals globals;
    TestDatabase db;
    support::OrderSeed::Restaurant(db);
    const std::pair<const char *, std::function<void(QWidget *)>> keys[] = {
        {"Alt alone", [](QWidget *w) { AltAlone(w); }},
        {"Alt alone twice", [](QWidget *w) {
             AltAlone(w);
             AltAlone(w);
         }},
        {"Alt pressed, its release kept by the window manager", [](QWidget *w) { AltPress(w); }},
        {"Alt+X", [](QWidget *w) { support::SendKey(w, Qt::Key_X, Qt::AltModifier); }},
        {"Alt+Q", [](QWidget *w) { support::SendKey(w, Qt::Key_Q, Qt::AltModifier); }},
        {"Ctrl+Tab", [](QWidget *w) { support::SendKey(w, Qt::Key_Tab, Qt::ControlModifier); }},
        {"Ctrl+Shift+Tab", [](QWidget *w) {
             QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Backtab, QString(), Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"Shift alone", [](QWidget *w) { support::SendKey(w, Qt::Key_Shift, Qt::ShiftModifier); }},
        {"Ctrl alone", [](QWidget *w) { support::SendKey(w, Qt::Key_Control, Qt::ControlModifier); }},
        {"Meta alone", [](QWidget *w) { support::SendKey(w, Qt::Key_Meta, Qt::MetaModifier); }},
        {"AltGr alone", [](QWidget *w) { support::SendKey(w, Qt::Key_AltGr, Qt::GroupSwitchModifier); }},
    };
    support::MessageRecorder messages([](const QString &) { return false; });
    for (const auto &[name, press] : keys) {
        SCOPED_TRACE(name);
        TFormBalcao screen;
        support::StartOrderScreen(&screen);
        ASSERT_EQ(screen.PageControl1->currentIndex(), 0);  // "Comandas"
        screen.Edit1->setFocus();
        support::Settle(&screen);
        support::SendKeys(screen.Edit1, QStringLiteral("77"));
        press(screen.Edit1);
        support::Settle(&screen);
        EXPECT_EQ(screen.Edit1->text(), "77");
        EXPECT_EQ(QApplication::focusWidget(), screen.Edit1);
        EXPECT_EQ(screen.PageControl1->currentIndex(), 0);
        support::SendKeys(QApplication::focusWidget(), QStringLiteral("8"));
        EXPECT_EQ(screen.Edit1->text(), "778");
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        messages.seen.clear();
    }
    {
        TFormPedDelivery desk;
        ASSERT_TRUE(support::ShowActive(&desk));
        support::SendKey(&desk, Qt::Key_F2);  // "F2-Novo Pedido": the phone field
        ASSERT_TRUE(desk.Panel5->isVisible());
        for (const auto &[name, press] : keys) {
            SCOPED_TRACE(std::string("desk / ") + name);
            desk.Edit1->setFocus();
            desk.Edit1->clear();
            support::SendKeys(desk.Edit1, QStringLiteral("98765"));
            press(desk.Edit1);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), desk.Edit1);
            EXPECT_EQ(desk.Edit1->text(), "98765");
        }
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// The picture of the main window in the documentation: written when
// GARFIO_SCREENS names a folder.
TEST_F(RibbonTest, Screenshot) {
    const QString folder = qEnvironmentVariable("GARFIO_SCREENS");
    if (folder.isEmpty())
        GTEST_SKIP() << "GARFIO_SCREENS not set";
    AddUser("GERENTE", "S", kAllRights);
    TPrincipal w;
    {
        Responder<TFormProtecao> login([](TFormProtecao *f) { TypeLogin(f, "gerente", kPassword); });
        w.FormCreate();
    }
    w.resize(1230, Ribbon::kHeight + 726 + 35);
    w.show();
    ASSERT_TRUE(WaitFor([&] { return w.dxStatusBar1Panel1->text() != "Usuário:"; }));
    const QString tab = qEnvironmentVariable("GARFIO_SCREENS_TAB");
    if (!tab.isEmpty())
        w.dxRibbon->SetCurrentIndex(tab.toInt());
    // The mouse off the tabs and buttons.
    auto *tabs = w.dxRibbon->findChild<QTabBar *>("RibbonTabs");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseMove(tabs, QPoint(tabs->width() - 2, tabs->height() - 2));
    QTest::mouseMove(w.centralWidget());
    QTest::qWait(50);
    ASSERT_TRUE(w.grab().save(folder + "/principal-ribbon.png"));
}

#include "RibbonTest.moc"
