#pragma once
// The guide's pictures, in the order a campaign takes them: each scene puts
// the program in the state its picture shows (from where the scene before
// left it) and names the window to draw. Adding a picture: a scene here and
// its name in tools/guide/CMakeLists.txt.

#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace kavorn::pictures {

class Studio;

struct Scene {
    const char* name;  // the picture is images/<name>.png
    // The window to draw, or nullptr when the program could not be brought
    // to that state (the studio's error() says why).
    std::function<QWidget*(Studio&)> stage;
};

const std::vector<Scene>& scenes();

// The options kavorn-sim runs with: the instrument the scenes expect.
QStringList simulatorArguments();

}  // namespace kavorn::pictures
