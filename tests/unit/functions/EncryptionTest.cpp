// The encryption commands through whole scripts: their compile errors, the texts failures leave in
// the result, and agreement with the openssl tool on the password format and on RSA keys it made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../script/ScriptRunFixture.h"
#include "../support/StackFileFolder.h"
#include "functions/CryptoLibrary.h"

namespace {

std::string toHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Statements that put the bytes of a variable as hex.
std::string putHex(const char* variable) {
  return std::string("  get binaryDecode(\"H*\", ") + variable + ", digits)\n  put digits";
}

// A script expression that gives these bytes.
std::string bytesExpression(const std::string& bytes) {
  return "binaryEncode(\"H*\", \"" + toHex(bytes) + "\")";
}

// Bytes of every value, zeros among them, and longer than a few cipher blocks.
std::string sampleBytes() {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 37) & 255);
  return bytes;
}

class EncryptionTest : public ScriptRunTest {
 protected:
  void SetUp() override {
    ScriptRunTest::SetUp();
    char pattern[] = "/tmp/xk-encryption-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    setCryptoLibraryUnavailableForTesting(false);
    ScriptRunTest::TearDown();
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
  }

  // Runs the statements as a startup handler: its output, or the compile errors.
  std::string runStatements(const std::string& statements) {
    return output("on startup\n" + statements + "\nend startup\n");
  }
  std::string resultText() { return std::string(result.value.text.view()); }
  // Runs an openssl command line in the folder; true when it succeeds.
  bool openssl(const std::string& arguments) {
    return std::system(("cd '" + folder + "' && openssl " + arguments + " 2>/dev/null").c_str()) == 0;
  }
  std::string path(const char* leaf) const { return folder + "/" + leaf; }

  std::string folder;
};

// --- Compile errors --------------------------------------------------------------------------------

TEST_F(EncryptionTest, ClausesAndTheirCompileErrors) {
  struct Case {
    const char* statement;
    const char* code;  // the command's compile error, or "" when the statement compiles
  };
  const Case cases[] = {
      {"encrypt x using c with key k and iv v at 128 bits", ""},
      {"decrypt x using c with password p and salt s and iv v at n bit", ""},
      {"encrypt x using c with p and iv v", ""},
      {"rsaSign x with private k and password p", ""},
      {"rsaVerify x with certificate k", ""},
      {"encrypt", "463"},
      {"encrypt x with key k", "460"},
      {"encrypt x using", "464"},
      {"encrypt x using c key k", "461"},
      {"encrypt x using c with key", "465"},
      // A salt belongs to a password; "and" must be followed by a salt or an IV.
      {"encrypt x using c with key k and salt s", "469"},
      {"encrypt x using c with key k and v", "469"},
      {"encrypt x using c with p and salt s and v", "469"},
      {"encrypt x using c with p and salt", "466"},
      {"encrypt x using c with p and iv", "467"},
      {"encrypt x using c with p at", "468"},
      {"encrypt x using c with p at 128", "462"},
      {"rsaEncrypt", "459"},
      {"rsaEncrypt x using k", "461"},
      {"rsaEncrypt x with public", "461"},
      {"rsaSign x with k and password", "461"},
      {"put md5Digest()", "241"},
  };
  for (const Case& c : cases) {
    const std::string got = runStatements(std::string("  ") + c.statement);
    if (*c.code == 0) {
      EXPECT_EQ(got.rfind("compile:", 0), std::string::npos) << c.statement << ": " << got;
      continue;
    }
    // The command's code follows the expression parser's when an expression is missing.
    ASSERT_EQ(got.rfind("compile: ", 0), 0u) << c.statement << ": " << got;
    const std::string lines = "\n" + got.substr(9);
    const size_t own = lines.find(std::string("\n") + c.code + ",");
    EXPECT_TRUE(own == 0 || (own != std::string::npos && lines.rfind("\n114,", 0) == 0))
        << c.statement << ": " << got;
  }
}

// --- Failures --------------------------------------------------------------------------------------

