#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QString kWrongPair = QStringLiteral("Usuário ou Senha -> Está Incorreta");

// A user of the users table, password stored as the program stores it.
void AddUser(TestDatabase &db, const QString &name, const QString &password, const QString &master,
             int rights) {
    support::InsertUser(db, name, HashPassword(password), master, rights);
}

// The staff of the tests.
void AddStaff(TestDatabase &db) {
    AddUser(db, "SUPER", "chefe", "S", 262143);
    AddUser(db, "GERENTE", "ger123", "N", 8 | 16 | 4096);
    AddUser(db, "CAIXA", "cx", "N", 16 | 32);
}

// Who is logged in, as the login leaves it; the globals are put back after the test.
class LoggedIn {
public:
    LoggedIn(const QString &name, const QString &master, int rights, int optionMaskB = 0)
        : login_(LoginRights), current_(CurrentRights), options_(OptionMaskB), name_(OperatorName),
          master_(OperatorMaster), authName_(AuthoriserName), authMaster_(AuthoriserMaster) {
        OperatorName = name;
        OperatorMaster = master;
        LoginRights = rights;
        OptionMaskB = optionMaskB;
        RestoreLoggedInRights();
    }
    ~LoggedIn() {
        LoginRights = login_;
        CurrentRights = current_;
        OptionMaskB = options_;
        OperatorName = name_;
        OperatorMaster = master_;
        AuthoriserName = authName_;
        AuthoriserMaster = authMaster_;
    }

private:
    int login_, current_, options_;
    QString name_, master_, authName_, authMaster_;
};

// Answers the prompts and messages that open while it lives: each prompt with
// the given action (none: "Cancela"), each message with "Ok", recording both.
// Messages have a timer of their own, because a timer does not fire again
// while its own handler runs (and a prompt's handler waits on the messages it
// causes).
class Responder {
public:
    using Action = std::function<void(TFormAcessos *)>;
    explicit Responder(Action onPrompt = {}) : onPrompt_(std::move(onPrompt)) {
        QObject::connect(&promptTimer_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *f = qobject_cast<TFormAcessos *>(w);
                if (!f || !f->isVisible() || f->property("answered").toBool())
                    continue;
                f->setProperty("answered", true);
                ++prompts;
                f->activateWindow();
                (void)QTest::qWaitForWindowActive(f, 1000);
                if (onPrompt_)
                    onPrompt_(f);
                if (f->isVisible())
                    f->SpeedButton2->click();
            }
        });
        promptTimer_.start(5);
    }

    int prompts = 0;
    QStringList messages() const { return messages_.texts(); }
    QStringList titles() const { return messages_.titles(); }

private:
    Action onPrompt_;
    QTimer promptTimer_;
    support::MessageRecorder messages_;
};

// Typing; text beyond plain ASCII, which key clicks cannot carry, is entered
// as an input method would.
void Type(QLineEdit *edit, const QString &text) {
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// Types a name and a password the way a user does: name, Enter, password, Enter.
void TypePair(TFormAcessos *f, const QString &name, const QString &password) {
    f->EditNome->clear();
    f->EditSenha->clear();
    f->EditNome->setFocus();
    Type(f->EditNome, name);
    QTest::keyClick(f->EditNome, Qt::Key_Return);
    Type(f->EditSenha, password);
    QTest::keyClick(f->EditSenha, Qt::Key_Return);
}

Responder::Action Types(const QString &name, const QString &password) {
    return [=](TFormAcessos *f) { TypePair(f, name, password); };
}

enum class Answer { NoPrompt, Cancel, Super, Gerente, Caixa, WrongPair };

Responder::Action ActionFor(Answer a) {
    switch (a) {
    case Answer::Super:
        return Types("super", "chefe");
    case Answer::Gerente:
        return Types("gerente", "ger123");
    case Answer::Caixa:
        return Types("caixa", "cx");
    case Answer::WrongPair:
        return Types("gerente", "errada");  // then "Cancela"
    default:
        return {};
    }
}

} // namespace

