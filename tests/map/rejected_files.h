// The loader tests' tables of files a loader must refuse: each case names
// what is wrong, holds the bytes and the text the loader prints for them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/map/fixture_builder.h"

struct LoadResult {
    bool ok;
    std::string output;  // what the loader printed
};

struct RejectedFile {
    const char* what;
    FileBuilder file;
    const char* message;
};

// load(bytes) -> LoadResult; its own expectations are traced with the case.
template <size_t N, typename Load>
void ExpectRejected(const RejectedFile (&cases)[N], Load load) {
    for (const RejectedFile& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = load(c.file.bytes);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.output, c.message);
    }
}
