/*
 * Hashes and checks credentials with libsodium, normalising the text in both paths so that case
 * and surrounding blanks of a-z do not matter. Verification accepts argon2 hash strings and, for
 * older rows, plain text, and reports through needsRehash when the stored form should be replaced.
 * A process-wide flag picks the cost used by both hashing and the rehash check.
 */
#include "shell/Passwords.h"

#include <atomic>
#include <sodium.h>
#include <stdexcept>

namespace {
void InitSodium() {
    // sodium_init runs once per process; its result is kept, so a failure is thrown again on every
    // later call.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}
std::atomic<bool> cheapCost{false};

unsigned long long OpsLimit() {
    return cheapCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}
size_t MemLimit() { return cheapCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE; }
} // namespace

bool SetCheapPasswordCostForTests(bool cheap) { return cheapCost.exchange(cheap); }

QString NormalizeCredential(const QString &text) {
    QString t = text.trimmed();
    for (QChar &c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return t;
}

QString HashPassword(const QString &password) {
    InitSodium();
    const QByteArray pw = NormalizeCredential(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          OpsLimit(), MemLimit()) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The hash is a NUL-terminated ASCII string, so Latin-1 reads it unchanged.
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString &stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool VerifyPassword(const QString &stored, const QString &typed, bool *needsRehash) {
    InitSodium();
    if (needsRehash)
        *needsRehash = false;
    const QByteArray pw = NormalizeCredential(typed).toUtf8();
    if (IsPasswordHash(stored)) {
        const QByteArray h = stored.trimmed().toLatin1();
        const bool ok = crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                                 static_cast<unsigned long long>(pw.size())) == 0;
        if (ok && needsRehash)
            *needsRehash = crypto_pwhash_str_needs_rehash(h.constData(), OpsLimit(), MemLimit()) != 0;
        return ok;
    }
    // Plain text left by an older database.
    const QByteArray plain = NormalizeCredential(stored).toUtf8();
    if (plain.isEmpty())
        return false;
    // Compare fixed-size digests so that the time does not depend on where the texts differ.
    unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char *>(plain.constData()),
                       static_cast<unsigned long long>(plain.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char *>(pw.constData()),
                       static_cast<unsigned long long>(pw.size()), nullptr, 0);
    const bool ok = sodium_memcmp(a, b, sizeof a) == 0;
    if (ok && needsRehash)
        *needsRehash = true;
    return ok;
}
