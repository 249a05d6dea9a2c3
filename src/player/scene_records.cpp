// The scene records.
#include "player/scene_records.h"

PlayerModel players[2];
Md3Model weaponModel;

void resetScene()
{
    for (PlayerModel& player : players) {
        player.lower = Md3Model{};
        player.upper = Md3Model{};
        player.head = Md3Model{};
        for (AnimInfo& info : player.animations) {
            info = AnimInfo{};
        }
        player.animationCount = 0;
        player.legsAnimation = 0;
        player.torsoAnimation = 0;
    }
    weaponModel = Md3Model{};
}
