// The synthetic 5,000-object scene with physics: 100 ropes of 50 links, each
// link a body, a box and a hinge to the link before, under 100 plain rope
// objects. Written as the game's own tools write scene files.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

inline std::string ropeLinksSceneText(int ropes = 100, int links = 50) {
    nlohmann::json objects = nlohmann::json::array();
    for (int r = 0; r < ropes; ++r) {
        nlohmann::json children = nlohmann::json::array();
        const std::string rope = std::string("r").append(std::to_string(r)).append("l");
        for (int l = 0; l < links; ++l) {
            nlohmann::json hinge = {{"type", "HingeJoint2D"}, {"anchor", {0, 0.125}}};
            if (l > 0) {
                std::string previous(1, '#');
                previous += rope;
                previous += std::to_string(l - 1);
                hinge["connectedBody"] = previous;
                hinge["autoConfigureConnectedAnchor"] = false;
                hinge["connectedAnchor"] = {0, -0.125};
            }
            children.push_back({{"id", rope + std::to_string(l)},
                                {"name", "Chain"},
                                {"tag", "Chain"},
                                {"layer", "Chain"},
                                {"position", {0, -0.25 * l, 0}},
                                {"components",
                                 {{{"type", "Rigidbody2D"}, {"mass", 0.1}, {"linearDrag", 2.0}, {"angularDrag", 1.0}},
                                  {{"type", "BoxCollider2D"}, {"size", {0.1, 0.25}}},
                                  hinge}}});
        }
        objects.push_back({{"name", std::string("Rope ").append(std::to_string(r))},
                           {"position", {r * 0.5, 5}},
                           {"children", children}});
    }
    return nlohmann::json{{"scene", "Bench Physics"}, {"objects", objects}}.dump(1);
}
