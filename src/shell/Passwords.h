#pragma once
// Passwords of users and waiters: stored as salted hashes (libsodium's
// crypto_pwhash_str), never in the clear. Names and passwords are compared
// after trimming blanks and upper-casing the letters a to z.
#include <QString>

// Trims surrounding blanks and upper-cases a..z (no other letter changes).
QString NormalizeCredential(const QString &text);

// The stored form of a password (normalised first).
QString HashPassword(const QString &password);

// True when the stored value looks like one of our hashes.
bool IsPasswordHash(const QString &stored);

// Checks a typed password against the stored value. A stored value that is
// not a hash (an older database) is compared as plain text, after the same
// normalisation, in constant time; *needsRehash then tells the caller to
// store HashPassword(typed) in its place. An empty stored value never matches.
bool VerifyPassword(const QString &stored, const QString &typed, bool *needsRehash = nullptr);

// For the test programs only, which hash thousands of passwords: true makes
// new hashes take the cheapest cost libsodium allows and the rehash check
// above compare with that cost; answers the setting before. The program
// never calls it: its hashes and its rehash check keep the interactive cost,
// so a cheap hash that reaches the program verifies and is then stored again
// at the program's cost.
bool SetCheapPasswordCostForTests(bool cheap);
