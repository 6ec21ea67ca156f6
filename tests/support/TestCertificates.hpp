/*
 * Builds a two-certificate chain with OpenSSL and stores it as PEM files. MakeIn generates a P-256
 * key pair for each side, then has Make build the self-signed authority before the server
 * certificate, which takes its issuer name and signature from it. Write then puts both
 * certificates and the server's key on disk. A null certificate or a failed write surfaces as
 * empty paths.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A certificate authority made for one test and a server certificate it signed for 127.0.0.1 and
// localhost, as PEM files in a folder: what a self-hosted backend's operator would make.
struct TestCertificates {
  std::filesystem::path authority;    // the authority's certificate: what a client trusts
  std::filesystem::path certificate;  // the server's
  std::filesystem::path key;          // the server's private key

  // Empty paths when OpenSSL fails.
  static TestCertificates MakeIn(const std::filesystem::path& folder) {
    const Key authorityKey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const Key serverKey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    // The subject key identifier is needed here because the server certificate's "keyid" extension
    // is filled from it.
    const Certificate authority =
        Make("Skirmish test authority", authorityKey.get(), nullptr, authorityKey.get(), 1,
             {{NID_basic_constraints, "critical,CA:TRUE"},
              {NID_key_usage, "critical,keyCertSign,cRLSign"},
              {NID_subject_key_identifier, "hash"}});
    const Certificate server = Make("127.0.0.1", serverKey.get(), authority.get(), authorityKey.get(), 2,
                                    {{NID_basic_constraints, "critical,CA:FALSE"},
                                     {NID_key_usage, "critical,digitalSignature"},
                                     {NID_ext_key_usage, "serverAuth"},
                                     {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                     {NID_authority_key_identifier, "keyid"}});
    // The authority's key is never written, so nothing more can be signed once this returns. The
    // folder must already exist, and a failure part way leaves the earlier files in it.
    TestCertificates files{folder / "authority.pem", folder / "server.pem", folder / "server-key.pem"};
    if (!authority || !server || !Write(files.authority, authority.get(), nullptr) ||
        !Write(files.certificate, server.get(), nullptr) || !Write(files.key, nullptr, serverKey.get()))
      return {};
    return files;
  }

 private:
  using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
  using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;
  struct Extension {
    int nid;
    const char* value;
  };

  // Valid from an hour ago for a day; the issuer's own when `issuer` is none.
  static Certificate Make(const char* name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial,
                          const std::vector<Extension>& extensions) {
    Certificate cert(X509_new(), X509_free);
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // A self-signed certificate is its own signer, so its subject and public key must be set
    // before this point: the issuer name is copied from the one and the "hash" identifier computed
    // from the other.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    X509V3_CTX context;
    X509V3_set_ctx(&context, signer, cert.get(), nullptr, nullptr, 0);
    for (const Extension& extension : extensions) {
      X509_EXTENSION* made = X509V3_EXT_conf_nid(nullptr, &context, extension.nid, extension.value);
      // X509_add_ext stores a copy, so the extension is freed whether or not it was added.
      if (made == nullptr || X509_add_ext(cert.get(), made, -1) != 1) cert.reset();
      X509_EXTENSION_free(made);
      if (!cert) return Certificate(nullptr, X509_free);
    }
    // Signing comes last because the signature covers every field and extension set above.
    if (X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0) cert.reset();
    return cert;
  }

  // Writes the certificate when there is one, otherwise the key, unencrypted as no cipher is
  // given.
  static bool Write(const std::filesystem::path& file, X509* cert, EVP_PKEY* key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(file.c_str(), "w"), BIO_free);
    if (!out) return false;
    return cert != nullptr
               ? PEM_write_bio_X509(out.get(), cert) == 1
               : PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  }
};
