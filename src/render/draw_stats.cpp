// Draw statistics record.
#include "render/draw_stats.h"

DrawStats drawStats;

void resetDrawStats()
{
    drawStats = DrawStats{};
}
