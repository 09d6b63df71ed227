// One first master user however many workstations start at once on a new
// database: a workstation whose "Primeiro Usuário Master" window is open
// while another one stores its master stores nothing when its user presses
// "Confirmar", is told so and goes to the login, where the other one's user
// logs in. Workstation B is the program's start in this process (its data
// module, its windows driven); workstation A stores its master on a
// connection of its own, on a thread of its own.
#include "app/ProgramRun.h"
#include "platform/FbReads.h"
#include "shell/Passwords.h"
#include "shell/UnSenha.h"
#include "shell/UnitPrimeiroUsuario.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include "StartupSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using namespace startup_test;

namespace {

// How long the test waits for either workstation's next step: far above
// what one takes on a loaded machine, and short enough that a test whose
// workstations never meet ends within a minute.
constexpr auto kStepBound = std::chrono::seconds(20);

struct FirstUserRace : ::testing::Test {
    void SetUp() override { ResetRun(); }
    void TearDown() override {
        SetFirstMasterBeforeCommitHook({});
        ResetRun();
    }
    // A stores GERENTE/1234 while B's window is open: committed before B's
    // user confirms, or (`whileUnderWay`) its row inserted and held before
    // its commit until the database shows B's statement waiting on A's
    // turn (or B went on without waiting, as two workstations that do not
    // take turns do). B's user types GERENTE/5678 and confirms. Either way
    // the users table ends with A's one master, and B's user is told that
    // one was stored at another workstation and logs in with it.
    void Race(bool whileUnderWay);
    TestDatabase db;
};

} // namespace

