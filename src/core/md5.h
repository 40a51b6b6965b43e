#pragma once
// The MD5 message digest (RFC 1321), fed in pieces of any size:
//
//   Md5 md5;
//   md5.Update(first);
//   md5.Update(second);
//   const Md5Digest digest = md5.Finish();   // of first followed by second
//
// Pure: no window, file or system call. An object is used by one thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t MD5_DIGEST_SIZE = 16;
using Md5Digest = std::array<uint8_t, MD5_DIGEST_SIZE>;

class Md5 {
public:
    Md5();
    void Update(std::span<const uint8_t> bytes);
    // The digest of everything fed so far; the object is spent afterwards.
    Md5Digest Finish();

private:
    static constexpr size_t BLOCK_SIZE = 64;
    void Transform(const uint8_t* block);

    std::array<uint32_t, 4> m_state;
    uint64_t m_length = 0;  // bytes fed
    std::array<uint8_t, BLOCK_SIZE> m_block{};
    size_t m_blockUsed = 0;
};
