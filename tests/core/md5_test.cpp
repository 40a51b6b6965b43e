// The MD5 digest against the test suite of RFC 1321, whole and fed in pieces.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/md5.h"

namespace {

std::string Hex(const Md5Digest& digest) {
    std::string text;
    char pair[3];
    for (const uint8_t byte : digest) {
        snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

TEST(Md5, TheDigestsOfTheReferenceSuite) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        Md5 whole;
        whole.Update(Bytes(c.message));
        EXPECT_EQ(Hex(whole.Finish()), c.digest) << c.message;
        // Pieces that end on every side of a block's edge give the same digest.
        Md5 pieces;
        for (size_t at = 0; at < c.message.size(); at += 7) pieces.Update(Bytes(c.message.substr(at, 7)));
        EXPECT_EQ(Hex(pieces.Finish()), c.digest) << c.message;
    }
}

TEST(Md5, LengthsAroundTheEndOfABlock) {
    // From 56 bytes on the length no longer fits behind the padding of the last block.
    // (Digests from another implementation.)
    const struct {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "04364420e25c512fd958a70738aa8f72"},  {56, "668a72d5ba17f08e62dabcafad6db14b"},
        {63, "7dc2ca208106a2f703567bdff99d8981"},  {64, "c1bb4f81d892b2d57947682aeb252456"},
        {120, "fb98667f98096de92620b64f46e1c5b5"},
    };
    for (const auto& c : cases) {
        Md5 md5;
        md5.Update(Bytes(std::string(c.length, 'x')));
        EXPECT_EQ(Hex(md5.Finish()), c.digest) << c.length;
    }
}
