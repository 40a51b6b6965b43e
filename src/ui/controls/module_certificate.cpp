// The module certificate: the digest over the module and the length word, checked against the
// stored one before the certificate data is believed.

#include "ui/controls/module_certificate.h"

#include <windows.h>

#include <algorithm>

#include "platform/kernel_handles.h"

namespace {

constexpr size_t LENGTH_WORD_SIZE = 2;
constexpr uint32_t BITS_PER_BYTE = 8;

// A module file read through the system, as the loader leaves it readable.
class ModuleFileBytes : public ModuleBytes {
public:
    explicit ModuleFileBytes(const std::string& path)
        : m_file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}

    bool IsOpen() const { return static_cast<bool>(m_file); }

    bool Size(uint64_t& size) override {
        LARGE_INTEGER length{};
        if (!GetFileSizeEx(m_file.get(), &length)) return false;
        size = static_cast<uint64_t>(length.QuadPart);
        return true;
    }

    bool Read(uint64_t offset, std::span<uint8_t> into) override {
        LARGE_INTEGER position{};
        position.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(m_file.get(), position, nullptr, FILE_BEGIN)) return false;
        DWORD read = 0;
        // ReadFile also succeeds when the file ends early, so the count decides whether `into` was
        // filled.
        return ReadFile(m_file.get(), into.data(), static_cast<DWORD>(into.size()), &read, nullptr) &&
               read == into.size();
    }

private:
    OwnedHandle m_file;
};

}  // namespace

bool ModuleImageBytes::Size(uint64_t& size) {
    size = m_image.size();
    return true;
}

bool ModuleImageBytes::Read(uint64_t offset, std::span<uint8_t> into) {
    // The offset is tested first, so the subtraction cannot wrap. With an image of 100 bytes, 16
    // bytes at offset 90 are refused because only 10 are left.
    if (offset > m_image.size() || into.size() > m_image.size() - offset) return false;
    std::copy_n(m_image.begin() + static_cast<ptrdiff_t>(offset), into.size(), into.begin());
    return true;
}

// The state starts as Unreadable, so a plain early return reports just that; Valid is set last,
// when the data has been read. For a file of 1000 bytes the length word is at 982 and the stored
// digest at 984, and the digest covers the prefix and bytes 0 to 983.
ModuleCertificate ReadModuleCertificate(ModuleBytes& bytes) {
    ModuleCertificate certificate;
    Md5 md5;
    md5.Update(CERTIFICATE_DIGEST_PREFIX);

    uint64_t size = 0;
    // A file shorter than the trailer has no place for one.
    if (!bytes.Size(size) || size < CERTIFICATE_TRAILER_SIZE) return certificate;
    const uint64_t lengthAt = size - CERTIFICATE_TRAILER_SIZE;
    std::vector<uint8_t> piece(CERTIFICATE_READ_PIECE);
    // Only the last piece may be shorter: 39982 bytes are read as 16384, 16384 and 7214.
    for (uint64_t offset = 0; offset < lengthAt;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(piece.size(), lengthAt - offset));
        if (!bytes.Read(offset, {piece.data(), count})) return certificate;
        md5.Update({piece.data(), count});
        offset += count;
    }

    uint8_t lengthWord[LENGTH_WORD_SIZE];
    if (!bytes.Read(lengthAt, lengthWord)) return certificate;
    md5.Update(lengthWord);
    certificate.digest = md5.Finish();
    // The low byte comes first: 0x34, 0x12 gives 0x1234. The digest above takes the two bytes as
    // they stand in the file.
    const auto length = static_cast<uint16_t>(lengthWord[0] | lengthWord[1] << BITS_PER_BYTE);

    Md5Digest stored{};
    if (!bytes.Read(lengthAt + LENGTH_WORD_SIZE, stored)) return certificate;
    // The computed digest stays in the result on a mismatch too.
    if (stored != certificate.digest) {
        certificate.state = CertificateState::DigestMismatch;
        return certificate;
    }

    // A length that reaches before the file's start can only come from a damaged trailer.
    if (length > lengthAt) return certificate;
    std::vector<uint8_t> data(length);
    // The data ends right before the length word: with the word at 982 and a length of 10 it is
    // bytes 972 to 981. A length of 0 gives empty data, which is Valid but not certified.
    if (!bytes.Read(lengthAt - length, data)) return certificate;
    certificate.data = std::move(data);
    certificate.length = length;
    certificate.state = CertificateState::Valid;
    return certificate;
}

ModuleCertificate CheckModuleCertificate(const std::string& path) {
    ModuleFileBytes file(path);
    ModuleCertificate certificate;
    if (file.IsOpen()) certificate = ReadModuleCertificate(file);
    // Set after the read, whose result replaces the whole structure; a file that did not open
    // keeps its path as well.
    certificate.path = path;
    return certificate;
}