TEST_F(EncryptionTest, FailuresLeaveTheirTextInTheResultAndTheHandlerGoesOn) {
  struct Case {
    const char* statement;
    const char* text;  // the result, or what it begins with when `prefix`
    bool prefix;
  };
  const Case cases[] = {
      {"encrypt \"x\" using \"no-such-cipher\" with key \"k\"", kUnknownCipherText, false},
      {"encrypt \"x\" using \"aes-128-cbc\" with key \"0123456789abcde\"", kWrongKeyLengthText, false},
      {"encrypt \"x\" using \"aes-128-cbc\" with key \"0123456789abcdef0\"", kWrongKeyLengthText, false},
      // Longer than any key the library gives: refused before the library sees it.
      {"encrypt \"x\" using \"aes-128-cbc\" with key \"k\" at 1024 bits", kWrongKeyLengthText, false},
      // A length the cipher does not take, and cipher text that is no whole block: the library's
      // reasons.
      {"encrypt \"x\" using \"aes-128-cbc\" with key \"01234567\" at 64 bits", "error:", true},
      {"decrypt \"x\" using \"aes-128-cbc\" with key \"0123456789abcdef\"", "error:", true},
      {"rsaSign \"x\" with \"no key\"", "error:", true},
      {"rsaEncrypt \"x\" with public \"no key\"", "error:", true},
  };
  for (const Case& c : cases) {
    result.setText(StringRef::fromCString("old"));
    const std::string got =
        runStatements(std::string("  put \"kept\" into it\n  ") + c.statement + "\n  put it");
    EXPECT_EQ(got, "kept\n") << c.statement;
    if (c.prefix) {
      EXPECT_EQ(resultText().rfind(c.text, 0), 0u) << c.statement << ": " << resultText();
      EXPECT_GT(resultText().size(), std::string(c.text).size()) << c.statement;
    } else {
      EXPECT_EQ(resultText(), c.text) << c.statement;
    }
  }
  // A wrong password gives the library's reason; success empties the result.
  runStatements(
      "  encrypt \"x\" using \"aes-256-cbc\" with \"right\" and salt \"12345678\"\n"
      "  decrypt it using \"aes-256-cbc\" with \"wrong\"");
  EXPECT_NE(resultText().find("bad decrypt"), std::string::npos) << resultText();
  EXPECT_EQ(
      runStatements("  encrypt \"x\" using \"aes-128-cbc\" with \"pw\"\n  put the number of chars of it"),
      "32\n");
  EXPECT_EQ(resultText(), "");
}

TEST_F(EncryptionTest, WithoutTheLibraryEveryRoadSaysSo) {
  setCryptoLibraryUnavailableForTesting(true);
  struct Case {
    const char* statement;
    const char* it;  // what it holds afterwards
  };
  const Case cases[] = {
      {"encrypt \"x\" using \"aes-128-cbc\" with \"pw\"", "kept"},
      {"rsaEncrypt \"x\" with public \"key\"", "kept"},
      {"put the cipherNames into it", ""},
  };
  for (const Case& c : cases) {
    result.clear();
    EXPECT_EQ(runStatements(std::string("  put \"kept\" into it\n  ") + c.statement + "\n  put it & \"|\""),
              std::string(c.it) + "|\n")
        << c.statement;
    EXPECT_EQ(resultText(), kCryptoNotAvailableText) << c.statement;
  }
  EXPECT_LE(std::string(kCryptoNotAvailableText).size(), 21u);
}

// --- The password format and the openssl tool ------------------------------------------------------

TEST_F(EncryptionTest, PasswordModeReadsAndWritesWhatTheToolDoes) {
  const std::string plain = sampleBytes();
  writeWholeTestFile(path("plain"), plain);
  // xk encrypts (random salt), the tool decrypts.
  const std::string sealed =
      fromHex(runStatements("  encrypt " + bytesExpression(plain) +
                            " using \"aes-256-cbc\" with password \"pass phrase\"\n" + putHex("it")));
  ASSERT_EQ(sealed.substr(0, 8), "Salted__") << errors();
  writeWholeTestFile(path("from-xk"), sealed);
  ASSERT_TRUE(openssl("enc -d -aes-256-cbc -md sha256 -pass 'pass:pass phrase' -in from-xk -out opened"));
  EXPECT_EQ(readWholeTestFile(path("opened")), plain);
  // The tool encrypts, xk decrypts, with the stored salt and with the salt given again.
  ASSERT_TRUE(openssl("enc -aes-256-cbc -md sha256 -pass 'pass:pass phrase' -in plain -out from-tool"));
  const std::string fromTool = readWholeTestFile(path("from-tool"));
  ASSERT_EQ(fromTool.substr(0, 8), "Salted__");
  const std::string opened =
      runStatements("  decrypt " + bytesExpression(fromTool) +
                    " using \"aes-256-cbc\" with \"pass phrase\"\n" + putHex("it") + "\n" + "  decrypt " +
                    bytesExpression(fromTool) + " using \"aes-256-cbc\" with \"pass phrase\" and salt " +
                    bytesExpression(fromTool.substr(8, 8)) + "\n" + putHex("it"));
  EXPECT_EQ(opened, toHex(plain) + "\n" + toHex(plain) + "\n");
  // Key mode gives the tool's bare cipher text for the same key and IV.
  ASSERT_TRUE(
      openssl("enc -aes-192-ofb -K 000102030405060708090a0b0c0d0e0f1011121314151617 "
              "-iv f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff -in plain -out keyed"));
  const std::string key = fromHex("000102030405060708090a0b0c0d0e0f1011121314151617");
  const std::string iv = fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  EXPECT_EQ(runStatements("  encrypt " + bytesExpression(plain) + " using \"aes-192-ofb\" with key " +
                          bytesExpression(key) + " and iv " + bytesExpression(iv) + "\n" + putHex("it")),
            toHex(readWholeTestFile(path("keyed"))) + "\n");
}

// --- RSA keys the tool made ------------------------------------------------------------------------

