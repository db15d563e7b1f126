// MD5 digests (RFC 1321) of memory and of files, written as 32 lower-case
// hexadecimal digits. The digest itself comes from libcrypto's EVP interface.
#pragma once

#include <cstddef>
#include <string>

class IFile;

// False (and *hex empty) only when libcrypto refuses MD5, for example in a
// FIPS-only configuration.
bool Md5Hex(const void* data, size_t size, std::string* hex);

// The digest of everything from the file's current position to its end,
// read in blocks of 4096 bytes.
bool Md5HexOfFile(IFile& file, std::string* hex);
