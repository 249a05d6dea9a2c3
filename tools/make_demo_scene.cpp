// make_demo_scene: writes the viewer's fixed scene (the character "sonic",
// the plasma gun, the shading ramp and the null texture) into a folder, from
// which the viewer can then be started.
#include <cstdio>
#include <string>

#include "demo_figure.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_scene <outdir>\n");
        return 2;
    }
    const int failures = demo::writeDemoScene(argv[1]);
    if (failures != 0) {
        std::fprintf(stderr, "make_demo_scene: %d file(s) not written\n", failures);
        return 1;
    }
    for (const std::string& name : demo::sceneFileNames()) {
        std::printf("%s\n", hostPath((std::string(argv[1]) + "\\" + name).c_str()).c_str());
    }
    return 0;
}
