/*
 * Checks the byte array at its edges: impossible sizes, indexes out of range, negative slice ends,
 * bytes of value zero and reads past the end of a file. The functions that make an array return a
 * plain pointer that the caller owns, so each result goes straight into a unique_ptr, and null
 * stands for failure. Results are compared as lists of integers, mostly against a fixed array of
 * four bytes. Slice also reports a message, which must be empty on success.
 */
#include "engine/storage/byte_array.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "tests/data/scoped_memory_limit.h"
#include "tests/map/memory_file_system.h"

namespace {

using Array = std::unique_ptr<ByteArray>;

// The bytes are widened to int so that a failed comparison prints numbers and not characters. An
// empty array gives an empty list.
std::vector<int> Bytes(const ByteArray& array) {
    return std::vector<int>(array.Data(), array.Data() + array.Size());
}

// Each value is 10 plus its index, so a wrong result shows at once which positions were taken.
Array FourBytes() {
    const uint8_t bytes[] = {10, 11, 12, 13};
    return Array(ByteArray::FromBytes(bytes, 4));
}

TEST(ByteArray, CreateGivesZeroBytesOrNullForImpossibleSizes) {
    Array array(ByteArray::Create(5));
    ASSERT_TRUE(array);
    EXPECT_EQ(Bytes(*array), std::vector<int>(5, 0));
    // Size 0 gives a real, empty array, and only the negative size gives null. Callers can
    // therefore tell an empty result from a failed one.
    EXPECT_TRUE(Array(ByteArray::Create(0)));
    EXPECT_FALSE(Array(ByteArray::Create(-1)));
}

TEST(ByteArray, AllocationBeyondAvailableMemoryGivesNull) {
    ScopedMemoryLimit limit(kTightAddressSpace);
    // Without the limit in force the huge requests below might succeed, and the test would say
    // nothing about a failed allocation.
    ASSERT_TRUE(limit.active());
    for (int size : {INT_MAX, INT_MAX / 2 + 1}) {
        EXPECT_FALSE(Array(ByteArray::Create(size))) << size;
    }
    // Small arrays still work under the same limit.
    EXPECT_TRUE(Array(ByteArray::Create(4096)));
}

TEST(ByteArray, StringConversions) {
    // The length 5 is given explicitly, because a std::string built from the bare literal would
    // already end at the zero byte.
    Array array(ByteArray::FromString(std::string("ab\0cd", 5)));
    ASSERT_TRUE(array);
    EXPECT_EQ(array->ToString(), "ab");  // stops at the first zero byte

    const uint8_t bytes[] = {'x', 0, 255};
    Array raw(ByteArray::FromBytes(bytes, 3));
    // Here ToString keeps all three bytes, including the zero. The cut after "ab" above therefore
    // happens in FromString and not in ToString.
    EXPECT_EQ(raw->ToString(), std::string("x\0\xff", 3));
}

TEST(ByteArray, IndexedAccessStaysInBoundsAndStoresTheLowByte) {
    Array array = FourBytes();
    // Only the low eight bits are stored: 300 - 256 = 44, and -1 becomes 255. Set still returns
    // true for such values, and only a bad index makes it fail.
    EXPECT_TRUE(array->Set(0, 300));
    int value = -1;
    EXPECT_TRUE(array->Get(0, &value));
    EXPECT_EQ(value, 44);
    EXPECT_TRUE(array->Set(1, -1));
    EXPECT_TRUE(array->Get(1, &value));
    EXPECT_EQ(value, 255);
    for (int index : {-1, 4, INT_MAX, INT_MIN}) {
        // The marker -7 shows that a failed Get leaves the caller's variable untouched.
        value = -7;
        EXPECT_FALSE(array->Get(index, &value)) << index;
        EXPECT_FALSE(array->Set(index, 1)) << index;
        EXPECT_EQ(value, -7);
    }
    // Comparing the whole array shows that the failed Set calls changed no byte.
    EXPECT_EQ(Bytes(*array), (std::vector<int>{44, 255, 12, 13}));
}

TEST(ByteArray, Concat) {
    Array a = FourBytes();
    Array empty(ByteArray::Create(0));
    // Joining an array with itself must give eight bytes, with the source read in full twice.
    Array joined(a->Concat(*a));
    EXPECT_EQ(Bytes(*joined), (std::vector<int>{10, 11, 12, 13, 10, 11, 12, 13}));
    EXPECT_EQ(Bytes(*Array(empty->Concat(*a))), Bytes(*a));
}

TEST(ByteArray, Slice) {
    struct Case {
        int size, start, end;
        std::vector<int> bytes;
        std::string error;
    };
    // A negative end is added to the length: 4 - 1 = 3 keeps three bytes, while 4 - 5 = -1 is
    // refused, and the message quotes the -5 as given. The start must lie below the length even
    // for an empty slice, so 2, 2 works but 4, 4 does not, and an empty array cannot be sliced at
    // all. With 3, 1 both positions are valid, but the size is 1 - 3 = -2.
    const Case cases[] = {
        {4, 1, 3, {11, 12}, ""},
        {4, 0, -1, {10, 11, 12}, ""},
        {4, 0, 4, {10, 11, 12, 13}, ""},
        {4, 2, 2, {}, ""},
        {4, 1, -2, {11}, ""},  // negative ends count back from the length
        {4, 4, 4, {}, "Invalid start position in bytearray.slice call\n4"},
        {4, -1, 4, {}, "Invalid start position in bytearray.slice call\n-1"},
        {0, 0, 0, {}, "Invalid start position in bytearray.slice call\n0"},
        {4, 0, 5, {}, "Invalid end position in bytearray.slice call\n5"},
        {4, 0, -5, {}, "Invalid end position in bytearray.slice call\n-5"},
        {4, 3, 1, {}, "Invalid size generated in bytearray.slice call\n-2"},
    };
    Array four = FourBytes();
    Array empty(ByteArray::Create(0));
    for (const Case& c : cases) {
        const ByteArray& source = c.size == 4 ? *four : *empty;
        // Starting from a text that is not empty shows that a successful call clears the message.
        std::string error = "stale";
        Array slice(source.Slice(c.start, c.end, &error));
        EXPECT_EQ(error, c.error) << c.start << ", " << c.end;
        if (c.error.empty()) {
            ASSERT_TRUE(slice);
            EXPECT_EQ(Bytes(*slice), c.bytes) << c.start << ", " << c.end;
        } else {
            EXPECT_FALSE(slice);
        }
    }
}

TEST(ByteArray, ReadFromFileTakesWhatIsLeft) {
    MemoryFileSystem files;
    files.files["f"] = {1, 2, 3, 4, 5};
    std::unique_ptr<IFile> file(files.Open("f", FILE_READ));
    Array first(ByteArray::ReadFrom(*file, 2));
    EXPECT_EQ(Bytes(*first), (std::vector<int>{1, 2}));
    // Asking for far more than is left returns the remaining three bytes. Reading goes on where
    // the first call stopped, so the order of these calls matters.
    Array rest(ByteArray::ReadFrom(*file, INT_MAX));
    EXPECT_EQ(Bytes(*rest), (std::vector<int>{3, 4, 5}));
    Array end(ByteArray::ReadFrom(*file, 10));
    // At the end of the file the result is an empty array and not null, which is kept for a
    // negative size.
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Size(), 0);
    EXPECT_FALSE(Array(ByteArray::ReadFrom(*file, -1)));
}

}  // namespace
