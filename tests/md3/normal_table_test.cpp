// The normal table decodes the two normal bytes of an MD3 vertex.
#include <gtest/gtest.h>

#include <cmath>

#include "md3/normal_table.h"

namespace {

struct NormalCase {
    int first;
    int second;
    Vec3 expected;
};

// Values worked out by hand from the two angles (first byte from +Z, second
// byte about Z, a full turn divided by 255).
constexpr NormalCase kNormals[] = {
    {0, 0, {0.0f, 0.0f, 1.0f}},
    {0, 77, {0.0f, 0.0f, 1.0f}},
    {0, 255, {0.0f, 0.0f, 1.0f}},
    {255, 0, {0.0f, 0.0f, 1.0f}},
    {64, 0, {0.99998f, 0.0f, -0.00616f}},
    {64, 64, {-0.00616f, 0.99996f, -0.00616f}},
    {128, 0, {-0.01232f, 0.0f, -0.99992f}},
};

TEST(NormalTable, DecodesTheListedCodes)
{
    buildNormalTable();
    for (const NormalCase& c : kNormals) {
        const Vec3& n = NormalTable[c.first][c.second];
        SCOPED_TRACE(testing::Message() << "code (" << c.first << ", " << c.second << ")");
        EXPECT_NEAR(n.x, c.expected.x, 1e-5);
        EXPECT_NEAR(n.y, c.expected.y, 1e-5);
        EXPECT_NEAR(n.z, c.expected.z, 1e-5);
    }
}

TEST(NormalTable, FirstByteZeroIsExactlyUp)
{
    buildNormalTable();
    for (int j = 0; j < kNormalTableSide; ++j) {
        EXPECT_EQ(NormalTable[0][j].x, 0.0f);
        EXPECT_EQ(NormalTable[0][j].y, 0.0f);
        EXPECT_EQ(NormalTable[0][j].z, 1.0f);
    }
}

TEST(NormalTable, EveryEntryIsAUnitVector)
{
    buildNormalTable();
    for (int i = 0; i < kNormalTableSide; ++i) {
        for (int j = 0; j < kNormalTableSide; ++j) {
            const Vec3& n = NormalTable[i][j];
            ASSERT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-6) << i << ", " << j;
        }
    }
}

}  // namespace