TEST(Acessos, GuardPatterns) {
    TestDatabase db;
    AddStaff(db);
    const QString orderScreenText = QStringLiteral("|    Acesso não autorizado...     |");

    struct Case {
        const char *label;
        GuardPattern pattern;
        int bit;
        int optionBit;      // pattern 3
        int optionMaskB;
        QString master;     // OperatorMaster of the logged-in user
        int loginRights;
        Answer answer;
        bool allowed;
        QString refusal = kNotAuthorisedText;
    };
    using P = GuardPattern;
    const Case cases[] = {
        // 1: own right, else a supervisor who holds it.
        {"1 user holds the bit", P::OwnRightElsePrompt, 8, 0, 0, "N", 8 | 32, Answer::NoPrompt, true},
        {"1 supervisor holds the bit", P::OwnRightElsePrompt, 8, 0, 0, "N", 32, Answer::Gerente, true},
        {"1 authoriser lacks the bit", P::OwnRightElsePrompt, 8, 0, 0, "N", 32, Answer::Caixa, false},
        {"1 wrong pair", P::OwnRightElsePrompt, 8, 0, 0, "N", 32, Answer::WrongPair, false},
        {"1 cancelled", P::OwnRightElsePrompt, 8, 0, 0, "N", 32, Answer::Cancel, false},
        // 2: always a prompt, the authoriser's bit decides.
        {"2 holder is asked too", P::PromptForRight, 8, 0, 0, "N", 8, Answer::Caixa, false},
        {"2 supervisor holds the bit", P::PromptForRight, 8, 0, 0, "N", 0, Answer::Gerente, true},
        {"2 wrong pair", P::PromptForRight, 8, 0, 0, "N", 8, Answer::WrongPair, false},
        {"2 master user is asked too", P::PromptForRight, 8, 0, 0, "S", 262143, Answer::Cancel, false},
        // 3: the option waives the prompt.
        {"3 option set", P::WaiverElsePromptForRight, 4096, 4, 4, "N", 0, Answer::NoPrompt, true},
        {"3 another option set", P::WaiverElsePromptForRight, 4096, 4, 8, "N", 0, Answer::Gerente, true},
        {"3 authoriser lacks the bit", P::WaiverElsePromptForRight, 4096, 4, 0, "N", 4096, Answer::Caixa, false,
         orderScreenText},
        {"3 wrong pair", P::WaiverElsePromptForRight, 4096, 4, 0, "N", 0, Answer::WrongPair, false, orderScreenText},
        // 4: a master authoriser.
        {"4 master authorises", P::PromptForMaster, 0, 0, 0, "N", 0, Answer::Super, true},
        {"4 right password, not a master", P::PromptForMaster, 0, 0, 0, "N", 0, Answer::Gerente, false},
        {"4 logged-in master is asked too", P::PromptForMaster, 0, 0, 0, "S", 262143, Answer::Cancel, false},
        {"4 wrong pair", P::PromptForMaster, 0, 0, 0, "N", 0, Answer::WrongPair, false},
        // 5: master, else the rights in force; never a prompt.
        {"5 logged-in master", P::MasterElseRightsInForce, 65536, 0, 0, "S", 0, Answer::NoPrompt, true},
        {"5 user holds the bit", P::MasterElseRightsInForce, 65536, 0, 0, "N", 65536, Answer::NoPrompt, true},
        {"5 user lacks the bit", P::MasterElseRightsInForce, 65536, 0, 0, "N", 8, Answer::NoPrompt, false},
        // 6: the rights in force; a master without the bit is refused.
        {"6 user holds the bit", P::RightsInForce, 16, 0, 0, "N", 16, Answer::NoPrompt, true},
        {"6 master without the bit", P::RightsInForce, 16, 0, 0, "S", 0, Answer::NoPrompt, false},
        {"6 silent refusal", P::RightsInForce, 16, 0, 0, "N", 0, Answer::NoPrompt, false, kSilentRefusal},
        // 7: logged-in master only.
        {"7 master", P::LoggedInMaster, 0, 0, 0, "S", 0, Answer::NoPrompt, true},
        {"7 every right but not master", P::LoggedInMaster, 0, 0, 0, "N", 262143, Answer::NoPrompt, false},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LoggedIn user("OPERADOR", c.master, c.loginRights, c.optionMaskB);
        Responder responder(ActionFor(c.answer));
        bool ran = false;
        int rightsInside = -1;
        QString nameInside;
        if (auto allowed = Guard(c.pattern, c.bit, c.refusal, c.optionBit)) {
            ran = true;
            rightsInside = CurrentRights;
            nameInside = AuthoriserName;
        }
        EXPECT_EQ(ran, c.allowed);
        EXPECT_EQ(responder.prompts, c.answer == Answer::NoPrompt ? 0 : 1);

        QStringList expected;
        if (c.answer == Answer::WrongPair)
            expected << kWrongPair;
        if (!c.allowed && !c.refusal.isEmpty())
            expected << c.refusal;
        EXPECT_EQ(responder.messages(), expected);
        for (const QString &title : responder.titles())
            EXPECT_EQ(title, "ATENÇÃO");

        // While the command runs, the authoriser's rights are in force ...
        if (ran && c.answer == Answer::Gerente) {
            EXPECT_EQ(rightsInside, 8 | 16 | 4096);
            EXPECT_EQ(nameInside, "GERENTE");
        } else if (ran && c.answer == Answer::Super) {
            EXPECT_EQ(rightsInside, 262143);
            EXPECT_EQ(nameInside, "SUPER");
        } else if (ran) {
            EXPECT_EQ(rightsInside, c.loginRights);  // no prompt: nothing replaced
        }
        // ... and once it has ended, the logged-in user's again.
        EXPECT_EQ(CurrentRights, c.loginRights);
        EXPECT_EQ(AuthoriserName, "OPERADOR");
        EXPECT_EQ(AuthoriserMaster, c.master);
    }
}

