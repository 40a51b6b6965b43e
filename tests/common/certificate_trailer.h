#pragma once
// The certificate trailer our signing appends to a built module (the format is in
// ui/controls/module_certificate.h), for tests that make certified and damaged modules.

#include <cstdint>
#include <span>
#include <vector>

#include "core/md5.h"
#include "ui/controls/module_certificate.h"

// `module` followed by `data`, L and the digest over the prefix and both.
inline std::vector<uint8_t> WithCertificate(std::span<const uint8_t> module, std::span<const uint8_t> data) {
    std::vector<uint8_t> file(module.begin(), module.end());
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(static_cast<uint8_t>(data.size()));
    file.push_back(static_cast<uint8_t>(data.size() >> 8));
    Md5 md5;
    md5.Update(CERTIFICATE_DIGEST_PREFIX);
    md5.Update(file);
    const Md5Digest digest = md5.Finish();
    file.insert(file.end(), digest.begin(), digest.end());
    return file;
}
