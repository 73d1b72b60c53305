/*
 * Exercises zero-filled nested pointer arrays of one to four levels: allocation, renewal, deletion
 * and resizing of circular buffers. The newArray functions hand out zeroed arrays, deleteArray
 * frees them given the outer dimensions and sets the caller's pointer to null, and renew frees and
 * reallocates without keeping any data. resizeRingArray2D reallocates each ring whose length
 * changes, copies it in read order starting at its read position, and resets that position to
 * zero.
 */
#include "engine/MultiLevelArray.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

TEST(MultiLevelArray, NewArraysAreZeroedAtEveryLevel)
{
    float*** a = newArray3D<float>(2, 3, 4);
    double**** b = newArray4D<double>(2, 2, 3, 5);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(a[i][j][k], 0.0f);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 5; ++l)
                    EXPECT_EQ(b[i][j][k][l], 0.0);
    deleteArray3D(a, 2, 3);
    deleteArray4D(b, 2, 2, 3);
    // The delete calls take the pointer by reference and leave it null.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

TEST(MultiLevelArray, RenewNeverKeepsContents)
{
    float** a = newArray2D<float>(2, 16);
    a[0][0] = 5.0f;
    a[1][15] = 7.0f;
    // Renewing to 4 rows of 16 discards the 5 and the 7 written above, and every element of the
    // new array reads zero.
    renewArray2D(a, 2, 4, 16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(a[r][c], 0.0f);
    deleteArray2D(a, 4);
}

TEST(MultiLevelArray, DeletingNoneDoesNothing)
{
    float* a = nullptr;
    float** b = nullptr;
    double*** c = nullptr;
    double**** d = nullptr;
    deleteArray1D(a);
    // Deleting a null array of any depth returns without using the dimension arguments.
    deleteArray2D(b, 3);
    deleteArray3D(c, 3, 3);
    deleteArray4D(d, 3, 3, 3);
    renewArray1D(a, 4);  // renewing none just makes the array
    EXPECT_EQ(a[3], 0.0f);
    deleteArray1D(a);
}

struct RingCase
{
    int32_t oldLength;
    int32_t readPos;
    int32_t newLength;
    std::vector<float> expected;  // old ring holds 0, 1, ..., oldLength - 1
};

class RingResize : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingResize, KeepsSamplesInReadOrder)
{
    const RingCase& tc = GetParam();
    float*** rings = newArray3D<float>(1, 2, tc.oldLength);
    int32_t** readPos = newArray2D<int32_t>(1, 2);
    int32_t** oldLength = newArray2D<int32_t>(1, 2);
    int32_t** newLength = newArray2D<int32_t>(1, 2);
    for (int k = 0; k < 2; ++k)
    {
        // Both rings hold 0 to oldLength - 1 and share one read position, so the expected vector
        // reads directly as the unrolled order.
        std::iota(rings[0][k], rings[0][k] + tc.oldLength, 0.0f);
        readPos[0][k] = tc.readPos;
        oldLength[0][k] = tc.oldLength;
    }
    newLength[0][0] = tc.newLength;
    newLength[0][1] = tc.oldLength;  // unchanged ring: left alone
    // Kept to check that a ring whose length does not change is not reallocated.
    const float* untouched = rings[0][1];

    resizeRingArray2D(readPos, rings, 1, 2, oldLength, newLength);

    // Ring 0 is rotated to start at its read position, then cut to newLength or padded with zeros,
    // e.g. length 10 read at 7 and grown to 12 gives 7, 8, 9, 0 to 6, 0, 0; its read position
    // becomes 0.
    EXPECT_EQ(std::vector<float>(rings[0][0], rings[0][0] + tc.newLength), tc.expected);
    EXPECT_EQ(readPos[0][0], 0);
    EXPECT_EQ(rings[0][1], untouched);
    EXPECT_EQ(readPos[0][1], tc.readPos);

    deleteArray1D(rings[0][0]);
    rings[0][0] = newArray1D<float>(1);
    deleteArray3D(rings, 1, 2);
    deleteArray2D(readPos, 1);
    deleteArray2D(oldLength, 1);
    deleteArray2D(newLength, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RingResize,
    ::testing::Values(RingCase{10, 7, 12, {7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 0, 0}},
                      RingCase{10, 7, 5, {7, 8, 9, 0, 1}},
                      RingCase{10, 0, 4, {0, 1, 2, 3}},
                      RingCase{10, 2, 9, {2, 3, 4, 5, 6, 7, 8, 9, 0}},
                      RingCase{4, 3, 6, {3, 0, 1, 2, 0, 0}}),
    [](const ::testing::TestParamInfo<RingCase>& param) {
        // Test names read like From10At7To12, built from the old length, the read position and the
        // new length.
        return "From" + std::to_string(param.param.oldLength) + "At" +
               std::to_string(param.param.readPos) + "To" + std::to_string(param.param.newLength);
    });

TEST(MultiLevelArray, RingResizeOfNoneDoesNothing)
{
    int32_t len[1] = {4};
    int32_t* lenRow = len;
    // With null read-position and ring tables the call returns without any effect.
    resizeRingArray2D(nullptr, nullptr, 1, 1, &lenRow, &lenRow);

    float* rings[2] = {newArray1D<float>(3), nullptr};
    rings[0][0] = 1.0f;
    rings[0][1] = 2.0f;
    rings[0][2] = 3.0f;
    // Read position 1 over two rings of length 3 grown to 4: ring 0 becomes 2, 3, 1 and then one
    // zero, and the null ring 1 is skipped and stays null.
    resizeRingArray1D(1, rings, 2, 3, 4);
    EXPECT_EQ(std::vector<float>(rings[0], rings[0] + 4), (std::vector<float>{2, 3, 1, 0}));
    EXPECT_EQ(rings[1], nullptr);
    deleteArray1D(rings[0]);
}

}  // namespace
