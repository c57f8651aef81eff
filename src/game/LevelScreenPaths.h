#pragma once
// LevelScreenPaths: the instance paths that the gameplay reaches in every office level
// screen (the channels' tap zones, the displays and buttons), for the layout checker.

#include <string>
#include <vector>

namespace tribolan {

/// The paths every level screen holds, followed by the level's own.
inline std::vector<std::string> levelScreenPaths(std::vector<std::string> own) {
    std::vector<std::string> paths = {"doorQ",
                                      "emailQ",
                                      "phoneQ",
                                      "managerQ",
                                      "btBack",
                                      "queue",
                                      "sinal",
                                      "showLibrary",
                                      "scoreCases",
                                      "playerName",
                                      "cadeira",
                                      "parede_chefe/porta",
                                      "mesa_gerente/gerente",
                                      "mesa_gerente/phone",
                                      "rankingBox/ranking/rankingPos"};
    paths.insert(paths.end(), own.begin(), own.end());
    return paths;
}

} // namespace tribolan
