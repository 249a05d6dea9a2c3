// The normal table: decodes the two normal bytes of an MD3 vertex.
#include "md3/normal_table.h"

#include <cmath>

Vec3 NormalTable[kNormalTableSide][kNormalTableSide];

// The first byte is the angle from +Z, the second the angle about Z from +X
// towards +Y. Both divide a full turn by 255, not 256: byte 255 stands for a
// full turn and decodes like byte 0, as the files expect.
void buildNormalTable()
{
    constexpr double kPi = 3.141592653589793;
    // The sines and cosines of each angle once: the same doubles as computed
    // per entry, so the table is bit for bit the same, at a tiny fraction of
    // the cost (every model reset rebuilds it).
    double sinB[kNormalTableSide];
    double cosB[kNormalTableSide];
    for (int j = 0; j < kNormalTableSide; ++j) {
        const double b = j * 2.0 * kPi / 255.0;
        sinB[j] = std::sin(b);
        cosB[j] = std::cos(b);
    }
    for (int i = 0; i < kNormalTableSide; ++i) {
        const double a = i * 2.0 * kPi / 255.0;
        const double sinA = std::sin(a);
        const float z = static_cast<float>(std::cos(a));
        for (int j = 0; j < kNormalTableSide; ++j) {
            Vec3& normal = NormalTable[i][j];
            normal.x = static_cast<float>(sinA * cosB[j]);
            normal.y = static_cast<float>(sinA * sinB[j]);
            normal.z = z;
        }
    }
}
