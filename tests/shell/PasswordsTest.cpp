#include "shell/Passwords.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(Passwords, NormalisedHashVerifiesAndPlainTextAsksForRehash) {
    EXPECT_EQ(NormalizeCredential("  joão maria "), "JOãO MARIA");

    const QString h = HashPassword(" abc1 ");
    EXPECT_TRUE(IsPasswordHash(h));
    EXPECT_FALSE(h.contains("ABC1"));
    bool rehash = true;
    EXPECT_TRUE(VerifyPassword(h, "ABC1", &rehash));
    EXPECT_FALSE(rehash);
    EXPECT_TRUE(VerifyPassword(h, "abc1  "));
    EXPECT_FALSE(VerifyPassword(h, "abc2"));
    EXPECT_NE(HashPassword("abc1"), HashPassword("abc1"));  // salted

    EXPECT_TRUE(VerifyPassword("SENHA", " senha", &rehash));
    EXPECT_TRUE(rehash);
    EXPECT_FALSE(VerifyPassword("SENHA", "senhas"));
    EXPECT_FALSE(VerifyPassword("", ""));
    EXPECT_FALSE(VerifyPassword("   ", " "));
}

// Every letter from a to z, at both ends of the alphabet, is upper-cased
// and nothing else changes: a password typed in either case verifies.
TEST(Passwords, EveryLetterAToZIsUpperCasedAndNothingElse) {
    EXPECT_EQ(NormalizeCredential("abcdefghijklmnopqrstuvwxyz"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(NormalizeCredential("`{@[0 9_~ç"), "`{@[0 9_~ç");
    const QString h = HashPassword("zeca");
    EXPECT_TRUE(VerifyPassword(h, "ZECA"));
    EXPECT_TRUE(VerifyPassword(h, "Zeca"));
    EXPECT_TRUE(VerifyPassword("ZAZ", "zaz"));
    EXPECT_TRUE(VerifyPassword("azul", "AZUL"));
}

// The test programs hash at the cheapest cost; the program's own check never
// takes such a hash as current: it verifies and asks to be stored again.
TEST(Passwords, ACheapHashIsRehashedAtTheProgramsCost) {
    const bool before = SetCheapPasswordCostForTests(true);
    const QString cheap = HashPassword("abc1");
    bool rehash = true;
    EXPECT_TRUE(VerifyPassword(cheap, "abc1", &rehash));
    EXPECT_FALSE(rehash);

    SetCheapPasswordCostForTests(false);
    EXPECT_TRUE(VerifyPassword(cheap, "abc1", &rehash));
    EXPECT_TRUE(rehash);
    EXPECT_FALSE(VerifyPassword(cheap, "abc2"));
    const QString real = HashPassword("abc1");
    EXPECT_NE(real.section('$', 3, 3), cheap.section('$', 3, 3));  // m=...,t=...,p=...
    EXPECT_TRUE(VerifyPassword(real, "abc1", &rehash));
    EXPECT_FALSE(rehash);
    SetCheapPasswordCostForTests(before);
}