TEST(Acessos, OneApprovalDoesNotOutliveItsCommand) {
    TestDatabase db;
    AddStaff(db);
    LoggedIn user("CAIXA", "N", 16 | 32);

    {
        Responder responder(ActionFor(Answer::Super));
        auto allowed = Guard(GuardPattern::PromptForMaster, 0);
        ASSERT_TRUE(allowed);
        EXPECT_EQ(AuthoriserMaster, "S");
    }
    // The supervisor approved one command: the next ones test the user's own
    // rights again (bit 8 is the supervisor's, not the user's).
    Responder none;
    EXPECT_FALSE(Guard(GuardPattern::RightsInForce, 8));
    EXPECT_FALSE(Guard(GuardPattern::MasterElseRightsInForce, 8));
    EXPECT_TRUE(Guard(GuardPattern::RightsInForce, 32));
    EXPECT_EQ(none.prompts, 0);
    EXPECT_EQ(none.messages(), QStringList({kNotAuthorisedText, kNotAuthorisedText}));

    // A cancelled prompt does not take the user's own rights away afterwards.
    {
        Responder cancel;
        EXPECT_FALSE(Guard(GuardPattern::PromptForRight, 16));
    }
    EXPECT_TRUE(Guard(GuardPattern::RightsInForce, 16));
}

