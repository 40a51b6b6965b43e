#pragma once
// The certificate a driver module may carry at the end of its file, after everything the loader
// reads. S is the file's size in bytes, L the certificate's length:
//
//   offset           size    content
//   0                S-18-L  the module itself
//   S-18-L           L       the certificate data: a first byte '1' marks the module certified
//   S-18             2       L, unsigned, least significant byte first
//   S-16             16      MD5 of CERTIFICATE_DIGEST_PREFIX followed by bytes 0 to S-17
//                            (everything up to and including L)
//
// The prefix marks trailers made by our own signing; a module without a trailer (its last
// bytes are ordinary module bytes) fails the digest test. The certificate decides only which
// picture the about dialog shows.
//
// Pure but for CheckModuleCertificate, which reads a file; no window is needed.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/md5.h"

constexpr std::array<uint8_t, 7> CERTIFICATE_DIGEST_PREFIX = {'T', 'r', 'l', 'S', 'e', 'a', 'l'};
// The length word and the digest after the certificate data.
constexpr size_t CERTIFICATE_TRAILER_SIZE = 2 + MD5_DIGEST_SIZE;
// The first byte of the data of a certified module.
constexpr uint8_t CERTIFIED_MARK = '1';

enum class CertificateState : int32_t {
    Unreadable = 1,      // no file, a failed read or seek, or a file shorter than a trailer
    Valid = 2,           // the digest matches and the data was read
    DigestMismatch = 3,  // no trailer of ours, or a module changed after it was signed
};

struct ModuleCertificate {
    CertificateState state = CertificateState::Unreadable;
    Md5Digest digest{};         // as computed from the file
    std::vector<uint8_t> data;  // the certificate data of a valid trailer
    uint16_t length = 0;        // L of a valid trailer
    std::string path;

    bool IsCertified() const {
        return state == CertificateState::Valid && !data.empty() && data[0] == CERTIFIED_MARK;
    }
};

// Where a certificate is read from: the module's size, and reads at an offset. A read answers
// false unless it filled all of `into`.
class ModuleBytes {
public:
    virtual ~ModuleBytes() = default;
    virtual bool Size(uint64_t& size) = 0;
    virtual bool Read(uint64_t offset, std::span<uint8_t> into) = 0;
};

// A module image held in memory.
class ModuleImageBytes : public ModuleBytes {
public:
    explicit ModuleImageBytes(std::span<const uint8_t> image) : m_image(image) {}
    bool Size(uint64_t& size) override;
    bool Read(uint64_t offset, std::span<uint8_t> into) override;

private:
    std::span<const uint8_t> m_image;
};

// The certificate of the module `bytes` hold.
ModuleCertificate ReadModuleCertificate(ModuleBytes& bytes);
// The certificate of the module file at `path`, read in pieces of CERTIFICATE_READ_PIECE bytes.
ModuleCertificate CheckModuleCertificate(const std::string& path);
constexpr size_t CERTIFICATE_READ_PIECE = 16384;