class RsaTest : public EncryptionTest {
 protected:
  void SetUp() override {
    EncryptionTest::SetUp();
    ASSERT_TRUE(openssl("genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out private.pem"));
    ASSERT_TRUE(openssl("pkey -in private.pem -pubout -out public.pem"));
    ASSERT_TRUE(openssl("req -new -x509 -key private.pem -subj /CN=xk -days 2 -out certificate.pem"));
    ASSERT_TRUE(openssl("pkey -in private.pem -aes-256-cbc -passout pass:sesame -out locked.pem"));
    ASSERT_TRUE(openssl("genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.pem"));
  }
  // A script expression holding the PEM text of the file.
  std::string pem(const char* leaf) { return bytesExpression(readWholeTestFile(path(leaf))); }
};

TEST_F(RsaTest, EncryptingWithThePublicKeyAndDecryptingWithThePrivateKeyRestoresTheText) {
  const std::string statements =
      "  put \"a\" & numToByte(0) & \"secret text\" into plain\n"
      "  rsaEncrypt plain with public " +
      pem("public.pem") +
      "\n"
      "  put it into sealed\n" +
      putHex("sealed") +
      "\n"
      "  rsaDecrypt sealed with private " +
      pem("private.pem") +
      "\n"
      "  put (it = plain)\n"
      "  rsaEncrypt plain with certificate " +
      pem("certificate.pem") +
      "\n"
      "  rsaDecrypt it with " +
      pem("private.pem") + "\n  put (it = plain) && (it is not sealed)";
  const std::string got = runStatements(statements);
  const size_t lineEnd = got.find('\n');
  ASSERT_NE(lineEnd, std::string::npos) << got;
  EXPECT_EQ(got.substr(lineEnd + 1), "true\ntrue true\n") << resultText();
  // The tool opens what xk sealed with the public key.
  const std::string sealed = fromHex(got.substr(0, lineEnd));
  EXPECT_EQ(sealed.size(), 128u);
  writeWholeTestFile(path("sealed"), sealed);
  ASSERT_TRUE(
      openssl("pkeyutl -decrypt -inkey private.pem -pkeyopt rsa_padding_mode:pkcs1 -in sealed -out opened"));
  EXPECT_EQ(readWholeTestFile(path("opened")), std::string("a\0secret text", 13));
}

TEST_F(RsaTest, SigningAndVerifyingAgreeWithTheTool) {
  const std::string data = "the data to sign";
  writeWholeTestFile(path("data"), data);
  ASSERT_TRUE(openssl("pkeyutl -sign -inkey private.pem -in data -out signature"));
  const std::string toolSignature = readWholeTestFile(path("signature"));
  const std::string got = runStatements(
      "  rsaSign \"" + data + "\" with " + pem("private.pem") + "\n" + putHex("it") + "\n  rsaVerify " +
      bytesExpression(toolSignature) + " with public " + pem("public.pem") + "\n  put it\n  rsaVerify " +
      bytesExpression(toolSignature) + " with certificate " + pem("certificate.pem") + "\n  put it");
  EXPECT_EQ(got, toHex(toolSignature) + "\n" + data + "\n" + data + "\n") << resultText();
  writeWholeTestFile(path("xk-signature"), fromHex(got.substr(0, got.find('\n'))));
  ASSERT_TRUE(openssl("pkeyutl -verifyrecover -pubin -inkey public.pem -in xk-signature -out recovered"));
  EXPECT_EQ(readWholeTestFile(path("recovered")), data);
}

TEST_F(RsaTest, KeyFailuresLeaveTheirTextAndTheDestinationUnchanged) {
  struct Case {
    std::string statement;
    std::string text;  // what the result holds, or contains
  };
  const Case cases[] = {
      {"rsaDecrypt \"x\" with public " + pem("public.pem"), kNeedsPrivateKeyText},
      {"rsaSign \"x\" with certificate " + pem("certificate.pem"), kNeedsPrivateKeyText},
      {"rsaSign \"x\" with private " + pem("public.pem"), "error:"},
      // A wrong passphrase mostly fails the padding check ("bad decrypt"); about one salt in 256
      // passes it and fails decoding the key instead, so only OpenSSL's error prefix is certain.
      {"rsaSign \"x\" with " + pem("locked.pem") + " and password \"wrong\"", "error:"},
      // Without a passphrase clause an empty one is offered: the run fails, it never prompts.
      {"rsaSign \"x\" with " + pem("locked.pem"), "error:"},
      {"rsaSign \"x\" with " + pem("ec.pem"), "expecting an rsa key"},
      // PKCS #1 v1.5 needs 11 bytes of padding in a 128-byte block.
      {"rsaEncrypt " + bytesExpression(std::string(118, 'x')) + " with public " + pem("public.pem"),
       "error:"},
  };
  for (const Case& c : cases) {
    result.clear();
    EXPECT_EQ(runStatements("  put \"kept\" into it\n  " + c.statement + "\n  put it"), "kept\n")
        << c.statement;
    EXPECT_NE(resultText().find(c.text), std::string::npos) << c.statement << ": " << resultText();
  }
  // The right passphrase opens the locked key.
  EXPECT_EQ(runStatements("  rsaSign \"x\" with " + pem("locked.pem") +
                          " and password \"sesame\"\n  put the number of chars of it"),
            "128\n")
      << resultText();
}

}  // namespace