TEST(Acessos, NestedCommandsAndExceptionsGiveTheRightsBack) {
    TestDatabase db;
    AddStaff(db);
    LoggedIn user("CAIXA", "N", 16 | 32);
    Responder responder(ActionFor(Answer::Gerente));

    if (auto outer = Guard(GuardPattern::OwnRightElsePrompt, 8)) {
        EXPECT_EQ(AuthoriserName, "GERENTE");
        // A command run from the window the first one opened: once it ends,
        // the outer command still runs under the supervisor's approval.
        if (auto inner = Guard(GuardPattern::OwnRightElsePrompt, 16)) {
            EXPECT_EQ(responder.prompts, 1);
        }
        EXPECT_EQ(AuthoriserName, "GERENTE");
        EXPECT_EQ(CurrentRights, 8 | 16 | 4096);
    } else {
        ADD_FAILURE() << "supervisor refused";
    }
    EXPECT_EQ(CurrentRights, 16 | 32);
    EXPECT_EQ(AuthoriserName, "CAIXA");

    // A command that fails half-way gives the rights back as well.
    try {
        auto allowed = Guard(GuardPattern::PromptForRight, 8);
        ASSERT_TRUE(allowed);
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(responder.prompts, 2);
    EXPECT_EQ(CurrentRights, 16 | 32);
    EXPECT_EQ(AuthoriserName, "CAIXA");
    EXPECT_EQ(AuthoriserMaster, "N");
}

TEST(Acessos, GatesOfTheirOwnUseTheScope) {
    // "S" or "C" as master, refused without a message.
    TestDatabase db;
    AddStaff(db);
    AddUser(db, "CONTADOR", "livro", "C", 0);
    LoggedIn user("CAIXA", "N", 16);
    const auto gate = [] {
        AuthorisationScope allowed;
        allowed.Prompt();
        return allowed.Decide(AuthoriserMaster == "S" || AuthoriserMaster == "C", kSilentRefusal);
    };
    struct Case {
        const char *label;
        Responder::Action action;
        bool allowed;
    };
    const Case cases[] = {
        {"C", Types("contador", "livro"), true},
        {"S", Types("super", "chefe"), true},
        {"N", Types("gerente", "ger123"), false},
        {"cancel", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Responder responder(c.action);
        EXPECT_EQ(gate(), c.allowed);
        EXPECT_EQ(responder.prompts, 1);
        EXPECT_TRUE(responder.messages().isEmpty());
        EXPECT_EQ(AuthoriserMaster, "N");  // the logged-in user's again
    }
}

TEST(Acessos, PromptMatchesNameAndPassword) {
    TestDatabase db;
    AddStaff(db);
    AddUser(db, "gerente2 ", "Abc", "N", 1);      // lower case, trailing blank
    AddUser(db, "", "vazio", "N", 2);              // an empty name
    AddUser(db, "ANA", "mesma", "N", 4);           // two rows with the same name and password:
    AddUser(db, "ana", "mesma", "S", 8);           // the first in name order wins
    AddUser(db, "O'BRIEN", "x1", "N", 16);
    LoggedIn user("CAIXA", "N", 0);

    struct Case {
        const char *label;
        QString name, password;
        bool passes;
        QString authoriser;
        int rights;
        QString master;
    };
    const Case cases[] = {
        {"as stored", "SUPER", "CHEFE", true, "SUPER", 262143, "S"},
        {"any case, blanks around", "  Gerente2", " abc ", true, "gerente2 ", 1, "N"},
        {"first in name order", "ana", "mesma", true, "ANA", 4, "N"},
        {"apostrophe in the name", "o'brien", "x1", true, "O'BRIEN", 16, "N"},
        {"wrong password", "super", "chefes", false, "", 0, "N"},
        {"unknown name", "ninguem", "chefe", false, "", 0, "N"},
        {"another user's password", "caixa", "chefe", false, "", 0, "N"},
        {"empty name never passes", "", "vazio", false, "", 0, "N"},
        {"text that would change the query", "' or '1'='1", "' or '1'='1", false, "", 0, "N"},
        {"name outside the code page", "\u4E2D", "x", false, "", 0, "N"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        AuthoriserMaster = "?";
        Responder responder(Types(c.name, c.password));
        EXPECT_EQ(PromptSupervisor(), c.passes);
        EXPECT_EQ(AuthoriserName, c.authoriser);
        EXPECT_EQ(CurrentRights, c.rights);
        EXPECT_EQ(AuthoriserMaster, c.master);
        EXPECT_EQ(responder.messages(), c.passes ? QStringList() : QStringList{kWrongPair});
    }
}

TEST(Acessos, LegacyPlainTextPasswordIsStoredHashedWhenItMatches) {
    TestDatabase db;
    support::InsertUser(db, "ANTIGO", "segredo", "S", 2);  // plain text, as an older database holds it
    LoggedIn user("ANTIGO", "S", 2);
    const auto stored = [&] {
        return db.scalar("select senha from quorvel where nome = 'ANTIGO'").toString();
    };

    {
        Responder responder(Types("antigo", "errado"));
        EXPECT_FALSE(PromptSupervisor());
    }
    EXPECT_EQ(stored(), "segredo");  // a wrong try changes nothing

    {
        Responder responder(Types("antigo", "segredo"));
        EXPECT_TRUE(PromptSupervisor());
    }
    EXPECT_TRUE(IsPasswordHash(stored()));
    EXPECT_TRUE(VerifyPassword(stored(), "SEGREDO"));

    // And it still lets the same user in afterwards.
    Responder again(Types("antigo", "segredo"));
    EXPECT_TRUE(PromptSupervisor());
}

TEST(Acessos, PromptWindowKeysAndState) {
    TestDatabase db;
    AddStaff(db);
    LoggedIn user("CAIXA", "N", 16);
    AuthoriserName = "ALGUEM";
    AuthoriserMaster = "S";
    CurrentRights = 99;

    bool checked = false;
    Responder responder([&](TFormAcessos *f) {
        checked = true;
        // Creating the prompt empties the authoriser and the rights in force;
        // the master flag is left alone.
        EXPECT_EQ(AuthoriserName, "");
        EXPECT_EQ(CurrentRights, 0);
        EXPECT_EQ(AuthoriserMaster, "S");
        EXPECT_EQ(f->size(), QSize(449, 231));
        EXPECT_EQ(f->Panel7->text(), "Acesso Restrito");
        EXPECT_EQ(f->Label8->text(), "Informe um usúario com permissão para esse procedimento");
        EXPECT_EQ(f->Label1->text(), "USUÁRIO");
        EXPECT_EQ(f->Label4->text(), "SENHA");
        EXPECT_EQ(f->SpeedButton1->text(), "&Confirma");
        EXPECT_EQ(f->SpeedButton2->text(), "Cancela");
        EXPECT_EQ(f->EditSenha->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f->focusWidget(), f->EditNome);

        // Letters become capitals as typed; Enter in the name goes to the password.
        QTest::keyClicks(f->EditNome, "gerente");
        EXPECT_EQ(f->EditNome->text(), "GERENTE");
        QTest::keyClick(f->EditNome, Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), f->EditSenha);
        EXPECT_TRUE(f->isVisible());

        // A wrong pair: the message, the focus back in the name, the prompt open.
        QTest::keyClicks(f->EditSenha, "nada");
        EXPECT_EQ(f->EditSenha->text(), "NADA");
        QTest::keyClick(f->EditSenha, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->focusWidget(), f->EditNome);
        EXPECT_EQ(AuthoriserMaster, "N");
        EXPECT_EQ(f->FailedAttempts(), 1);

        // Then the right one, confirmed with Enter.
        TypePair(f, "gerente", "ger123");
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(f->Passed());
    });
    EXPECT_TRUE(PromptSupervisor());
    EXPECT_TRUE(checked);
    EXPECT_EQ(responder.messages(), QStringList{kWrongPair});
    EXPECT_EQ(AuthoriserName, "GERENTE");
    EXPECT_EQ(AuthoriserMaster, "N");
    EXPECT_EQ(CurrentRights, 8 | 16 | 4096);
}

TEST(Acessos, FourthWrongPairClosesThePrompt) {
    TestDatabase db;
    AddStaff(db);
    LoggedIn user("CAIXA", "N", 16);
    int tries = 0;
    Responder responder([&](TFormAcessos *f) {
        while (f->isVisible() && tries < 10) {
            ++tries;
            TypePair(f, "super", QStringLiteral("tentativa%1").arg(tries));
        }
    });
    auto allowed = Guard(GuardPattern::PromptForMaster, 0);
    EXPECT_FALSE(allowed);
    EXPECT_EQ(tries, TFormAcessos::kMaxAttempts);
    QStringList expected;
    for (int i = 0; i < TFormAcessos::kMaxAttempts; ++i)
        expected << kWrongPair;
    expected << kNotAuthorisedText;
    EXPECT_EQ(responder.messages(), expected);
}

TEST(Acessos, DatabaseErrorKeepsThePromptOpen) {
    TestDatabase db;
    LoggedIn user("CAIXA", "N", 16);
    db.exec("drop table quorvel");
    bool stillOpen = false;
    Responder responder([&](TFormAcessos *f) {
        TypePair(f, "super", "chefe");
        stillOpen = f->isVisible();
    });
    EXPECT_FALSE(PromptSupervisor());
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(responder.titles().size(), 1);
    EXPECT_EQ(responder.titles().first(), "Banco de Dados");
}
