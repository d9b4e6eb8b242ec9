#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The device queries that answer with a text or a count (or "1"/"0"); every other query
// answers "true" or "false".
inline const std::vector<std::string> kNonBooleanDeviceQueries = {"getUDID",
                                                                  "getVersion",
                                                                  "getRegion",
                                                                  "getPlatform",
                                                                  "getStore",
                                                                  "getGameID",
                                                                  "getShortGameID",
                                                                  "getDeviceDesc",
                                                                  "getDeviceResolution",
                                                                  "getRevision",
                                                                  "getDeviceType",
                                                                  "getGameType",
                                                                  "getAppearanceVersionType",
                                                                  "getMarketLink",
                                                                  "getInviteImageUrl",
                                                                  "getAllZandrelGamesLink",
                                                                  "getVOLink",
                                                                  "getVSLink",
                                                                  "getVTLink",
                                                                  "getVNLink",
                                                                  "getVMLink",
                                                                  "getVOFreeLink",
                                                                  "getVSFreeLink",
                                                                  "getVTFreeLink",
                                                                  "getVNFreeLink",
                                                                  "getVMFreeLink",
                                                                  "getTags",
                                                                  "languagesNumber",
                                                                  "hasFactorsEnable",
                                                                  "remoteNotificationState"};

} // namespace testsupport
