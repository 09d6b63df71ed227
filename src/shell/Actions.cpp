/*
 * Keeps the user-facing side of running commands: RunAction turns any escaping exception into a
 * message, and RunCommand applies a command's guard before running its opener through RunAction.
 * CommandRibbon owns a command table and its buttons as two parallel vectors with the same index.
 * Build fills both; a click goes Click, then Press, then RunCommand. SetOpener rewrites openers in
 * place and refreshes each changed button's state.
 */
#include "shell/Actions.h"

#include "platform/FbClient.h"
#include "platform/Money.h"
#include "platform/Ribbon.h"
#include "shell/Messages.h"
#include "shell/Refusal.h"

#include <exception>

// Refusal and MoneyOverflow are caught first so they show their own text rather than the generic
// failure wording; every path except a normal return ends in false.
bool RunAction(const QString &what, const std::function<void()> &action) {
    try {
        action();
        return true;
    } catch (const Refusal &r) {
        msg::Warn(r.message());
    } catch (const MoneyOverflow &e) {
        msg::Warn(e.userMessage());
    } catch (const fb::Error &e) {
        msg::DatabaseError(ActionFailureText(what, e.userMessage()));
    } catch (const std::exception &e) {
        msg::Error(ActionFailureText(what, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        msg::Error(ActionFailureText(what, QStringLiteral("Erro desconhecido.")));
    }
    return false;
}

// For what " Salvar " and a blank reason, the text is only the quoted sentence with "Salvar", with
// no trailing blank lines.
QString ActionFailureText(const QString &what, const QString &reason) {
    QString text = QStringLiteral("Não foi possível concluir \"%1\".").arg(what.trimmed());
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral("\n\n") + reason.trimmed();
    return text;
}

CommandGuard NoGuard() { return CommandGuard{}; }

// The int is cast to GuardPattern unchecked; setting guarded is what makes RunCommand call Guard.
CommandGuard GuardBy(int pattern, int bit, const QString &refusal, int optionBit) {
    CommandGuard g;
    g.guarded = true;
    g.pattern = static_cast<GuardPattern>(pattern);
    g.bit = bit;
    g.refusal = refusal;
    g.optionBit = optionBit;
    return g;
}

bool RunCommand(const Command &command) {
    // A copy: the opener may replace the table it lives in.
    const std::function<void()> opener = command.opener;
    if (!opener)
        return false;
    // True here means the opener was started, even when RunAction reported a failure.
    if (!command.guard.guarded) {
        RunAction(command.caption, opener);
        return true;
    }
    // The guard's result is held in `allowed` for the whole branch, so it stays alive while the
    // opener runs.
    if (auto allowed = Guard(command.guard.pattern, command.guard.bit, command.guard.refusal, command.guard.optionBit)) {
        RunAction(command.caption, opener);
        return true;
    }
    return false;
}

// --- CommandRibbon -----------------------------------------------------------

CommandRibbon::CommandRibbon(QObject *parent) : QObject(parent) {}

// A tab or group is added whenever a row's caption differs from the previous row's, so tabs A, A,
// B, A give three tabs, and a new tab always starts a new group.
void CommandRibbon::Build(Ribbon *ribbon, std::vector<Command> rows) {
    rows_ = std::move(rows);
    buttons_.clear();
    int tab = -1;
    RibbonGroup *group = nullptr;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Command &c = rows_[i];
        if (tab < 0 || ribbon->TabCaption(tab) != c.tab) {
            tab = ribbon->AddTab(c.tab);
            group = nullptr;
        }
        if (!group || group->Caption() != c.group)
            group = ribbon->AddGroup(tab, c.group);
        RibbonButton *button = group->AddButton(c.caption, c.icon);
        if (!c.name.isEmpty())
            button->setObjectName(c.name);
        // The row index is captured, so the button stays tied to rows_[i] only until Build runs
        // again.
        connect(button, &RibbonButton::clicked, this, [this, i] { Click(int(i)); });
        buttons_.push_back(button);
        UpdateButton(i);
    }
}

void CommandRibbon::UpdateButton(std::size_t row) {
    RibbonButton *button = buttons_[row];
    const bool available = bool(rows_[row].opener);
    button->setEnabled(available);
    button->setToolTip(available ? QString() : QStringLiteral("Ainda não disponível nesta versão do sistema."));
}

int CommandRibbon::FindByName(const QString &name) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].name == name)
            return int(i);
    return -1;
}

// A null tab matches any tab, but an empty non-null tab matches only rows whose tab is empty.
int CommandRibbon::Find(const QString &caption, const QString &tab) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].caption == caption && (tab.isNull() || rows_[i].tab == tab))
            return int(i);
    return -1;
}

RibbonButton *CommandRibbon::Button(int row) const {
    return row >= 0 && std::size_t(row) < buttons_.size() ? buttons_[std::size_t(row)] : nullptr;
}

bool CommandRibbon::Click(int row) {
    RibbonButton *button = Button(row);
    if (!button || !button->isEnabled())
        return false;
    return Press(row);
}

bool CommandRibbon::Press(int row) {
    if (row < 0 || std::size_t(row) >= rows_.size())
        return false;
    // A copy: the table may change while the command runs.
    const Command command = rows_[std::size_t(row)];
    return RunCommand(command);
}

// Every matching row is changed, not only the first; an empty opener disables the button.
int CommandRibbon::SetOpener(const QString &caption, std::function<void()> opener, const QString &tab) {
    int changed = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].caption != caption || (!tab.isNull() && rows_[i].tab != tab))
            continue;
        rows_[i].opener = opener;
        UpdateButton(i);
        ++changed;
    }
    return changed;
}