void FirstUserRace::Race(bool whileUnderWay) {
    const std::thread::id workstationB = std::this_thread::get_id();
    OtherStation a(db.path());
    fb::ConnectParams p;
    p.database = db.path();
    const std::unique_ptr<fb::Attachment> watcher = fb::Attachment::Connect(p);

    std::atomic<int> attachmentB{0};
    std::atomic<bool> atLogin{false};
    std::atomic<bool> sawBWaiting{false};
    std::promise<void> aHolds;
    std::once_flag held;
    if (whileUnderWay) {
        SetFirstMasterBeforeCommitHook([&] {
            if (std::this_thread::get_id() == workstationB)
                return;
            std::call_once(held, [&] { aHolds.set_value(); });
            const auto bound = std::chrono::steady_clock::now() + kStepBound;
            while (!atLogin && std::chrono::steady_clock::now() < bound) {
                if (attachmentB && StatementUnderWay(*watcher, attachmentB, QStringLiteral("GERAID with lock"))) {
                    sawBWaiting = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    const auto restore = qScopeGuard([] { SetFirstMasterBeforeCommitHook({}); });

    MessageRecorder messages;
    std::future<bool> aStored;
    Responder<TFormPrimeiroUsuario> first([&](TFormPrimeiroUsuario *f) {
        aStored = std::async(std::launch::async,
                             [&] { return CreateFirstMasterUser(a.conn(), QStringLiteral("gerente"), "1234"); });
        const bool aReady = whileUnderWay ? aHolds.get_future().wait_for(kStepBound) == std::future_status::ready
                                          : aStored.wait_for(kStepBound) == std::future_status::ready;
        if (!aReady) {
            ADD_FAILURE() << "workstation A did not get as far as asked";
            f->BitBtn2->click();
            return;
        }
        // B waits on A's turn as long as the step bound, whatever the load.
        Logon()->Connection().setLockTimeout(int(kStepBound.count()));
        attachmentB = AttachmentId(Logon()->Connection());
        TypeFirstUser(f, "gerente", "5678", "5678");
        if (f->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            f->BitBtn2->click();
        }
    });
    Responder<TFormProtecao> login([&](TFormProtecao *f) {
        atLogin = true;
        TypeLogin(f, "gerente", "1234");
        if (f->isVisible()) {
            ADD_FAILURE() << "A's user did not log in";
            f->SpeedButton1->click();
        }
    });
    {
        ProgramRun run;
        EXPECT_EQ(run.Start(), ProgramRun::Outcome::Running);
    }
    ASSERT_TRUE(aStored.valid()) << "the first master user's window was not shown";
    ASSERT_EQ(aStored.wait_for(kStepBound), std::future_status::ready);
    EXPECT_TRUE(aStored.get());
    if (whileUnderWay) {
        EXPECT_TRUE(sawBWaiting) << "B's insert did not wait for A's";
    }
    EXPECT_EQ(first.shown, 1);
    EXPECT_EQ(login.shown, 1);
    EXPECT_EQ(messages.texts(), QStringList{MasterMadeElsewhereText()});

    // A's one master, and B's user logged in with it.
    const fb::Result r = db.query("select NOME, SENHA, MASTER from QUORVEL");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString().trimmed(), "GERENTE");
    EXPECT_TRUE(VerifyPassword(r.rows[0][1].toString(), "1234"));
    EXPECT_EQ(r.rows[0][2].toString(), "S");
    EXPECT_EQ(OperatorName, "GERENTE");
    EXPECT_EQ(OperatorMaster, "S");
}

TEST_F(FirstUserRace, AMasterStoredWhileTheWindowIsOpenIsToldAndTheStartGoesToTheLogin) { Race(false); }

TEST_F(FirstUserRace, TwoWorkstationsConfirmingAtOnceStoreOneMaster) { Race(true); }

// The unattended install (primeiro.INI) meeting a master that another
// workstation stores meanwhile: A's master inserted and held before its
// commit as this workstation's start reads the file and finds no master; A
// commits once this one's insert is seen waiting on A's turn. This
// workstation stores nothing, says why, and goes on to the login; the file
// with its password is gone from the disk all the same.
TEST_F(FirstUserRace, TheUnattendedInstallMeetingAMasterStoredMeanwhileSaysSo) {
    db.root().writeBytes("rizav/primeiro.INI", "dono\r\n5678\r\n");
    const std::thread::id workstationB = std::this_thread::get_id();
    OtherStation a(db.path());
    fb::ConnectParams p;
    p.database = db.path();
    const std::unique_ptr<fb::Attachment> watcher = fb::Attachment::Connect(p);
    // B waits on A's turn as long as the step bound, whatever the load.
    db.conn().setLockTimeout(int(kStepBound.count()));
    const int attachmentB = AttachmentId(db.conn());

    std::atomic<bool> sawBWaiting{false};
    std::promise<void> aHolds;
    std::once_flag held;
    SetFirstMasterBeforeCommitHook([&] {
        if (std::this_thread::get_id() == workstationB)
            return;
        std::call_once(held, [&] { aHolds.set_value(); });
        const auto bound = std::chrono::steady_clock::now() + kStepBound;
        while (std::chrono::steady_clock::now() < bound) {
            if (StatementUnderWay(*watcher, attachmentB, QStringLiteral("GERAID with lock"))) {
                sawBWaiting = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto restore = qScopeGuard([] { SetFirstMasterBeforeCommitHook({}); });
    std::future<bool> aStored =
        std::async(std::launch::async, [&] { return CreateFirstMasterUser(a.conn(), QStringLiteral("gerente"), "1234"); });
    ASSERT_EQ(aHolds.get_future().wait_for(kStepBound), std::future_status::ready)
        << "workstation A did not get as far as its commit";

    MessageRecorder messages;
    Responder<TFormPrimeiroUsuario> asked([](TFormPrimeiroUsuario *f) {
        ADD_FAILURE() << "the unattended install asked for the user";
        f->reject();
    });
    EXPECT_EQ(EnsureFirstMasterUser(), FirstUserResult::AlreadyThere);
    ASSERT_EQ(aStored.wait_for(kStepBound), std::future_status::ready);
    EXPECT_TRUE(aStored.get());
    EXPECT_TRUE(sawBWaiting) << "B's insert did not wait for A's";
    EXPECT_EQ(messages.texts(), QStringList{MasterMadeElsewhereText()});
    EXPECT_FALSE(QFile::exists(FirstUserSettingsFile()));

    // A's one master.
    const fb::Result r = db.query("select NOME, SENHA from QUORVEL");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString().trimmed(), "GERENTE");
    EXPECT_TRUE(VerifyPassword(r.rows[0][1].toString(), "1234"));
}
