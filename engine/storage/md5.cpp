/*
 * Both public functions run the same three steps: start a digest context, feed it bytes, then
 * finish it into hexadecimal text. They differ in where the bytes come from, one memory range or
 * repeated reads of a file. The output string is cleared first, so a failed start or update leaves
 * it empty.
 */
#include "engine/storage/md5.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/storage/file_system.h"

namespace {

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// An empty pointer stands for either failure, allocation or initialisation, so callers need a
// single test.
Context StartDigest() {
    Context context(EVP_MD_CTX_new());
    if (context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) context.reset();
    return context;
}

bool FinishDigest(EVP_MD_CTX* context, std::string* hex) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1) return false;
    static const char kDigits[] = "0123456789abcdef";
    hex->resize(length * 2);
    // The high half of each byte comes first: 0xA7 becomes "a7".
    for (unsigned int i = 0; i < length; ++i) {
        (*hex)[i * 2] = kDigits[digest[i] >> 4];
        (*hex)[i * 2 + 1] = kDigits[digest[i] & 15];
    }
    return true;
}

}  // namespace

bool Md5Hex(const void* data, size_t size, std::string* hex) {
    hex->clear();
    Context context = StartDigest();
    if (!context) return false;
    if (EVP_DigestUpdate(context.get(), data, size) != 1) return false;
    return FinishDigest(context.get(), hex);
}

bool Md5HexOfFile(IFile& file, std::string* hex) {
    hex->clear();
    Context context = StartDigest();
    if (!context) return false;
    unsigned char block[4096];
    for (;;) {
        int read = file.Read(block, sizeof(block));
        if (read <= 0) break;
        if (EVP_DigestUpdate(context.get(), block, static_cast<size_t>(read)) != 1) return false;
    }
    return FinishDigest(context.get(), hex);
}
