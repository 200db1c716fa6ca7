// The peer's host check over certificates made here (wildcards, letter case, the common name,
// addresses), and the certificate locations a TLS context loads.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/SocketTls.h"

namespace {

// The answer expected from both host checks when the name does not fit, and also when they are
// given null.
constexpr int kMismatch = 50;

// A self-signed certificate with the common name (none when empty) and the subject alternative
// names ("DNS:..." or "IP:...", comma-separated; none when empty).
X509* makeCertificate(const std::string& commonName, const std::string& alternativeNames) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  // The version field counts from zero, so 2 means version 3, the one that allows extensions such
  // as the alternative names.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
  // Valid from now for 3600 seconds, one hour.
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  // This points into the certificate, so entries added to it change the subject directly, and it
  // is not freed separately.
  X509_NAME* name = X509_get_subject_name(certificate);
  // The organisation is added in each case, so the subject has an entry even when a test wants no
  // common name.
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("xk"), -1, -1,
                             0);
  if (!commonName.empty())
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  // The name is copied, so this has to follow the last added entry. Issuer and subject being equal
  // makes the certificate self-issued.
  X509_set_issuer_name(certificate, name);
  if (!alternativeNames.empty()) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, alternativeNames.c_str());
    // The certificate takes its own copy of the extension, which is why the original is freed
    // next.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
  }
  X509_set_pubkey(certificate, key);
  // The signature covers the fields set above, so signing comes last.
  X509_sign(certificate, key, EVP_sha256());
  // The certificate keeps what it needs of the public key; this gives up the function's own
  // reference. The certificate itself belongs to the caller, who frees it with X509_free.
  EVP_PKEY_free(key);
  return certificate;
}

// One certificate and the host it is checked against; expected is 0 for a match or kMismatch.
struct HostCase {
  const char* commonName;
  const char* alternativeNames;
  const char* host;
  int expected;
};

TEST(TlsHostCheckTest, NamesFollowTheCertificatesRules) {
  const HostCase cases[] = {
      // A wildcard takes one whole label, in any letter case.
      {"", "DNS:*.example.test", "a.example.test", 0},
      {"", "DNS:*.example.test", "A.EXAMPLE.TEST", 0},
      {"", "DNS:*.example.test", "example.test", kMismatch},
      {"", "DNS:*.example.test", "a.b.example.test", kMismatch},
      {"", "DNS:a*.example.test", "ab.example.test", kMismatch},
      {"", "DNS:www.example.test", "WWW.Example.Test", 0},
      // The common name counts only where there are no DNS names.
      {"cn.example.test", "DNS:dns.example.test", "cn.example.test", kMismatch},
      {"cn.example.test", "DNS:dns.example.test", "dns.example.test", 0},
      {"cn.example.test", "", "cn.example.test", 0},
      {"", "", "cn.example.test", kMismatch},
      // A dotted address is checked against the address entries only.
      {"", "IP:127.0.0.1", "127.0.0.1", 0},
      {"", "IP:127.0.0.1", "127.0.0.2", kMismatch},
      {"127.0.0.1", "DNS:127.0.0.1", "127.0.0.1", kMismatch},
      {"", "DNS:localhost", "", kMismatch},
  };
  for (const HostCase& c : cases) {
    X509* certificate = makeCertificate(c.commonName, c.alternativeNames);
    ASSERT_NE(certificate, nullptr);
    // The last argument is the chain's verdict. It is 0 here, so a match answers 0 and any other
    // answer comes from the name check.
    EXPECT_EQ(verifyCertificateHostName(certificate, c.host, 0), c.expected)
        << "CN " << c.commonName << ", names " << c.alternativeNames << ", host " << c.host;
    X509_free(certificate);
  }
}

// A matching name passes the chain's verdict on, so an expired certificate stays expired. A name
// that does not match replaces that verdict with kMismatch.
TEST(TlsHostCheckTest, AMatchingNameAnswersTheChainsVerdict) {
  X509* certificate = makeCertificate("", "DNS:localhost");
  EXPECT_EQ(verifyCertificateHostName(certificate, "localhost", X509_V_ERR_CERT_HAS_EXPIRED),
            X509_V_ERR_CERT_HAS_EXPIRED);
  EXPECT_EQ(verifyCertificateHostName(certificate, "other", X509_V_ERR_CERT_HAS_EXPIRED), kMismatch);
  X509_free(certificate);
  EXPECT_EQ(verifyCertificateHostName(nullptr, "localhost", 0), kMismatch);
  EXPECT_EQ(verifyPeerHostName(nullptr, "localhost"), kMismatch);
}

class TlsContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable array
    // and not a literal.
    char pattern[] = "/tmp/xk-tls-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    X509* certificate = makeCertificate("ca.example.test", "");
    FILE* file = std::fopen((folder + "/ca.pem").c_str(), "w");
    ASSERT_NE(file, nullptr);
    PEM_write_X509(file, certificate);
    std::fclose(file);
    X509_free(certificate);
    // A readable file with no certificate in it, for telling a bad file apart from a missing one.
    file = std::fopen((folder + "/notes.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("no certificates here\n", file);
    std::fclose(file);
  }
  // Clears the global path list and takes any error text left over, so neither reaches the next
  // test.
  void TearDown() override {
    setPaths("");
    (void)getTlsErrorText();
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
  }
  void setPaths(const std::string& lines) {
    // The list is held as malloc memory: strdup makes it and free releases it, and freeing null is
    // harmless. No lines are stored as null, not as an empty text.
    std::free(gCertificatePaths);
    gCertificatePaths = lines.empty() ? nullptr : strdup(lines.c_str());
  }
  std::string folder;
};

TEST_F(TlsContextTest, LoadsFilesAndFoldersAndSkipsWhatIsNotThere) {
  // One path per line: a missing file, a good file, an empty line and a folder. The folder also
  // holds notes.txt, which does not make the load fail there, though the next test shows that it
  // does when listed by itself.
  setPaths(folder + "/missing.pem\n" + folder + "/ca.pem\n\n" + folder);
  SSL_CTX* context = makeTlsContext(true);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(SSL_CTX_get_verify_mode(context), SSL_VERIFY_PEER);
  EXPECT_EQ(SSL_CTX_get_verify_depth(context), 9);
  EXPECT_EQ(SSL_CTX_get_min_proto_version(context), TLS1_2_VERSION);
  SSL_CTX_free(context);
  // With false the same paths are still set, but the peer's certificate is not demanded.
  context = makeTlsContext(false);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(SSL_CTX_get_verify_mode(context), SSL_VERIFY_NONE);
  SSL_CTX_free(context);
  // The missing path was passed over without leaving an error text behind.
  EXPECT_FALSE(getTlsErrorText().has_value());
}

TEST_F(TlsContextTest, AFileWithoutCertificatesFailsNamingIt) {
  // One good file does not make up for a bad one: the context is refused as a whole and the text
  // names the file at fault.
  setPaths(folder + "/ca.pem\n" + folder + "/notes.txt");
  EXPECT_EQ(makeTlsContext(true), nullptr);
  const std::optional<std::string> text = getTlsErrorText();
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find(folder + "/notes.txt"), std::string::npos) << *text;
  EXPECT_FALSE(getTlsErrorText().has_value()) << "the text is handed over once";
}

}  // namespace
