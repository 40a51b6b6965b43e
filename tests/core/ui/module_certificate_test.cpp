// The certificate at the end of a module file: what a trailer of our signing, a module without
// one and damaged trailers read as.

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../common/certificate_trailer.h"
#include "ui/controls/module_certificate.h"

namespace {

// A stand-in for a module's bytes, longer than one read piece so that the digest spans pieces.
std::vector<uint8_t> SomeModule() {
    std::vector<uint8_t> module(CERTIFICATE_READ_PIECE + 1000);
    for (size_t i = 0; i < module.size(); ++i) module[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    return module;
}

std::vector<uint8_t> Data(const char* text) { return {text, text + std::char_traits<char>::length(text)}; }

}  // namespace

TEST(ModuleCertificate, TrailersAndWhatTheyReadAs) {
    const std::vector<uint8_t> module = SomeModule();
    const std::vector<uint8_t> certified = WithCertificate(module, Data("1 signed 2026"));
    const size_t lengthAt = certified.size() - CERTIFICATE_TRAILER_SIZE;
    const auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> file = certified;
        file[at] = value;
        return file;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        CertificateState state;
        bool certified;
        std::vector<uint8_t> data;
    } cases[] = {
        {"SignedAsCertified", certified, CertificateState::Valid, true, Data("1 signed 2026")},
        {"SignedAsNotCertified", WithCertificate(module, Data("0")), CertificateState::Valid, false,
         Data("0")},
        {"SignedWithNoData", WithCertificate(module, {}), CertificateState::Valid, false, {}},
        // The last 18 bytes of a plain module are module bytes, not a digest of ours.
        {"NoTrailer", module, CertificateState::DigestMismatch, false, {}},
        {"ModuleByteChanged", changed(100, module[100] ^ 1), CertificateState::DigestMismatch, false, {}},
        {"DataChanged", changed(module.size(), '0'), CertificateState::DigestMismatch, false, {}},
        // The digest covers L: a longer L over the same bytes fails even though it fits.
        {"LengthChanged",
         changed(lengthAt, certified[lengthAt] + 1),
         CertificateState::DigestMismatch,
         false,
         {}},
        {"DigestChanged",
         changed(certified.size() - 1, certified.back() ^ 0x80),
         CertificateState::DigestMismatch,
         false,
         {}},
        {"ShorterThanATrailer",
         std::vector<uint8_t>(CERTIFICATE_TRAILER_SIZE - 1),
         CertificateState::Unreadable,
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleImageBytes bytes(c.file);
        const ModuleCertificate read = ReadModuleCertificate(bytes);
        EXPECT_EQ(read.state, c.state);
        EXPECT_EQ(read.IsCertified(), c.certified);
        EXPECT_EQ(read.data, c.data);
        EXPECT_EQ(read.length, c.data.size());
    }
}

TEST(ModuleCertificate, ALengthReachingBeforeTheFileIsUnreadable) {
    // A correct digest over an L larger than everything before it: the data cannot be there.
    std::vector<uint8_t> file = {'1', 'x', 0xFF, 0x7F};
    Md5 md5;
    md5.Update(CERTIFICATE_DIGEST_PREFIX);
    md5.Update(file);
    const Md5Digest digest = md5.Finish();
    file.insert(file.end(), digest.begin(), digest.end());
    ModuleImageBytes bytes(file);
    const ModuleCertificate read = ReadModuleCertificate(bytes);
    EXPECT_EQ(read.state, CertificateState::Unreadable);
    EXPECT_FALSE(read.IsCertified());
}

TEST(ModuleCertificate, AFileIsReadFromDiskAndAMissingOneIsUnreadable) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "certificate-test.pxn";
    const std::vector<uint8_t> file = WithCertificate(SomeModule(), Data("1"));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const ModuleCertificate read = CheckModuleCertificate(path);
    DeleteFileA(path.c_str());
    EXPECT_EQ(read.state, CertificateState::Valid);
    EXPECT_TRUE(read.IsCertified());
    EXPECT_EQ(read.path, path);

    const ModuleCertificate missing = CheckModuleCertificate(path);
    EXPECT_EQ(missing.state, CertificateState::Unreadable);
    EXPECT_FALSE(missing.IsCertified());
}
