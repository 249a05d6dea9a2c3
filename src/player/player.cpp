// Player assembly. (Placeholder until the character lands.)
#include "player/player.h"

int loadPlayer(PlayerModel& /*player*/, const char* /*modelDir*/, const char* /*skinName*/)
{
    return 1;
}

void animatePlayer(PlayerModel& /*player*/, float /*time*/)
{
}
